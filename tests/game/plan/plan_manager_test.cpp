// The plan manager over fixture tanks and generals: plan messages posted on
// the game client, the plans' lifetime across messages, the saves as the
// server receives them, the formation refill, the formation level, battle
// buffs, powers and the formation and buff steps of own and enemy tanks.
#include "game/plan/plan_manager.h"

#include <string>
#include <vector>

#include "army/army_fixture.h"
#include "game/general/general_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/record_pool.h"
#include "utils/config/army_tables.h"
#include "utils/config/stage_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::plan::Plan;
using game::plan::PlanManager;
using game::plan::PlanTankSet;
using game::tank::TankManager;
using test_support::TableRow;

// A tank whose power is its hit points (the ini below weighs nothing else).
TableRow tankRow(int id, int type, int hp, int captain = 10, int planMax = 3) {
    // Table cells are text, so the numbers are converted. captain is what one tank adds to a
    // plan's command total, and planMax is how many of this tank a formation refill may put into
    // one plan.
    return {{"id", std::to_string(id)},
            {"country", "1"},
            {"type", std::to_string(type)},
            {"hp", std::to_string(hp)},
            {"aim", "1"},
            {"hit", "1"},
            {"captainCost", std::to_string(captain)},
            {"planMax", std::to_string(planMax)}};
}

// TankSetMax limits the starting plan to two tanks. LineupCost is indexed by the current level
// less one, so leaving level 1 costs 10 and leaving level 4 costs 40, and level 5 has no entry
// left to pay.
constexpr const char* kIni =
    "PowerHp=1\nPowerAim=1\nPowerTotalRatios=1\nPowerRatioTank=1\nPowerRatioAnti=1\n"
    "RatiosAim=1\nRatiosHit=1\nTankPowerLevel1=1\nGeneralPowerRatios=1\n"
    "TankSetMax=2\nLineupCost=10;20;30;40\n";

// Fixture that drives the plan manager the way a session does: rosters and plans arrive as posted
// messages, and saves are read back from what was sent. Post the rosters first, because the
// reading of a plan drops generals that are not owned.
class PlanTest : public test_support::ArmyFixture {
protected:
    PlanTest() {
        // 101 and 102: type 1 of per-plan maximum 1; 103: type 1, command 60;
        // 201: type 2. 101 gains 10 hit points a level.
        load({{"TankCfg",
               {tankRow(101, 1, 100, 10, 1), tankRow(102, 1, 300, 10, 1), tankRow(103, 1, 200, 60),
                tankRow(201, 2, 50)}},
              {"TankLevelsCfg",
               {{{"tankId", "101"}, {"propType", "3"}, {"count", "1"}, {"increment0", "10"}}}},
              {"GeneralCfg",
               {{{"id", "71"}, {"hpGrowth", "50;0;0"}}, {{"id", "72"}, {"hpGrowth", "20;0;0"}}}},
              {"LineupCfg",
               {{{"id", "81"}, {"cells", "1_0;1_1;1_2;1_3;1_4"}},
                {{"id", "82"}, {"bonuses", "0_0_5_0_3_0"}},
                {{"id", "83"}, {"cells", "2_5;1_6;1_7"}}}},
              {"BattleBuffCfg",
               {{{"id", "91"},
                 {"needLevel", "5"},
                 {"moneyType", "2"},
                 {"price", "100"},
                 {"props", "0_7_0"}}}}},
             kIni);
        // The tables are loaded before the login, so the ids that the tests post can be found in
        // them.
        logIn();
        // Two general slots are open and the level is above the 5 that buff 91 needs. Tests that
        // depend on either limit set their own value.
        game().setGeneralUnlock(2);
        game().setLevel(10);
    }

    // Each pair is a record id and a tank configuration id. The records carry this player's user
    // id, which marks the tanks as the player's own, and start at level 1.
    void ownTanks(const std::vector<std::pair<std::string, int>>& tanks) {
        proto::OnTankData m;
        for (const auto& [id, tankId] : tanks) {
            auto t = net::protocol::makeRecord<proto::TankData>();
            t->id = id;
            t->userId = std::to_string(kUserId);
            t->tankId = tankId;
            t->level = 1;
            m.tanks.push_back(t);
        }
        post(m);
    }

