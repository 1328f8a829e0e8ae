// The player's tank actions over a connected game root: each action's answer
// for its first failing check, what it changes in roster, wallet and bag,
// and the one request the server decodes (or none).
#include <functional>
#include <string>
#include <vector>

#include "army/army_session.h"
#include "game/bag/bag_manager.h"
#include "game/mission/mission_manager.h"
#include "game/tank/tank_manager.h"
#include "utils/config/army_tables.h"

namespace {

namespace proto = net::protocol::game;
using game::bag::BagManager;
using game::tank::TankManager;
using test_support::TableRow;

// Gives the tanks the same basic values, so that they differ only in country and in the cells
// passed in more, such as unlock costs or upgrade prices.
TableRow tankRow(int id, int country, std::vector<std::pair<std::string, std::string>> more = {}) {
    TableRow row = {{"id", std::to_string(id)},
                    {"name", "tank"},
                    {"country", std::to_string(country)},
                    {"type", "1"},
                    {"range", "80"},
                    {"atk", "10"},
                    {"hp", "100"},
                    {"aim", "1"},
                    {"hit", "1"}};
    row.insert(row.end(), more.begin(), more.end());
    return row;
}

// The kind in column8 is what an install compares between slots: 201 and 202 share kind 1 and so
// exclude each other, while 203 is of kind 2.
TableRow componentRow(int id, int kind) {
    // Maximum level 3, upgrade price 50 coins + 5 a level, removal price 70
    // coins, and 100 hit points.
    return {{"id", std::to_string(id)},
            {"name", "comp"},
            {"column2", "3"},
            {"column4", "2;50;5"},
            {"cost2", "2;70"},
            {"addProps", "2;100;0"},
            {"column8", std::to_string(kind)}};
}

// c0 id, c3 bag type, c4 what it stands for, c5 star.
TableRow toolRow(int id, int bagType, int value) {
    // For bag type 7, c4 names the component's row: tool 401 leads to 201. Tool 404 points to 999,
    // which has no row, and so stands for something that is not a tank component. The star of 3 is
    // what the mission kind SET_COMPONENT_QUALITY_3 counts.
    return {{"c0", std::to_string(id)},
            {"c3", std::to_string(bagType)},
            {"c4", std::to_string(value)},
            {"c5", "3"}};
}

// A bag component: record id, tool, installed.
struct Comp {
    // The id of the single bag record, which a tank slot stores and an install request carries. It
    // differs from the tool id and from the component's configuration id: record 71 is tool 401,
    // and that is component 201.
    int id;
    int tool;
    bool installed = false;
};

// The fixture for the tank actions. The constructor loads the tables once per test, reset() sends
// the starting state as server messages, and helpers such as roster(), bag() and countries() then
// change a single part of it. The actions run on the real managers, so answers, wallet, bag and
// requests can be compared after one call.
class TankActionsTest : public test_support::ArmySession {
public:  // also for the setups of case tables
    // Tank 101: maximum level 5, upgrades for 100 coins + 10 a level and
    // material 301 (2 at level 1, 3 from level 2), slot prices 10, 20, 30
    // and 40 coins, role experience 10, 30, 60, 100, 150, skill pools 601
    // and 602 (602 has no row). 102 costs 5000 coins to unlock; 103 is of
    // the locked country 2; 105 needs player level 20; 106 costs 500; 107
    // has no slot prices; 108 upgrades like 101 for 0, then -2, of 301.
    TankActionsTest() {
        // Costs start from the price at level 1, so going from level 4 to 5 costs 100 + 3 x 10 =
        // 130 coins. Material lists have one entry per level and the last one goes on serving
        // higher levels, so level 4 takes 3 of 301. The same step brings the difference of the
        // experience entries, 150 - 100 = 50.
        const TableRow material = {{"column52", "2;100;10"},
                                   {"column53", "301_2|301_3"},
                                   {"unlockNextLevel", "5"},
                                   {"upgradeCosts", "2;10|2;20|2;30|2;40"},
                                   {"unlockExperience", "10;30;60;100;150"},
                                   {"skillPool", "601;602"}};
        // Prices start with the money type: 1 is cash, 2 is coins. An UnlockCountryCost entry adds
        // the player level it needs: 100 coins from level 5, then 200 from level 8.
        // UpgradeCountryCost has an entry for levels 1 and 2, so level 3 is the highest. The
        // mission targets of 99 lie far above what the tests add.
        start({{"TankCfg",
                {tankRow(101, 1, material), tankRow(102, 1, {{"unlockCost", "2;5000"}}),
                 tankRow(103, 2, {{"unlockCost", "2;10"}}),
                 tankRow(105, 1, {{"unlockCost", "2;10"}, {"needLevel", "20"}}),
                 tankRow(106, 1, {{"unlockCost", "2;500"}, {"unlockExperience", "40"}}),
                 tankRow(107, 1, {{"unlockNextLevel", "5"}}),
                 tankRow(108, 1,
                         {{"column52", "2;100;10"},
                          {"column53", "301_0|301_-2"},
                          {"unlockNextLevel", "5"}})}},
               {"TankComponentCfg",
                {componentRow(201, 1), componentRow(202, 1), componentRow(203, 2)}},
               {"ToolCfg",
                {toolRow(301, 10, 0), toolRow(401, 7, 201), toolRow(402, 7, 202),
                 toolRow(403, 7, 203), toolRow(404, 7, 999)}},
               {"SkillPoolCfg", {{{"id", "601"}, {"cost", "1;30"}}}},
               {"MissionCfg",
                {{{"c0", "1"}, {"c3", "1"}, {"c5", "UPGRADE_TANK_101"}, {"c6", "5"}},
                 {{"c0", "2"}, {"c3", "1"}, {"c5", "UNLOCK_COMPONENT"}, {"c6", "99"}},
                 {{"c0", "3"},
                  {"c3", "1"},
                  {"c5", "SET_COMPONENT;SET_COMPONENT_QUALITY_3"},
                  {"c6", "99;99"}},
                 {{"c0", "4"},
                  {"c3", "1"},
                  {"c5", "UNSET_COMPONENT;UNSET_COMPONENT_KEEP"},
                  {"c6", "99;99"}},
                 {{"c0", "5"},
                  {"c3", "1"},
                  {"c5", "UPGRADE_COUNTRY_1;UPGRADE_COUNTRY"},
                  {"c6", "99;99"}}}}},
              "PowerHp=1\nPowerAim=1\nPowerTotalRatios=1\nPowerRatioTank=1\nRatiosAim=1\n"
              "RatiosHit=1\nTankPowerLevel1=1\nTankPowerLevel2=1\nTankPowerLevel3=1\n"
              "TankPowerLevel4=1\nTankPowerLevel5=1\n"
              "UnlockCountryCost=2;100;5|2;200;8\nUpgradeCountryCost=2;50;0|2;80;0\n");
        // The missions can be accepted only once their table is loaded, and they must be accepted
        // here because the tests read the progress that the actions add to them.
        EXPECT_TRUE(utils::ConfigManager::getInstance()->loadMissionCfg());
        for (int id = 1; id <= 5; ++id)
            game::mission::MissionManager::getInstance()->acceptMission(id);
    }

