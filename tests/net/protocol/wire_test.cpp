/*
 * Pins the byte format of single values and vectors below the level of whole game records. Small
 * helpers encode a value into a buffer of exactly its size, or decode literal bytes into a chosen
 * starting value and keep both the consumed count and the result. The first tests fix the valid
 * forms in both directions; later ones feed bad counts, cut input and too little room. Success is
 * a positive byte count and failure is 0, so the tests check separately what a failed read leaves
 * in its target.
 */
#include "net/protocol/wire.h"

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include <climits>
#include <string>
#include <type_traits>
#include <vector>

#include "net/protocol/records.h"
#include "net/protocol/schema.h"
#include "wire_bytes.h"

namespace {

using namespace net::protocol;
using game::IdNumData;
using wire_test::ByteVec;
using wire_test::chars;
using wire_test::hex;
using wire_test::len;
using wire_test::toHex;

// Encodes one value into a buffer of exactly its size.
template <class T>
ByteVec encode(const T& value) {
    // An exact fit means that a size reported too small shows up as a failed write.
    const int n = valuesSize(value);
    ByteVec out(static_cast<std::size_t>(n));
    EXPECT_EQ(valuesToBuffer(reinterpret_cast<char*>(out.data()), n, value), n);
    return out;
}

// Keeps the value even when consumed is 0, so a test can look at what a failed read left behind.
template <class T>
struct Read {
    int consumed;
    T value;
};

// Tests pass a non-empty start to see whether old content is replaced or cleared; without one, the
// read begins from a default value.
template <class T>
Read<T> readAs(const ByteVec& bytes, T start = T{}) {
    Read<T> r{0, std::move(start)};
    r.consumed = valuesFromBuffer(chars(bytes), len(bytes), r.value);
    return r;
}

// Each value encodes to the given bytes, and those bytes read back as the value.
template <class T>
void expectWireForm(const char* what, const T& value, const char* bytes) {
    SCOPED_TRACE(what);
    const ByteVec expected = hex(bytes);
    EXPECT_EQ(toHex(encode(value)), toHex(expected));
    EXPECT_EQ(valuesSize(value), len(expected));
    const Read<T> back = readAs<T>(expected);
    EXPECT_EQ(back.consumed, len(expected));
    EXPECT_EQ(back.value, value);
}

TEST(WireCodec, valuesHaveTheirLittleEndianWireForm) {
    expectWireForm("int32 -1", -1, "ff ff ff ff");
    expectWireForm("int32 0x01020304", 0x01020304, "04 03 02 01");
    expectWireForm("int32 minimum", INT_MIN, "00 00 00 80");
    expectWireForm("uint32 1", 1u, "01 00 00 00");
    expectWireForm("uint32 maximum", 0xffffffffu, "ff ff ff ff");
    expectWireForm("empty string", std::string(), "01 00 00 00 00");
    // A text's count includes its NUL, so three characters give 4. The vectors below count
    // elements and have no terminator, which is why a zero byte can sit inside a byte vector.
    expectWireForm("abc", std::string("abc"), "04 00 00 00 61 62 63 00");
    expectWireForm("text is carried as bytes", std::string("\xe4\xb8\xad"),
                   "04 00 00 00 e4 b8 ad 00");
    expectWireForm("empty int32 vector", IntList{}, "00 00 00 00");
    expectWireForm("int32 vector", IntList{1, -2}, "02 00 00 00 01 00 00 00 fe ff ff ff");
    expectWireForm("empty byte vector", Bytes{}, "00 00 00 00");
    expectWireForm("byte vector", Bytes{0x61, 0x00, 0xff}, "03 00 00 00 61 00 ff");
    expectWireForm("empty string vector", StringList{}, "00 00 00 00");
    // Each string carries its own count and NUL: 4 bytes for the vector's count, 6 for "a" and 5
    // for the empty string, 15 in all.
    expectWireForm("string vector", StringList{"a", ""},
                   "02 00 00 00 02 00 00 00 61 00 01 00 00 00 00");
    expectWireForm("empty record vector", RecordList<IdNumData>{}, "00 00 00 00");
}

TEST(WireCodec, stringReadsFollowTheCountRules) {
    struct Case {
        const char* what;
        const char* bytes;
        int consumed;
        const char* value;  // when consumed > 0
    };
    // A consumed count of 0 stands for failure. In the early NUL case the count of 4 decides how
    // far the reader moves, 4 + 4 = 8 bytes, while the first NUL decides the value, "a".
    const Case cases[] = {
        {"a count of 0 is not the empty string", "00 00 00 00", 0, ""},
        {"a negative count fails", "ff ff ff ff 00", 0, ""},
        {"a count beyond the bytes left fails", "05 00 00 00 61 62 63 00", 0, ""},
        {"the last counted byte must be NUL", "03 00 00 00 61 62 63", 0, ""},
        {"fewer than four bytes fail", "01 00 00", 0, ""},
        {"an earlier NUL shortens the value but all bytes are consumed", "04 00 00 00 61 00 62 00",
         8, "a"},
        {"bytes after the string are not consumed", "02 00 00 00 7a 00 ee ee", 6, "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read<std::string> r = readAs<std::string>(hex(c.bytes));
        EXPECT_EQ(r.consumed, c.consumed);
        // The value is compared only after a successful read; these cases make no statement about
        // the target after a failure.
        if (c.consumed > 0) {
            EXPECT_EQ(r.value, c.value);
        }
    }
}

// Short texts are read by whole words where the frame holds enough bytes
// after them, longer ones or those near the end of the frame another way:
// every length up to past the short limit, with a NUL at each place, read
// with and without bytes after it, into an empty and into a long value.
TEST(WireCodec, textsOfEveryShortLengthReadUpToTheirFirstNul) {
    for (int n = 1; n <= 20; ++n) {
        for (int nul = 0; nul < n; ++nul) {
            // The filler after the text varies because the number of bytes left in the frame can
            // decide which way the text is read. 15 and 16 differ by a single byte.
            for (int after : {0, 1, 15, 16}) {
                ByteVec bytes = {static_cast<unsigned char>(n), 0, 0, 0};
                // The last counted byte is a NUL whatever the loop picks, since the format demands
                // it. With n = 5 and nul = 1 the bytes are 61 00 63 64 00, which read as "a" and
                // consume 9 with the count.
                for (int i = 0; i < n; ++i)
                    bytes.push_back(i == nul || i == n - 1 ? 0
                                                           : static_cast<unsigned char>('a' + i));
                // The filler is not zero, so a read that ran past the counted bytes would show up
                // in the value.
                bytes.insert(bytes.end(), static_cast<std::size_t>(after), 0xee);
                std::string expected;
                for (int i = 0; i < nul; ++i) expected += static_cast<char>('a' + i);
                // The 40-character start is longer than any text tested here, so leftovers of the
                // old value would be noticed.
                for (const std::string& start :
                     {std::string(), std::string("xyz"), std::string(40, 'q')}) {
                    SCOPED_TRACE(testing::Message()
                                 << "count " << n << ", NUL at " << nul << ", " << after
                                 << " bytes after, start " << start.size());
                    const Read<std::string> r = readAs<std::string>(bytes, start);
                    EXPECT_EQ(r.consumed, 4 + n);
                    EXPECT_EQ(r.value, expected);
                }
            }
        }
    }
}

TEST(WireCodec, vectorCountsAtOrBelowZeroReadEmptyAndConsumeFour) {
    // The two extra bytes must stay unread: a count of zero or less ends the vector right after
    // its own four bytes.
    const ByteVec minusOne = hex("ff ff ff ff ee ee");
    const ByteVec zero = hex("00 00 00 00 ee ee");
    for (const ByteVec& bytes : {minusOne, zero}) {
        SCOPED_TRACE(toHex(bytes));
        // Each target starts with an element, so an empty result shows that the read cleared it
        // and did not merely add nothing.
        const auto ints = readAs<IntList>(bytes, IntList{9});
        EXPECT_EQ(ints.consumed, 4);
        EXPECT_TRUE(ints.value.empty());
        const auto raw = readAs<Bytes>(bytes, Bytes{9});
        EXPECT_EQ(raw.consumed, 4);
        EXPECT_TRUE(raw.value.empty());
        const auto strings = readAs<StringList>(bytes, StringList{"old"});
        EXPECT_EQ(strings.consumed, 4);
        EXPECT_TRUE(strings.value.empty());
        const auto records = readAs<RecordList<IdNumData>>(
            bytes, RecordList<IdNumData>{boost::make_shared<IdNumData>()});
        EXPECT_EQ(records.consumed, 4);
        EXPECT_TRUE(records.value.empty());
    }
}

TEST(WireCodec, simpleVectorWhoseElementsDoNotFitFailsAndIsLeftEmpty) {
    struct Case {
        const char* what;
        const char* bytes;
    };
    // The second count is 0x40000000. Times four bytes that is 2^32, which wraps to 0 in 32 bits,
    // so a length check done in 32 bits would wrongly accept it.
    const Case intCases[] = {
        {"count 3 with 8 bytes left", "03 00 00 00 01 00 00 00 02 00 00 00"},
        {"count whose byte size overflows 32 bits", "00 00 00 40 01 00 00 00"},
        {"largest count", "ff ff ff 7f 01 00 00 00"},
    };
    for (const Case& c : intCases) {
        SCOPED_TRACE(c.what);
        // The old elements are gone even though the read fails, and none of the numbers that were
        // available is kept. String and record vectors differ: they keep the elements read before
        // the failure.
        const auto r = readAs<IntList>(hex(c.bytes), IntList{7, 7});
        EXPECT_EQ(r.consumed, 0);
        EXPECT_TRUE(r.value.empty());
    }
    const auto bytes = readAs<Bytes>(hex("03 00 00 00 61 62"), Bytes{7});
    EXPECT_EQ(bytes.consumed, 0);
    EXPECT_TRUE(bytes.value.empty());
}

TEST(WireCodec, stringAndRecordVectorsStopAtTheFirstBadElement) {
    // Two strings announced, the second one's count runs past the end.
    const auto strings = readAs<StringList>(hex("02 00 00 00 02 00 00 00 61 00 09 00 00 00 62 00"));
    EXPECT_EQ(strings.consumed, 0);
    EXPECT_EQ(strings.value, StringList{"a"});

    // Three records announced; the third is cut short after its first field.
    const ByteVec three = wire_test::Builder().i32(3).i32(1).i32(10).i32(2).i32(20).i32(3).bytes();
    const auto records = readAs<RecordList<IdNumData>>(three);
    EXPECT_EQ(records.consumed, 0);
    ASSERT_EQ(records.value.size(), 2u);
    EXPECT_EQ(records.value[0]->id, 1);
    EXPECT_EQ(records.value[0]->num, 10);
    EXPECT_EQ(records.value[1]->id, 2);
    EXPECT_EQ(records.value[1]->num, 20);
}

TEST(WireCodec, hostileCountsReserveNoMoreThanTheInputCouldHold) {
    // After the count there are 8 bytes, room for one record at most. Reserving by the announced
    // INT_MAX would ask for a huge allocation before the first element is read.
    const ByteVec oneRecord = wire_test::Builder().i32(INT_MAX).i32(5).i32(6).bytes();
    const auto records = readAs<RecordList<IdNumData>>(oneRecord);
    EXPECT_EQ(records.consumed, 0);
    EXPECT_EQ(records.value.size(), 1u);
    EXPECT_LE(records.value.capacity(), 1u);

    const ByteVec oneString = wire_test::Builder().i32(INT_MAX).str("abcdefgh").bytes();
    const auto strings = readAs<StringList>(oneString);
    EXPECT_EQ(strings.consumed, 0);
    EXPECT_EQ(strings.value, StringList{"abcdefgh"});
    // The string takes 4 + 9 = 13 bytes and the smallest possible one takes 5, so the input could
    // hold at most two. The bound follows from the smallest element, not from the actual one.
    EXPECT_LE(strings.value.capacity(), 2u);
}

TEST(WireCodec, writesFailWhenTheValueDoesNotFitTheRoom) {
    char buf[64];
    const std::string ten(10, 'x');
    // Ten characters need 4 + 10 + 1 = 15 bytes, so 14 is one short. The pairs below also test one
    // byte too few and then an exact fit.
    EXPECT_EQ(XTO_BUFFER(ten, buf, 14), 0);
    EXPECT_EQ(XTO_BUFFER(ten, buf, 15), 15);
    EXPECT_EQ(XTO_BUFFER(5, buf, 3), 0);
    EXPECT_EQ(XTO_BUFFER(5u, buf, 4), 4);
    EXPECT_EQ(XTO_BUFFER(std::string(), buf, 4), 0);
    EXPECT_EQ(XTO_BUFFER(0, buf, -1), 0);

    const IntList two{1, 2};
    EXPECT_EQ(XTO_BUFFER_DA_SIMPLE(two, buf, 11), 0);
    EXPECT_EQ(XTO_BUFFER_DA_SIMPLE(two, buf, 12), 12);
    EXPECT_EQ(XTO_BUFFER_DA_SIMPLE(IntList{}, buf, 4), 4);
    EXPECT_EQ(XTO_BUFFER_DA_SIMPLE(IntList{}, buf, 3), 0);

    const StringList strings{"ab", "c"};
    // The count, then "ab" as 4 + 3 bytes and "c" as 4 + 2.
    EXPECT_EQ(XSIZE_OF(strings), 4 + 7 + 6);
    EXPECT_EQ(XTO_BUFFER(strings, buf, 16), 0);
    EXPECT_EQ(XTO_BUFFER(strings, buf, 17), 17);

    RecordList<IdNumData> records{boost::make_shared<IdNumData>(), boost::make_shared<IdNumData>()};
    EXPECT_EQ(XSIZE_OF(records), 20);
    EXPECT_EQ(XTO_BUFFER(records, buf, 19), 0);
    EXPECT_EQ(XTO_BUFFER(records, buf, 20), 20);
}

TEST(WireCodec, readsFailOnTooFewBytes) {
    const ByteVec three = hex("01 02 03");
    EXPECT_EQ(readAs<int>(three).consumed, 0);
    EXPECT_EQ(readAs<unsigned int>(three).consumed, 0);
    EXPECT_EQ(readAs<IntList>(three).consumed, 0);
    EXPECT_EQ(readAs<StringList>(three).consumed, 0);
    EXPECT_EQ(readAs<RecordList<IdNumData>>(three).consumed, 0);
    int v = 0;
    // A null buffer with length 0 counts as too short and returns 0.
    EXPECT_EQ(XFROM_BUFFER(v, nullptr, 0), 0);
}

TEST(WireCodec, vectorsFromTheCountLimitOnCannotBeEncoded) {
    // This is the largest count that can still be encoded; adding one more element reaches the
    // limit, and the size then becomes 0.
    Bytes big(kMaxVectorCount - 1);
    EXPECT_EQ(XSIZE_OF_DA_SIMPLE(big), static_cast<int>(kMaxVectorCount - 1 + 4));
    big.push_back(0);
    EXPECT_EQ(XSIZE_OF_DA_SIMPLE(big), 0);
    // No room can take it either.
    std::vector<char> room(big.size() + 4);
    EXPECT_EQ(XTO_BUFFER_DA_SIMPLE(big, room.data(), static_cast<int>(room.size())), 0);
}

TEST(WireCodec, aMissingRecordCannotBeEncoded) {
    char buf[16];
    const boost::shared_ptr<IdNumData> none;
    EXPECT_EQ(XSIZE_OF(none), 0);
    EXPECT_EQ(XTO_BUFFER(none, buf, 16), 0);
    EXPECT_EQ(XFROM_BUFFER(none, buf, 16), 0);
    // The count and the first record need 12 of the 16 bytes, so the failure comes from the
    // missing element. A null element is not skipped, as the announced count would then be wrong.
    const RecordList<IdNumData> withHole{boost::make_shared<IdNumData>(), none};
    EXPECT_EQ(XTO_BUFFER(withHole, buf, 16), 0);
}

// These are checked at compile time: integers are passed by value, texts and lists by const
// reference, and a nested record as a plain const pointer, so a caller can pass the address of a
// local record.
static_assert(std::is_same_v<SenderArg<int>, int>);
static_assert(std::is_same_v<SenderArg<std::string>, const std::string&>);
static_assert(std::is_same_v<SenderArg<RecordList<IdNumData>>, const RecordList<IdNumData>&>);
static_assert(std::is_same_v<SenderArg<RecordPtr<IdNumData>>, const IdNumData*>);

TEST(WireCodec, loneValuesChainAndStopAtTheFirstFailure) {
    char buf[32];
    const std::string name = "abc";
    EXPECT_EQ(valuesSize(16, 25, name), 16);
    // The first 16 is the room and the second is a value to write. The values follow one another
    // without padding: 4 + 4 + 8 = 16 bytes.
    ASSERT_EQ(valuesToBuffer(buf, 16, 16, 25, name), 16);
    EXPECT_EQ(toHex(ByteVec(buf, buf + 16)), "10 00 00 00 19 00 00 00 04 00 00 00 61 62 63 00");
    // With 15 bytes the two integers fit but the text does not. The chain returns 0, not the size
    // of the part that fitted.
    EXPECT_EQ(valuesToBuffer(buf, 15, 16, 25, name), 0);

    int size = 0, id = 0;
    std::string back;
    EXPECT_EQ(valuesFromBuffer(buf, 16, size, id, back), 16);
    EXPECT_EQ(back, "abc");
    back.clear();
    // The same rule holds for reading: one missing byte at the end of the text makes the whole
    // chain return 0.
    EXPECT_EQ(valuesFromBuffer(buf, 15, size, id, back), 0);

    // A record given by pointer, as a sender takes it.
    IdNumData pair;
    pair.id = 3;
    const IdNumData* p = &pair;
    // The pointer encodes as the record it points to: 4 bytes for the integer and 8 for the pair.
    EXPECT_EQ(valuesSize(7, p), 12);
    EXPECT_EQ(valuesToBuffer(buf, 12, 7, p), 12);
}

}  // namespace
