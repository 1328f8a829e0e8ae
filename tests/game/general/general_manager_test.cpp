// The generals: general and lottery messages posted on the game client, the
// records' lifetime across full lists, properties, power, bonuses and their
// texts, eligibility and the tutorial's generals.
#include "game/general/general_manager.h"

#include <string>
#include <vector>

#include "army/army_fixture.h"
#include "game/battles/general_sides.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/record_pool.h"
#include "utils/config/army_tables.h"
#include "utils/config/general_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::general::GeneralManager;
using test_support::TableRow;

// Fixture for the roster tests. The constructor loads three generals and one tank, the helpers
// build records and post them as client messages, and the tests read the manager back through its
// lookups. Kind 98 has no row, so the tests use it as the unknown general.
class GeneralTest : public test_support::ArmyFixture {
protected:
    // With the power ratios at 1, a general's power is the plain sum of hit points, attack and
    // defence and can be worked out by hand. At level 1 and stage 0, kind 71 has 100 + 20 + 10 =
    // 130, 72 has 50 and 73 has 1, which fixes the order of a sorted roster.
    GeneralTest() {
        // 71: attack 20 + 3 a level, stage additions 5, 7; stage bonuses of
        // attack 10, 20 and 40 (flat), a percent partner bonus for hit
        // points while 72 fights beside it. 72: needs tank 101. 73: weak.
        load({{"GeneralCfg",
               {{{"id", "71"},
                 {"hpGrowth", "100;10;5"},
                 {"atkGrowth", "20;2;1|5;7"},
                 {"defGrowth", "10;1;1"},
                 {"helps", "72;0;0;0;2;1;250;0|99;0;0;0;0;0;5;0|72;3;0;0;0;0;9;0"},
                 {"soldierProp1", "0;0;0;0;0;10;0;0"},
                 {"soldierProp2", "0;0;0;0;0;20;0;0"},
                 {"soldierProp3", "0;0;0;0;0;40;0;0"}},
                {{"id", "72"}, {"hpGrowth", "50;0;0"}, {"needTank", "101"}},
                {{"id", "73"}, {"hpGrowth", "1;0;0"}}}},
              {"TankCfg", {{{"id", "101"}, {"country", "1"}, {"type", "1"}}}}},
             "PowerHp=1\nPowerAtk=1\nPowerDef=1\nGeneralPowerRatios=1\nPowerTotalRatios=1\n"
             "GeneralNeedStar=1\n");
        logIn();
    }

    // The id is the record id as text and generalId is the kind; two records may share a kind.
    static boost::shared_ptr<proto::GeneralData> general(const std::string& id, int generalId,
                                                         int level = 1, int stage = 0) {
        return test_support::generalRecord(id, generalId, level, stage);
    }

    // A partial of 0 delivers a full list that replaces the roster, while the values 1 and 2 used
    // here add to it. A non-zero result makes the manager ignore the message.
    void postGenerals(std::vector<boost::shared_ptr<proto::GeneralData>> list, int partial,
                      int result = 0) {
        proto::OnGeneralData m;
        m.result = result;
        m.partial = partial;
        for (auto& g : list) m.generals.push_back(g);
        post(m);
    }

    // Keeps the manager's own order, so a comparison checks the sorting as well as the membership.
    std::vector<game::RecordId> rosterIds() const {
        std::vector<game::RecordId> ids;
        for (const auto* g : generals().getGeneralDataList()) ids.push_back(g->id);
        return ids;
    }

    GeneralManager& generals() const { return *GeneralManager::getInstance(); }
};

TEST_F(GeneralTest, AFullListSortsByPowerAndDropsGeneralsWithoutConfiguration) {
    // Powers are 1, 195 and 50 for records 3, 1 and 2, so they come back in the order 1, 2, 3.
    postGenerals({general("3", 73), general("1", 71, 4, 1), general("2", 72), general("9", 98)}, 0);
    EXPECT_EQ(rosterIds(), (std::vector<game::RecordId>{1, 2, 3}));
    const GeneralManager::GeneralData* first = generals().getGeneralData(1);
    // Stops the test here on null, because the pointer is dereferenced below.
    ASSERT_NE(first, nullptr);
    // hp 100 + 3 * 15, atk 20 + 3 * 3 + 5, def 10 + 3 * 2
    EXPECT_EQ(first->power, 145 + 34 + 16);
    EXPECT_EQ(generals().getGeneralPower(1), first->power);
    // A general delivered in a full list is not flagged as new, even on the first list.
    EXPECT_FALSE(first->isNew);
    // The fixture's settings turn the star requirement on and have no entry for a level
    // requirement, which therefore reads as off.
    EXPECT_TRUE(generals().needStar());
    EXPECT_FALSE(generals().needLevel());
    // A message with a non-zero result changes nothing.
    postGenerals({general("5", 73)}, 0, 1);
    EXPECT_EQ(rosterIds().size(), 3u);
}

