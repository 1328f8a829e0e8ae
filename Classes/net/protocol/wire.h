// The field codec of both server connections: size, write and read of every
// wire type. There are no tags, lengths or padding: a value is its fields in
// declared order, and both ends must agree on the declaration.
//
// Wire types, all integers little-endian two's complement:
//
//   int32 / uint32     4 bytes
//   string             int32 n = length + 1, the characters, one NUL   (length + 5)
//   vector of int32    uint32 count, count x 4 bytes                    (4 + 4 x count)
//   vector of bytes    uint32 count, count raw bytes                    (4 + count)
//   vector of strings  uint32 count, count strings
//   vector of records  uint32 count, count records inline
//   record             its fields inline, no prefix of its own
//
// Every operation returns the bytes it wrote or consumed, and 0 for any
// failure; a record or message stops at the first 0. Nothing is logged and
// nothing throws.
//
// Limits: a vector of 0x3000000 elements or more cannot be encoded (its size
// is 0 and a write of it fails). A reader's only bound is the bytes it is
// given: counts are compared with the bytes left before anything is sized, so
// a hostile count can neither overflow the arithmetic nor allocate more than
// the input could fill. A failed read leaves the value holding whatever was
// read before the failure; callers discard it.
#pragma once

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "net/protocol/record_list.h"
#include "net/protocol/record_pool.h"

