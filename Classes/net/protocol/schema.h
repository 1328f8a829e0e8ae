// Declared-once schemas: a record or message is an ordered field list, and
// generic code reads that list to size, write, read, compare and copy it.
//
// A field list is an X-macro with one line per wire field, position first
// (the lines end in a backslash, left out here):
//
//     #define NET_PROTOCOL_FIELDS_IdNumData(F)
//         F(1, int, id)
//         F(2, int, num)
//     NET_PROTOCOL_RECORD(IdNumData);
//
// NET_PROTOCOL_RECORD(Name) expands NET_PROTOCOL_FIELDS_Name into a plain
// structure with those members in that order (integers 0, strings and vectors
// empty, nested records created with their owner so never null) and with:
//   size(), toBuffer(buf, room), fromBuffer(data, remaining)  the record contract
//   deep copy construction and assignment (from a reference, a pointer or a
//   shared pointer; a null source leaves the target unchanged)
//   operator==                                                 deep comparison
//   static fields()   the list of (position, member pointer, name)
// Positions are checked at compile time to run 1, 2, 3, ... in order.
//
// Field types (the wire types of wire.h):
//   int, unsigned int, std::string, IntList, Bytes, StringList,
//   RecordList<R> (record_list.h), RecordPtr<R> (one nested record).
// Records are made with makeRecord (record_pool.h): while a message with
// record lists is decoded they share arenas, one per record type, so no record
// may hold a record of its own type, at any depth (checked). A RecordList keeps its
// element pointers in storage from the free lists.
//
// Messages and other composite types reuse the pieces: NET_PROTOCOL_MEMBERS
// and NET_PROTOCOL_FIELD_LIST declare the members and the list inside any
// class (which names itself `Self`), fieldsSize / fieldsToBuffer /
// fieldsFromBuffer run over an object's list, and valuesSize / valuesToBuffer
// / valuesFromBuffer chain loose values the same way, for example a frame's
// two header words followed by a sender's arguments:
//
//     valuesToBuffer(buf, len, valuesSize(0, 0, name), kId, name)
//
// SenderArg<T> is how a sender takes a field of type T.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "net/protocol/record_pool.h"
#include "net/protocol/wire.h"

namespace net::protocol {

using IntList = std::vector<int>;
using Bytes = std::vector<unsigned char>;
using StringList = std::vector<std::string>;
template <class R>
using RecordPtr = boost::shared_ptr<R>;

// One entry of a field list.
template <class Owner, class T>
struct Field {
    using Type = T;
    int position;
    T Owner::*member;
    const char* name;
};

namespace detail {

template <class T>
struct IsRecordPtr : std::false_type {};
template <class R>
struct IsRecordPtr<boost::shared_ptr<R>> : std::true_type {
    using Record = R;
};

template <class T>
struct IsRecordList : std::false_type {};
template <class R>
struct IsRecordList<RecordList<R>> : std::true_type {
    using Record = R;
};

template <class T>
struct SenderArgOf {
    using type = const T&;
};
template <>
struct SenderArgOf<int> {
    using type = int;
};
template <>
struct SenderArgOf<unsigned int> {
    using type = unsigned int;
};
template <class R>
struct SenderArgOf<boost::shared_ptr<R>> {
    using type = const R*;
};

template <class T>
inline constexpr bool kIsSimpleVector = std::is_same_v<T, IntList> || std::is_same_v<T, Bytes>;

template <class T>
inline constexpr bool kIsRecordPointer =
    std::is_pointer_v<T>&& WireRecord<std::remove_cv_t<std::remove_pointer_t<T>>>;

// The initial value of a member: 0, empty, or a fresh nested record.
template <class T>
[[gnu::always_inline]] inline T initialValue() {
    if constexpr (IsRecordPtr<T>::value) {
        return makeRecord<typename IsRecordPtr<T>::Record>();
    } else {
        return T{};
    }
}

// Per-value dispatch onto the codec. Besides the member types, a record may be
// given by pointer (as senders take it).
template <class T>
int sizeOne(const T& v) {
    if constexpr (kIsSimpleVector<T>) {
        return XSIZE_OF_DA_SIMPLE(v);
    } else {
        return XSIZE_OF(v);
    }
}

template <class T>
int writeOne(const T& v, char* buf, int room) {
    if constexpr (kIsSimpleVector<T>) {
        return XTO_BUFFER_DA_SIMPLE(v, buf, room);
    } else {
        return XTO_BUFFER(v, buf, room);
    }
}

template <class T>
[[gnu::always_inline]] inline int readOne(T& v, const char* data, int remaining) {
    if constexpr (kIsSimpleVector<T>) {
        return XFROM_BUFFER_DA_SIMPLE(v, data, remaining);
    } else if constexpr (IsRecordPtr<T>::value) {
        // Nested records are read in place; one lost by its owner is recreated.
        if (!v) v = initialValue<T>();
        return XFROM_BUFFER(v, data, remaining);
    } else {
        return XFROM_BUFFER(v, data, remaining);
    }
}

template <class T>
constexpr int minSizeOf() {
    if constexpr (std::is_same_v<T, std::string>) {
        return 5;
    } else if constexpr (IsRecordPtr<T>::value) {
        return minWireSize<typename IsRecordPtr<T>::Record>();
    } else {
        return 4;  // integers and vector counts
    }
}

template <class T>
bool equalOne(const T& a, const T& b) {
    if constexpr (IsRecordPtr<T>::value) {
        return a == b || (a && b && *a == *b);
    } else if constexpr (IsRecordList<T>::value) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i] || (a[i] && b[i] && *a[i] == *b[i]))) return false;
        return true;
    } else {
        return a == b;
    }
}