TEST_F(GeneralTest, AGeneralArrivingAloneIsNewOnlyForAKindNotYetOwned) {
    postGenerals({general("1", 73)}, 0);
    // Newness goes by kind, not by record: record 2 is unseen, but kind 73 is already owned
    // through record 1, while kind 72 is not owned yet.
    postGenerals({general("2", 73), general("3", 72)}, 1);
    EXPECT_FALSE(generals().getGeneralData(2)->isNew);
    EXPECT_TRUE(generals().getGeneralData(3)->isNew);
    // A record id already held is appended again, not merged; the exchange
    // sort moves the stronger copy past the two equal generals.
    postGenerals({general("3", 72)}, 2);
    EXPECT_EQ(rosterIds(), (std::vector<game::RecordId>{3, 3, 1, 2}));
}

TEST_F(GeneralTest, AFullListKeepsRecordsByIdAndFreesVanishedOnesOnlyAfterTheBattle) {
    useWindows();
    postGenerals({general("1", 71), general("2", 72)}, 0);
    // Both pointers are held across the next full list. The first must go on naming the same
    // object, updated in place; the second must stay readable while the battle lasts.
    GeneralManager::GeneralData* kept = generals().getGeneralData(1);
    GeneralManager::GeneralData* vanishing = generals().getGeneralData(2);
    battle(true);
    postGenerals({general("1", 71, 9)}, 0);
    EXPECT_EQ(generals().getGeneralData(1), kept);
    EXPECT_EQ(kept->level, 9);
    EXPECT_EQ(generals().getGeneralData(2), nullptr);
    // The lookup no longer finds the record, yet reading it is still valid: it has been set aside
    // as retired, not freed.
    EXPECT_EQ(vanishing->generalId, 72);
    EXPECT_EQ(generals().retiredCount(), 1u);
    battle(false);
    // The end of the battle is followed by one frame of the game loop before the retired record is
    // expected to be gone.
    game().run_once(0.1f);
    EXPECT_EQ(generals().retiredCount(), 0u);
}

TEST_F(GeneralTest, LookupsFindByRecordIdOrKindAndTheNewFlagIsSetById) {
    postGenerals({general("1", 73), general("2", 71)}, 0);
    EXPECT_EQ(generals().getGeneralDataById(71)->id, 2u);
    EXPECT_EQ(generals().getGeneralDataById(98), nullptr);
    EXPECT_EQ(generals().getGeneralData(7), nullptr);
    generals().setCardNewState(1, true);
    // No record has id 7, so there is nothing to flag.
    generals().setCardNewState(7, true);
    EXPECT_TRUE(generals().getGeneralData(1)->isNew);
    // Power decides the order here: kind 71 with 130 comes before kind 73 with 1, although the
    // weaker one was just flagged as new.
    EXPECT_EQ(generals().getGeneralDataListWithSort().front()->generalId, 71);
    EXPECT_EQ(generals().getGeneralSkillCfg(71, 0), nullptr);  // no skill table here
    EXPECT_EQ(generals().getGeneralSkillReleaseIcon(98), "");
}

TEST_F(GeneralTest, TheLotteryRecordReplacesTheLotteryState) {
    proto::OnGeneralLotteryData m;
    m.lottery->extra1 = "ignored";
    // The points come from this field and not from extra1. The two free times arrive as text and
    // are read into numbers.
    m.lottery->freeExperience = 40;
    m.lottery->silverFreeTimes = 2;
    m.lottery->goldFreeTime = "1422057600";
    m.lottery->silverFreeTime = "1422000000";
    post(m);
    const GeneralManager::LotteryData* lottery = generals().getLotteryData();
    EXPECT_EQ(lottery->points, 40);
    EXPECT_EQ(lottery->silverFreeTimes, 2);
    EXPECT_EQ(lottery->goldFreeTime, 1422057600);
    EXPECT_EQ(lottery->silverFreeTime, 1422000000);
}

