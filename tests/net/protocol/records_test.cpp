/*
 * Checks how the game records turn into bytes and back, in two ways. Byte strings written by hand
 * pin the exact layout of chosen records, while typed tests run one set of checks over the types
 * listed in AllRecords, filling each record through its own fields() table. Writing takes two
 * steps: the record reports its size, then writes into a buffer of exactly that size. Reads and
 * writes return the number of bytes handled, or 0 on failure, and a failed read may leave the
 * earlier fields filled. The filling helpers share one running seed, passed by reference, so that
 * values differ from field to field.
 */
#include "net/protocol/records.h"

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include <climits>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "wire_bytes.h"

namespace {

using namespace net::protocol::game;
using net::protocol::IntList;
using net::protocol::RecordList;
using net::protocol::RecordPtr;
using wire_test::Builder;
using wire_test::ByteVec;
using wire_test::chars;
using wire_test::len;
using wire_test::toHex;

// The buffer gets exactly size() bytes, so a size() that is too small makes toBuffer fail here.
// The expectation is not fatal: the bytes are returned either way, and the caller's own comparison
// still runs and shows them.
template <class R>
ByteVec encode(const R& r) {
    const int n = r.size();
    ByteVec out(static_cast<std::size_t>(n));
    EXPECT_EQ(r.toBuffer(reinterpret_cast<char*>(out.data()), n), n);
    return out;
}

// Copies a local record to the heap so that a list can hold it. The list element is a separate
// object from the fixture variable it came from.
template <class R>
boost::shared_ptr<R> shared(R r) {
    return boost::make_shared<R>(r);
}

// ---- fixtures written by hand from the field tables ---------------------------------

// The record encodes to exactly these bytes, and they decode to an equal record.
template <class R>
void expectGolden(const R& r, const ByteVec& bytes) {
    // Comparing hex text rather than vectors makes a failure print both byte strings in readable
    // form.
    EXPECT_EQ(toHex(encode(r)), toHex(bytes));
    // encode() compares size() only with what toBuffer returned; this compares it with the length
    // of the hand-written bytes.
    EXPECT_EQ(r.size(), len(bytes));
    R back;
    // The returned count must cover the whole input, so a read that stops early fails even if the
    // fields it did set are right.
    EXPECT_EQ(back.fromBuffer(chars(bytes), len(bytes)), len(bytes));
    EXPECT_TRUE(back == r);
}

// Must stay in step with sampleComponentBytes(). The tank and PvP tests embed the same pair, so a
// change to one side alone breaks several fixtures.
ComponentData sampleComponent() {
    ComponentData c;
    c.id = 5;
    c.componentId = 301;
    c.level = 2;
    ComponentProData p;
    p.country = 1;
    p.tankType = 2;
    p.tankId = 0;
    p.property = 4;
    p.percent = 1;
    p.value = 150;
    c.props.push_back(shared(p));
    return c;
}

// Ten integers, 40 bytes: id, componentId and level, then the count of props (1), then the six
// integers of that one prop. This is the 16 bytes of a default component plus 24 for the prop.
ByteVec sampleComponentBytes() {
    return Builder()
        .i32(5)
        .i32(301)
        .i32(2)
        .i32(1)
        .i32(1)
        .i32(2)
        .i32(0)
        .i32(4)
        .i32(1)
        .i32(150)
        .bytes();
}

TEST(GameRecords, smallRecordsMatchTheirHandWrittenBytes) {
    IdNumData pair;
    pair.id = 7;
    // A negative value shows the two's complement form: -2 is 0xfffffffe, written low byte first
    // as fe ff ff ff.
    pair.num = -2;
    expectGolden(pair, wire_test::hex("07 00 00 00 fe ff ff ff"));

    PacketAcknowledge ack;
    // The top bit is set, so the value lies above INT_MAX and has to survive as an unsigned
    // integer; that bit ends up in the fourth byte as 80.
    ack.id = 0x80000001u;
    ack.code = 3;
    expectGolden(ack, wire_test::hex("01 00 00 80 03 00 00 00"));

    expectGolden(sampleComponent(), sampleComponentBytes());

    // A default result is twelve zero bytes: the score and the counts of two empty lists. An empty
    // list still takes four bytes.
    PvpResult pvp;
    expectGolden(pvp, wire_test::hex("00 00 00 00  00 00 00 00  00 00 00 00"));
    pvp.score = 1;
    pvp.generals = {201, 202};
    pvp.destroyedTanks = {5};
    expectGolden(pvp, Builder().i32(1).ints({201, 202}).ints({5}).bytes());

    // The last five bytes are the empty configDigest. A text's count includes its NUL, so an empty
    // text is written as a count of 1 and one zero byte, not as a count of 0.
    PveResult pve;
    expectGolden(pve,
                 wire_test::hex("00 00 00 00 00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  "
                                "01 00 00 00 00"));
    pve.stageId = 101;
    pve.planId = 2;
    pve.stars = 4;
    pve.generals = {11};
    pve.configDigest = "d41d8cd98f00b204e9800998ecf8427e";
    // The second list is left empty between a filled list and a text, so its four-byte count has
    // to appear even though nothing follows it.
    expectGolden(pve, Builder()
                          .i32(101)
                          .i32(2)
                          .i32(4)
                          .ints({11})
                          .ints({})
                          .str("d41d8cd98f00b204e9800998ecf8427e")
                          .bytes());
}

// The slots are written one after another with no count or presence marker, so each takes at least
// 16 bytes. A default tank is therefore 2 * 5 bytes of text, 5 * 4 of integers and 4 * 16 of
// slots, 94 in all.
TEST(GameRecords, tankDataCarriesItsFourSlotsInline) {
    TankData t;
    t.id = "12";
    t.userId = "9";
    t.tankId = 1001;
    t.level = 3;
    t.skillId = 40;
    t.extra6 = 7;
    t.isNew = 1;
    *t.componentSlot0 = sampleComponent();
    // Slots 0 and 2 hold different content while 1 and 3 keep their defaults, so moving either
    // filled slot to another place would change the bytes.
    t.componentSlot2->id = -1;
    // The fourth zero is the count of the props list; the first three are the component's own
    // integers.
    const ByteVec emptySlot = Builder().i32(0).i32(0).i32(0).i32(0).bytes();
    expectGolden(t, Builder()
                        .str("12")
                        .str("9")
                        .i32(1001)
                        .i32(3)
                        .i32(40)
                        .i32(7)
                        .i32(1)
                        .raw(sampleComponentBytes())
                        .raw(emptySlot)
                        .i32(-1)
                        .i32(0)
                        .i32(0)
                        .i32(0)
                        .raw(emptySlot)
                        .bytes());
}

// Neighbouring integers get different values, so swapping two adjacent ones in the field table
// would change the bytes and fail the comparison.
TEST(GameRecords, playerDataFieldsRunInTheirWireOrder) {
    PlayerData p;
    p.id = "100";
    p.name = "Tom";
    p.gm = 0;
    p.guide = 5;
    p.level = 12;
    p.extra7 = 1;
    p.coin = 1000;
    p.cash = 50;
    p.industry = 7;
    p.missionId = 101;
    p.hardMissionId = 2;
    p.power = 3456;
    p.experience = 78;
    p.energy = 30;
    p.oil = 4;
    p.pvpMoney = 9;
    p.loginReward = 1;
    p.onlineDays = 3;
    p.energyQuota = 10;
    p.energyTime = 120;
    p.oilTime = 60;
    p.soldiers = {1, 2, 3, 4};
    p.soldierExperience = 11;
    p.generalUnlock = 2;
    // The third text is a field the test leaves unset, written as an empty text. Nineteen integers
    // follow, then the soldiers list with its count of 4, then the last two integers.
    expectGolden(p, Builder()
                        .str("100")
                        .str("Tom")
                        .str("")
                        .i32(0)
                        .i32(5)
                        .i32(12)
                        .i32(1)
                        .i32(1000)
                        .i32(50)
                        .i32(7)
                        .i32(101)
                        .i32(2)
                        .i32(3456)
                        .i32(78)
                        .i32(30)
                        .i32(4)
                        .i32(9)
                        .i32(1)
                        .i32(3)
                        .i32(10)
                        .i32(120)
                        .i32(60)
                        .ints({1, 2, 3, 4})
                        .i32(11)
                        .i32(2)
                        .bytes());
}

TEST(GameRecords, pvpDataNestsItsUserAndLists) {
    PvpData d;
    // The nested user already exists after construction, so its fields can be set without
    // allocating it first.
    d.user->userId = "8";
    d.user->name = "Ann";
    d.user->pvpLevel = 3;
    d.user->power = 900;
    d.user->stars = 2;
    d.user->rankValue = 17;
    d.user->lineup = {1, 2};
    d.user->border = 4;
    d.power = 900;
    d.lineupId = 2;
    d.lineupLevel = 1;
    PvpGeneralData g;
    g.id = "g1";
    g.generalId = 11;
    g.level = 5;
    g.stage = 1;
    g.skillLevel = 2;
    g.prop1 = 3;
    g.prop2 = 4;
    g.prop3 = 5;
    d.generals.push_back(shared(g));
    PvpTankData t;
    t.tankId = 1001;
    t.skillId = 40;
    t.level = 3;
    // This puts a prop inside a component, inside a tank, inside PvpData, so each level's list
    // count must come directly before its own elements.
    t.components.push_back(shared(sampleComponent()));
    t.position = 6;
    d.tanks.push_back(shared(t));
    // The user is written inline with no count. The zero before the 4 is a user field left unset;
    // the zero after it is the first of PvpData's own integers. Each of the two lists at the end
    // starts with a count of 1.
    expectGolden(d, Builder()
                        .str("8")
                        .str("Ann")
                        .i32(3)
                        .i32(900)
                        .i32(2)
                        .i32(17)
                        .ints({1, 2})
                        .i32(0)
                        .i32(4)
                        .i32(0)
                        .i32(900)
                        .i32(2)
                        .i32(1)
                        .i32(1)
                        .str("g1")
                        .i32(11)
                        .i32(5)
                        .i32(1)
                        .i32(2)
                        .i32(3)
                        .i32(4)
                        .i32(5)
                        .i32(1)
                        .i32(1001)
                        .i32(40)
                        .i32(3)
                        .i32(1)
                        .raw(sampleComponentBytes())
                        .i32(6)
                        .bytes());
}

TEST(GameRecords, mailAndRobberyRecordsMatchTheirHandWrittenBytes) {
    MailData m;
    m.id = "55";
    m.userId = "9";
    m.type = 2;
    m.title = "Hi";
    StuffData item;
    item.id = 1;
    item.num = 2;
    m.rewards.push_back(shared(item));
    m.battleResult = 1;
    m.state = 2;
    m.senderName = "Bob";
    // This time is a text on the wire, with count and NUL, while expireTime just below is a plain
    // four-byte integer.
    m.sendTime = "1420070400";
    m.expireTime = 3600;
    m.expires = 1;
    // In the run 1, 1, 2, 1, 2 the first 1 is the rewards count, the next pair is the reward's id
    // and num, and the last pair is battleResult and state.
    expectGolden(m, Builder()
                        .str("55")
                        .str("9")
                        .i32(2)
                        .i32(0)
                        .str("Hi")
                        .str("")
                        .i32(1)
                        .i32(1)
                        .i32(2)
                        .i32(1)
                        .i32(2)
                        .str("Bob")
                        .str("1420070400")
                        .i32(3600)
                        .i32(1)
                        .bytes());

    RobberyData r;
    // The search record is a nested one, written inline even when nearly all of it is default. The
    // companies after it form a list of the same record shape, so they start with a count.
    r.search->id = "-1";
    CompanyData own;
    own.id = "3";
    own.userId = "9";
    own.companyId = 2;
    own.count = 4;
    own.done = 1;
    own.time = "12.5";
    r.companies.push_back(shared(own));
    expectGolden(r, Builder()
                        .str("-1")
                        .str("")
                        .str("")
                        .i32(0)
                        .i32(0)
                        .i32(0)
                        .str("")
                        .i32(1)
                        .str("3")
                        .str("9")
                        .str("")
                        .i32(2)
                        .i32(4)
                        .i32(1)
                        .str("12.5")
                        .bytes());
}

// ---- default sizes, worked out from the field tables ---------------------------------

TEST(GameRecords, defaultRecordsHaveTheirTableSizes) {
    struct Row {
        const char* name;
        int actual;
        int expected;
    };
// The macro turns the type name into text for the failure message and measures a
// default-constructed record.
#define ROW(Name, bytes) \
    Row { #Name, Name().size(), bytes }
    // The sizes follow from 4 bytes for an integer, 4 for an empty list, 5 for an empty text, and
    // a nested record's own default size. PveResult, for instance, is 3 * 4 + 2 * 4 + 5 = 25.
    const Row rows[] = {
        ROW(PacketAcknowledge, 8), ROW(PlayerData, 103),      ROW(PlayerCountryData, 24),
        ROW(PlanData, 50),         ROW(GlobalConfigData, 25), ROW(RecordData, 140),
        ROW(IdNumData, 8),         ROW(ComponentProData, 24), ROW(ComponentData, 16),
        ROW(TankData, 94),         ROW(GeneralData, 42),      ROW(GeneralLotteryData, 23),
        ROW(StuffData, 8),         ROW(StuffCompData, 20),    ROW(PveData, 34),
        ROW(PveResult, 25),        ROW(ChapterData, 16),      ROW(PveRewardData, 18),
        ROW(RaidData, 20),         ROW(PvpUser, 38),          ROW(PvpGeneralData, 33),
        ROW(PvpTankData, 20),      ROW(PvpData, 62),          ROW(PvpInfo, 36),
        ROW(PvpResult, 12),        ROW(EnemyData, 30),        ROW(ConquestData, 20),
        ROW(HardData, 20),         ROW(CompanyData, 32),      ROW(RobberyData, 36),
        ROW(BagData, 24),          ROW(VipData, 44),          ROW(GoodsData, 8),
        ROW(ShopData, 12),         ROW(MissionData, 36),      ROW(CompleteData, 8),
        ROW(CampaignData, 13),     ROW(MailData, 58),         ROW(SignInData, 36),
    };
#undef ROW
    // Comparing the number of rows with AllRecords makes a newly registered record type fail here
    // until it gets a row.
    EXPECT_EQ(std::size(rows), std::tuple_size_v<AllRecords>);
    for (const Row& r : rows) EXPECT_EQ(r.actual, r.expected) << r.name;
}

// ---- reading failures ------------------------------------------------------------------

TEST(GameRecords, tankWhoseThirdSlotIsCutShortFailsAndKeepsTheSlotsBefore) {
    // Two texts and five integers come first, then complete slots with ids 11 and 12. The third
    // slot has just two of its four integers, and the fourth slot is absent.
    const ByteVec bytes = Builder()
                              .str("1")
                              .str("2")
                              .i32(3)
                              .i32(4)
                              .i32(5)
                              .i32(6)
                              .i32(7)
                              .i32(11)
                              .i32(0)
                              .i32(0)
                              .i32(0)
                              .i32(12)
                              .i32(0)
                              .i32(0)
                              .i32(0)
                              .i32(13)
                              .i32(0)
                              .bytes();
    TankData t;
    // The failure inside a nested record makes the whole read return 0, yet what was read before
    // it stays in the target. A caller must go by the return value and not by whether fields look
    // filled.
    EXPECT_EQ(t.fromBuffer(chars(bytes), len(bytes)), 0);
    EXPECT_EQ(t.componentSlot0->id, 11);
    EXPECT_EQ(t.componentSlot1->id, 12);
    EXPECT_EQ(t.level, 4);
}

TEST(GameRecords, tankListWhoseThirdTankIsCutShortKeepsTheFirstTwo) {
    const ByteVec tank = Builder().str("1").str("2").i32(3).i32(4).i32(5).i32(6).i32(7).bytes();
    const ByteVec slot = Builder().i32(0).i32(0).i32(0).i32(0).bytes();
    Builder b;
    b.i32(3);
    // A full tank is its 32 bytes of texts and integers plus four slots of 16, so 96 bytes. The
    // third tank below gets a single slot and breaks off.
    for (int i = 0; i < 2; ++i) b.raw(tank).raw(slot).raw(slot).raw(slot).raw(slot);
    b.raw(tank).raw(slot);
    EnemyData enemy;
    // tanks are the sixth field: id, name, power, lineupId, lineupLevel come first.
    const ByteVec bytes = Builder().str("e").str("n").i32(1).i32(2).i32(3).raw(b.bytes()).bytes();
    EXPECT_EQ(enemy.fromBuffer(chars(bytes), len(bytes)), 0);
    // The tank that failed is not left in the list as a half-filled element.
    ASSERT_EQ(enemy.tanks.size(), 2u);
    EXPECT_EQ(enemy.tanks[1]->tankId, 3);
}

// ---- every record type -----------------------------------------------------------------

template <class T>
struct IsList : std::false_type {};
// Lets populate() pick its list branch at compile time; a list of plain integers is handled apart,
// by its exact type.
template <class R>
struct IsList<RecordList<R>> : std::true_type {};
template <class T>
struct IsNested : std::false_type {};
// Marks fields that hold one nested record, which both populate() and nestedPresent() descend
// into.
template <class R>
struct IsNested<RecordPtr<R>> : std::true_type {};

// populate() and populateRecord() call each other, so this one has to be declared before
// populate() is defined.
template <class R>
void populateRecord(R& r, int& seed);

// Gives each value a new, distinct content; existing nested records and list
// elements are changed in place, so a copy that shared them would show it.
template <class T>
void populate(T& v, int& seed) {
    // The seed also advances for nested records and lists, before their contents are filled.
    // Starting from 1, the first field therefore sees 2.
    ++seed;
    if constexpr (std::is_same_v<T, int>) {
        // Odd seeds give negative values and even ones positive: seed 2 gives 74, seed 3 gives
        // -111.
        v = (seed % 2 ? -37 : 37) * seed;
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        v = 0x80000000u + static_cast<unsigned int>(seed);
    } else if constexpr (std::is_same_v<T, std::string>) {
        // When the seed is divisible by 3, three bytes above 0x7f are added, so texts are also
        // tested with content that is not ASCII. Their length counts bytes: seed 3 gives five.
        v = "s" + std::to_string(seed) + (seed % 3 ? "" : "\xe4\xb8\xad");
    } else if constexpr (std::is_same_v<T, IntList>) {
        // The third number lies close to the lower limit of int; adding a positive seed keeps it
        // in range.
        v = {seed, -seed, INT_MIN + seed};
    } else if constexpr (IsNested<T>::value) {
        // The pointer is dereferenced without a check, so a record has to be constructed with its
        // nested records present.
        populateRecord(*v, seed);
    } else if constexpr (IsList<T>::value) {
        // An empty list gets two new elements. A list that already has some keeps those same
        // objects and has their content rewritten, which the deep-copy test depends on.
        if (v.empty()) {
            v.push_back(boost::make_shared<typename T::value_type::element_type>());
            v.push_back(boost::make_shared<typename T::value_type::element_type>());
        }
        for (auto& e : v) populateRecord(*e, seed);
    } else {
        // The condition depends on T, so it is evaluated only if this branch is instantiated. A
        // record field of a new type then stops the build instead of going untested.
        static_assert(sizeof(T) == 0, "a field type the test does not fill");
    }
}

template <class R>
void populateRecord(R& r, int& seed) {
    constexpr auto kFields = R::fields();
    // The comma fold visits the fields in table order, left to right, with one shared seed. The
    // same starting seed therefore gives the same content each time.
    std::apply([&](const auto&... f) { (populate(r.*(f.member), seed), ...); }, kFields);
}

template <class R>
R populated(int seed) {
    R r;
    populateRecord(r, seed);
    return r;
}

// Follows nested records to any depth but does not look inside lists. The null test stands before
// the recursive call because that call dereferences the pointer.
template <class R>
bool nestedPresent(const R& r) {
    constexpr auto kFields = R::fields();
    return std::apply(
        [&](const auto&... f) {
            return ([&](const auto& v) {
                using T = std::remove_cvref_t<decltype(v)>;
                if constexpr (IsNested<T>::value) {
                    return v != nullptr && nestedPresent(*v);
                } else {
                    return true;
                }
            }(r.*(f.member)) &&
                    ...);
        },
        kFields);
}

// The general form has no definition, so passing anything but a tuple fails to compile. The
// specialisation repacks the tuple's types for the typed test suite.
template <class T>
struct ToTestTypes;
template <class... R>
struct ToTestTypes<std::tuple<R...>> {
    using type = ::testing::Types<R...>;
};

template <class R>
class EveryRecord : public ::testing::Test {};
// The typed tests below run once for each type in AllRecords, so a record added to that tuple is
// covered without further changes here.
TYPED_TEST_SUITE(EveryRecord, ToTestTypes<AllRecords>::type);

TYPED_TEST(EveryRecord, roundTripsWithEveryFieldPopulated) {
    const TypeParam x = populated<TypeParam>(1);
    const ByteVec bytes = encode(x);
    ASSERT_EQ(len(bytes), x.size());

    TypeParam y;
    EXPECT_EQ(y.fromBuffer(chars(bytes), len(bytes)), x.size());
    EXPECT_TRUE(y == x);

    // Reading replaces every field of a record that already holds values.
    TypeParam z = populated<TypeParam>(500);
    // Makes sure the two records really differ beforehand; otherwise the equality after the read
    // would prove nothing.
    EXPECT_FALSE(z == x);
    EXPECT_EQ(z.fromBuffer(chars(bytes), len(bytes)), x.size());
    EXPECT_TRUE(z == x);
}

TYPED_TEST(EveryRecord, failsOnEveryShortBufferOrRoom) {
    const TypeParam x = populated<TypeParam>(1);
    const ByteVec bytes = encode(x);
    std::vector<char> room(bytes.size());
    // The loop covers each length from 0 to one byte below the full encoding, so a cut can fall
    // inside a count, a text or a nested record. Asserting stops at the first bad length instead
    // of reporting hundreds.
    for (int n = 0; n < len(bytes); ++n) {
        // A new record for each prefix, since a failed read can leave fields behind from the
        // attempt before.
        TypeParam y;
        ASSERT_EQ(y.fromBuffer(chars(bytes), n), 0) << "prefix of " << n << " bytes";
        ASSERT_EQ(x.toBuffer(room.data(), n), 0) << "room of " << n << " bytes";
    }
}

TYPED_TEST(EveryRecord, startsWithZeroesEmptyValuesAndNestedRecordsPresent) {
    const TypeParam r;
    EXPECT_TRUE(nestedPresent(r));
    // The default is the smallest encoding: zero integers, empty texts and lists.
    EXPECT_EQ(r.size(), TypeParam::kMinWireSize);
    const ByteVec bytes = encode(r);
    // Reading defaults into a filled record shows that zeroes and empty values overwrite old
    // content, including lists that must shrink from two elements to none.
    TypeParam back = populated<TypeParam>(3);
    EXPECT_EQ(back.fromBuffer(chars(bytes), len(bytes)), len(bytes));
    EXPECT_TRUE(back == r);
}

TYPED_TEST(EveryRecord, copiesAreDeepAndShareNothingWithTheSource) {
    TypeParam source = populated<TypeParam>(1);
    // The bytes are taken before the source changes, because afterwards the source can no longer
    // serve as the reference.
    const ByteVec before = encode(source);

    // Covers the four ways to copy a record: construction, assignment from a record, from a raw
    // pointer and from a shared pointer.
    const TypeParam constructed(source);
    TypeParam assigned;
    assigned = source;
    TypeParam byPointer;
    byPointer = &source;
    TypeParam byShared;
    byShared = boost::make_shared<TypeParam>(source);
    const TypeParam* copies[] = {&constructed, &assigned, &byPointer, &byShared};
    for (const TypeParam* copy : copies) EXPECT_TRUE(*copy == source);

    int seed = 900;
    populateRecord(source, seed);  // changes nested records and list elements in place
    for (const TypeParam* copy : copies) {
        EXPECT_EQ(toHex(encode(*copy)), toHex(before));
        EXPECT_TRUE(nestedPresent(*copy));
    }
}

TYPED_TEST(EveryRecord, assignmentFromNothingLeavesTheTargetUnchanged) {
    TypeParam target = populated<TypeParam>(4);
    const TypeParam expected = target;
    // The cast gives the null a record pointer type, so that the assignment from a raw pointer is
    // the one called. The next assignment does the same with an empty shared pointer.
    target = static_cast<const TypeParam*>(nullptr);
    EXPECT_TRUE(target == expected);
    target = boost::shared_ptr<TypeParam>();
    EXPECT_TRUE(target == expected);
    const TypeParam& self = target;
    // An assignment that cleared its target before copying would lose the values here, since both
    // sides are the same object.
    target = self;
    EXPECT_TRUE(target == expected);
}

TEST(GameRecords, nestedSlotsAreSeparateObjects) {
    const TankData t;
    // The default slots all have equal content, so these checks can pass only if the handles refer
    // to different objects.
    EXPECT_NE(t.componentSlot0, t.componentSlot1);
    EXPECT_NE(t.componentSlot1, t.componentSlot2);
    EXPECT_NE(t.componentSlot2, t.componentSlot3);
    const TankData copy(t);
    EXPECT_NE(copy.componentSlot0, t.componentSlot0);
}

}  // namespace
