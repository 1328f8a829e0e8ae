// Test-side byte builders, written independently of the codec so that a
// fixture cannot inherit a mistake from the code it checks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace wire_test {

using ByteVec = std::vector<unsigned char>;

// "01 00 ff" -> {0x01, 0x00, 0xff}
inline ByteVec hex(std::string_view text) {
    ByteVec out;
    std::istringstream in{std::string(text)};
    std::string byte;
    while (in >> byte)
        out.push_back(static_cast<unsigned char>(std::strtoul(byte.c_str(), nullptr, 16)));
    return out;
}

inline std::string toHex(const ByteVec& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Appends wire values the long way: byte by byte, least significant first.
class Builder {
public:
    Builder& i32(std::int64_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back((u >> shift) & 0xff);
        return *this;
    }
    // Counted text: length + 1, the characters, a NUL.
    Builder& str(std::string_view s) {
        i32(static_cast<std::int64_t>(s.size()) + 1);
        for (char c : s) bytes_.push_back(static_cast<unsigned char>(c));
        bytes_.push_back(0);
        return *this;
    }
    Builder& ints(std::initializer_list<int> values) {
        i32(static_cast<std::int64_t>(values.size()));
        for (int v : values) i32(v);
        return *this;
    }
    Builder& raw(const ByteVec& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    const ByteVec& bytes() const { return bytes_; }

private:
    ByteVec bytes_;
};

inline const char* chars(const ByteVec& b) { return reinterpret_cast<const char*>(b.data()); }
inline int len(const ByteVec& b) { return static_cast<int>(b.size()); }

}  // namespace wire_test
