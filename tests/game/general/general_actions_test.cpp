// The player's general actions over a connected game root: the lottery and
// its answer (the general manager's count and the game root's drawn
// generals), level-ups, stages, skills and the dismissal, each with the one
// request the server decodes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "army/army_session.h"
#include "game/bag/bag_manager.h"
#include "game/general/general_manager.h"
#include "game/plan/plan_manager.h"
#include "game/record/game_record.h"
#include "utils/config/general_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::RecordId;
using game::general::GeneralManager;
using GD = GeneralManager::GeneralData;
using test_support::TableRow;

// Performs draws, level-ups, stage and skill upgrades and dismissals on a fixed roster and checks
// the return code, the wallet, the roster and the request the server decodes. The manager acts
// before the server answers: it checks, pays, changes its own state and sends, so the upgrades
// here need no reply. A lottery answer is handled twice: the manager counts points and draws, and
// the game root adds the generals or items won. Tests use reset to return to the start state and
// newRequests to discard what was sent before the step under test.
class GeneralActionsTest : public test_support::ArmySession {
public:  // also for the setups of case tables
    // 71 (star 2) and 72 (star 1) reach level 9; 73 level 3. A level-up
    // from level L needs 100 + 50 (L - 1) experience at 2 coins a point; a
    // consumed 72 yields 40 at level 1 and half of each level's need more
    // above. Stage costs of 71: 100 coins and 1 general from level 1, 200
    // and 2 from level 3, 300 and 2 from level 6. Player level 10 caps
    // generals at level 6.
    GeneralActionsTest() {
        const std::string levels = "2;2;100;50";
        start({{"GeneralCfg",
                {{{"id", "71"},
                  {"maxLevel", "9"},
                  {"quality", "2"},
                  {"hpGrowth", "100;10;0|5;7;9"},
                  {"levelCost", levels},
                  {"baseExp", "60"},
                  {"upgradeCosts", "2;100;1;1|2;200;2;3|2;300;2;6"},
                  {"skill", "801"}},
                 {{"id", "72"},
                  {"maxLevel", "9"},
                  {"quality", "1"},
                  {"hpGrowth", "50;0;0"},
                  {"levelCost", levels},
                  {"baseExp", "40"}},
                 {{"id", "73"}, {"maxLevel", "3"}, {"levelCost", levels}, {"baseExp", "40"}}}},
               {"SkillCfg", {{{"id", "801"}, {"maxLevel", "3"}, {"values34", "2;100;10;301;2;1"}}}},
               {"ExperienceCfg", {{{"level", "10"}, {"maxGeneralLevel", "6"}}}},
               {"ToolCfg", {{{"c0", "301"}, {"c3", "10"}}, {{"c0", "901"}, {"c3", "10"}}}}},
              "PowerHp=1\nPowerAtk=1\nPowerDef=1\nGeneralPowerRatios=1\nPowerTotalRatios=1\n"
              "GeneralExpEatenRatio=0.5\nGeneralMaxStage=3\nGeneralNeedStar=1\n"
              "GENERAL_FREE_MAX_EXPERIENCE=100\nGENERAL_SILVER_MAX_TIMES=3\n"
              "GENERAL_SILVER_REFRESH_MINS=10\nGENERAL_GOLD_REFRESH_DAYS=1\n"
              "GENERAL_SILVER_COST=100\nGENERAL_GOLD_COST=50\nGENERAL_SILVER_TEN_COST=900\n"
              "GENERAL_GOLD_TEN_COST=450\nGENERAL_SILVER_EXPERIENCE=5\n"
              "GENERAL_GOLD_EXPERIENCE=10\n");
        // Called here and again in the case loops, because a case can spend money, generals or
        // free draws that the next one relies on.
        reset();
    }