    // The starting state: player level 10 with 1000 cash and coins; country
    // 1 at level 1, no key; tank 101 at level 4 with slots open, open,
    // locked, locked; 301 x 5 and components 71 (201), 72 (202), 73 (203),
    // 74 (not a tank component) and 75 (201, installed elsewhere) in the bag.
    void reset() {
        // Mission progress is not part of what is sent here, so it carries over from one case of a
        // table to the next; a test that checks it has to compare before and after.
        proto::OnPlayerData p;
        p.player->level = 10;
        p.player->cash = 1000;
        p.player->coin = 1000;
        receiveAll({frameOf(p), countryData({1, 0, 0, 0}, 0),
                    tankData({tank(101, 4, {0, 0, -1, -1})}),
                    bagData(5, {{71, 401}, {72, 402}, {73, 403}, {74, 404}, {75, 401, true}})});
    }

    // Slot values follow the game's own coding: -1 is locked, 0 is open and empty, and a positive
    // number is the bag record installed there. The list must have four entries. components gives
    // the matching configuration ids and may be shorter, with 0 for the rest. Each slot starts at
    // component level 1.
    static boost::shared_ptr<proto::TankData> tank(int tankId, int level, std::vector<int> slots,
                                                   std::vector<int> components = {}) {
        std::array<test_support::SlotRecord, 4> set;
        for (size_t i = 0; i < set.size(); ++i)
            set[i] = {slots[i], i < components.size() ? components[i] : 0, 1};
        return test_support::tankRecord(std::to_string(tankId * 10), tankId, level, set);
    }

    // Building the frame is separate from sending it, so reset() can pass several records to one
    // receiveAll() call.
    static Frame tankData(std::vector<boost::shared_ptr<proto::TankData>> list) {
        proto::OnTankData m;
        for (auto& t : list) m.tanks.push_back(t);
        return frameOf(m);
    }
    void roster(std::vector<boost::shared_ptr<proto::TankData>> list) {
        receiveAll({tankData(std::move(list))});
    }

    void countries(std::array<int, 4> levels, int keys) { receiveAll({countryData(levels, keys)}); }
    // levels[0] belongs to country 1, and so on up to country 4. A level of 0 means locked, and
    // keys is the number of country keys the player holds.
    static Frame countryData(std::array<int, 4> levels, int keys) {
        proto::OnLoadCountryData m;
        m.country->defaultCountry = 1;
        m.country->countryLevel1 = levels[0];
        m.country->countryLevel2 = levels[1];
        m.country->countryLevel3 = levels[2];
        m.country->countryLevel4 = levels[3];
        m.country->countryKeys = keys;
        return frameOf(m);
    }

    void bag(int material, std::vector<Comp> components) {
        receiveAll({bagData(material, std::move(components))});
    }
    // Describes the whole bag of a test: one stack of material 301 and the listed components. An
    // installed component has to appear here with its flag and also in a slot of the roster,
    // because the actions check both sides.
    static Frame bagData(int material, std::vector<Comp> components) {
        proto::OnLoadBagData m;
        auto stack = net::protocol::makeRecord<proto::StuffData>();
        stack->id = 301;
        stack->num = material;
        m.bag->expend.push_back(stack);
        for (const Comp& c : components) {
            auto r = net::protocol::makeRecord<proto::StuffCompData>();
            r->id = c.id;
            r->toolId = c.tool;
            // Level 2 differs from the level 1 that an install gives, so a test can see the level
            // start again.
            r->level = 2;
            r->equipped = c.installed ? 1 : 0;
            // Each component carries one extra: attack (code 0) + its record id.
            auto pro = net::protocol::makeRecord<proto::ComponentProData>();
            // Using the record id as the value shows which component an extra came from.
            pro->property = 0;
            pro->value = c.id;
            r->props.push_back(pro);
            m.bag->components.push_back(r);
        }
        return frameOf(m);
    }