    // One message is the whole roster, not an addition: a general left out of a later call is no
    // longer owned, which the save test uses to make 9002 vanish.
    void ownGenerals(const std::vector<std::pair<std::string, int>>& generals) {
        proto::OnGeneralData m;
        for (const auto& [id, generalId] : generals) {
            auto g = net::protocol::makeRecord<proto::GeneralData>();
            g->id = id;
            g->userId = std::to_string(kUserId);
            g->generalId = generalId;
            g->level = 1;
            m.generals.push_back(g);
        }
        post(m);
    }

    // Texts fill the message's fields from plan1 on. Fields without a text stay empty, and a plan
    // that was known before but has no text now is taken out of use.
    void postPlans(const std::vector<std::string>& texts, int pveChosen = 1, int pvpChosen = 1,
                   int lineupLevel = 1) {
        proto::OnPlanData m;
        m.result = 3;  // not read
        m.plan->pvePlanId = pveChosen;
        m.plan->pvpPlanId = pvpChosen;
        m.plan->lineupLevel = lineupLevel;
        // The message has six separate members instead of an array, so pointers to them let the
        // loop fill them by index.
        std::string* fields[] = {&m.plan->plan1, &m.plan->plan2, &m.plan->plan3,
                                 &m.plan->plan4, &m.plan->plan5, &m.plan->plan6};
        for (size_t i = 0; i < texts.size() && i < 6; ++i) *fields[i] = texts[i];
        post(m);
    }

    // A tank that is not in the roster gives -1, which cannot be mistaken for a power of 0.
    int tankPower(int tankId) {
        return tanks().getTankDataById(tankId) ? tanks().getTankDataById(tankId)->power : -1;
    }
    int generalPower(game::RecordId id) {
        return game::general::GeneralManager::getInstance()->getGeneralPower(id);
    }

    PlanManager& plans() { return *PlanManager::getInstance(); }
    TankManager& tanks() { return *TankManager::getInstance(); }
};

// Counts the posts of one event on one centre.
struct Counter : engine::EngineObject {
    int posts = 0;
    void on(engine::EngineObject*) { ++posts; }
    void listen(engine::NotificationCenter& centre, const char* event) {
        centre.addEventListener(event, this, engine::handler(&Counter::on));
    }
};

TEST_F(PlanTest, APlanTextWithEscapedQuotesReadsAndUnownedGeneralsAreDropped) {
    ownTanks({{"1", 101}});
    ownGenerals({{"9001", 71}});
    // In this raw string the backslashes are part of the text itself, so the reader has to accept
    // keys and values quoted as \" as well as plain JSON. General 9999 is not in the roster and is
    // left out of the plan.
    postPlans({R"({\"ispve\":1,\"planid\":1,\"tankset\":[{\"tankid\":101,\"postion\":3}],)"
               R"(\"generalset\":[{\"generalid\":\"9001\"},{\"generalid\":\"9999\"}]})",
               R"({"ispve":0,"planid":1,"lineupid":81,"buffid":91,"tankset":[]})"});
    const Plan* pve = plans().findPlan(1, true);
    ASSERT_NE(pve, nullptr);
    // The text names neither a formation nor a buff, and missing keys read as 0.
    EXPECT_EQ(pve->lineupId, 0);
    EXPECT_EQ(pve->buffId, 0);
    EXPECT_EQ(pve->tankSets, (std::vector<PlanTankSet>{{101, 3, 0}}));
    EXPECT_EQ(pve->generals, (std::vector<game::RecordId>{9001}));
    const Plan* pvp = plans().findPlan(1, false);
    ASSERT_NE(pvp, nullptr);
    EXPECT_EQ(pvp->lineupId, 81);
    EXPECT_EQ(pvp->buffId, 91);
    // The PvP plan exists but its tank list is empty, and a plan without tanks is not fit for use.
    EXPECT_FALSE(plans().checkPVPPlanOk());
    // The chosen PvE plan's power is computed afresh, not taken from the message.
    EXPECT_EQ(plans().getPvePower(), tankPower(101) + generalPower(9001));
}