    // Level 10 with 1000 cash and coins, four general slots, the roster
    // below, no lottery points, no free draw used for a day.
    void reset() {
        // The two draw times put both free draws one second past their waits: 86401 s against a
        // day for gold, 601 s against 10 minutes for silver. The cases' expected balances are
        // worked out from the wallet of 1000.
        proto::OnPlayerData p;
        p.player->level = 10;
        p.player->cash = 1000;
        p.player->coin = 1000;
        p.player->generalUnlock = 4;
        receiveAll({frameOf(p),
                    generalData({general("1", 71, 2, 10), general("2", 72, 1), general("3", 72, 3),
                                 general("4", 72, 1), general("5", 71, 5), general("6", 73, 2),
                                 general("7", 72, 4), general("8", 71, 6, 500), general("9", 71, 6),
                                 general("10", 73, 3)}),
                    lotteryData(0, 0, kNow - 86401, kNow - 601)});
    }

    static constexpr int64_t kNow = game_test::kWallClock;

    // Experience comes before stage here, while generalRecord takes the stage first; the call
    // swaps them.
    static boost::shared_ptr<proto::GeneralData> general(const std::string& id, int generalId,
                                                         int level, int experience = 0,
                                                         int stage = 0) {
        return test_support::generalRecord(id, generalId, level, stage, experience);
    }

    static Frame generalData(std::vector<boost::shared_ptr<proto::GeneralData>> list) {
        proto::OnGeneralData m;
        for (auto& g : list) m.generals.push_back(g);
        return frameOf(m);
    }
    // The list replaces the held roster, and pointers taken from g before the call may not survive
    // it. Look a general up again afterwards.
    void roster(std::vector<boost::shared_ptr<proto::GeneralData>> list) {
        receiveAll({generalData(std::move(list))});
    }

    static Frame lotteryData(int points, int silverUsed, int64_t goldTime, int64_t silverTime) {
        proto::OnGeneralLotteryData m;
        m.lottery->freeExperience = points;
        m.lottery->silverFreeTimes = silverUsed;
        m.lottery->goldFreeTime = std::to_string(goldTime);
        m.lottery->silverFreeTime = std::to_string(silverTime);
        return frameOf(m);
    }
    void lotteryState(int points, int silverUsed, int64_t goldTime, int64_t silverTime) {
        receiveAll({lotteryData(points, silverUsed, goldTime, silverTime)});
    }

    // The index picks the entry won by a single draw, while the ten draws take every entry. A
    // result other than 0 is a failed draw.
    void lotteryAnswer(int result, int type, int index,
                       std::vector<boost::shared_ptr<proto::GeneralData>> entries) {
        proto::OnGeneralLottery m;
        m.result = result;
        m.lotteryType = type;
        m.index = index;
        for (auto& e : entries) m.generals.push_back(e);
        receive(m);
    }

    GeneralManager& generals() { return *GeneralManager::getInstance(); }
    GD* g(RecordId id) { return generals().getGeneralData(id); }
    int points() { return generals().getLotteryData()->points; }
    const game::record::GameRecord::RecordData& book() {
        return game::record::GameRecord::getInstance()->getGameRecord();
    }
};

// ---- lottery ----

struct LotteryCase {
    const char* name;
    void (*setup)(GeneralActionsTest&);
    int type;
    bool sent;
    // The balances are those expected after the draw. Their defaults are the wallet that reset
    // gives, so a case names one only when it pays or sets a lower wallet.
    unsigned coin = 1000;
    unsigned cash = 1000;
};