    TankManager& tanks() { return *TankManager::getInstance(); }
    BagManager& bagManager() { return *BagManager::getInstance(); }
    TankManager::TankData& tank101() { return *tanks().getTankDataById(101); }
    // Bag type 10 is the c3 value of tool 301 in ToolCfg.
    int material() { return bagManager().getNum(10, 301); }
};

// One row of the action table: a setup on top of reset(), the call, and what must hold afterwards.
// The defaults describe an action that costs nothing and sends nothing, so a refused case needs
// only its answer code.
struct ActionCase {
    const char* name;
    std::function<void(TankActionsTest&)> setup;  // after reset
    std::function<int(TankManager&)> act;
    int code;
    unsigned coin = 1000;  // the wallet after the action
    unsigned cash = 1000;
    int request = 0;  // the one request's message id, 0 for none
};

// Runs the cases in a single session. The cases of an action follow the order of its checks, and
// the state for a later check satisfies the earlier ones, so the code shows which check answered.
// The same number can mean different things in different actions: 0 is money short for
// unlockTank(), but a component not available for setupComponent().
TEST_F(TankActionsTest, EachActionAnswersItsFirstFailingCheckAndSendsOnlyWhenItActs) {
    using T = TankActionsTest;
    auto none = [](T&) {};
    // The arguments are player level, cash and coins. The level stays at 10, so only the money can
    // make a case fail.
    auto poor = [](T& t) { t.player(10, 5, 5); };
    const ActionCase cases[] = {
        // unlockTank
        {"unlock: no configuration", none, [](TankManager& m) { return m.unlockTank(999); }, -1},
        {"unlock: country locked", none, [](TankManager& m) { return m.unlockTank(103); }, -1},
        {"unlock: player level", none, [](TankManager& m) { return m.unlockTank(105); }, -2},
        {"unlock: owned", none, [](TankManager& m) { return m.unlockTank(101); }, -1},
        {"unlock: money", none, [](TankManager& m) { return m.unlockTank(102); }, 0},
        {"unlock: sent", none, [](TankManager& m) { return m.unlockTank(106); }, 1, 500, 1000,
         proto::SendUnlockTank::kId},
        // upgradeTank
        {"upgrade: not owned", none, [](TankManager& m) { return m.upgradeTank(102); }, -2},
        {"upgrade: at maximum",
         [](T& t) {
             // Level 5 equals the tank's unlockNextLevel, so the maximum answers although coins
             // and material would suffice.
             t.roster({tank(101, 5, {0, 0, -1, -1})});
         },
         [](TankManager& m) { return m.upgradeTank(101); }, -1},
        {"upgrade: money", [](T& t) { t.player(10, 1000, 129); },
         [](TankManager& m) { return m.upgradeTank(101); }, 0, 129},
        {"upgrade: material", [](T& t) { t.bag(2, {}); },
         [](TankManager& m) { return m.upgradeTank(101); }, 1},
        {"upgrade: done", none, [](TankManager& m) { return m.upgradeTank(101); }, 2, 870, 1000,
         proto::SendUpgradeTank::kId},
        // unlockComponent
        {"slot: not owned", none, [](TankManager& m) { return m.unlockComponent(102); }, -2},
        {"slot: none locked",
         [](T& t) {
             // With all four slots open there is no locked slot left to pay for.
             t.roster({tank(101, 4, {0, 0, 0, 0})});
         },
         [](TankManager& m) { return m.unlockComponent(101); }, -2},
        {"slot: money", poor, [](TankManager& m) { return m.unlockComponent(101); }, 0, 5, 5},
        {"slot: no price",
         [](T& t) {
             // Tank 107 has a locked slot but no upgradeCosts, and a missing price gives the same
             // 0 as too little money, even with 1000 coins.
             t.roster({tank(107, 1, {0, -1, -1, -1})});
         },
         [](TankManager& m) { return m.unlockComponent(107); }, 0},
        {"slot: sent", none, [](TankManager& m) { return m.unlockComponent(101); }, 1, 970, 1000,
         proto::SendUnlockComponent::kId},
        // setupComponent
        {"install: not owned", none, [](TankManager& m) { return m.setupComponent(102, 0, 71); },
         -2},
        {"install: slot 4", none, [](TankManager& m) { return m.setupComponent(101, 4, 71); }, -2},
        {"install: slot -1", none, [](TankManager& m) { return m.setupComponent(101, -1, 71); },
         -2},
        {"install: locked", none, [](TankManager& m) { return m.setupComponent(101, 2, 71); }, -1},
        {"install: not in bag", none, [](TankManager& m) { return m.setupComponent(101, 0, 99); },
         0},
        {"install: in another tank", none,
         [](TankManager& m) { return m.setupComponent(101, 0, 75); }, 0},
        {"install: not a tank component", none,
         [](TankManager& m) { return m.setupComponent(101, 0, 74); }, -2},
        {"install: same kind earlier",
         [](T& t) {
             // Slot 0 holds record 71 of component 201, and record 72 is component 202. Both are
             // of kind 1, so slot 1 refuses 72 with answer 2.
             t.roster({tank(101, 4, {71, 0, -1, -1}, {201})});
             t.bag(5, {{71, 401, true}, {72, 402}});
         },
         [](TankManager& m) { return m.setupComponent(101, 1, 72); }, 2},
        {"install: sent", none, [](TankManager& m) { return m.setupComponent(101, 1, 71); }, 1,
         1000, 1000, proto::SendSetComponent::kId},
        // unsetComponent
        {"remove: not owned", none, [](TankManager& m) { return m.unsetComponent(102, 0, 1); }, -2},
        {"remove: slot 5", none, [](TankManager& m) { return m.unsetComponent(101, 5, 1); }, -2},
        {"remove: empty", none, [](TankManager& m) { return m.unsetComponent(101, 0, 1); }, -1},
        {"remove: not installed",
         [](T& t) {
             // The slot names 71, but the bag of reset() lists it as not installed. The two sides
             // disagree, so the removal is refused.
             t.roster({tank(101, 4, {71, 0, -1, -1}, {201})});
         },
         [](TankManager& m) { return m.unsetComponent(101, 0, 1); }, -1},
        {"remove: other mode",
         [](T& t) {
             // Mode 1 destroys and mode 2 keeps the component; 3 is neither. Slot and bag agree
             // here, so the mode is the only thing left to refuse.
             t.roster({tank(101, 4, {71, 0, -1, -1}, {201})});
             t.bag(5, {{71, 401, true}});
         },
         [](TankManager& m) { return m.unsetComponent(101, 0, 3); }, -2},
        {"remove: keep, money",
         [](T& t) {
             t.roster({tank(101, 4, {71, 0, -1, -1}, {201})});
             t.bag(5, {{71, 401, true}});
             // One coin less than the removal price of 70.
             t.player(10, 1000, 69);
         },
         [](TankManager& m) { return m.unsetComponent(101, 0, 2); }, 0, 69},
        {"remove: keep",
         [](T& t) {
             // Keeping the component costs 70 coins, which leaves 930.
             t.roster({tank(101, 4, {71, 0, -1, -1}, {201})});
             t.bag(5, {{71, 401, true}});
         },
         [](TankManager& m) { return m.unsetComponent(101, 0, 2); }, 1, 930, 1000,
         proto::SendUnsetComponent::kId},
        // upgradeComponent
        {"level: bad slot", none, [](TankManager& m) { return m.upgradeComponent(101, 4); }, -2},
        {"level: not installed", none, [](TankManager& m) { return m.upgradeComponent(101, 0); },
         -2},
        {"level: at maximum",
         [](T& t) {
             auto at3 = tank(101, 4, {71, 0, -1, -1}, {201});
             // tank() gives slots level 1, so the maximum of 3 has to be set on the record itself.
             at3->componentSlot0->level = 3;
             t.roster({at3});
             t.bag(5, {{71, 401, true}});
         },
         [](TankManager& m) { return m.upgradeComponent(101, 0); }, -1},
        {"level: money",
         [](T& t) {
             t.roster({tank(101, 4, {71, 0, -1, -1}, {201})});
             t.bag(5, {{71, 401, true}});
             // The step from level 1 costs 50 coins, so 49 is one short.
             t.player(10, 1000, 49);
         },
         [](TankManager& m) { return m.upgradeComponent(101, 0); }, 0, 49},
        {"level: sent",
         [](T& t) {
             // Level 1 is below the maximum of 3 and the step costs 50, which leaves 950 coins.
             t.roster({tank(101, 4, {71, 0, -1, -1}, {201})});
             t.bag(5, {{71, 401, true}});
         },
         [](TankManager& m) { return m.upgradeComponent(101, 0); }, 1, 950, 1000,
         proto::SendUpgradeComponentLevel::kId},
        // lotteryTankSkill (true is 1)
        {"skill draw: no configuration", none,
         [](TankManager& m) { return int(m.lotteryTankSkill(999, 0, false)); }, 0},
        {"skill draw: index -1", none,
         [](TankManager& m) { return int(m.lotteryTankSkill(101, -1, true)); }, 0},
        {"skill draw: index past the pools", none,
         [](TankManager& m) { return int(m.lotteryTankSkill(101, 2, true)); }, 0},
        {"skill draw: pool without row", none,
         [](TankManager& m) { return int(m.lotteryTankSkill(101, 1, true)); }, 0},
        {"skill draw: money", poor,
         [](TankManager& m) { return int(m.lotteryTankSkill(101, 0, false)); }, 0, 5, 5},
        {"skill draw: paid", none,
         [](TankManager& m) { return int(m.lotteryTankSkill(101, 0, false)); }, 1, 1000, 970,
         proto::SendLotteryTankSkill::kId},
        {"skill draw: free", poor,
         [](TankManager& m) { return int(m.lotteryTankSkill(101, 0, true)); }, 1, 5, 5,
         proto::SendLotteryTankSkill::kId},
        // changeTankSkill
        {"skill: not owned", none, [](TankManager& m) { return m.changeTankSkill(102, 5); }, -1},
        // unlockCountry
        {"country: 0", none, [](TankManager& m) { return m.unlockCountry(0, 0); }, -1},
        {"country: 5", none, [](TankManager& m) { return m.unlockCountry(5, 0); }, -1},
        {"country: unlocked", none, [](TankManager& m) { return m.unlockCountry(1, 0); }, -1},
        {"country: none unlocked yet",
         [](T& t) {
             // With no country unlocked the answer is -1, although the player has the level and
             // the coins for the first price.
             t.countries({0, 0, 0, 0}, 1);
         },
         [](TankManager& m) { return m.unlockCountry(2, 0); }, -1},
        {"country: player level", [](T& t) { t.player(4, 1000, 1000); },
         [](TankManager& m) { return m.unlockCountry(2, 0); }, -4},
        {"country: no key, money enough", none,
         [](TankManager& m) { return m.unlockCountry(2, 1); }, -3},
        {"country: money", poor, [](TankManager& m) { return m.unlockCountry(2, 0); }, -2, 5, 5},
        {"country: key",
         [](T& t) {
             // With a key and useKey set, the unlock costs no money: the wallet stays at 1000
             // coins.
             t.countries({1, 0, 0, 0}, 1);
         },
         [](TankManager& m) { return m.unlockCountry(2, 1); }, 1, 1000, 1000,
         proto::SendUnlockCountry::kId},
        {"country: money paid", none, [](TankManager& m) { return m.unlockCountry(3, 0); }, 1, 900,
         1000, proto::SendUnlockCountry::kId},
        // upgradeCountry
        {"country level: locked", none, [](TankManager& m) { return m.upgradeCountry(2); }, -1},
        {"country level: money", poor, [](TankManager& m) { return m.upgradeCountry(1); }, -2, 5,
         5},
        {"country level: highest",
         [](T& t) {
             // There is no price entry for leaving level 3, and that answers -2, the same as too
             // little money.
             t.countries({3, 0, 0, 0}, 0);
         },
         [](TankManager& m) { return m.upgradeCountry(1); }, -2},
        {"country level: sent", none, [](TankManager& m) { return m.upgradeCountry(1); }, 1, 950,
         1000, proto::SendUpgradeCountry::kId},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same state whatever the one before it bought or sent. A fatal
        // failure inside reset() ends the test here, since the remaining cases would run on a
        // wrong state.
        ASSERT_NO_FATAL_FAILURE(reset());
        c.setup(*this);
        // Called for its effect: it takes the requests sent so far, so that the call after the
        // action returns only those of the action.
        newRequests();
        EXPECT_EQ(c.act(tanks()), c.code);
        // The wallet is compared for refused actions too, which shows that a failing check comes
        // before any payment.
        EXPECT_EQ(game().getCoin(), c.coin);
        EXPECT_EQ(game().getCash(), c.cash);
        // Comparing the full list also catches a second request, or one sent by an action that was
        // refused.
        const std::vector<int32_t> expected =
            c.request != 0 ? std::vector<int32_t>{c.request} : std::vector<int32_t>{};
        EXPECT_EQ(newRequests(), expected);
    }
}

// What an action that acts reports besides its answer: the role experience
// and the missions of its kinds (the progress it adds to missions 2 to 5).
TEST_F(TankActionsTest, ActionsThatActReportToTheRoleAndTheirMissions) {
    using T = TankActionsTest;
    using Progress = std::vector<std::vector<int>>;  // missions 2, 3, 4, 5
    // Experience is set to 0 before each case, so experience is also the gain of the action.
    // progress is what the action adds, not the total, because the missions keep counting from
    // case to case.
    struct Case {
        const char* name;
        std::function<void(T&)> setup;
        std::function<int(TankManager&)> act;
        int code;
        int experience;  // the role experience after
        Progress progress;
    };
    auto none = [](T&) {};
    // A state that agrees on both sides: 71 sits in slot 0 of tank 101 and is marked installed in
    // the bag, as a removal requires.
    auto installed = [](T& t) {
        t.roster({tank(101, 4, {71, 0, -1, -1}, {201})});
        t.bag(5, {{71, 401, true}});
    };
    // The shape follows the MissionCfg rows: mission 2 has one counter, missions 3 to 5 have two
    // each.
    const Progress untouched = {{0}, {0, 0}, {0, 0}, {0, 0}};
    const Case cases[] = {
        {"unlock: the role gains the tank's experience", none,
         [](TankManager& m) { return m.unlockTank(106); }, 1, 40, untouched},
        {"slot opened",
         none,
         [](TankManager& m) { return m.unlockComponent(101); },
         1,
         0,
         {{1}, {0, 0}, {0, 0}, {0, 0}}},
        {"installed: the part's quality",
         none,
         [](TankManager& m) { return m.setupComponent(101, 1, 71); },
         1,
         0,
         {{0}, {1, 1}, {0, 0}, {0, 0}}},
        {"removed and destroyed",
         installed,
         [](TankManager& m) { return m.unsetComponent(101, 0, 1); },
         1,
         0,
         {{0}, {0, 0}, {1, 0}, {0, 0}}},
        {"removed and kept",
         installed,
         [](TankManager& m) { return m.unsetComponent(101, 0, 2); },
         1,
         0,
         {{0}, {0, 0}, {1, 1}, {0, 0}}},
        {"removal refused", installed, [](TankManager& m) { return m.unsetComponent(101, 0, 3); },
         -2, 0, untouched},
        {"country upgraded: its level and the highest",
         [](T& t) {
             // Country 1 rises to level 2 while country 3 stays the highest at 4.
             // UPGRADE_COUNTRY_1 therefore reports 2 and UPGRADE_COUNTRY reports 4; with equal
             // levels the two could not be told apart.
             t.countries({1, 0, 4, 0}, 0);
         },
         [](TankManager& m) { return m.upgradeCountry(1); },
         1,
         0,
         {{0}, {0, 0}, {0, 0}, {2, 4}}},
    };
    // Reads the counters of missions 2 to 5 as they stand. Mission 1 counts the level of tank 101
    // and is checked in the upgrade test.
    auto progress = [] {
        Progress all;
        for (int id = 2; id <= 5; ++id) {
            all.emplace_back();
            for (const auto& comp :
                 game::mission::MissionManager::getInstance()->getMission(id)->comps)
                all.back().push_back(comp.value);
        }
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(reset());
        // An earlier case may have earned experience, as unlocking tank 106 does with 40.
        game().setExperience(0);
        c.setup(*this);
        // Taken after the setup, so that only what the action itself adds remains in the
        // difference.
        const Progress before = progress();
        EXPECT_EQ(c.act(tanks()), c.code);
        EXPECT_EQ(game().getExperience(), c.experience);
        Progress added = progress();
        // Turns the totals into what this case added by subtracting the earlier reading, counter
        // by counter.
        for (size_t m = 0; m < added.size(); ++m)
            for (size_t k = 0; k < added[m].size(); ++k) added[m][k] -= before[m][k];
        EXPECT_EQ(added, c.progress);
    }
}

// An installed component brings its extras into the slot; each component
// level step costs its own price, up to the component's maximum.
TEST_F(TankActionsTest, InstallingCopiesTheExtrasAndEachLevelStepCostsItsOwnPrice) {
    reset();
    EXPECT_EQ(tanks().setupComponent(101, 1, 72), 1);
    // The reference stays in use while the loop below upgrades, so the new level is read from the
    // slot itself.
    const TankManager::ComponentSet& slot = tank101().slots[1];
    ASSERT_EQ(slot.extras.size(), 1u);
    EXPECT_EQ(slot.extras[0].propCode, 0);
    // The value is the record id that bagData() wrote, which proves the extras came from component
    // 72.
    EXPECT_FLOAT_EQ(slot.extras[0].value, 72);
    // The bag listed 72 at level 2, but an installed component starts at 1.
    EXPECT_EQ(slot.level, 1);
    // 50 + 5 a level: level 1 to 2 costs 50, 2 to 3 costs 55; 3 is the maximum.
    std::vector<unsigned> coins;
    std::vector<int> answers;
    // One step more than the component allows: the third call finds level 3, answers -1 and leaves
    // the coins at 895.
    for (int step = 0; step < 3; ++step) {
        answers.push_back(tanks().upgradeComponent(101, 1));
        coins.push_back(game().getCoin());
    }
    EXPECT_EQ(answers, (std::vector<int>{1, 1, -1}));
    EXPECT_EQ(coins, (std::vector<unsigned>{950, 895, 895}));
    EXPECT_EQ(slot.level, 3);
    // Slot and bag hold the level separately, and an upgrade has to raise both.
    EXPECT_EQ(bagManager().getBagCompItem(72)->level, 3);
    // The refused third step must not reach the server.
    EXPECT_EQ(sent<proto::SendUpgradeComponentLevel>().size(), 2u);
}

TEST_F(TankActionsTest,
       AnUpgradeBelowTheMaximumPaysBothCostsThenTheMaximumAnswersWithoutRecompute) {
    reset();
    // Answer 2 means the upgrade was done; 0 and 1 stand for too few coins and too little
    // material.
    EXPECT_EQ(tanks().upgradeTank(101), 2);
    EXPECT_EQ(tank101().level, 5);
    EXPECT_EQ(material(), 2);               // level 4 takes entry 2: 3 of 301
    EXPECT_EQ(game().getCoin(), 870u);      // 100 + 3 x 10
    EXPECT_EQ(game().getExperience(), 50);  // 150 - 100
    auto request = lastSent<proto::SendUpgradeTank>();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->tankId, 101);
    // The counter takes the level reached, 5, and not the number of upgrades, which is one.
    EXPECT_EQ(game::mission::MissionManager::getInstance()->getMission(1)->comps[0].value, 5);
    newRequests();

