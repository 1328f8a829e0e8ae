// The tank roster: tank messages posted on the game client as its pump posts
// them, the records' lifetime across full lists, slots, countries, states
// and the look-at flag.
#include "game/tank/tank_manager.h"

#include <string>
#include <vector>

#include "army/army_fixture.h"
#include "net/protocol/record_pool.h"
#include "utils/config/army_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::tank::TankManager;
using test_support::TableRow;

// Tank rows: equal tanks 101 and 102, a stronger 103, special tanks 401
// (country 2) and 402 (level 99), 501 unlocked from 103 at level 5.
TableRow tankRow(int id, int country, int hp, int kind = 0) {
    // Type, range, attack, aim and hit are the same in each row, so hp is the only combat figure
    // by which two tanks can differ in power. The row is returned by value and callers append
    // optional columns such as needLevel, which stay absent otherwise.
    return {{"id", std::to_string(id)},
            {"name", "tank_" + std::to_string(id)},
            {"country", std::to_string(country)},
            {"type", "1"},
            {"kind", std::to_string(kind)},
            {"range", "80"},
            {"atk", "10"},
            {"hp", std::to_string(hp)},
            {"aim", "1"},
            {"hit", "1"}};
}

// Fixture whose helpers build tank records as the wire carries them and post them through the
// client, so the roster is filled by message handling and not by direct calls. Tests then read the
// result back from the singleton manager.
class TankRosterTest : public test_support::ArmyFixture {
protected:
    TankRosterTest() {
        TableRow special = tankRow(401, 2, 100, 3);
        TableRow late = tankRow(402, 1, 100, 3);
        late.push_back({"needLevel", "99"});
        TableRow stronger = tankRow(103, 1, 500);
        stronger.push_back({"nextTanks", "501"});
        stronger.push_back({"unlockNextLevel", "5"});
        TableRow next = tankRow(501, 1, 100);
        next.push_back({"needPrevious", "1"});
        // 101 and 102 share every power-related figure and so tie, while 103 has five times their
        // hp. The predecessor link needs both ends: 103 names 501 and the level 5 that opens it,
        // and 501 carries needPrevious.
        load({{"TankCfg",
               {tankRow(101, 1, 100), tankRow(102, 1, 100), stronger, special, late, next}},
              {"TankComponentCfg", {{{"id", "201"}, {"name", "comp"}, {"column2", "3"}}}}},
             "PowerHp=1\nPowerAim=1\nPowerTotalRatios=1\nPowerRatioTank=1\nRatiosAim=1\n"
             "RatiosHit=1\nTankPowerLevel1=1\nUnlockCountryCost=1;100;5|1;200;15|1;300;25\n");
        logIn();
    }

    // The id doubles as slot state: -1 is locked, 0 is empty and a positive id is an installed
    // component. The default configId 201 is the only component row loaded, so any other value
    // gives a component without configuration.
    static boost::shared_ptr<proto::ComponentData> component(int id, int configId = 201,
                                                             int level = 1) {
        auto c = net::protocol::makeRecord<proto::ComponentData>();
        c->id = id;
        c->componentId = configId;
        c->level = level;
        return c;
    }

    // The record and user ids travel as strings, while the roster holds them as numbers. Note that
    // id identifies the owned record and tankId the configured model.
    static boost::shared_ptr<proto::TankData> tank(const std::string& id, int tankId,
                                                   int level = 1) {
        auto t = net::protocol::makeRecord<proto::TankData>();
        t->id = id;
        t->userId = std::to_string(kUserId);
        t->tankId = tankId;
        t->level = level;
        return t;
    }

    // A partial of 0 posts a full list that replaces the roster, and 1 posts additions to it. A
    // non-zero result makes the manager ignore the message in either mode.
    void postTanks(std::vector<boost::shared_ptr<proto::TankData>> tanks, int partial,
                   int result = 0) {
        proto::OnTankData m;
        m.result = result;
        m.partial = partial;
        for (auto& t : tanks) m.tanks.push_back(t);
        post(m);
    }

    // Ids come back in roster order, so comparing against a literal vector checks the sorting as
    // well as the membership.
    std::vector<int> rosterIds() const {
        std::vector<int> ids;
        for (const auto* t : tanks().getTankDataList()) ids.push_back(t->tankId);
        return ids;
    }

    TankManager& tanks() const { return *TankManager::getInstance(); }
};