TEST_F(GeneralActionsTest, EachDrawIsOpenOnlyOnItsConditionAndPaysBeforeItsRequest) {
    using T = GeneralActionsTest;
    // The limits show in the numbers: 99 points are too few and 100 enough, a silver wait of 600 s
    // is too short and 601 s enough, and exactly 86400 s is too short for gold. Paid draws take
    // their price from the 1000 held, so one silver draw leaves 900 and ten leave 100. player
    // takes level, cash and coins, in that order.
    const LotteryCase cases[] = {
        {"points short", [](T& t) { t.lotteryState(99, 0, 0, 0); }, 0, false},
        {"points", [](T& t) { t.lotteryState(100, 0, 0, 0); }, 0, true},
        {"silver free, all used", [](T& t) { t.lotteryState(0, 3, 0, 0); }, 1, false},
        {"silver free, 600 s", [](T& t) { t.lotteryState(0, 0, 0, kNow - 600); }, 1, false},
        {"silver free, 601 s", [](T&) {}, 1, true},
        {"silver, coins short", [](T& t) { t.player(10, 1000, 99); }, 2, false, 99},
        {"silver", [](T&) {}, 2, true, 900},
        {"gold free, a day", [](T& t) { t.lotteryState(0, 0, kNow - 86400, 0); }, 3, false},
        {"gold free", [](T&) {}, 3, true},
        {"gold", [](T&) {}, 4, true, 1000, 950},
        {"silver ten", [](T&) {}, 5, true, 100},
        {"gold ten, cash short", [](T& t) { t.player(10, 449, 1000); }, 6, false, 1000, 449},
        {"gold ten", [](T&) {}, 6, true, 1000, 550},
        {"no such type", [](T&) {}, 7, false},
        {"negative type", [](T&) {}, -1, false},
    };
    for (const LotteryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(reset());
        c.setup(*this);
        newRequests();
        // canLottery has to be asked first, since the draw itself spends the money, points or free
        // turn that it looks at.
        EXPECT_EQ(generals().canLottery(c.type), c.sent);
        EXPECT_EQ(generals().lottery(c.type, 3), c.sent);
        EXPECT_EQ(game().getCoin(), c.coin);
        EXPECT_EQ(game().getCash(), c.cash);
        const auto ids = newRequests();
        if (!c.sent) {
            EXPECT_TRUE(ids.empty());
            continue;
        }
        EXPECT_EQ(ids, std::vector<int32_t>{proto::SendGeneralLottery::kId});
        auto request = lastSent<proto::SendGeneralLottery>();
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->lotteryType, c.type);
        EXPECT_EQ(request->card, 3);
    }
}

TEST_F(GeneralActionsTest, FreeDrawsAndTheExperienceDrawChangeTheLotteryState) {
    lotteryState(100, 1, 0, 0);
    ASSERT_TRUE(generals().lottery(GeneralManager::LOTTERY_EXPERIENCE, 1));
    EXPECT_EQ(points(), 0);  // before its answer
    ASSERT_TRUE(generals().lottery(GeneralManager::LOTTERY_SILVER_FREE, 1));
    // One pointer serves the rest of the test: the draws change this object in place, so the gold
    // time is read through it later.
    const GeneralManager::LotteryData* state = generals().getLotteryData();
    EXPECT_EQ(state->silverFreeTimes, 2);
    EXPECT_EQ(state->silverFreeTime, kNow);
    // Two of the three free turns are used, so it is the wait that refuses: 0 s have passed since
    // the draw.
    EXPECT_FALSE(generals().canLottery(GeneralManager::LOTTERY_SILVER_FREE));
    ASSERT_TRUE(generals().lottery(GeneralManager::LOTTERY_GOLD_FREE, 1));
    EXPECT_EQ(state->goldFreeTime, kNow);
}

TEST_F(GeneralActionsTest, AnswersAddTheirPointsUpToTheCapAndCountWhateverTheirResult) {
    // A single silver draw gives GENERAL_SILVER_EXPERIENCE, 5 points, and counts as one. The ten
    // draw gives 8 x 5 = 40 and counts as eight, so the book holds 1 + 8 = 9 draws.
    lotteryAnswer(0, GeneralManager::LOTTERY_SILVER, 0, {});
    EXPECT_EQ(points(), 5);
    lotteryAnswer(0, GeneralManager::LOTTERY_SILVER_TEN, 0, {});
    EXPECT_EQ(points(), 45);  // 8 times, not 10
    EXPECT_EQ(book().lotteryCoinNum, 9);
    lotteryAnswer(3, GeneralManager::LOTTERY_GOLD_TEN, 0, {});  // a failed draw counts too
    EXPECT_EQ(points(), 100);                                   // 45 + 80, capped
    EXPECT_EQ(book().lotteryCashNum, 8);
    lotteryAnswer(0, GeneralManager::LOTTERY_GOLD, 0, {});
    EXPECT_EQ(points(), 100);
    lotteryAnswer(0, GeneralManager::LOTTERY_EXPERIENCE, 0, {});
    EXPECT_EQ(points(), 100);
    EXPECT_EQ(book().lotteryExpNum, 1);
}