    // A marker value: any recompute would overwrite it. That it survives shows that the answer for
    // the maximum returns before the power is worked out again.
    tank101().power = 12345;
    EXPECT_EQ(tanks().upgradeTank(101), -1);
    EXPECT_EQ(tank101().power, 12345);
    EXPECT_TRUE(newRequests().empty());
}

TEST_F(TankActionsTest, AnUpgradeShortOfMaterialTakesNothingButRecomputesThePower) {
    reset();
    // Level 4 needs 3 of material 301, so 2 is one short while the coins would suffice.
    bag(2, {});
    // The marker must be gone afterwards: unlike the answer for the maximum, this one goes through
    // the recompute.
    tank101().power = 12345;
    EXPECT_EQ(tanks().upgradeTank(101), 1);
    EXPECT_EQ(material(), 2);
    // The material is checked before the coins are taken, so neither cost is paid when one of them
    // is short.
    EXPECT_EQ(game().getCoin(), 1000u);
    EXPECT_EQ(tank101().level, 4);
    EXPECT_NE(tank101().power, 12345);
}

// A material count of 0 or below asks for no material: the upgrade goes on
// and the bag keeps what it holds, whatever it holds.
TEST_F(TankActionsTest, AMaterialCountOfZeroOrBelowIsNeverShort) {
    // Holding 0 shows that a count of 0 or below passes even with an empty stack; holding 5 shows
    // that nothing is removed.
    for (int held : {5, 0}) {
        SCOPED_TRACE(held);
        reset();
        // Tank 108 starts at level 1, so the two upgrades use its two material entries in turn: 0
        // first, then -2.
        roster({tank(108, 1, {0, 0, -1, -1})});
        bag(held, {});
        newRequests();
        EXPECT_EQ(tanks().upgradeTank(108), 2);  // count 0
        EXPECT_EQ(tanks().upgradeTank(108), 2);  // count -2
        EXPECT_EQ(tanks().getTankDataById(108)->level, 3);
        // A count of -2 must not work backwards either and add two to the stack.
        EXPECT_EQ(material(), held);
        EXPECT_EQ(game().getCoin(), 790u);  // 100 + 110
        EXPECT_EQ(newRequests(),
                  (std::vector<int32_t>{proto::SendUpgradeTank::kId, proto::SendUpgradeTank::kId}));
    }
}