// The message lists 102 before 101 and their powers are equal, so 102 must stay first. An unstable
// sort, or a tie broken by tank id, could put 101 ahead.
TEST_F(TankRosterTest, AFullListSortsByPowerKeepingMessageOrderForEqualPowers) {
    postTanks({tank("1", 102), tank("2", 101), tank("3", 103), tank("4", 999)}, 0);
    EXPECT_EQ(rosterIds(), (std::vector<int>{103, 102, 101}));  // 999 has no configuration
    const auto& roster = tanks().getTankDataList();
    EXPECT_GT(roster[0]->power, roster[1]->power);
    EXPECT_EQ(roster[1]->power, roster[2]->power);
    // Position 1 holds tank 102, which was posted with the string id "1".
    EXPECT_EQ(roster[1]->id, 1u);
    EXPECT_EQ(roster[1]->userId, kUserId);
}

TEST_F(TankRosterTest, APartialMessageNamingAnOwnedTankKeepsItsLevelAndSlots) {
    auto owned = tank("7", 101, 3);
    owned->componentSlot0 = component(55);
    postTanks({owned}, 0);
    // The same owned tank comes back with level 9 and a locked slot 0. A partial message only adds
    // tanks that are missing, so both values must be dropped in favour of level 3 and component
    // 55.
    auto again = tank("7", 101, 9);
    again->componentSlot0 = component(-1);
    postTanks({again, tank("8", 103)}, 1);
    EXPECT_EQ(rosterIds(), (std::vector<int>{103, 101}));  // re-sorted
    const TankManager::TankData* kept = tanks().getTankDataById(101);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->level, 3);
    EXPECT_EQ(kept->slots[0].id, 55);
}

TEST_F(TankRosterTest, ATankMessageWithANonZeroResultChangesNothing) {
    postTanks({tank("1", 101)}, 0);
    // A failed full list must not even clear the roster: 101 stays and 103 is not added. The next
    // line checks the same for a failed partial one.
    postTanks({tank("2", 103)}, 0, 1);
    postTanks({tank("3", 102)}, 1, 2);
    EXPECT_EQ(rosterIds(), (std::vector<int>{101}));
}

TEST_F(TankRosterTest, ComponentIdsGiveLockedEmptyAndInstalledSlots) {
    auto t = tank("1", 101);
    t->componentSlot0 = component(-1);
    t->componentSlot1 = component(0);
    t->componentSlot2 = component(12, 201, 4);
    auto pro = net::protocol::makeRecord<proto::ComponentProData>();
    pro->country = 2;
    pro->tankType = 1;
    pro->tankId = 101;
    pro->property = 7;
    pro->percent = 1;
    pro->value = 30;
    t->componentSlot2->props.push_back(pro);
    t->componentSlot3 = component(13, 999);  // no such component
    postTanks({t}, 0);
    // The reference points into the roster's own record, so it is good only while that record
    // lives.
    const auto& slots = tanks().getTankDataById(101)->slots;
    EXPECT_EQ(slots[0].id, -1);
    EXPECT_EQ(slots[1].id, 0);
    // Locked and empty slots look alike apart from their id, so code telling them apart has to
    // compare -1 with 0.
    for (int i : {0, 1}) {
        EXPECT_EQ(slots[i].config, nullptr) << i;
        EXPECT_TRUE(slots[i].extras.empty()) << i;
    }
    EXPECT_EQ(slots[2].id, 12);
    ASSERT_NE(slots[2].config, nullptr);
    EXPECT_EQ(slots[2].config->id, 201);
    EXPECT_EQ(slots[2].level, 4);
    ASSERT_EQ(slots[2].extras.size(), 1u);
    // Field names change on the way in: the message's tankId becomes partnerId, country becomes
    // tankFilter and property becomes propCode. The integer percent turns into a bool and the
    // value into a float.
    const GeneralHelp& extra = slots[2].extras[0];
    EXPECT_EQ(extra.partnerId, 101);
    EXPECT_EQ(extra.tankFilter, 2);
    EXPECT_EQ(extra.tankType, 1);
    EXPECT_EQ(extra.propCode, 7);
    EXPECT_TRUE(extra.isPercent);
    EXPECT_EQ(extra.value, 30.0f);
    EXPECT_EQ(slots[3].id, 13);
    // An unknown component keeps its id but has no configuration, so a positive id alone does not
    // make config usable.
    EXPECT_EQ(slots[3].config, nullptr);
}