// Points above the cap (as the server may send them) fall to it with any
// answer, also one whose type adds none.
TEST_F(GeneralActionsTest, EveryAnswerCapsThePointsAlsoOneThatAddsNone) {
    for (int type :
         {int(GeneralManager::LOTTERY_EXPERIENCE), 7, -1, int(GeneralManager::LOTTERY_GOLD)}) {
        lotteryState(150, 0, 0, 0);
        ASSERT_EQ(points(), 150);
        lotteryAnswer(0, type, 0, {});
        EXPECT_EQ(points(), 100) << type;
    }
    lotteryState(40, 0, 0, 0);
    lotteryAnswer(0, 7, 0, {});
    EXPECT_EQ(points(), 40);
}

TEST_F(GeneralActionsTest, TheGameRootAddsTheDrawnGeneralsAndItems) {
    game::bag::BagManager* bag = game::bag::BagManager::getInstance();
    const size_t before = generals().getGeneralDataList().size();
    auto item = general("50", 901, 2);  // the level field above 1: a tool
    // A single draw wins the entry at its index.
    lotteryAnswer(0, GeneralManager::LOTTERY_SILVER, 1, {general("51", 72, 1), item});
    // Index 1 is the item, so the general at index 0 is not won and the roster keeps its size. The
    // 10 passed to getNum is the c3 value of tool 901's row.
    EXPECT_EQ(bag->getNum(10, 901), 1);
    EXPECT_EQ(generals().getGeneralDataList().size(), before);
    lotteryAnswer(0, GeneralManager::LOTTERY_GOLD, 0, {general("52", 73, 1), item});
    EXPECT_NE(g(52), nullptr);
    EXPECT_EQ(bag->getNum(10, 901), 1);
    // An index outside the entries wins nothing.
    lotteryAnswer(0, GeneralManager::LOTTERY_GOLD, 2, {general("53", 73, 1), item});
    lotteryAnswer(0, GeneralManager::LOTTERY_GOLD, -1, {general("54", 73, 1)});
    EXPECT_EQ(g(53), nullptr);
    EXPECT_EQ(g(54), nullptr);
    // The ten draws win every entry.
    lotteryAnswer(0, GeneralManager::LOTTERY_GOLD_TEN, 0,
                  {general("55", 72, 1), item, general("56", 73, 1)});
    EXPECT_NE(g(55), nullptr);
    EXPECT_NE(g(56), nullptr);
    EXPECT_EQ(bag->getNum(10, 901), 2);
    // A failed draw adds nothing, while the general manager still counts it.
    const int pointsBefore = points();
    lotteryAnswer(1, GeneralManager::LOTTERY_SILVER, 0, {general("57", 72, 1)});
    EXPECT_EQ(g(57), nullptr);
    EXPECT_EQ(points(), std::min(pointsBefore + 5, 100));
    EXPECT_EQ(generals().getGeneralDataList().size(), before + 3);
}

TEST_F(GeneralActionsTest, TheManagerHearsTheLotteryAnswerForItsWholeLife) {
    const char* name = proto::_EMSG_ServerEvent::getName(proto::OnGeneralLottery::kId);
    const GeneralManager* manager = &generals();
    // Two listeners hear the answer, the manager for the points and the game root for the
    // winnings. destroy has to take the manager off the client, or a later answer would be
    // delivered to an object that is gone.
    EXPECT_TRUE(client()->hasObserver(manager, name));
    EXPECT_TRUE(client()->hasObserver(&game(), name));
    generals().destroy();
    EXPECT_FALSE(client()->hasObserver(manager, name));
}

// ---- level-up ----

struct LevelCase {
    const char* name;
    RecordId general;  // 0: a null general
    std::vector<RecordId> consumed;
    // In these cases -1 is a missing general, -2 one at its maximum level, 1 a cost that is
    // refused, 2 a general listed twice or for itself, and 0 an accepted level-up.
    int code;
    unsigned coin;
    bool sent;
};