// A slot whose component has no row answers -2 and the power is recomputed,
// as for every answer past the ownership checks.
TEST_F(TankActionsTest, AComponentLevelWithoutTheComponentsRowRecomputesThePower) {
    reset();
    // Slot 0 holds record 71, but its configuration id 999 has no row. The bag marks 71 as
    // installed, so the check for an installed component passes and the missing row is what
    // answers.
    roster({tank(101, 4, {71, 0, -1, -1}, {999})});
    bag(5, {{71, 401, true}});
    // Confirms the state the test depends on: the slot is occupied while its configuration pointer
    // is null.
    ASSERT_EQ(tank101().slots[0].config, nullptr);
    tank101().power = 12345;
    newRequests();
    EXPECT_EQ(tanks().upgradeComponent(101, 0), -2);
    EXPECT_NE(tank101().power, 12345);
    // Nothing else changes on this answer: the level, the coins and the request list stay as they
    // were.
    EXPECT_EQ(tank101().slots[0].level, 1);
    EXPECT_EQ(game().getCoin(), 1000u);
    EXPECT_TRUE(newRequests().empty());
}

TEST_F(TankActionsTest, TheFirstLockedSlotOpensAtItsOwnPrice) {
    reset();
    // Both are output parameters, filled with the money type and the price of the slot that would
    // open next.
    int type = 0, amount = 0;
    tanks().getComponentUnlockCost(101, type, amount);
    EXPECT_EQ(type, 2);
    // The slot index picks the price entry: slots 0 and 1 are open, so slot 2 is next and costs
    // 30, not the 10 of the first entry.
    EXPECT_EQ(amount, 30);  // entry 2
    EXPECT_EQ(tanks().unlockComponent(101), 1);
    // The opened slot goes from -1 to 0, open and empty. One call opens one slot, so slot 3 stays
    // locked.
    EXPECT_EQ(tank101().slots[2].id, 0);
    EXPECT_EQ(tank101().slots[3].id, -1);
    auto request = lastSent<proto::SendUnlockComponent>();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->tankId, 101);
}

