// The tank upgrade screen (6) and its dialogs (7, 55) on the controls'
// screen fixture, the game client on the scripted game server.
//
// Tanks (country 1 at level 1):
//   3001 "tank_a", anti-tank, maximum level 10; each level costs 100 + 10
//        per level in coins and two of tool 30; its next tank is 3003; skill
//        pools 1 and 2. Its hit points rise 50, its attack 5 a level.
//   3002 "tank_b", artillery, unlockable for 500 industry.
//   3003 "tank_c", needs level 20 and 3001 at its maximum; 800 coins.
//   3004 "tank_d", a highlighted tank (kind 1) priced 50 cash, pool 1 only.
//   3005 "tank_e", 70 of a money type the wallet does not know; pool 3.
//   3006 "tank_e", a row without a maximum level.
//   3007 "tank_e", each level 10 coins and two of tool 999, which has no row.
//   3009 "tank_e": hit points 1234, attack 40, defence 20, aim 0.05, hit
//        0.1, pierce 0.2, jump 0.3; one component slot.
//   3001 also has four component slots (opened for 100 coins, 200 industry,
//   30 cash, then 5 of an unknown money), describes itself as "tank_a_des"
//   and gives cells 1 (attack 5, defence 0, range 2), 6 (aim 0.05) and 6
//   again (hit points 300); 3002 has two slots (100 and 200 coins).
// Skill pools: 1 (skills 6, 7, 8; 1000 coins), 2 (skill 6; 50 industry),
// 3 (skill 99, which has no row; 10 coins).
// Component 51 "comp_a", quality 3: aim, attack and property 16; removed for
// 25 cash. 52 "comp_b", quality 2, removed for 1500 coins; 53 "comp_c", the
// same part kind as 51. Tools 60, 61, 62 are components 51, 52, 53; tool 63
// a component without a row.
// Component slots open at player level 5; keeping a removed component needs
// VIP level keepVip (2; the player has none).
// The player: user 5001, level 10; coins, cash and industry by wallet().
#pragma once

#include <gtest/gtest.h>

#include "../controls/controls_fixture.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "army/army_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/tank/tank_manager.h"
#include "game_server/server_messages.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/controls/resource_looks.h"
#include "ui/typed_open.h"