TEST_F(GeneralActionsTest, LevelUpsAnswerTheirFirstFailingCheck) {
    // General 8 stands at the cap of 6 with 500 stored. Experience at the cap ends at 0, so the
    // gain is -500 points and the cost, at 2 coins each, -1000, which is refused.
    const LevelCase cases[] = {
        {"null general", 0, {2}, -1, 1000, false},
        {"at the maximum level", 10, {2}, -2, 1000, false},
        {"itself in the list", 1, {2, 1}, 2, 1000, false},
        {"listed twice", 1, {2, 2}, 2, 1000, false},
        {"not in the roster", 1, {2, 99}, -1, 1000, false},
        // At the cap with 500 stored: the 40 offered cost -1000.
        {"stored experience above the offer", 8, {2}, 1, 1000, false},
        {"money short", 1, {7}, 1, 1000, false},
        {"nothing listed", 1, {}, 0, 1000, true},
        // At the cap with nothing stored: consumed for nothing.
        {"at the cap", 9, {2}, 0, 1000, true},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(reset());
        // General 7 is worth 265 points at 2 coins each, 530 in all, so 529 is one short. The case
        // sets its own wallet, so its coin column does not apply and is skipped below.
        if (std::string(c.name) == "money short") player(10, 1000, 529);  // 530 needed
        newRequests();
        const size_t roster = generals().getGeneralDataList().size();
        std::vector<RecordId> consumed = c.consumed;
        EXPECT_EQ(generals().upgradeGeneralLevel(c.general ? g(c.general) : nullptr, consumed),
                  c.code);
        if (std::string(c.name) != "money short") {
            EXPECT_EQ(game().getCoin(), c.coin);
        }
        const auto ids = newRequests();
        // Only the level-up request is counted, because consuming a general can also save plans.
        const bool sent = std::count(ids.begin(), ids.end(), proto::SendUpgradeGeneral::kId) == 1;
        EXPECT_EQ(sent, c.sent);
        if (!c.sent) {
            EXPECT_TRUE(ids.empty());
            EXPECT_EQ(generals().getGeneralDataList().size(), roster);
        }
    }
}

TEST_F(GeneralActionsTest, ALevelUpWithNothingListedStoresTheRequestAndGainsNothing) {
    std::vector<RecordId> none;
    EXPECT_EQ(generals().upgradeGeneralLevel(g(1), none), 0);
    EXPECT_EQ(g(1)->level, 2);
    EXPECT_EQ(g(1)->experience, 10);
    EXPECT_EQ(game().getCoin(), 1000u);
    auto request = lastSent<proto::SendUpgradeGeneral>();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->generalId, "1");
    EXPECT_TRUE(request->consumedIds.empty());
}

TEST_F(GeneralActionsTest, ExperiencePastTheCapIsDroppedAndNotPaidFor) {
    // A consumed general is worth its base 40 plus half of each level's need below its own: level
    // 4 gives 40 + (100 + 150 + 200) / 2 = 265, level 3 gives 40 + (100 + 150) / 2 = 165.
    EXPECT_EQ(generals().getGeneralEatenExp(7), 265);
    EXPECT_EQ(generals().getGeneralEatenExp(3), 165);
    auto deleted = h.record(&generals(), {GeneralManager::GENERAL_DELETE_EVENT});
    std::vector<RecordId> consumed = {7, 3};
    // General 5 needs 100 + 50 x 4 = 300 points to reach level 6, where the player's level stops
    // it. The other 130 of the 430 offered are lost, and 300 x 2 = 600 coins are paid.
    EXPECT_EQ(generals().upgradeGeneralLevel(g(5), consumed), 0);
    GD* five = g(5);
    EXPECT_EQ(five->level, 6);  // the player level's cap
    EXPECT_EQ(five->experience, 0);
    EXPECT_EQ(game().getCoin(), 400u);  // 300 of the 430 kept, at 2 a point
    EXPECT_EQ(five->stage, 2);          // 6 is two thirds of 9
    EXPECT_EQ(five->power, generals().getGeneralPower(five));
    EXPECT_EQ(g(7), nullptr);
    EXPECT_EQ(g(3), nullptr);
    // One event for the whole list, carrying the id of the general that was raised, not of those
    // that were consumed.
    ASSERT_EQ(deleted.count(GeneralManager::GENERAL_DELETE_EVENT), 1u);
    EXPECT_EQ(deleted.entries()[0].kind, engine::test::PayloadKind::String);
    EXPECT_EQ(deleted.entries()[0].text, "5");
    auto request = lastSent<proto::SendUpgradeGeneral>();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->generalId, "5");
    EXPECT_EQ(request->consumedIds, (std::vector<std::string>{"7", "3"}));
}

