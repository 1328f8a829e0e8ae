// Decodes arbitrary bytes as every game record. A record that decodes must
// stay within the input, re-encode to exactly its size, and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "net/protocol/records.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

template <class R>
void decodeAs(const char* data, int size) {
    R record;
    const int consumed = record.fromBuffer(data, size);
    if (consumed == 0) return;
    check(consumed > 0 && consumed <= size);

    const int n = record.size();
    check(n > 0 && n <= consumed);  // texts with an early NUL come back shorter
    std::vector<char> buf(static_cast<std::size_t>(n));
    check(record.toBuffer(buf.data(), n) == n);
    check(record.toBuffer(buf.data(), n - 1) == 0);

    R again;
    check(again.fromBuffer(buf.data(), n) == n);
    check(again == record);
    const R copy(record);
    check(copy == record);
}

template <std::size_t... I>
void decodeAsEvery(const char* data, int size, std::index_sequence<I...>) {
    using net::protocol::game::AllRecords;
    (decodeAs<std::tuple_element_t<I, AllRecords>>(data, size), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    decodeAsEvery(reinterpret_cast<const char*>(data), static_cast<int>(size),
                  std::make_index_sequence<std::tuple_size_v<net::protocol::game::AllRecords>>());
    return 0;
}