namespace tank_upgrade_test {

namespace proto = net::protocol::game;
using test_support::TableRow;
using ui::WindowId;

inline std::vector<std::pair<std::string, std::string>> texts() {
    auto list = controls_test::controlTexts();
    list.insert(list.end(), {{"tank_a", "Badger"},
                             {"tank_b", "Otter"},
                             {"tank_c", "Lynx"},
                             {"tank_d", "Wolf"},
                             {"tank_e", "Hare"},
                             {"skill_b", "Smoke"},
                             {"skill_b_des", "Hides;the tank"},
                             {"skill_c", "Mines"},
                             {"skill_c_des", "Blocks"},
                             {"comp_a", "Scope"},
                             {"prop_atk", "Attack"},
                             {"prop_def", "Defence"},
                             {"prop_hp", "Hit points"},
                             {"Tool_Not_Enouth", "Too little material"},
                             {"TankJieSuo_IsMaxLevel", "At the top"},
                             {"User_Level_Limit", "Needs level _"},
                             {"TankJieSuo_CantUnlock", "Not yet"},
                             {"Industry_Not_Enouth", "Too little industry"},
                             {"Level", "levels"},
                             {"FunctionCreateing", "Coming soon"},
                             {"TankSkillUnlockOk", "Skill unlocked"},
                             {"TankLotterySkillTxt", "Draw a skill"},
                             {"tank_a_des", "Quick and light"},
                             {"comp_b", "Plate"},
                             {"comp_c", "Lens"},
                             {"FunctionUnable_1", "Opens at level _"},
                             {"IndustryName", " industry"},
                             {"UnlockTankCompNotice", "Open the slot for _?"},
                             {"ComponentUnlockOk", "Slot open"},
                             {"ComponentSetupOk", "Installed"},
                             {"ComponentUnsetOk", "Removed"},
                             {"ComponentSetupError1", "Slot locked"},
                             {"ComponentSetupError2", "No such component"},
                             {"ComponentSetupError3", "Same kind fitted"},
                             {"ComponentSetupError4", "Choose one first"},
                             {"UnsetTankCompNotice1", "Keep it for _?"},
                             {"UnsetTankCompNotice2", "Destroy it?"},
                             {"UnsetTankCompNeedVIPLevel", "Needs VIP _"}});
    return list;
}

inline controls_test::Tables tables() {
    controls_test::Tables t = controls_test::controlTables();
    auto tank = [](const char* id, const char* name, const char* type, const char* kind,
                   std::vector<std::pair<std::string, std::string>> more) {
        TableRow row = {
            {"id", id},     {"name", name}, {"country", "1"},
            {"type", type}, {"kind", kind}, {"icon", std::string("ui/icon/tank/") + id + ".png"},
            {"hp", "1000"}, {"atk", "40"},  {"def", "20"}};
        row.insert(row.end(), more.begin(), more.end());
        return row;
    };
    t["TankCfg"] = {
        tank("3001", "tank_a", "2", "2",
             {{"unlockNextLevel", "10"},
              {"column52", "2;100;10"},
              {"column53", "30_2"},
              {"nextTanks", "3003"},
              {"skillPool", "1;2"},
              {"unlockCost", "2;300"},
              {"upgradeCosts", "2;100|3;200|1;30|7;5"},
              {"column58", "tank_a_des"},
              {"planImage", "ui/plan/3001"},
              {"gridAffects", "1_0|5_1|0_4|2;6_8|0.05;6_2|300"}}),
        tank("3002", "tank_b", "3", "2",
             {{"unlockNextLevel", "10"}, {"unlockCost", "3;500"}, {"upgradeCosts", "2;100|2;200"}}),
        tank("3003", "tank_c", "1", "2",
             {{"unlockNextLevel", "10"},
              {"unlockCost", "2;800"},
              {"needLevel", "20"},
              {"needPrevious", "1"}}),
        tank("3004", "tank_d", "1", "1",
             {{"unlockNextLevel", "10"}, {"unlockCost", "1;50"}, {"skillPool", "1"}}),
        tank("3005", "tank_e", "1", "2",
             {{"unlockNextLevel", "10"}, {"unlockCost", "7;70"}, {"skillPool", "3"}}),
        tank("3006", "tank_e", "1", "2", {}),
        tank("3007", "tank_e", "1", "2",
             {{"unlockNextLevel", "10"}, {"column52", "2;10;0"}, {"column53", "999_2"}}),
        // Property values of its own for the property panel.
        {{"id", "3009"},
         {"name", "tank_e"},
         {"country", "1"},
         {"type", "1"},
         {"kind", "2"},
         {"unlockNextLevel", "10"},
         {"hp", "1234"},
         {"atk", "40"},
         {"def", "20"},
         {"aim", "0.05"},
         {"hit", "0.1"},
         {"pierce", "0.2"},
         {"jump", "0.3"},
         {"upgradeCosts", "2;100"}},
    };
    t["TankLevelsCfg"] = {
        {{"tankId", "3001"}, {"propType", "3"}, {"count", "1"}, {"increment0", "50"}},
        {{"tankId", "3001"}, {"propType", "1"}, {"count", "1"}, {"increment0", "5"}},
    };
    t["SkillPoolCfg"] = {{{"id", "1"}, {"skills", "6_1|7_1|8_1"}, {"cost", "2;1000"}},
                         {{"id", "2"}, {"skills", "6_1"}, {"cost", "3;50"}},
                         {{"id", "3"}, {"skills", "99_1"}, {"cost", "2;10"}}};
    t["TankComponentCfg"] = {{{"id", "51"},
                              {"name", "comp_a"},
                              {"icon", "ui/icon/component/51.png"},
                              {"grade", "3"},
                              {"column8", "1"},
                              {"cost2", "1;25"},
                              {"addProps", "8;0.1;0.05|0;10;5|16;30;1"}},
                             {{"id", "52"},
                              {"name", "comp_b"},
                              {"icon", "ui/icon/component/52.png"},
                              {"grade", "2"},
                              {"column8", "2"},
                              {"cost2", "2;1500"},
                              {"addProps", "1;8;1"}},
                             {{"id", "53"},
                              {"name", "comp_c"},
                              {"icon", "ui/icon/component/53.png"},
                              {"grade", "4"},
                              {"column8", "1"},
                              {"cost2", "2;10"},
                              {"addProps", "0;3;1"}}};
    auto component = [](const char* id, const char* value) {
        return TableRow{{"c0", id},         {"c1", "tool_name"},
                        {"c2", "1"},        {"c3", "7"},
                        {"c4", value},      {"c5", "3"},
                        {"c9", "tool_des"}, {"c10", "ui/icon/tool/component.png"}};
    };
    for (const auto& [id, value] : {std::pair{"60", "51"}, std::pair{"61", "52"},
                                    std::pair{"62", "53"}, std::pair{"63", "999"}})
        t["ToolCfg"].push_back(component(id, value));
    t["SkillCfg"].push_back({{"id", "7"},
                             {"name", "skill_b"},
                             {"describe", "skill_b_des"},
                             {"cost", "3"},
                             {"maxLevel", "10"}});
    t["SkillCfg"].push_back({{"id", "8"},
                             {"name", "skill_c"},
                             {"describe", "skill_c_des"},
                             {"cost", "3"},
                             {"maxLevel", "10"}});
    // Tutorial steps on window 6's buttons: the map page (3), the level page
    // (1), then the close (0); the upgrade (4) and the unlock (6). Nothing
    // reacts before the guide is started.
    auto step = [](const char* id, const char* next, const char* button) {
        return TableRow{{"c0", id},  {"c1", "0"},  {"c2", next},
                        {"c10", id}, {"c14", "6"}, {"c15", button}};
    };
    // The component road: install (6, 8), choose (58, 2), installed (58, 1),
    // show (6, 9), the component dialog closed (57, 0).
    auto stepOn = [](const char* id, const char* next, const char* window, const char* button) {
        return TableRow{{"c0", id},  {"c1", "0"},     {"c2", next},
                        {"c10", id}, {"c14", window}, {"c15", button}};
    };
    t["GuideCfg"] = {step("1", "2", "3"),           step("2", "3", "1"),
                     step("3", "4", "0"),           step("4", "6", "4"),
                     step("5", "6", "6"),           stepOn("11", "12", "6", "8"),
                     stepOn("12", "13", "58", "2"), stepOn("13", "14", "58", "1"),
                     stepOn("14", "15", "6", "9"),  stepOn("15", "16", "57", "0")};
    return t;
}

struct Wallet {
    int coin = 5000;
    int cash = 100;
    int industry = 1000;
    int level = 10;
};

class TankUpgradeFixture : public controls_test::ControlsFixture {
protected:
    TankUpgradeFixture() : ControlsFixture(texts()) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open(tables(),
                                     "MaxCoin=1000000\nMaxCash=1000000\n"
                                     "TankComponentUpgradeUnlock=5\n"
                                     "UnsetComponentNeedVip=" +
                                         std::to_string(keepVip) + "\n" + extraIni));
        ASSERT_NO_FATAL_FAILURE(connect());
        ASSERT_NO_FATAL_FAILURE(wallet({}));
        proto::OnLoadCountryData m;
        m.country->defaultCountry = 1;
        m.country->countryLevel1 = 1;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    void wallet(const Wallet& w) {
        proto::OnPlayerData m;
        m.player->id = std::to_string(test_support::kArmyUserId);
        m.player->level = w.level;
        m.player->coin = w.coin;
        m.player->cash = w.cash;
        m.player->industry = w.industry;
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    // The roster: (tank id, level) pairs, slots open and empty.
    void roster(const std::vector<std::pair<int, int>>& tanks) {
        proto::OnTankData m;
        for (const auto& [tankId, level] : tanks)
            m.tanks.push_back(
                test_support::tankRecord(std::to_string(tankId * 10), tankId, level, {}));
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    // Tank 3001 at `level` with component 51 at `componentLevel` in slot 0.
    void rosterWithComponent(int level, int componentLevel) {
        proto::OnTankData m;
        m.tanks.push_back(test_support::tankRecord("30010", 3001, level,
                                                   {{{7, 51, componentLevel}, {}, {}, {}}}));
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    // Tank tankId at `level` with these four slots (see SlotRecord).
    void rosterWithSlots(int tankId, int level,
                         const std::array<test_support::SlotRecord, 4>& slots) {
        proto::OnTankData m;
        m.tanks.push_back(
            test_support::tankRecord(std::to_string(tankId * 10), tankId, level, slots));
        ASSERT_TRUE(test_support::deliver(*server, m));
    }

    // A component of the bag: record id, tool id, whether it sits in a tank,
    // and its extra properties as (tank type, property, value).
    struct BagComponent {
        int id;
        int tool;
        bool equipped = false;
        std::vector<std::array<int, 3>> extras = {};
    };
    static void components(const std::vector<BagComponent>& list) {
        proto::BagData bag;
        for (const BagComponent& c : list) {
            auto record = net::protocol::makeRecord<proto::StuffCompData>();
            record->id = c.id;
            record->toolId = c.tool;
            record->level = 1;
            record->equipped = c.equipped ? 1 : 0;
            for (const auto& [tankType, property, value] : c.extras) {
                auto extra = net::protocol::makeRecord<proto::ComponentProData>();
                extra->tankType = tankType;
                extra->property = property;
                extra->value = value;
                record->props.push_back(extra);
            }
            bag.components.push_back(record);
        }
        game::bag::BagManager::getInstance()->update(bag);
    }

    // n of tool 30 (a consumable, bag type 10) in the bag.
    static void material(int n) {
        proto::BagData bag;
        auto stuff = net::protocol::makeRecord<proto::StuffData>();
        stuff->id = 30;
        stuff->num = n;
        bag.expend.push_back(stuff);
        game::bag::BagManager::getInstance()->update(bag);
    }

    engine::Widget* find(WindowId id, const std::string& path) { return s.find(id, path); }
    template <class T>
    T* widget(WindowId id, const std::string& path) {
        auto* found = dynamic_cast<T*>(find(id, path));
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    std::string textOf(WindowId id, const std::string& path) {
        engine::Widget* w = find(id, path);
        if (auto* t = dynamic_cast<engine::Text*>(w)) return t->getStringValue();
        if (auto* b = dynamic_cast<engine::BitmapText*>(w)) return b->getStringValue();
        ADD_FAILURE() << path << " is no label";
        return "";
    }
    bool shown(WindowId id, const std::string& path) {
        engine::Widget* w = find(id, path);
        return w && w->isVisible();
    }
    bool isOpen(WindowId id) { return s.windows->isOpen(id); }
    game::tank::TankManager& tanks() { return *game::tank::TankManager::getInstance(); }

    // The VIP level "UnsetComponentNeedVip" asks; a fixture may lower it
    // before SetUp.
    int keepVip = 2;
    // More ini lines for a fixture's own tests.
    std::string extraIni;
};

}  // namespace tank_upgrade_test