TEST_F(GeneralActionsTest, AtTheMaximumLevelTheStoredExperienceIsZeroAndTheStageFollows) {
    // General 6 is a 73 at level 2, one below its maximum. It needs 150 of the 165 offered, so 15
    // are dropped and 300 coins paid. The stage is 3 x 3 / 3 = 3.
    std::vector<RecordId> consumed = {3};
    EXPECT_EQ(generals().upgradeGeneralLevel(g(6), consumed), 0);
    EXPECT_EQ(g(6)->level, 3);
    EXPECT_EQ(g(6)->experience, 0);
    EXPECT_EQ(g(6)->stage, 3);
    EXPECT_EQ(game().getCoin(), 700u);  // the 150 needed, at 2 a point
}

TEST_F(GeneralActionsTest, TheStageFollowsTheLevelByThirdsWhateverItWas) {
    // General 1 starts at stage 2, higher than its level earns. It has 10 + 165 = 175 points, uses
    // 150 for level 3 and keeps 25; the stage is then set to 3 x 3 / 9 = 1, which lowers it.
    roster({general("1", 71, 2, 10, 2), general("3", 72, 3)});
    std::vector<RecordId> consumed = {3};
    EXPECT_EQ(generals().upgradeGeneralLevel(g(1), consumed), 0);
    EXPECT_EQ(g(1)->level, 3);  // 9 / 3
    EXPECT_EQ(g(1)->stage, 1);
    EXPECT_EQ(g(1)->experience, 25);
}

TEST_F(GeneralActionsTest, AConsumedGeneralLeavesThePlansAndBothPlanOnesAreSaved) {
    game::plan::PlanManager* plans = game::plan::PlanManager::getInstance();
    // General 2 is in both plans numbered 1, so both have to be saved again. General 4 is not
    // consumed and has to stay in the PvE one.
    plans->savePlanGeneral(1, {2, 4}, true);
    plans->savePlanGeneral(1, {2}, false);
    ASSERT_TRUE(plans->isGeneralInPlan(2));
    newRequests();
    std::vector<RecordId> consumed = {2};
    EXPECT_EQ(generals().upgradeGeneralLevel(g(1), consumed), 0);
    EXPECT_FALSE(plans->isGeneralInPlan(2));
    EXPECT_TRUE(plans->isGeneralInPlan(4));
    const auto saved = sent<proto::SendPlayerPlan>();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0]->planId, 1);
    EXPECT_EQ(saved[0]->isPve, 1);
    EXPECT_EQ(saved[1]->planId, 1);
    EXPECT_EQ(saved[1]->isPve, 0);
    for (const auto& plan : saved) EXPECT_EQ(plan->plan.find("\"2\""), std::string::npos);
}

TEST_F(GeneralActionsTest, NeedChecksWalkTheLevelsUpToTheCap) {
    // The answer is true while stored and offered points together fall short of the cap: general 5
    // lacks exactly 300, so 299 leave room and 300 do not. A null general needs nothing.
    EXPECT_TRUE(generals().ifNeedMoreExp(g(1), 0));
    EXPECT_FALSE(generals().ifNeedMoreExp(g(9), 0));
    EXPECT_FALSE(generals().ifNeedMoreExp(g(5), 300));  // exactly to the cap
    EXPECT_TRUE(generals().ifNeedMoreExp(g(5), 299));
    EXPECT_FALSE(generals().ifNeedMoreExp(nullptr, 0));
    int experience = 0;
    int cost = 7;
    EXPECT_EQ(generals().getGeneralCanUpToLevel(nullptr, experience, cost), 1);
    EXPECT_EQ(cost, 0);
}