TEST_F(PlanTest, APlanMessageUpdatesPlansInPlaceAndFreesVanishedOnesOnlyAfterTheBattle) {
    useWindows();
    ownTanks({{"1", 101}});
    postPlans({R"({"ispve":1,"planid":1})", R"({"ispve":1,"planid":2})"});
    // Both pointers are taken before the second message, to show that a plan still present keeps
    // its address while its content changes, and that a vanished one is not freed under a holder.
    Plan* first = plans().getPlan(1, true);
    const Plan* second = plans().findPlan(2, true);
    ASSERT_NE(second, nullptr);
    battle(true);
    postPlans({R"({"ispve":1,"planid":1,"lineupid":82})"});
    EXPECT_EQ(plans().findPlan(1, true), first);
    EXPECT_EQ(first->lineupId, 82);
    EXPECT_EQ(plans().findPlan(2, true), nullptr);
    // Fatal, because the next line reads through a pointer that is valid only if the plan was set
    // aside and not deleted.
    ASSERT_EQ(plans().retiredCount(), 1u);
    EXPECT_EQ(second->id, 2);  // still readable while the battle runs
    game().run_once(0.1f);
    EXPECT_EQ(plans().retiredCount(), 1u);
    battle(false);
    // Plans set aside are freed by the game's tick once no battle is running, so the second
    // pointer must not be used after this call.
    game().run_once(0.1f);
    EXPECT_EQ(plans().retiredCount(), 0u);
}

TEST_F(PlanTest, AMessageWithNoPveTextGivesTheStartingPlanOfTheFirstRosterTanks) {
    // The powers rank as 300 for 102, 200 for 103 and 100 for 101, so the limit of two leaves 101
    // out although it is first in the roster.
    ownTanks({{"1", 101}, {"2", 102}, {"3", 103}});
    ownGenerals({{"9001", 71}, {"9002", 72}, {"9003", 72}});
    postPlans({"", R"({"ispve":0,"planid":1,"tankset":[{"tankid":101,"postion":0}]})"});
    // Highest power first: 102, 103, 101; "TankSetMax" is 2, two slots unlocked.
    const Plan* start = plans().findPlan(1, true);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->tankSets, (std::vector<PlanTankSet>{{102, -1, -1}, {103, -1, -1}}));
    // Only the number is checked: 9002 and 9003 share a configuration and a level, so neither
    // ranks above the other for the second slot.
    EXPECT_EQ(start->generals.size(), 2u);
    EXPECT_EQ(start->lineupId, 0);
    EXPECT_TRUE(plans().checkPVPPlanOk());
    EXPECT_TRUE(takeSentOf<proto::SendPlayerPlan>().empty());  // not sent
}

TEST_F(PlanTest, GetPlanTrimsGeneralsBeyondTheUnlockedSlots) {
    ownGenerals({{"9001", 71}, {"9002", 72}, {"9003", 72}});
    game().setGeneralUnlock(3);
    postPlans({R"({"ispve":1,"planid":3,"generalset":[{"generalid":"9001"},)"
               R"({"generalid":"9002"},{"generalid":"9003"}]})"});
    // findPlan hands out the plan as it is stored, with all three generals. getPlan compares the
    // list with the slots open at the time of the call and cuts it from the end, so the first two
    // stay in order.
    EXPECT_EQ(plans().findPlan(3, true)->generals.size(), 3u);
    game().setGeneralUnlock(2);
    const Plan* plan = plans().getPlan(3, true);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->generals, (std::vector<game::RecordId>{9001, 9002}));
}