namespace net::protocol {

// Vectors with this many elements or more cannot be encoded.
inline constexpr std::size_t kMaxVectorCount = 0x3000000;

// A record of the schema: a plain structure with the three codec members.
template <class R>
concept WireRecord = requires(R& r, const R& c, char* out, const char* in, int n) {
    { c.size() } -> std::same_as<int>;
    { c.toBuffer(out, n) } -> std::same_as<int>;
    { r.fromBuffer(in, n) } -> std::same_as<int>;
};

// Copies the bytes and returns the length.
inline int _xmemcpy(void* dst, const void* src, int length) {
    if (length > 0) std::memcpy(dst, src, static_cast<std::size_t>(length));
    return length;
}

namespace detail {

inline void storeWord(char* out, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(out, &v, 4);
}

inline std::uint32_t loadWord(const char* in) {
    std::uint32_t v;
    std::memcpy(&v, in, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}

// A size in 64 bits cut to the codec's int, 0 when it does not fit.
inline int sizeOrZero(std::int64_t n) { return n > INT_MAX ? 0 : static_cast<int>(n); }

inline bool countEncodable(std::size_t count) { return count < kMaxVectorCount; }

// Writes the element count of a vector; 0 when it cannot be encoded or does not fit.
inline int writeCount(std::size_t count, char* buf, int room) {
    if (!countEncodable(count) || room < 4) return 0;
    storeWord(buf, static_cast<std::uint32_t>(count));
    return 4;
}

// Reads a vector count as signed; false when fewer than 4 bytes remain.
inline bool readCount(const char* data, int remaining, std::int32_t& count) {
    if (remaining < 4) return false;
    count = static_cast<std::int32_t>(loadWord(data));
    return true;
}

// How many elements of at least `minBytes` each the bytes left could hold,
// capped by the count: the most a reader may reserve ahead.
inline std::size_t reserveBound(std::int32_t count, int left, int minBytes) {
    const std::int64_t most = left / minBytes;
    return static_cast<std::size_t>(count < most ? count : most);
}

}  // namespace detail

// ---- int32 and uint32 ----------------------------------------------------

inline int XSIZE_OF(int) { return 4; }
inline int XSIZE_OF(unsigned int) { return 4; }

inline int XTO_BUFFER(unsigned int value, char* buf, int room) {
    if (room < 4) return 0;
    detail::storeWord(buf, value);
    return 4;
}
inline int XTO_BUFFER(int value, char* buf, int room) {
    return XTO_BUFFER(static_cast<unsigned int>(value), buf, room);
}

inline int XFROM_BUFFER(unsigned int& value, const char* data, int remaining) {
    if (remaining < 4) return 0;
    value = detail::loadWord(data);
    return 4;
}
inline int XFROM_BUFFER(int& value, const char* data, int remaining) {
    if (remaining < 4) return 0;
    value = static_cast<int>(detail::loadWord(data));
    return 4;
}

// ---- string ----------------------------------------------------------------

inline int XSIZE_OF(const std::string& value) {
    return detail::sizeOrZero(static_cast<std::int64_t>(value.size()) + 5);
}

inline int XTO_BUFFER(const std::string& value, char* buf, int room) {
    if (room < 4 || value.size() >= static_cast<std::size_t>(INT_MAX) - 4) return 0;
    const int n = static_cast<int>(value.size()) + 1;
    if (room - 4 < n) return 0;
    detail::storeWord(buf, static_cast<std::uint32_t>(n));
    _xmemcpy(buf + 4, value.data(), n - 1);
    buf[4 + n - 1] = '\0';
    return 4 + n;
}

namespace detail {

inline std::uint64_t loadWord64(const char* in) {
    std::uint64_t v;
    std::memcpy(&v, in, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

// The index of the first NUL among 8 bytes read as a little-endian word, 8
// for none. The lowest flagged byte is exact: a borrow only runs upwards from
// a zero byte.
inline int firstNulOf(std::uint64_t word) {
    const std::uint64_t flags = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
    return flags == 0 ? 8 : std::countr_zero(flags) / 8;
}

// A text of at most kShortText bytes with its NUL is read with fixed-size
// loads and copies where the frame holds kShortText bytes from its start:
// names and ids are short, and calls to find and copy them would cost more
// than the reading.
inline constexpr int kShortText = 16;

// The index of the first NUL among kShortText readable bytes that hold one.
inline std::size_t firstNulShort(const char* text) {
    const int head = firstNulOf(loadWord64(text));
    return static_cast<std::size_t>(head < 8 ? head : 8 + firstNulOf(loadWord64(text + 8)));
}

}  // namespace detail

namespace detail {
// Reads any text into any string (see XFROM_BUFFER below), finding its end
// with memchr.
int readText(std::string& value, const char* data, int remaining);
}  // namespace detail

// The value is the text up to the first NUL among the n counted bytes; all n
// are consumed. The last counted byte must be the NUL.
inline int XFROM_BUFFER(std::string& value, const char* data, int remaining) {
    // A short text with kShortText bytes readable from its start, without a
    // call (and so without a frame) in the usual case: one copy of that
    // constant length, cut back to the text's own. Others go the general way.
    if (remaining >= 4 + detail::kShortText) {
        const std::int32_t n = static_cast<std::int32_t>(detail::loadWord(data));
        const char* text = data + 4;
        if (n > 0 && n <= detail::kShortText && text[n - 1] == '\0') {
            // Cleared and appended to (assign would allow for the text
            // overlapping the value); a string as made is empty already.
            if (!value.empty()) value.clear();
            value.append(text, detail::kShortText - 1);
            value.erase(detail::firstNulShort(text));
            return 4 + n;
        }
    }
    return detail::readText(value, data, remaining);
}

// ---- vector of int32, vector of bytes ----------------------------------------

template <class T>
concept SimpleElement = std::is_same_v<T, int> || std::is_same_v<T, unsigned char>;

template <SimpleElement T>
int XSIZE_OF_DA_SIMPLE(const std::vector<T>& value) {
    if (!detail::countEncodable(value.size())) return 0;
    return static_cast<int>(4 + value.size() * sizeof(T));
}

template <SimpleElement T>
int XTO_BUFFER_DA_SIMPLE(const std::vector<T>& value, char* buf, int room) {
    if (detail::writeCount(value.size(), buf, room) == 0) return 0;
    const std::size_t bytes = value.size() * sizeof(T);
    if (bytes > static_cast<std::size_t>(room - 4)) return 0;
    if constexpr (sizeof(T) == 1 || std::endian::native == std::endian::little) {
        _xmemcpy(buf + 4, value.data(), static_cast<int>(bytes));
    } else {
        for (std::size_t i = 0; i < value.size(); ++i)
            detail::storeWord(buf + 4 + 4 * i, static_cast<std::uint32_t>(value[i]));
    }
    return static_cast<int>(4 + bytes);
}

// A count of 0 or below reads as the empty vector; a count whose elements do
// not fit in the bytes left fails before the vector is sized.
template <SimpleElement T>
int XFROM_BUFFER_DA_SIMPLE(std::vector<T>& value, const char* data, int remaining) {
    std::int32_t count;
    if (!detail::readCount(data, remaining, count)) return 0;
    value.clear();
    if (count <= 0) return 4;
    if (count > (remaining - 4) / static_cast<int>(sizeof(T))) return 0;
    value.resize(static_cast<std::size_t>(count));
    const int bytes = count * static_cast<int>(sizeof(T));
    if constexpr (sizeof(T) == 1 || std::endian::native == std::endian::little) {
        _xmemcpy(value.data(), data + 4, bytes);
    } else {
        for (std::int32_t i = 0; i < count; ++i)
            value[i] = static_cast<T>(detail::loadWord(data + 4 + 4 * i));
    }
    return 4 + bytes;
}

// ---- single records and record elements --------------------------------------
//
// Every record passed here must exist; a null one cannot be encoded, so its
// size is 0 and writing or reading it fails.

template <WireRecord R>
int XSIZE_OF(const R* record) {
    return record ? record->size() : 0;
}
template <WireRecord R>
int XTO_BUFFER(const R* record, char* buf, int room) {
    return record ? record->toBuffer(buf, room) : 0;
}
template <WireRecord R>
[[gnu::always_inline]] inline int XFROM_BUFFER(R* record, const char* data, int remaining) {
    return record ? record->fromBuffer(data, remaining) : 0;
}

template <WireRecord R>
int XSIZE_OF(const boost::shared_ptr<R>& record) {
    return XSIZE_OF(static_cast<const R*>(record.get()));
}
template <WireRecord R>
int XTO_BUFFER(const boost::shared_ptr<R>& record, char* buf, int room) {
    return XTO_BUFFER(static_cast<const R*>(record.get()), buf, room);
}
template <WireRecord R>
[[gnu::always_inline]] inline int XFROM_BUFFER(const boost::shared_ptr<R>& record, const char* data,
                                               int remaining) {
    return XFROM_BUFFER(record.get(), data, remaining);
}

// ---- vector of records -----------------------------------------------------

// The smallest encoding of a record, which bounds how many of them the bytes
// left could hold. Records declare it; any other type counts as 4 bytes (no
// record encodes in fewer).
template <class R>
constexpr int minWireSize() {
    if constexpr (requires { R::kMinWireSize; }) {
        return R::kMinWireSize;
    } else {
        return 4;
    }
}

namespace detail {

// Vectors of strings and of records: a count, then each element in its own
// encoding at the running position.
template <class V>
int sizeEach(const V& value) {
    if (!countEncodable(value.size())) return 0;
    std::int64_t total = 4;
    for (const auto& e : value) total += XSIZE_OF(e);
    return sizeOrZero(total);
}

template <class V>
int writeEach(const V& value, char* buf, int room) {
    int total = writeCount(value.size(), buf, room);
    if (total == 0) return 0;
    for (const auto& e : value) {
        const int n = XTO_BUFFER(e, buf + total, room - total);
        if (n == 0) return 0;
        total += n;
    }
    return total;
}

// The encoding size of a record whose fields are all integers (so that every
// one has that size); 0 for other records.
template <class R>
constexpr int fixedWireSize() {
    if constexpr (requires { R::kFixedWireSize; }) {
        return R::kFixedWireSize;
    } else {
        return 0;
    }
}

// Elements are made one at a time by makeRecord and appended once read; the
// first that fails ends the read with 0, the list keeping those before it.
template <class R>
int readEach(RecordList<R>& value, const char* data, int remaining, std::int32_t count) {
    int total = 4;
    value.reserve(reserveBound(count, remaining - total, minWireSize<R>()));
    for (std::int32_t i = 0; i < count; ++i) {
        auto element = makeRecord<R>();
        const int n = XFROM_BUFFER(element, data + total, remaining - total);
        if (n == 0) return 0;
        total += n;
        value.push_back(element);
    }
    return total;
}

// The same inside a decode: the records are placed in the decode's arena of
// R, which the list holds once for all of them.
template <class R>
int readEachInto(RecordList<R>& value, RecordArena<R>& arena, const char* data, int remaining,
                 std::int32_t count) {
    int total = 4;
    RecordListAccess::startFrom(value, arena,
                                reserveBound(count, remaining - total, minWireSize<R>()));
    for (std::int32_t i = 0; i < count; ++i) {
        R* element = arena.place();
        const int n = element->fromBuffer(data + total, remaining - total);
        if (n == 0) return 0;
        total += n;
        RecordListAccess::appendReserved(value, element);
    }
    return total;
}

// Reads a record whose fields are all integers from bytes known to hold it.
template <class T>
[[gnu::always_inline]] inline void readFixedFields(T& record, const char* at) {
    constexpr auto kFields = T::fields();
    std::apply(
        [&](const auto&... f) {
            int word = 0;
            ((record.*(f.member) = static_cast<typename std::remove_cvref_t<decltype(f)>::Type>(
                  loadWord(at + 4 * word++))),
             ...);
        },
        kFields);
}

// Whether a record of integers lies in memory exactly as on the wire: its
// members are the fields in order (the schema declares both from one list),
// so with standard layout and no padding the bytes of one are the bytes of the
// other.
template <class R>
inline constexpr bool kWireLayout = std::endian::native ==
                                        std::endian::little&& std::is_standard_layout_v<R> &&
                                    sizeof(R) == static_cast<std::size_t>(fixedWireSize<R>());

// Constructs, at `at`, a record whose fields are all integers from bytes known
// to hold it.
template <class R>
[[gnu::always_inline]] inline R* readFixedRecord(void* at, const char* in) {
    if constexpr (kWireLayout<R>) {
        // The bytes are loaded before the record is made, so that the zeros
        // its construction writes are seen to be overwritten and left out.
        alignas(R) unsigned char bytes[sizeof(R)];
        std::memcpy(bytes, in, sizeof(R));
        R* record = ::new (at) R;
        std::memcpy(static_cast<void*>(record), bytes, sizeof(R));
        return record;
    } else {
        R* record = ::new (at) R;
        readFixedFields(*record, in);
        return record;
    }
}

// Below this many records, a list of records laid out as on the wire is
// copied record by record.
inline constexpr std::size_t kShortRun = 8;

// A long run of records laid out as on the wire (see readFixedRun): one copy
// of the bytes, then their pointers, two to a store.
template <class R>
[[gnu::noinline]] void readLongFixedRun(char* records, RecordRef<R>* out, std::size_t n,
                                        const char* in) {
    static_assert(sizeof(RecordRef<R>) == sizeof(std::uintptr_t) &&
                  std::is_trivially_copyable_v<RecordRef<R>>);
    std::memcpy(records, in, n * sizeof(R));
    using Pair [[gnu::vector_size(2 * sizeof(std::uintptr_t))]] = std::uintptr_t;
    const auto first = reinterpret_cast<std::uintptr_t>(records);
    constexpr std::uintptr_t kStep = 4 * sizeof(R);
    Pair a = {first, first + sizeof(R)};
    Pair b = {first + 2 * sizeof(R), first + 3 * sizeof(R)};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::memcpy(static_cast<void*>(out + i), &a, sizeof a);
        std::memcpy(static_cast<void*>(out + i + 2), &b, sizeof b);
        a += kStep;
        b += kStep;
    }
    for (; i < n; ++i) out[i] = RecordRef<R>(reinterpret_cast<R*>(records) + i);
}

// Constructs n records whose fields are all integers, one after another from
// `records` on, from bytes known to hold them, and puts their pointers in
// out[0..n). Records laid out as on the wire are one copy of the bytes (they
// are trivially destructible standard-layout integers, whose bytes are their
// value), the pointers then written four at a time.
template <class R>
[[gnu::always_inline]] inline void readFixedRun(char* records, RecordRef<R>* out, std::size_t n,
                                                const char* in) {
    if constexpr (kWireLayout<R>) {
        static_assert(std::is_trivially_destructible_v<R>);
        if (__builtin_expect(n < kShortRun, 1)) {  // a copy of a constant size each beats a call
            for (RecordRef<R>* const end = out + n; out != end;
                 ++out, records += sizeof(R), in += sizeof(R))
                *out = RecordRef<R>(readFixedRecord<R>(records, in));
            return;
        }
        readLongFixedRun(records, out, n, in);
    } else {
        constexpr int kSize = fixedWireSize<R>();
        for (std::size_t i = 0; i < n; ++i)
            out[i] = RecordRef<R>(readFixedRecord<R>(records + i * sizeof(R), in + i * kSize));
    }
}

// A list of `count` records of Size bytes each, known to fit: one bounds check
// for the whole list, and each record read at its place. This way lets the
// arena grow as it needs, and fills a list that is not fresh.
template <int Size, class R>
[[gnu::noinline]] void readFixedGrowing(RecordList<R>& value, RecordArena<R>& arena,
                                        const char* data, std::int32_t count) {
    const std::size_t n = static_cast<std::size_t>(count);
    arena.makeRoom(n);
    char* records;
    RecordRef<R>* out;
    if (RecordListAccess::roomForFresh(value, arena, n, records, out)) {
        readFixedRun(records, out, n, data + 4);
        RecordListAccess::adopt(value, arena, out, n);
        return;
    }
    out = RecordListAccess::startFrom(value, arena, n);
    const char* at = data + 4;
    arena.placeEach(n, [&](void* room) noexcept {
        *out++ = RecordRef<R>(readFixedRecord<R>(room, at));
        at += Size;
    });
    RecordListAccess::grownBy(value, n);
}

}  // namespace detail

// ---- vector of strings -----------------------------------------------------

int XSIZE_OF(const std::vector<std::string>& value);
int XTO_BUFFER(const std::vector<std::string>& value, char* buf, int room);
// A count of 0 or below reads as the empty vector.
int XFROM_BUFFER(std::vector<std::string>& value, const char* data, int remaining);

template <WireRecord R>
int XSIZE_OF(RecordRef<R> record) {
    return XSIZE_OF(static_cast<const R*>(record.get()));
}
template <WireRecord R>
int XTO_BUFFER(RecordRef<R> record, char* buf, int room) {
    return XTO_BUFFER(static_cast<const R*>(record.get()), buf, room);
}

template <WireRecord R>
int XSIZE_OF(const RecordList<R>& value) {
    return detail::sizeEach(value);
}

template <WireRecord R>
int XTO_BUFFER(const RecordList<R>& value, char* buf, int room) {
    return detail::writeEach(value, buf, room);
}

namespace detail {

// Reads a list in any case (see XFROM_BUFFER below).
template <class R>
[[gnu::noinline]] int readList(RecordList<R>& value, const char* data, int remaining) {
    std::int32_t count;
    if (!readCount(data, remaining, count)) return 0;
    if (count <= 0) {
        value.clear();
        return 4;
    }
    // Inside a decode the list's records come from its arena, found once per
    // list (and opened only for a list that has records).
    if (auto* arena = RecordArena<R>::current()) {
        // A list of all-integer records that fits is read in one loop; one
        // that does not fit goes the element-wise way, which keeps the
        // records before the one that fails.
        constexpr int kSize = fixedWireSize<R>();
        if constexpr (kSize > 0) {
            if (count <= (remaining - 4) / kSize) {
                readFixedGrowing<kSize>(value, *arena, data, count);
                return 4 + count * kSize;
            }
        }
        return readEachInto(value, *arena, data, remaining, count);
    }
    value.clear();
    return readEach(value, data, remaining, count);
}

}  // namespace detail

namespace detail {

// Reads a list of records whose fields are all integers, of fewer than Most
// records (any number for Most 0), into a list as made with its record, in
// room that the arena in use has at hand: the usual list of a decode. The
// bytes read; 0, with nothing changed, in any other case.
template <std::size_t Most, class R>
[[gnu::always_inline]] inline int readFreshFixedList(RecordList<R>& list, const char* data,
                                                     int remaining) {
    constexpr int kSize = fixedWireSize<R>();
    static_assert(kSize > 0);
    if (remaining < 4) return 0;
    const std::int32_t count = static_cast<std::int32_t>(loadWord(data));
    // (64 bits: a count times a record size cannot overflow.)
    if (count <= 0 || (Most != 0 && static_cast<std::size_t>(count) >= Most) ||
        std::int64_t{count} * kSize > std::int64_t{remaining} - 4)
        return 0;
    auto* arena = RecordArena<R>::opened();
    const std::size_t n = static_cast<std::size_t>(count);
    char* records;
    RecordRef<R>* out;
    if (arena == nullptr || !RecordListAccess::roomForFresh(list, *arena, n, records, out))
        return 0;
    // Adopted before the copies, while the list is known to hold nothing.
    RecordListAccess::adopt(list, *arena, out, n);
    readFixedRun(records, out, n, data + 4);
    return 4 + count * kSize;
}

}  // namespace detail

// A count of 0 or below reads as the empty list. Records are created one at
// a time as they are read; on a failing record the list keeps those before it.
template <WireRecord R>
[[gnu::always_inline]] inline int XFROM_BUFFER(RecordList<R>& value, const char* data,
                                               int remaining) {
    // The usual list of a decode first; everything else takes the general
    // way. An empty list left as made costs nothing more.
    if constexpr (detail::fixedWireSize<R>() > 0) {
        if (const int n = detail::readFreshFixedList<0>(value, data, remaining)) return n;
    }
    if (remaining >= 4 && static_cast<std::int32_t>(detail::loadWord(data)) <= 0 &&
        detail::RecordListAccess::fresh(value))
        return 4;
    return detail::readList(value, data, remaining);
}

}  // namespace net::protocol