TEST_F(GeneralActionsTest, HostileLevelsEndTheirWalksAndLevelUpsRefuseThem) {
    // Levels far outside the table. The sum stops at the maximum level, so INT32_MAX is worth the
    // same as level 9, and a level below 1 is worth the bare 40. Without these limits a walk over
    // the levels would take billions of steps.
    roster({general("30", 72, INT32_MIN + 1), general("31", 72, INT32_MAX), general("32", 72, 9),
            general("2", 72, 1)});
    EXPECT_EQ(generals().getGeneralEatenExp(31), generals().getGeneralEatenExp(32));
    EXPECT_EQ(generals().getGeneralEatenExp(30), 40);
    EXPECT_TRUE(generals().ifNeedMoreExp(g(30), 0));
    int experience = 0;
    int cost = 0;
    EXPECT_EQ(generals().getGeneralCanUpToLevel(g(30), experience, cost), 1);
    std::vector<RecordId> consumed = {2};
    EXPECT_EQ(generals().upgradeGeneralLevel(g(30), consumed), -1);
    EXPECT_NE(g(2), nullptr);
}

// ---- stage, skill, dismissal ----

TEST_F(GeneralActionsTest, StageAdvancesAnswerTheirFirstFailingCheck) {
    // The cases also fix the order of the checks. General 20 is a 72, which has no cost entries,
    // yet it answers -2 for stage 3 before a lookup can answer -1. General 22 at stage 1 needs two
    // generals and gets one. General 23 is offered two, but its level 2 is below the 3 which that
    // entry asks. A general listed twice, for itself or not held gives the same code as too short
    // a list.
    struct StageCase {
        const char* name;
        RecordId general;
        std::vector<RecordId> consumed;
        unsigned coin;  // the wallet before
        int code;
    } const cases[] = {
        {"at the highest stage, no cost looked up", 20, {2}, 1000, -2},
        {"no cost entry", 21, {2}, 1000, -1},
        {"money short", 1, {2}, 99, 1},
        {"too few listed", 22, {2}, 1000, 2},
        {"level too low", 23, {2, 4}, 1000, 3},
        {"not in the roster", 1, {99}, 1000, 2},
        {"itself listed", 1, {1}, 1000, 2},
        {"listed twice", 22, {2, 2}, 1000, 2},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(reset());
        roster({general("1", 71, 2), general("2", 72, 1), general("4", 72, 1),
                general("20", 72, 5, 0, 3), general("21", 72, 5), general("22", 71, 3, 0, 1),
                general("23", 71, 2, 0, 1)});
        player(10, 1000, static_cast<int>(c.coin));
        newRequests();
        std::vector<RecordId> consumed = c.consumed;
        EXPECT_EQ(generals().upgradeGeneralStage(g(c.general), consumed), c.code);
        EXPECT_EQ(game().getCoin(), c.coin);
        EXPECT_TRUE(newRequests().empty());
        EXPECT_EQ(generals().getGeneralDataList().size(), 7u);
    }
}

TEST_F(GeneralActionsTest, AStageAdvanceFromStageZeroPaysTheFirstEntryAndConsumesAllListed) {
    std::vector<RecordId> consumed = {2, 4};  // more than the one asked
    // From stage 0 the entry used is 2;100;1;1: 100 coins and one general, from level 1. Both
    // listed generals are consumed all the same, so a caller that passes too many loses them.
    EXPECT_EQ(generals().upgradeGeneralStage(g(1), consumed), 0);
    EXPECT_EQ(g(1)->stage, 1);
    EXPECT_EQ(game().getCoin(), 900u);
    EXPECT_EQ(g(2), nullptr);
    EXPECT_EQ(g(4), nullptr);
    EXPECT_EQ(g(1)->power, generals().getGeneralPower(g(1)));
    auto request = lastSent<proto::SendUpgradeGeneralStage>();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->generalId, "1");
    EXPECT_EQ(request->consumedIds, (std::vector<std::string>{"2", "4"}));
}

