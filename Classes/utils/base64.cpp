/*
 * Turns bytes into Base64 text and back by shifting them through a small bit store. The decoder's
 * reverse table is computed at compile time from the encoder's alphabet, so the two directions
 * cannot drift apart.
 */
#include "utils/base64.h"

#include <array>
#include <cstdint>

namespace utils {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint32_t kMaxLength = 1073741822u;
constexpr std::uint8_t kInvalid = 0xff;

constexpr std::array<std::uint8_t, 256> makeReverse() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}
constexpr std::array<std::uint8_t, 256> kReverse = makeReverse();

}  // namespace

char* base64_encode(const unsigned char* in, int length, char* out, int capacity) {
    // A negative length becomes a value above 2147483647, so the one comparison below refuses it
    // too.
    const auto count = static_cast<std::uint32_t>(length);
    if (count > kMaxLength || out == nullptr) return nullptr;
    const std::int64_t needed = (std::int64_t(count) + 2) / 3 * 4 + 1;
    if (capacity < needed) return nullptr;

    char* p = out;
    std::uint32_t bits = 0;
    int pending = 0;  // unread bits in `bits`
    for (std::uint32_t i = 0; i < count; ++i) {
        bits = (bits << 8) | in[i];
        pending += 8;
        // At most 10 bits are ever pending. The bytes 77 and 97 leave 2 bits after the first and 4
        // after the second, giving "T" and "W"; the tail shifts the 4 bits up by 2 for "E", and
        // one "=" completes the group.
        while (pending >= 6) {
            pending -= 6;
            *p++ = kAlphabet[(bits >> pending) & 0x3f];
        }
        bits &= (1u << pending) - 1;
    }
    if (pending > 0) *p++ = kAlphabet[(bits << (6 - pending)) & 0x3f];
    while ((p - out) % 4 != 0) *p++ = '=';
    *p = '\0';
    return out;
}

std::string base64_text(std::string_view bytes) {
    if (bytes.size() > 1073741822) return std::string();
    const int length = static_cast<int>(bytes.size());
    std::string out(static_cast<std::size_t>((length + 2) / 3 * 4 + 1), '\0');
    if (base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), length, out.data(),
                      static_cast<int>(out.size())) == nullptr)
        return std::string();
    // The encoder needed room for its NUL, which is not part of the text.
    out.pop_back();
    return out;
}

int base64_decode(const char* text, unsigned char* out, int capacity) {
    if (text == nullptr) return -1;
    // Without a buffer the text is still checked: the result is 0, or -1 for a foreign character.
    if (out == nullptr) capacity = 0;
    int stored = 0;
    std::uint32_t bits = 0;
    for (std::uint32_t i = 0; text[i] != '\0' && text[i] != '='; ++i) {
        const std::uint8_t value = kReverse[static_cast<unsigned char>(text[i])];
        if (value == kInvalid) return -1;
        bits = ((bits << 6) | value) & 0xffffff;
        const int place = i % 4;
        // The first character of a group brings 6 bits, too few for a byte, so a lone trailing one
        // yields nothing.
        if (place == 0) continue;
        // Places 1, 2 and 3 shift by 4, 2 and 0, and the cast keeps the low 8 bits. For "TWE=" the
        // values 19 and 22 give 1238, and 1238 >> 4 is 77.
        const auto byte = static_cast<unsigned char>(bits >> (6 - 2 * place));
        if (stored < capacity) out[stored++] = byte;
    }
    return stored;
}

}  // namespace utils