// Deep copy: nested records and list elements are new objects with the
// source's values; nothing is shared with the source.
template <class T>
void copyOne(T& dst, const T& src) {
    if constexpr (IsRecordPtr<T>::value) {
        using R = typename IsRecordPtr<T>::Record;
        if (!src) {
            dst = initialValue<T>();
        } else if (dst && dst != src) {
            *dst = *src;
        } else {
            dst = makeRecord<R>(*src);
        }
    } else if constexpr (IsRecordList<T>::value) {
        using R = typename IsRecordList<T>::Record;
        T copy;
        copy.reserve(src.size());
        for (const auto& e : src) copy.push_back(e ? makeRecord<R>(*e) : boost::shared_ptr<R>());
        dst = std::move(copy);
    } else {
        dst = src;
    }
}

// Whether T has a field of a type that satisfies Test (a trait template),
// directly or inside its nested records and the records of its lists, at any
// depth.
template <template <class> class Test, class T>
constexpr bool hasFieldWhere();

template <template <class> class Test, class F>
constexpr bool fieldIsOrHolds() {
    if constexpr (Test<F>::value) {
        return true;
    } else if constexpr (IsRecordPtr<F>::value) {
        return hasFieldWhere<Test, typename IsRecordPtr<F>::Record>();
    } else if constexpr (IsRecordList<F>::value) {
        return hasFieldWhere<Test, typename IsRecordList<F>::Record>();
    } else {
        return false;
    }
}

template <template <class> class Test, class T>
constexpr bool hasFieldWhere() {
    constexpr auto kFields = T::fields();
    return std::apply(
        [](const auto&... f) {
            return (fieldIsOrHolds<Test, typename std::remove_cvref_t<decltype(f)>::Type>() || ...);
        },
        kFields);
}

template <class Target>
struct RecordFieldOf {
    template <class F>
    struct Test : std::bool_constant<std::is_same_v<F, boost::shared_ptr<Target>> ||
                                     std::is_same_v<F, RecordList<Target>>> {};
};

// Whether a record of type R holds one of type Target at any depth. No record
// may hold its own type: the decode arenas (record_pool.h) rely on it to never
// form a cycle.
template <class Target, class R>
constexpr bool holdsRecord() {
    return hasFieldWhere<RecordFieldOf<Target>::template Test, R>();
}

template <class... F>
constexpr auto fieldList(int, F... fields) {
    return std::make_tuple(fields...);
}