TEST_F(GeneralActionsTest, ASkillUpgradeFromLevelOnePaysTheFirstStageEntry) {
    std::vector<RecordId> consumed = {2};
    // No tools are held, so this path does not go by the skill's own tool cost. It takes the
    // general's first stage entry: 100 coins and one general.
    EXPECT_EQ(generals().upgradeGeneralSkill(g(1), consumed), 0);
    EXPECT_EQ(g(1)->skillLevel, 2);
    EXPECT_EQ(game().getCoin(), 900u);
    EXPECT_EQ(g(2), nullptr);
    EXPECT_EQ(book().upgradeSkillGeneralNum, 1);
    auto request = lastSent<proto::SendUpgradeGeneralSkillLevel>();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->generalId, "1");
    EXPECT_TRUE(sent<proto::SendUpgradeGeneralStage>().empty());

    // 72 has no skill; the form without a list does nothing.
    std::vector<RecordId> more = {4};
    EXPECT_EQ(generals().upgradeGeneralSkill(g(3), more), -1);
    EXPECT_EQ(generals().upgradeGeneralSkill(g(1)), 0);
    EXPECT_EQ(g(1)->skillLevel, 2);
}

TEST_F(GeneralActionsTest, TheSkillCostCheckReadsThePriceAndToolsOfTheSkillLevel) {
    roster({general("1", 71, 2)});
    g(1)->skillLevel = 2;
    GeneralManager::UpCostToolData cost;
    // The cost is filled in even when the check refuses. At skill level 2 the row 2;100;10;301;2;1
    // gives a price of 100 + 10 x 1 = 110 and 2 + 1 x 1 = 3 of tool 301.
    EXPECT_EQ(generals().ifGeneralSkillCanUp(g(1), cost), 2);  // no tools held
    EXPECT_EQ(cost.moneyType, 2);
    EXPECT_EQ(cost.price, 110);
    EXPECT_EQ(cost.toolId, 301);
    EXPECT_EQ(cost.toolsNeeded, 3);
    EXPECT_EQ(cost.toolsHeld, 0);
    game::bag::BagManager::getInstance()->addItem(301, 3);
    EXPECT_EQ(generals().ifGeneralSkillCanUp(g(1), cost), 0);
    player(10, 1000, 109);
    EXPECT_EQ(generals().ifGeneralSkillCanUp(g(1), cost), 1);
    // Level 3 is the skill's maximum. The wallet is still one coin short, so -2 also shows that
    // this check comes before the money.
    g(1)->skillLevel = 3;
    EXPECT_EQ(generals().ifGeneralSkillCanUp(g(1), cost), -2);
    EXPECT_TRUE(newRequests().empty());
}

TEST_F(GeneralActionsTest, ADismissalPaysSoldierExperienceAndLeavesThePlans) {
    game::plan::PlanManager* plans = game::plan::PlanManager::getInstance();
    plans->savePlanGeneral(1, {1}, true);
    EXPECT_TRUE(generals().split(1));
    EXPECT_EQ(game().getSoldierExperience(), 300u);  // 100 x (star 2 + 1)
    EXPECT_EQ(g(1), nullptr);
    // The saved plan still names general 1: a dismissal does not touch the plans, unlike the
    // consumption in a level-up.
    EXPECT_TRUE(plans->isGeneralInPlan(1));
    auto request = lastSent<proto::SendGeneralSplit>();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->generalId, 1);
    newRequests();
    EXPECT_FALSE(generals().split(1));
    EXPECT_TRUE(newRequests().empty());
}

TEST_F(GeneralActionsTest, StageCandidatesPassTheEnabledSwitchesOnly) {
    // Only the star switch is on: 71 has star 2, 72 star 1, 73 none.
    std::vector<RecordId> ids;
    // 2 is the star asked for, and of the four 71s held the one passed last, general 5, is left
    // out. The values between them filter nothing while their switches are off. The ids are sorted
    // because the list's own order is not under test.
    for (const GD* c : generals().getGeneralDataListUpStage(2, 99, 9, 0, 5)) ids.push_back(c->id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<RecordId>{1, 8, 9}));
}

}  // namespace