TEST_F(TankRosterTest, SetComponentTwiceGivesOneCopyOfTheExtras) {
    // This record belongs to no roster; setComponent works on whatever record it is handed.
    TankManager::TankData data;
    auto c = component(3);
    c->props.push_back(net::protocol::makeRecord<proto::ComponentProData>());
    c->props.push_back(net::protocol::makeRecord<proto::ComponentProData>());
    tanks().setComponent(&data, c, 1);
    tanks().setComponent(&data, c, 1);
    // Extras are rebuilt on each call, not appended; otherwise the second call would leave four.
    EXPECT_EQ(data.slots[1].extras.size(), 2u);
    // A slot outside 0-3 and a null tank are left alone.
    tanks().setComponent(&data, c, 4);
    tanks().setComponent(nullptr, c, 0);
    // A null component is not ignored like the two calls before it: it empties the slot, taking
    // the id from 3 to 0 and dropping both extras.
    tanks().setComponent(&data, nullptr, 1);
    EXPECT_EQ(data.slots[1].id, 0);
    EXPECT_TRUE(data.slots[1].extras.empty());
}

// Other code may hold raw record pointers during a battle. A full list therefore updates surviving
// records in place and sets vanished ones aside until the battle is over.
TEST_F(TankRosterTest, AFullListKeepsRecordsByIdAndFreesVanishedOnesOnlyAfterTheBattle) {
    useWindows();
    postTanks({tank("1", 101, 2), tank("2", 102)}, 0);
    TankManager::TankData* kept = tanks().getTankDataById(101);
    TankManager::TankData* vanishing = tanks().getTankDataById(102);
    battle(true);
    postTanks({tank("3", 103), tank("1", 101, 6)}, 0);
    // Same address, new contents: the level goes from 2 to 6 through the pointer taken before the
    // message.
    EXPECT_EQ(tanks().getTankDataById(101), kept);
    EXPECT_EQ(kept->level, 6);
    EXPECT_EQ(tanks().getTankDataById(102), nullptr);
    // Still readable while the battle runs.
    EXPECT_EQ(vanishing->tankId, 102);
    EXPECT_EQ(tanks().retiredCount(), 1u);
    // A frame run during the battle must not free the retired record.
    game().run_once(0.1f);
    EXPECT_EQ(tanks().retiredCount(), 1u);
    battle(false);
    game().run_once(0.1f);
    // From here on the vanishing pointer is dangling and must not be read.
    EXPECT_EQ(tanks().retiredCount(), 0u);
}

// The order of the tests decides the answer when several could apply: 402 is kind 3 but its level
// requirement is checked first, giving 3, whereas 401 gets past that and reports its locked
// country with 4.
TEST_F(TankRosterTest, TankStatesFollowTheirOrderedTests) {
    postTanks({tank("1", 103, 4)}, 0);
    TankManager& m = tanks();
    m.setDefaultCountry(1);
    EXPECT_EQ(m.getUserTankState(103), 1);  // owned
    EXPECT_EQ(m.getUserTankState(999), 3);  // no configuration
    EXPECT_EQ(m.getUserTankState(402), 3);  // kind 3, but the level is too low
    EXPECT_EQ(m.getUserTankState(401), 4);  // kind 3 of a locked country
    EXPECT_EQ(m.getUserTankState(101), 2);  // no predecessor needed
    EXPECT_EQ(m.getUserTankState(501), 3);  // predecessor 103 below level 5
    // Raising 103 from level 4 to 5 meets unlockNextLevel exactly, so the bound is inclusive and
    // 501 moves from state 3 to 2.
    postTanks({tank("1", 103, 5)}, 0);
    EXPECT_EQ(m.getUserTankState(501), 2);
    m.setDefaultCountry(5);
    EXPECT_EQ(m.getDefaultCountry(), 5);
    EXPECT_EQ(m.getCountryCount(), 1);
}

TEST_F(TankRosterTest, RosterQueriesCountByTypeCountryKindAndComponentLevel) {
    auto full = tank("1", 101);
    full->isNew = 1;
    full->componentSlot0 = component(5, 201, 3);  // at the maximum level 3
    full->componentSlot1 = component(6, 201, 2);
    auto special = tank("2", 401);
    special->isNew = 1;
    postTanks({full, special}, 0);
    TankManager& m = tanks();
    EXPECT_TRUE(m.haveTankByType(1));
    EXPECT_FALSE(m.haveTankByType(3));
    EXPECT_TRUE(m.haveTankByCountry(1));
    EXPECT_TRUE(m.haveTankByCountry(2));
    EXPECT_FALSE(m.haveTankByCountry(3));
    EXPECT_TRUE(m.haveTankByCountry(5));  // a kind-3 tank
    EXPECT_FALSE(m.haveTankByCountry(6));
    // Of the two installed components only the level 3 one is at its maximum. Tank 102 is not
    // owned, so the next line gives 0.
    EXPECT_EQ(m.getTankCompentMaxNum(101), 1);
    EXPECT_EQ(m.getTankCompentMaxNum(102), 0);
    // New tanks: kind 3 counts under filter 0 but not under its country.
    EXPECT_EQ(m.getTankNewNum(-1), 2);
    EXPECT_EQ(m.getTankNewNum(0), 2);
    // Tank 401 belongs to country 2 and haveTankByCountry(2) finds it, yet the new-tank count for
    // that country leaves it out.
    EXPECT_EQ(m.getTankNewNum(2), 0);
    EXPECT_EQ(m.getTankNewNum(1), 1);
    m.updateTankLevel(10);
    for (const auto* t : m.getTankDataList()) EXPECT_EQ(t->level, 10);
    // Levels jump from 1 to 10 but power keeps its earlier value, so callers must not take it as
    // current after updateTankLevel.
    EXPECT_EQ(m.getTankDataById(101)->power, 100);  // no power recomputed
}