template <class Fields, std::size_t... I>
constexpr bool positionsRunInOrder(const Fields& fields, std::index_sequence<I...>) {
    return ((std::get<I>(fields).position == static_cast<int>(I) + 1) && ...);
}

}  // namespace detail

// Whether an object with a field list holds a list of records at any depth,
// so that decoding it may make many records.
template <class T>
constexpr bool holdsRecordList() {
    return detail::hasFieldWhere<detail::IsRecordList, T>();
}

// Integers by value, a record by constant pointer to the caller's own record
// (never null), anything else by constant reference.
template <class T>
using SenderArg = typename detail::SenderArgOf<T>::type;

// ---- loose values ------------------------------------------------------------

// The sum of the values' sizes; 0 when it does not fit the codec's int.
template <class... T>
int valuesSize(const T&... v) {
    const std::int64_t total = (std::int64_t{0} + ... + detail::sizeOne(v));
    return detail::sizeOrZero(total);
}

namespace detail {
// Runs step(value, offset) over the values in order, each at the offset where
// the one before ended; the total, or 0 as soon as one step returns 0.
template <class Step, class... T>
int chain(Step step, T&... v) {
    int total = 0;
    const bool ok = ([&] {
        const int n = step(v, total);
        total += n;
        return n != 0;
    }() && ...);
    return ok ? total : 0;
}
}  // namespace detail

// Writes the values one after another; the total, or 0 at the first failure.
template <class... T>
int valuesToBuffer(char* buf, int room, const T&... v) {
    return detail::chain(
        [&](const auto& x, int at) { return detail::writeOne(x, buf + at, room - at); }, v...);
}

namespace detail {

template <class T>
inline constexpr int kFixedWireSize =
    std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ? 4 : 0;

// For each value, the bytes of the run of fixed-size values (integers) that
// starts with it; 0 for a value inside such a run or of variable size. A run is
// bounds-checked once, at its start.
template <class... T>
constexpr std::array<int, sizeof...(T)> fixedRunStarts() {
    constexpr int kSizes[] = {kFixedWireSize<T>..., 0};
    std::array<int, sizeof...(T)> runs{};
    for (std::size_t i = 0; i < sizeof...(T); ++i) {
        if (kSizes[i] == 0 || (i > 0 && kSizes[i - 1] != 0)) continue;
        for (std::size_t j = i; j < sizeof...(T) && kSizes[j] != 0; ++j) runs[i] += kSizes[j];
    }
    return runs;
}

template <int RunBytes, class T>
[[gnu::always_inline]] inline bool readAt(const char*& at, const char* end, T& v) {
    if constexpr (kFixedWireSize<T> != 0) {
        if constexpr (RunBytes != 0) {
            if (end - at < RunBytes) return false;
        }
        v = static_cast<T>(loadWord(at));
        at += 4;
        return true;
    } else {
        const int n = readOne(v, at, static_cast<int>(end - at));
        at += n;
        return n != 0;
    }
}

template <std::size_t... I, class... T>
[[gnu::always_inline]] inline int readValues(const char* data, int remaining,
                                             std::index_sequence<I...>, T&... v) {
    static constexpr std::array<int, sizeof...(T)> kRuns = fixedRunStarts<T...>();
    if (remaining < 0) return 0;
    const char* at = data;
    const char* const end = data + remaining;
    if (!(readAt<kRuns[I]>(at, end, v) && ...)) return 0;
    return static_cast<int>(at - data);
}

}  // namespace detail

// Reads the values one after another; the total, or 0 at the first failure
// (the values read before it keep what they read, except that a run of
// integers is read only once it is known to fit).
template <class... T>
[[gnu::always_inline]] inline int valuesFromBuffer(const char* data, int remaining, T&... v) {
    return detail::readValues(data, remaining, std::index_sequence_for<T...>{}, v...);
}

// ---- objects with a field list -------------------------------------------------

template <class T>
concept HasFieldList = requires {
    T::fields();
};

template <HasFieldList T>
int fieldsSize(const T& obj) {
    constexpr auto kFields = T::fields();
    return std::apply([&](const auto&... f) { return valuesSize(obj.*(f.member)...); }, kFields);
}

