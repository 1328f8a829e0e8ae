// The formation and battle-buff panels of the battle preparation (14) and
// their choice windows (83 and 85) on the tank panels' fixture: formations
// with bonuses and slots, battle buffs of each money type and of a level above
// the player's, the formation upgrade costs and the texts they quote.
#pragma once

#include "tank_panels_fixture.h"

#include <string>
#include <utility>

#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/money_type.h"
#include "ui/window/prewar/buff_set.h"
#include "ui/window/prewar/lineup_set.h"

namespace lineup_buff {

using namespace tank_panels;

// 92: type 1 on cells 0 and 1, type 2 on 5; attack 10 + 2 every 5 levels,
// hit points 4 % + 0.5 every 2 levels.
constexpr int kPair = 92;
// 93: three bonuses (defence 7 + 3 with interval 0, speed 4 % + 1.5 every 2
// levels, attack 1 + 1 every level); type 3 on cells 2 and 3, type 1 on 2.
constexpr int kThree = 93;
// A formation id the table lacks.
constexpr int kLineupWithoutRow = 97;
// Buffs: 11 for 100 coins, 12 from level 30 for 10 cash, 13 for 40 cash,
// 14 for 7 industry; 19 has no row.
constexpr int kCoinBuff = 11;
constexpr int kHighBuff = 12;
constexpr int kCashBuff = 13;
constexpr int kIndustryBuff = 14;
constexpr int kBuffWithoutRow = 19;
constexpr int kUnlockLevel = 10;
constexpr int kPlayerLevel = 20;
// "LineupCost": levels 1 and 2 can be raised, 3 is the last.
constexpr int kFirstCost = 100;
constexpr int kSecondCost = 200;
constexpr int kLastLevel = 3;

inline std::string formations() {
    return "id\ttext1\ttext2\ttext3\tvalue4\tvalue5\tbonuses\tcells\n-\t-\t-\t-\t-\t-\t-\t-\n" +
           std::to_string(kLineup) + "\tlineup_91\t\tlineup/91.png\t1\t2\t\t1_0;1_1;2_5;3_10\n" +
           std::to_string(kPair) +
           "\tui/icon/lineup/name_92.png\tlineup_des_92\tui/icon/lineup/92.png\t1\t2\t"
           "0_10_2_0_5;2_4_0.5_1_2\t1_0;1_1;2_5\n" +
           std::to_string(kThree) +
           "\tui/icon/lineup/name_93.png\tlineup_des_93\tui/icon/lineup/93.png\t1\t2\t"
           "1_7_3_0_0;3_4_1.5_1_2;0_1_1_0\t3_2;3_3;1_2\n";
}

inline std::string buffs() {
    auto row = [](int id, int level, int money, int price, const char* props) {
        return std::to_string(id) + "\t" + std::to_string(level) + "\t" + std::to_string(money) +
               "\t" + std::to_string(price) + "\t-\t" + props + "\n";
    };
    return "id\tneedLevel\tmoneyType\tprice\ttext4\tprops\n-\t-\t-\t-\t-\t-\n" +
           row(kCoinBuff, 1, 2, 100, "0_5_0;1_2.5_1") + row(kHighBuff, 30, 1, 10, "0_9_0") +
           row(kCashBuff, 1, 1, 40, "2_3_0") + row(kIndustryBuff, 1, 3, 7, "");
}

inline test_support::ScreenOptions options() {
    test_support::ScreenOptions o = tank_panels::options();
    for (auto& [name, text] : o.data)
        if (name == "config/LineupCfg.txt") text = formations();
    o.data.emplace_back("config/BattleBuffCfg.txt", buffs());
    for (const char* key :
         {"NONE", "prop_atk", "prop_def", "prop_hp", "prop_speed", "lineup_des_0", "lineup_des_92",
          "lineup_des_93", "UPGRADE_SUCCEED", "MaxLevel", "Reputation_Not_Enouth", "UPGRADE_FAILD",
          "BattleBuffAlready", "BattleBuffSure", "Source_Not_Enouth", "BattleBuffSame"})
        o.texts.emplace_back(key, std::string("text of ") + key);
    const std::string from = "LineupUnlock=0\n";
    o.ini.replace(o.ini.find(from), from.size(),
                  "LineupUnlock=" + std::to_string(kUnlockLevel) + "\nBattleBuffCfg=" +
                      "config/BattleBuffCfg.txt\nLineupCost=" + std::to_string(kFirstCost) + ";" +
                      std::to_string(kSecondCost) + "\n");
    return o;
}

class LineupBuffTest : public TankPanelsTest {
protected:
    LineupBuffTest() : TankPanelsTest(lineup_buff::options()) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TankPanelsTest::SetUp());
        ASSERT_TRUE(utils::ConfigManager::getInstance()->loadBattleBuffCfg());
        ASSERT_NO_FATAL_FAILURE(logIn());
        game::Game::getInstance()->setLevel(kPlayerLevel);
    }

    static std::string text(const std::string& key) { return "text of " + key; }
    static std::string label(engine::Widget* parent, const std::string& path) {
        auto* w = parent ? parent->getChildByName(path) : nullptr;
        if (auto* b = dynamic_cast<engine::BitmapText*>(w)) return b->getStringValue();
        if (auto* t = dynamic_cast<engine::Text*>(w)) return t->getStringValue();
        if (auto* a = dynamic_cast<engine::AtlasText*>(w)) return a->getStringValue();
        return "<no label " + path + ">";
    }
    static engine::Widget* child(engine::Widget* parent, const std::string& name) {
        return parent ? dynamic_cast<engine::Widget*>(parent->getChildByName(name)) : nullptr;
    }
    static std::string picture(engine::Widget* w) {
        auto* image = dynamic_cast<engine::ImageView*>(w);
        return image ? image->getTextureName() : "<no image>";
    }
    // (name, value or "-" when hidden) of the three property lines.
    static std::vector<std::pair<std::string, std::string>> propLines(engine::Widget* panel) {
        std::vector<std::pair<std::string, std::string>> out;
        for (int i = 0; i < 3; ++i) {
            engine::Widget* line = child(panel, "img_prop_" + std::to_string(i));
            engine::Widget* base = child(line, "font_base");
            out.emplace_back(label(line, "font_name"),
                             base && base->isVisible() ? label(line, "font_base") : "-");
        }
        return out;
    }
    static void setPlan(int lineup, int buff, bool isPve = true) {
        game::plan::Plan* p = plans()->getPlan(1, isPve);
        if (!p) {
            plans()->savePlanTank(1, {}, isPve);
            p = plans()->getPlan(1, isPve);
        }
        p->lineupId = lineup;
        p->buffId = buff;
    }
    ui::window::prewar::LineupSet* lineupSet() { return grid()->getLineupSet(); }
    ui::window::prewar::BuffSet* buffSet() { return grid()->getBuffSet(); }
};

using Lines = std::vector<std::pair<std::string, std::string>>;

}  // namespace lineup_buff