// Unlike a tank message, this one is applied whatever its result. A country counts as open when
// its level is above 0, so levels 0, 4, 1, 0 give two.
TEST_F(TankRosterTest, CountriesComeFromTheCountryMessage) {
    proto::OnLoadCountryData m;
    m.result = 3;  // not read
    m.country->defaultCountry = 2;
    m.country->countryLevel1 = 0;
    m.country->countryLevel2 = 4;
    m.country->countryLevel3 = 1;
    m.country->countryLevel4 = 0;
    m.country->countryKeys = 6;
    post(m);
    TankManager& t = tanks();
    EXPECT_EQ(t.getDefaultCountry(), 2);
    EXPECT_EQ(t.getCountryLevel(2), 4);
    // Countries outside 1 to 4 answer level 0 instead of reading past the stored levels.
    EXPECT_EQ(t.getCountryLevel(0), 0);
    EXPECT_EQ(t.getCountryLevel(5), 0);
    EXPECT_EQ(t.getCountryKeyNum(), 6);
    EXPECT_EQ(t.getCountryCount(), 2);
    // Two countries: the unlock cost entry 2.
    EXPECT_EQ(t.getCountryUnlockNeedLevel(), 15);
    // Four upgrade costs would make 5 the highest level; none configured: 1.
    EXPECT_TRUE(t.isCountryLevelMax(2));
    // Country 1 is still at level 0, below the maximum of 1, while country 2 at level 4 is past
    // it.
    EXPECT_FALSE(t.isCountryLevelMax(1));
    t.addCountryKey();
    EXPECT_EQ(t.getCountryKeyNum(), 7);
}

TEST_F(TankRosterTest, LookingAtANewTankPostsAndSendsOnce) {
    auto fresh = tank("1", 101);
    fresh->isNew = 1;
    auto seen = tank("2", 103);
    seen->isNew = 2;  // only 1 is new
    postTanks({fresh, seen}, 0);
    EXPECT_EQ(tanks().getTankNewNum(-1), 1);
    EXPECT_EQ(tanks().getTankNewNum(0), 1);  // kind 0 counts under filter 0
    EXPECT_EQ(tanks().getTankNewNum(1), 1);
    int posts = 0;
    struct Counter : engine::EngineObject {
        int* n;
        void on(engine::EngineObject*) { ++*n; }
    } counter;
    counter.n = &posts;
    tanks().addEventListener(TankManager::LOOK_TANK_EVENT, &counter, engine::handler(&Counter::on));
    // Counts unread bytes only. Earlier traffic may already be waiting in the queue, so the test
    // compares against a baseline and does not expect an empty queue.
    auto queuedBytes = [] {
        const net::Buffer& q = net::GameClient::getInstance()->sendQueue();
        return q.writePos - q.readPos;
    };
    const uint32_t queued = queuedBytes();
    // Tank 103 has isNew 2, so looking at it neither posts the event nor queues anything.
    tanks().setLookTank(103);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(queuedBytes(), queued);
    tanks().setLookTank(101);
    // The first call clears the new flag, which makes this repeat do nothing.
    tanks().setLookTank(101);
    EXPECT_EQ(posts, 1);
    proto::SendCheckNewTank sent;
    ASSERT_EQ(queuedBytes(), queued + static_cast<uint32_t>(sent.size()));
    // The one frame queued names the tank looked at.
    const net::Buffer& q = net::GameClient::getInstance()->sendQueue();
    // Skipping the queued bytes that were there before lands on the start of the new frame. A
    // return value equal to the size shows the frame was parsed whole.
    ASSERT_EQ(sent.fromBuffer(q.data + q.readPos + queued, sent.size()), sent.size());
    EXPECT_EQ(sent.tankId, 101);
    EXPECT_EQ(tanks().getTankNewNum(-1), 0);
    // The counter is a local while the manager is a singleton, so the listener has to go before
    // the counter leaves scope.
    tanks().removeEventListener(TankManager::LOOK_TANK_EVENT, &counter);
}

}  // namespace