template <HasFieldList T>
int fieldsToBuffer(const T& obj, char* buf, int room) {
    constexpr auto kFields = T::fields();
    return std::apply(
        [&](const auto&... f) { return valuesToBuffer(buf, room, obj.*(f.member)...); }, kFields);
}

namespace detail {

template <class T, std::size_t I>
using FieldType = typename std::tuple_element_t<I, decltype(T::fields())>::Type;

// Whether a record is a run of integers and then one list of records whose
// fields are all integers (a component and its extra properties).
template <class T>
constexpr bool intsThenFixedList() {
    constexpr std::size_t kCount = std::tuple_size_v<decltype(T::fields())>;
    if constexpr (kCount == 0) {
        return false;
    } else if constexpr (!IsRecordList<FieldType<T, kCount - 1>>::value) {
        return false;
    } else if constexpr (fixedWireSize<typename IsRecordList<FieldType<T, kCount - 1>>::Record>() ==
                         0) {
        return false;
    } else {
        return []<std::size_t... I>(std::index_sequence<I...>) {
            return ((kFixedWireSize<FieldType<T, I>> != 0) && ...);
        }
        (std::make_index_sequence<kCount - 1>{});
    }
}

// Reads such a record in the usual case of a decode, with no call: its list
// as made with the record, short, and fitting the room its arena has at hand.
// 0, with nothing changed, when the case is another (or the bytes are short).
template <class T>
[[gnu::always_inline]] inline int readIntsThenShortList(T& obj, const char* data, int remaining) {
    constexpr auto kFields = T::fields();
    constexpr std::size_t kInts = std::tuple_size_v<decltype(kFields)> - 1;
    constexpr int kHead = 4 * static_cast<int>(kInts);
    if (remaining < kHead + 4) return 0;
    auto& list = obj.*(std::get<kInts>(kFields).member);
    int listBytes = 4;
    if (static_cast<std::int32_t>(loadWord(data + kHead)) <= 0) {
        if (!RecordListAccess::fresh(list)) return 0;
    } else {
        listBytes = readFreshFixedList<kShortRun>(list, data + kHead, remaining - kHead);
        if (listBytes == 0) return 0;
    }
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((obj.*(std::get<I>(kFields).member) =
              static_cast<FieldType<T, I>>(loadWord(data + 4 * static_cast<int>(I)))),
         ...);
    }
    (std::make_index_sequence<kInts>{});
    return kHead + listBytes;
}

template <class T>
[[gnu::always_inline]] inline int readFields(T& obj, const char* data, int remaining) {
    constexpr auto kFields = T::fields();
    return std::apply(
        [&](const auto&... f) { return valuesFromBuffer(data, remaining, obj.*(f.member)...); },
        kFields);
}

template <class T>
[[gnu::noinline]] int readFieldsApart(T& obj, const char* data, int remaining) {
    return readFields(obj, data, remaining);
}

}  // namespace detail

template <HasFieldList T>
[[gnu::always_inline]] inline int fieldsFromBuffer(T& obj, const char* data, int remaining) {
    if constexpr (detail::intsThenFixedList<T>()) {
        // The usual case without a frame of its own; any other goes the
        // general way, from the record's start.
        if (const int n = detail::readIntsThenShortList(obj, data, remaining)) return n;
        return detail::readFieldsApart(obj, data, remaining);
    } else {
        return detail::readFields(obj, data, remaining);
    }
}

template <HasFieldList T>
bool fieldsEqual(const T& a, const T& b) {
    constexpr auto kFields = T::fields();
    return std::apply(
        [&](const auto&... f) { return (detail::equalOne(a.*(f.member), b.*(f.member)) && ...); },
        kFields);
}

template <HasFieldList T>
void copyFields(T& dst, const T& src) {
    constexpr auto kFields = T::fields();
    std::apply([&](const auto&... f) { (detail::copyOne(dst.*(f.member), src.*(f.member)), ...); },
               kFields);
}

// The smallest encoding of an object with a field list.
template <HasFieldList T>
constexpr int fieldsMinSize() {
    constexpr auto kFields = T::fields();
    return std::apply(
        [](const auto&... f) {
            return (0 + ... + detail::minSizeOf<typename std::remove_cvref_t<decltype(f)>::Type>());
        },
        kFields);
}