TEST_F(TankActionsTest, OnlyEarlierSlotsAreComparedForThePartKind) {
    reset();
    // Slot 3 is filled from the start with a component of kind 2, which leaves the slots before it
    // free for the comparison.
    roster({tank(101, 4, {0, 0, 0, 73}, {0, 0, 0, 203})});
    bag(5, {{71, 401}, {72, 402}, {73, 403, true}, {76, 403}});
    EXPECT_EQ(tanks().setupComponent(101, 2, 76), 1);  // kind 2 sits in slot 3, later
    EXPECT_EQ(tanks().setupComponent(101, 1, 71), 1);
    // Record 72 would replace the component in slot 3, but slot 1 now holds the same kind, and
    // earlier slots are compared before anything is replaced.
    EXPECT_EQ(tanks().setupComponent(101, 3, 72), 2);  // kind 1 sits in slot 1
    // The refused install sent nothing, so the last request is still the one for slot 1.
    auto request = lastSent<proto::SendSetComponent>();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->tankId, 101);
    EXPECT_EQ(request->slot, 1);
    EXPECT_EQ(request->componentId, 71);
}

TEST_F(TankActionsTest, InstallingIntoAnOccupiedSlotReturnsTheOldComponentToTheBag) {
    reset();
    // Slot 0 is occupied by record 72 of component 202. It has the same kind as the new one, which
    // is no obstacle because the slot itself is not compared.
    roster({tank(101, 4, {72, 0, -1, -1}, {202})});
    bag(5, {{71, 401}, {72, 402, true}});
    // Read after the setup, so the comparison at the end covers the replacement alone.
    const int before = tank101().power;
    EXPECT_EQ(tanks().setupComponent(101, 0, 71), 1);
    const TankManager::ComponentSet& slot = tank101().slots[0];
    EXPECT_EQ(slot.id, 71);
    EXPECT_EQ(slot.config->id, 201);
    EXPECT_EQ(slot.level, 1);  // the level starts again at 1
    EXPECT_TRUE(bagManager().getBagCompItem(71)->installed);
    // The bag record is set back together with the slot; it was sent with level 2.
    EXPECT_EQ(bagManager().getBagCompItem(71)->level, 1);
    // The replaced component stays in the bag as a free item, at no charge, unlike a removal that
    // keeps it.
    EXPECT_FALSE(bagManager().getBagCompItem(72)->installed);
    EXPECT_EQ(tank101().power, before);  // both give 100 hit points
}