TEST_F(PlanTest, ASaveSendsTheExactTextTheChosenFlagAndThePowerAndReadsBackTheSame) {
    ownTanks({{"1", 101}, {"2", 102}});
    ownGenerals({{"9001", 71}, {"9002", 72}});
    postPlans({R"({"ispve":1,"planid":1})", R"({"ispve":1,"planid":2})"}, 1);
    // Whatever the login and the plan message caused to be sent is thrown away, so that the counts
    // below cover the saves alone.
    takeSent();
    // Tank 555 is not owned. It stays in the plan and in the text sent, but it adds nothing to the
    // power. The 0 among the generals on the next line does not reach the text.
    plans().savePlanTank(1, {{101, 3, 0}, {102, -1, 0}, {555, 4, 0}}, true);
    plans().savePlanGeneral(1, {9001, 0, 9002}, true);
    // 9002 leaves the roster: the plan keeps it, the save skips it.
    ownGenerals({{"9001", 71}});
    Counter power;
    power.listen(plans(), game::Game::POWER_UPDATE);
    // A value far above the plan's power shows that a save does not lower the game's power.
    // Setting it to 0 further down shows that a save does raise it.
    game().setPower(1000000);
    plans().savePlanToDataBase(1, true);

    const int expected = tankPower(101) + tankPower(102) + generalPower(9001);
    auto sent = takeSentOf<proto::SendPlayerPlan>();
    ASSERT_EQ(sent.size(), 1u);
    // The whole text is compared, so the order of the keys, the spelling "postion" and general ids
    // written as strings are all fixed here. The third number of a tank entry is not part of the
    // text.
    EXPECT_EQ(
        sent[0]->plan,
        R"({"ispve":1,"planid":1,"lineupid":0,"buffid":0,"tankset":[{"tankid":101,"postion":3},)"
        R"({"tankid":102,"postion":-1},{"tankid":555,"postion":4}],)"
        R"("generalset":[{"generalid":"9001"}]})");
    EXPECT_EQ(sent[0]->planId, 1);
    EXPECT_EQ(sent[0]->isPve, 1);
    EXPECT_EQ(sent[0]->isChosen, 1);
    EXPECT_EQ(sent[0]->power, expected);
    EXPECT_EQ(plans().getPvePower(), expected);
    EXPECT_EQ(power.posts, 1);
    EXPECT_EQ(game().getPower(), 1000000);  // never lowered
    game().setPower(0);
    plans().savePlanToDataBase(1, true);
    EXPECT_EQ(game().getPower(), expected);
    EXPECT_EQ(power.posts, 2);

    // A plan not chosen: flag 0, no power event. The answer is the sender's.
    EXPECT_GT(plans().savePlanToDataBase(2, true), 0);
    sent = takeSentOf<proto::SendPlayerPlan>();
    // Two messages are waiting: the second save of plan 1, which had not been taken yet, and the
    // save of plan 2.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]->isChosen, 0);
    EXPECT_EQ(power.posts, 2);
    // Nothing for a plan that does not exist, and -1.
    EXPECT_EQ(plans().savePlanToDataBase(9, true), -1);
    EXPECT_TRUE(takeSent().empty());

    // The text sent reads back to the plan as saved.
    Plan back;
    // sent was refilled above, so its first entry is the second save of plan 1, made from the same
    // content as the first save.
    ASSERT_TRUE(game::plan::readPlanText(sent[0]->plan, back));
    const Plan* saved = plans().findPlan(1, true);
    EXPECT_EQ(back.id, saved->id);
    EXPECT_EQ(back.isPve, saved->isPve);
    // The lists can match only because every entry was saved with 0 as its third number, the value
    // an entry gets when the text is read.
    EXPECT_EQ(back.tankSets, saved->tankSets);
    // The saved plan still holds 9002, which the text left out, so the list is compared with the
    // one id that was sent and not with the plan.
    EXPECT_EQ(back.generals, (std::vector<game::RecordId>{9001}));
    power.posts = 0;
    // The counter is a local object, so it has to be taken off the manager before the test returns
    // and destroys it.
    plans().removeEventListener(game::Game::POWER_UPDATE, &power);
}