// The encoding size of an object whose fields are all integers; 0 for others.
template <HasFieldList T>
constexpr int fieldsFixedSize() {
    constexpr auto kFields = T::fields();
    return std::apply(
        [](const auto&... f) {
            constexpr int kSizes[] = {
                detail::kFixedWireSize<typename std::remove_cvref_t<decltype(f)>::Type>..., 0};
            int total = 0;
            for (std::size_t i = 0; i + 1 < std::size(kSizes); ++i) {
                if (kSizes[i] == 0) return 0;
                total += kSizes[i];
            }
            return total;
        },
        kFields);
}

template <HasFieldList T>
constexpr bool fieldPositionsRunInOrder() {
    constexpr auto kFields = T::fields();
    return detail::positionsRunInOrder(
        kFields, std::make_index_sequence<std::tuple_size_v<decltype(kFields)>>());
}

}  // namespace net::protocol

// ---- declaration macros ----------------------------------------------------------

#define NET_PROTOCOL_MEMBER_(pos, type, name) \
    type name = ::net::protocol::detail::initialValue<type>();
#define NET_PROTOCOL_FIELD_ENTRY_(pos, type, name) \
    , ::net::protocol::Field<Self, type> { pos, &Self::name, #name }

// The members of a field list, in order, with their initial values.
#define NET_PROTOCOL_MEMBERS(FIELDS) FIELDS(NET_PROTOCOL_MEMBER_)

// `static fields()` over the members of a field list; needs `Self` to name the class.
#define NET_PROTOCOL_FIELD_LIST(FIELDS)                                                 \
    static constexpr auto fields() {                                                    \
        return ::net::protocol::detail::fieldList(0 FIELDS(NET_PROTOCOL_FIELD_ENTRY_)); \
    }

// A record of the schema from its field list NET_PROTOCOL_FIELDS_<Name>.
#define NET_PROTOCOL_RECORD(Name)                                                             \
    struct Name {                                                                             \
        using Self = Name;                                                                    \
        NET_PROTOCOL_MEMBERS(NET_PROTOCOL_FIELDS_##Name)                                      \
        NET_PROTOCOL_FIELD_LIST(NET_PROTOCOL_FIELDS_##Name)                                   \
        static const int kMinWireSize;                                                        \
        static const int kFixedWireSize;                                                      \
                                                                                              \
        Name() = default;                                                                     \
        Name(const Name& other) { ::net::protocol::copyFields(*this, other); }                \
        Name& operator=(const Name& other) {                                                  \
            if (this != &other) ::net::protocol::copyFields(*this, other);                    \
            return *this;                                                                     \
        }                                                                                     \
        Name& operator=(const Name* other) { return other ? *this = *other : *this; }         \
        Name& operator=(const boost::shared_ptr<Name>& other) { return *this = other.get(); } \
                                                                                              \
        int size() const { return ::net::protocol::fieldsSize(*this); }                       \
        int toBuffer(char* buf, int room) const {                                             \
            return ::net::protocol::fieldsToBuffer(*this, buf, room);                         \
        }                                                                                     \
        int fromBuffer(const char* data, int remaining) {                                     \
            return ::net::protocol::fieldsFromBuffer(*this, data, remaining);                 \
        }                                                                                     \
        bool operator==(const Name& other) const {                                            \
            return ::net::protocol::fieldsEqual(*this, other);                                \
        }                                                                                     \
    };                                                                                        \
    inline constexpr int Name::kMinWireSize = ::net::protocol::fieldsMinSize<Name>();         \
    inline constexpr int Name::kFixedWireSize = ::net::protocol::fieldsFixedSize<Name>();     \
    static_assert(::net::protocol::fieldPositionsRunInOrder<Name>(),                          \
                  #Name ": field positions must run 1, 2, 3, ... in order");                  \
    static_assert(!::net::protocol::detail::holdsRecord<Name, Name>(),                        \
                  #Name ": a record must not hold a record of its own type")