TEST_F(TankActionsTest, RemovingDestroysOrKeepsTheComponent) {
    reset();
    roster({tank(101, 4, {71, 72, -1, -1}, {201, 202})});
    bag(5, {{71, 401, true}, {72, 402, true}});
    // Mode 1 destroys the component: its bag record disappears and no coins are taken.
    EXPECT_EQ(tanks().unsetComponent(101, 0, 1), 1);
    EXPECT_EQ(bagManager().getBagCompItem(71), nullptr);
    // The slot returns to 0, which means open and empty, and not to the -1 of a locked slot. Its
    // configuration pointer is cleared along with it.
    EXPECT_EQ(tank101().slots[0].id, 0);
    EXPECT_EQ(tank101().slots[0].config, nullptr);
    EXPECT_EQ(game().getCoin(), 1000u);

    // Mode 2 keeps the component: the record stays in the bag, free again, for the removal price
    // of 70 coins.
    EXPECT_EQ(tanks().unsetComponent(101, 1, 2), 1);
    ASSERT_NE(bagManager().getBagCompItem(72), nullptr);
    EXPECT_FALSE(bagManager().getBagCompItem(72)->installed);
    EXPECT_EQ(tank101().slots[1].id, 0);
    EXPECT_EQ(game().getCoin(), 930u);  // TankComponentCfg column 10
    // The requests come in sending order, so the first belongs to the destroyed component and the
    // second to the kept one.
    const auto requests = sent<proto::SendUnsetComponent>();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]->slot, 0);
    EXPECT_EQ(requests[0]->mode, 1);
    EXPECT_EQ(requests[1]->slot, 1);
    EXPECT_EQ(requests[1]->mode, 2);
}