TEST_F(GeneralTest, OwnPropertiesGrowFromLevelTwoAndAddTheirStage) {
    GeneralManager& m = generals();
    // The first arguments are property, kind, level and stage; property 0 is attack and 2 is hit
    // points.
    EXPECT_FLOAT_EQ(m.getGeneralProperty(0, 71, 0, 0, nullptr), 20);  // no growth at level 0
    EXPECT_FLOAT_EQ(m.getGeneralProperty(0, 71, 1, 0, nullptr), 20);
    // Two levels above the first at 2 + 1 each give 6. Stage 2 adds its own entry, 7, and not the
    // sum 5 + 7.
    EXPECT_FLOAT_EQ(m.getGeneralProperty(0, 71, 3, 2, nullptr), 20 + 6 + 7);
    EXPECT_FLOAT_EQ(m.getGeneralProperty(0, 71, 1, 3, nullptr), 20);  // no entry for stage 3
    // One level of growth: 100 + 10 + 5.
    EXPECT_FLOAT_EQ(m.getGeneralProperty(2, 71, 2, 0, nullptr), 115);
    EXPECT_FLOAT_EQ(m.getGeneralProperty(5, 71, 2, 0, nullptr), 0);
    // An unknown kind yields 0, as does the property index without a value above.
    EXPECT_FLOAT_EQ(m.getGeneralProperty(0, 98, 2, 0, nullptr), 0);
    EXPECT_EQ(m.getGeneralPowerByCfgId(73, 1, 0, 1), 1);
    EXPECT_EQ(m.getGeneralPowerByCfgId(98, 1, 0, 1), 0);
}

TEST_F(GeneralTest, StageTwoAppliesTheFirstTwoStageBonusesOnly) {
    const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(101);
    GeneralManager::GeneralData g;
    g.generalId = 71;
    // Each stageBonus is added to the flat value of its own stage, so the first two give 11 and
    // 22. The third, 40 + 4, stays out at stage 2.
    g.stage = 2;
    g.stageBonus1 = 1;
    g.stageBonus2 = 2;
    g.stageBonus3 = 4;
    g.config = utils::ConfigManager::getInstance()->getGeneralCfg(71);
    const std::vector<float> base(30, 1000.0f);
    std::vector<float> extra(30, 0.0f);
    generals().addGeneralPropToTank(tank, base, extra, &g, {}, 0);
    EXPECT_FLOAT_EQ(extra[PROP_ATK], (10 + 1) + (20 + 2));
    // Partner bonuses: entry 0 is 250 hundredths of a percent of hit points;
    // entry 2 holds only on map type 3; index 7 is past the list.
    extra.assign(30, 0.0f);
    // Stage 0 switches the stage bonuses off although the stageBonus fields keep their values, so
    // what follows comes from the partner entries alone.
    g.stage = 0;
    // 250 hundredths of a percent of the base 1000 is 25. The indexes 7 and -1 must be skipped
    // without reading outside the list.
    generals().addGeneralPropToTank(tank, base, extra, &g, {0, 2, 7, -1}, 0);
    EXPECT_FLOAT_EQ(extra[PROP_HP], 25);
    EXPECT_FLOAT_EQ(extra[PROP_ATK], 0);
    // The last argument is the map type, now 3, so entry 2 applies. extra is not cleared in
    // between; its attack was still 0.
    generals().addGeneralPropToTank(tank, base, extra, &g, {2}, 3);
    EXPECT_FLOAT_EQ(extra[PROP_ATK], 9);
}

TEST_F(GeneralTest, ASidesGeneralsBringThePartnerBonusesOfPartnersOnThatSide) {
    const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(101);
    // Builds a general outside the roster, so its config has to be set by hand.
    auto make = [](int id) {
        auto* g = new GeneralManager::GeneralData();
        g->generalId = id;
        g->config = utils::ConfigManager::getInstance()->getGeneralCfg(id);
        return g;
    };
    std::vector<GeneralManager::GeneralData*> side = {make(71)};
    const std::vector<float> base(30, 1000.0f);
    std::vector<float> extra(30, 0.0f);
    game::battles::addSideGeneralsToTank(tank, base, extra, side, 0);
    EXPECT_FLOAT_EQ(extra[PROP_HP], 0);  // 72 is not on the side
    side.push_back(make(72));
    // extra still holds the result of the first call, which was 0 for hit points, so the 25 comes
    // from this call.
    game::battles::addSideGeneralsToTank(tank, base, extra, side, 0);
    EXPECT_FLOAT_EQ(extra[PROP_HP], 25);
    // The generals were made with new and belong to this list; the call takes the list over and
    // leaves it empty.
    GeneralManager::cleanGeneralDataList(side);
    EXPECT_TRUE(side.empty());
}