TEST_F(PlanTest, AFormationRefillsItsSlotsFromTheRosterWithinEachTanksPlanMaximum) {
    ownTanks({{"1", 101}, {"2", 102}, {"3", 201}});
    postPlans({R"({"ispve":1,"planid":1,"tankset":[{"tankid":201,"postion":9}]})"});
    takeSent();
    // Each cell of formation 81 is a tank type and a position. The old entry for 201 is discarded,
    // since the formation has no slot of type 2, and three of its five slots stay empty because
    // both type-1 tanks have reached their maximum.
    plans().savePlanLineup(1, 81, true);
    const Plan* plan = plans().findPlan(1, true);
    EXPECT_EQ(plan->lineupId, 81);
    // Five type-1 slots, two type-1 tanks of maximum 1: 102 (stronger) first.
    EXPECT_EQ(plan->tankSets, (std::vector<PlanTankSet>{{102, 0, 0}, {101, 1, 0}}));
    // Two tanks at a command cost of 10 each.
    EXPECT_EQ(plans().getPlanCaptain(plan), 20);
    ASSERT_EQ(takeSentOf<proto::SendPlayerPlan>().size(), 1u);

    // A slot of each type takes the first fitting tank; a formation without
    // a configuration is stored and nothing is sent.
    plans().savePlanLineup(1, 83, true);
    // The cells 2_5, 1_6 and 1_7 are served in order: 201 is the only tank of type 2 and takes
    // position 5, then 102 and 101 take 6 and 7 by power.
    EXPECT_EQ(plan->tankSets, (std::vector<PlanTankSet>{{201, 5, 0}, {102, 6, 0}, {101, 7, 0}}));
    takeSent();
    plans().savePlanLineup(1, 999, true);
    EXPECT_EQ(plan->lineupId, 999);
    // The tanks of the formation before stay as they were, because there are no slots to refill
    // from.
    EXPECT_EQ(plan->tankSets.size(), 3u);
    EXPECT_TRUE(takeSent().empty());
    // A plan that does not exist is created with the formation.
    plans().savePlanLineup(4, 81, false);
    ASSERT_NE(plans().findPlan(4, false), nullptr);
    // 101 and 102 are in PvE plan 1 as well and can still be placed here, so the maximum of 1
    // counts within one plan and not over all of them.
    EXPECT_EQ(plans().findPlan(4, false)->tankSets.size(), 2u);
}

TEST_F(PlanTest, TheFormationLevelIsPaidInPopularityUntilTheLastCostEntry) {
    game::pvp::PvpManager* pvp = game::pvp::PvpManager::getInstance();
    struct Case {
        int level;
        int popularity;
        int answer;
        int popularityAfter;
        int levelAfter;
        bool sent;
    };
    // At level 4 the cost is 40: 45 leaves 5, while 39 is one short and changes nothing. A refused
    // upgrade must leave popularity and level untouched and send no message.
    const Case cases[] = {
        {1, 10, PlanManager::LINEUP_SENT, 0, 2, true},
        {4, 45, PlanManager::LINEUP_SENT, 5, 5, true},
        {4, 39, PlanManager::LINEUP_POPULARITY_SHORT, 39, 4, false},
        {5, 1000, PlanManager::LINEUP_AT_TOP, 1000, 5, false},  // four entries: top is 5
        {0, 1000, PlanManager::LINEUP_AT_TOP, 1000, 0, false},  // below 1: nothing read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        postPlans({}, 1, 1, c.level);
        // Popularity can only be added to, so the difference from the current value brings it to
        // the case's figure whatever the case before left behind.
        pvp->addPopularity(c.popularity - pvp->getPopularity());
        takeSent();
        EXPECT_EQ(plans().upgradeLineup(), c.answer);
        EXPECT_EQ(pvp->getPopularity(), c.popularityAfter);
        // The new level is read straight after the call, so it is raised at once and does not wait
        // for an answer from the server.
        EXPECT_EQ(plans().getLineupLevel(), c.levelAfter);
        auto sent = takeSentOf<proto::SendUpgradeLineUp>();
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(sent[0]->value, 0);
        }
    }
}