TEST_F(TankActionsTest, AFreeSkillDrawSendsTheFreeFlagWithoutPaying) {
    reset();
    // A paid draw from this pool takes 30 cash, so an unchanged 1000 below shows that the free
    // flag skipped the payment.
    EXPECT_TRUE(tanks().lotteryTankSkill(101, 0, true));
    auto request = lastSent<proto::SendLotteryTankSkill>();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->tankId, 101);
    EXPECT_EQ(request->poolIndex, 0);
    // The request carries the free flag in its unlock field.
    EXPECT_EQ(request->unlock, 1);
    EXPECT_EQ(game().getCash(), 1000u);
}

TEST_F(TankActionsTest, CountriesUnlockWithAKeyOrMoneyAndUpgradeALevel) {
    reset();
    // Country 1 must already be unlocked, since no further country opens without one; the single
    // key pays for country 2.
    countries({1, 0, 0, 0}, 1);
    EXPECT_EQ(tanks().unlockCountry(2, 1), 1);
    EXPECT_EQ(tanks().getCountryLevel(2), 1);
    // The key is used up, so the next unlock has to be paid with money.
    EXPECT_EQ(tanks().getCountryKeyNum(), 0);
    // The second unlock is priced by the second entry.
    EXPECT_EQ(tanks().unlockCountry(3, 0), 1);
    // The unlock by key counts as the first one: with two countries open, the second entry applies
    // and takes 200 of the 1000 coins.
    EXPECT_EQ(game().getCoin(), 800u);
    // A freshly unlocked country starts at level 1, so its first upgrade leads to level 2.
    EXPECT_EQ(tanks().upgradeCountry(2), 1);
    EXPECT_EQ(tanks().getCountryLevel(2), 2);
    const auto unlocks = sent<proto::SendUnlockCountry>();
    ASSERT_EQ(unlocks.size(), 2u);
    EXPECT_EQ(unlocks[0]->country, 2);
    // The request tells the server how the unlock was paid: 1 for the key, 0 for money.
    EXPECT_EQ(unlocks[0]->useKey, 1);
    EXPECT_EQ(unlocks[1]->useKey, 0);
    auto upgrade = lastSent<proto::SendUpgradeCountry>();
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->country, 2);
}

TEST_F(TankActionsTest, ChangingTheSkillKeepsThePower) {
    reset();
    // Again a marker that a recompute would overwrite; here the action succeeds and the power
    // still has to stay.
    tank101().power = 12345;
    EXPECT_GT(tanks().changeTankSkill(101, 5), 0);
    EXPECT_EQ(tank101().power, 12345);
    auto request = lastSent<proto::SendChangeTankSkill>();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->skillId, 5);
}

}  // namespace