TEST_F(GeneralTest, BonusTextsDivideHitPointsAndBreakTheLineByTheirFilters) {
    language(
        "MapType_1\tM\nCountry_Name_2\tC\nTank_Type_1\tT\nTank_Type_0\t\nprop_hp\tHP\n"
        "prop_atk\tATK\n");
    GeneralManager& m = generals();
    // The arguments are map type, country, tank type, property, value, percent flag and line-break
    // flag. A flat hit point value is divided by 10 and loses its fraction: 125 becomes 12.
    EXPECT_EQ(m.getGeneralAddPropDescribe(0, 0, 1, 2, 125, false, true), "THP+12");
    // A percent value counts hundredths, so 250 reads 2.5%.
    EXPECT_EQ(m.getGeneralAddPropDescribe(0, 0, 1, 0, 250, true, true), "TATK+2.5%");
    EXPECT_EQ(m.getGeneralAddPropDescribe(0, 0, 1, 0, 12, false, true), "TATK+12");
    // With both a map type and a country the break comes before the property name; with just one
    // of them it comes after the name, and with neither there is none.
    EXPECT_EQ(m.getGeneralAddPropDescribe(1, 2, 1, 0, 5, false, true), "MCT\nATK+5");
    EXPECT_EQ(m.getGeneralAddPropDescribe(1, 0, 1, 0, 5, false, true), "MTATK\n+5");
    EXPECT_EQ(m.getGeneralAddPropDescribe(0, 2, 1, 0, 5, false, true), "CTATK\n+5");
    EXPECT_EQ(m.getGeneralAddPropDescribe(1, 2, 1, 0, 5, false, false), "MCTATK+5");
}

TEST_F(GeneralTest, AGeneralMayGoWhenItsRequiredTankIsOwned) {
    postGenerals({general("1", 72), general("2", 73)}, 0);
    // Kind 72 needs tank 101, which is not owned yet; kind 73 names no tank and may go at once.
    EXPECT_FALSE(generals().isGeneralCanGo(generals().getGeneralData(1)));
    EXPECT_TRUE(generals().isGeneralCanGo(generals().getGeneralData(2)));
    EXPECT_FALSE(generals().isGeneralCanGo(nullptr));
    proto::OnTankData tanks;
    auto t = net::protocol::makeRecord<proto::TankData>();
    t->id = "8";
    t->tankId = 101;
    tanks.tanks.push_back(t);
    // Owning the tank is enough; the general's record is not sent again.
    post(tanks);
    EXPECT_TRUE(generals().isGeneralCanGo(generals().getGeneralData(1)));
}

TEST_F(GeneralTest, TutorialGeneralsTakeTheSmallestFreeIdAndLeaveWithTheirRemoval) {
    postGenerals({general("1", 73), general("2", 73), general("4", 73)}, 0);
    // A kind without a row returns 0 and takes no id, so the next calls get 3, the gap between 2
    // and 4, and then 5.
    EXPECT_EQ(generals().onGuideAddGeneral(98), 0u);
    EXPECT_EQ(generals().onGuideAddGeneral(71), 3u);
    EXPECT_EQ(generals().onGuideAddGeneral(72), 5u);
    const GeneralManager::GeneralData* guide = generals().getGeneralData(3);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->userId, kUserId);
    EXPECT_EQ(guide->level, 1);
    EXPECT_EQ(guide->skillLevel, 1);
    // One call removes both tutorial generals and leaves the three posted ones.
    generals().onRemoveGuideGeneral();
    EXPECT_EQ(rosterIds().size(), 3u);
    EXPECT_EQ(generals().getGeneralData(3), nullptr);
    // A full list drops tutorial generals; removing them later finds nothing.
    generals().onGuideAddGeneral(71);
    postGenerals({general("1", 73)}, 0);
    generals().onRemoveGuideGeneral();
    EXPECT_EQ(rosterIds(), (std::vector<game::RecordId>{1}));
}

}  // namespace