TEST_F(PlanTest, ABattleBuffIsPaidOnceAndSavedWithThePlan) {
    ownTanks({{"1", 101}});
    postPlans({R"({"ispve":1,"planid":1})"});
    game().setLevel(4);
    // The player has no coins yet either, so this answer also shows that the level is checked
    // before the money.
    EXPECT_EQ(plans().buyPlanBuff(1, 91, true), PlanManager::BUFF_LEVEL_LOW);
    game().setLevel(5);
    // One coin short of the price of 100. Adding 151 later makes 250, of which 150 remain after
    // the purchase.
    game().addCoin(99);
    EXPECT_EQ(plans().buyPlanBuff(1, 91, true), PlanManager::BUFF_MONEY_SHORT);
    EXPECT_EQ(plans().buyPlanBuff(1, 77, true), PlanManager::BUFF_UNKNOWN);
    EXPECT_TRUE(takeSent().empty());
    game().addCoin(151);
    EXPECT_EQ(plans().buyPlanBuff(1, 91, true), PlanManager::BUFF_BOUGHT);
    EXPECT_EQ(game().getCoin(), 150u);
    EXPECT_EQ(plans().findPlan(1, true)->buffId, 91);
    const auto sent = takeSent();
    // The order is fixed: the plan with its new buff is sent first and the purchase second, which
    // is why the two are decoded by index.
    ASSERT_EQ(sent.size(), 2u);
    const auto plan = decode<proto::SendPlayerPlan>(sent[0]);
    ASSERT_NE(plan, nullptr);
    EXPECT_NE(plan->plan.find(R"("buffid":91)"), std::string::npos);
    const auto buy = decode<proto::SendBuyBattleBuff>(sent[1]);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->buffId, 91);
    // The buff held already: nothing charged, nothing sent.
    EXPECT_EQ(plans().buyPlanBuff(1, 91, true), PlanManager::BUFF_HELD);
    EXPECT_EQ(game().getCoin(), 150u);
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(PlanTest, OwnTanksTakeTheFormationStepsOfTheirLevelAndOnlyTheyGetTheBuff) {
    ownTanks({{"1", 101}});
    const TankManager::TankData* own = tanks().getTankDataById(101);
    // The copy differs from the player's tank in its user id alone, so any difference in attack
    // comes from ownership.
    TankManager::TankData enemy = *own;
    enemy.userId = 0;
    // The battle type chooses the plan whose formation and buff apply: 0 and 1 read PvE plan 1, 4
    // reads plan 2 and 6 reads plan 3.
    auto attack = [&](const TankManager::TankData* t, int battleType) {
        return tanks().getTankProps(t, battleType, 0, 1.0f)[PROP_ATK];
    };
    // Lineup 82: attack base 0, step 5 every 3 levels.
    for (int level = 1; level <= 7; ++level) {
        SCOPED_TRACE(level);
        postPlans({R"({"ispve":1,"planid":1,"lineupid":82})"}, 1, 1, level);
        // Integer division makes the steps: level 6 gives 5 / 3 = 1 step and so 5, and level 7
        // gives 6 / 3 = 2 steps and so 10.
        EXPECT_EQ(attack(own, 1), (level - 1) / 3 * 5);  // 0 at 1-3, 5 at 4-6, 10 at 7
    }
    // Conquest reads PvE plan 2 and hard stages plan 3.
    postPlans({R"({"ispve":1,"planid":1,"buffid":91})", R"({"ispve":1,"planid":2,"lineupid":82})",
               R"({"ispve":1,"planid":3})"},
              1, 1, 4);
    // Formation level 4 was posted, worth 5 in attack, but plan 1 names no formation, so the 7
    // comes from the buff alone.
    EXPECT_EQ(attack(own, 1), 7);  // plan 1: the buff, no formation
    EXPECT_EQ(attack(own, 0), 7);  // power computations too
    EXPECT_EQ(attack(own, 4), 5);  // plan 2: the formation, no buff
    EXPECT_EQ(attack(own, 6), 0);
    EXPECT_EQ(attack(&enemy, 1), 0);
}

TEST_F(PlanTest, PlanQueriesCountTanksAndGeneralsAcrossBothLists) {
    ownGenerals({{"9001", 71}, {"9002", 72}});
    postPlans({R"({"ispve":1,"planid":1,"tankset":[{"tankid":101,"postion":0},)"
               R"({"tankid":201,"postion":1},{"tankid":101,"postion":2}]})",
               R"({"ispve":0,"planid":1,"generalset":[{"generalid":"9002"}]})"});
    Plan* plan = plans().getPlan(1, true);
    // Without a plan pointer, the plan is found by its kind and id. Tank 101 stands in it twice
    // but is listed once, while the next line counts both entries.
    EXPECT_EQ(plans().getPlanTanks(nullptr, true, 1), (std::vector<int>{101, 201}));
    EXPECT_EQ(plans().getTankNumInPlan(plan, 101), 2);
    // Three entries at 10 each. No tank roster was posted in this test, so the costs do not depend
    // on owning the tanks.
    EXPECT_EQ(plans().getPlanCaptain(plan), 30);
    // 9002 is only in the PvP plan and 9001 is owned but in no plan, so the search covers both
    // kinds of plan and not the roster.
    EXPECT_TRUE(plans().isGeneralInPlan(9002));
    EXPECT_FALSE(plans().isGeneralInPlan(9001));
    plans().removeGeneralInPlan(9002);
    EXPECT_FALSE(plans().isGeneralInPlan(9002));
    EXPECT_TRUE(plans().getPlanTanks(nullptr, false, 7).empty());
}

TEST_F(PlanTest, TheEnemyOfAStageCountsItsTanksAtTheirLevelsAndScaleAndItsGenerals) {
    ownTanks({{"1", 101}});
    // The player's own plan carries a formation and a buff on purpose, to show that they are not
    // counted for the enemy.
    postPlans({R"({"ispve":1,"planid":1,"lineupid":82,"buffid":91})"}, 1, 1, 4);
    GameConfig stage;
    EXPECT_EQ(plans().getGainstPowerByGame(&stage), 0);
    EXPECT_EQ(plans().getGainstPowerByGame(nullptr), 0);
    stage.enemyTanks = {{101, 3, 0, 0}, {201, 1, 5, 0}};
    stage.enemyStrength = 2.0f;
    GeneralSet general;
    general.id = 71;
    general.level = 1;
    // The strength factor applies to the tanks alone; the general's power is added once, without
    // doubling.
    stage.enemyGenerals = {general};
    // 101 at level 3: 130 hit points, doubled; 201: 50 doubled; no formation
    // or buff for enemy tanks.
    const int generals =
        game::general::GeneralManager::getInstance()->getGeneralPowerByCfgId(71, 1, 0, 0);
    // If this were 0, the sum below would hold even with the enemy's generals left out.
    EXPECT_GT(generals, 0);
    EXPECT_EQ(plans().getGainstPowerByGame(&stage), 260 + 100 + generals);
}

TEST_F(PlanTest, ThePowerMeasurementSendsTenLevelsAndLeavesTheRosterAtLevelTen) {
    ownTanks({{"1", 101}});
    postPlans({R"({"ispve":1,"planid":1,"tankset":[{"tankid":101,"postion":0}]})"});
    takeSent();
    plans().makePlanPower();
    const auto sent = takeSentOf<proto::SendPlayerPower>();
    // The ten levels travel in a single message. Tank 101 has 100 hit points plus 10 for each
    // level, so the list runs from 110 at level 1 to 200 at level 10.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->powers,
              (std::vector<int>{110, 120, 130, 140, 150, 160, 170, 180, 190, 200}));
    // The roster was posted at level 1, so the measurement changes the player's tanks themselves
    // and does not put their levels back.
    EXPECT_EQ(tanks().getTankDataById(101)->level, 10);
}

}  // namespace
