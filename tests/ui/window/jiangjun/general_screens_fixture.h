// The general windows (list, information, growth, soldiers, decomposition)
// on their sample layouts over the controls' fixture: generals of known
// qualities, countries, level costs, stage bonuses, skills and needed tanks,
// recording windows for what the screens open around them (the toast, the
// lottery, the help and the growth windows a test keeps
// as stand-ins; the success banner is the real one), and helpers that give generals and read
// widgets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../../controls/controls_fixture.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "game/general/general_manager.h"
#include "net/protocol/messages.h"
#include "ui/controls/general_card.h"
#include "ui/typed_open.h"
#include "ui/window_manager.h"

namespace general_screens_test {

using controls_test::Tables;
using game::RecordId;
using game::general::GeneralManager;
using test_support::TableRow;
using ui::WindowId;
using ui::controls::GeneralCard;

using Lottery = test_support::RecordingWindow<WindowId::ChouJiang>;
using Help = test_support::RecordingWindow<WindowId::JieMianJieShao, const char*,
                                           engine::EngineObject*, engine::VoidHandler>;

// A general row: id, quality, country and the rest of its cells.
inline TableRow generalRow(const char* id, const char* quality, const char* country,
                           TableRow more = {}) {
    TableRow row{{"id", id},
                 {"name", std::string("general_") + id},
                 {"maxLevel", "30"},
                 {"quality", quality},
                 {"country", country},
                 {"hpGrowth", "1000;100;0"},
                 {"atkGrowth", "10.5;1;0"},
                 {"defGrowth", "8;0.5;0"},
                 {"levelCost", "2;0.5;100;10"},
                 {"soldierProp1", "0;0;0;0;1;5;0;0;0"},
                 {"soldierProp2", "0;0;0;1;1;8;0;0;0"},
                 {"soldierProp3", "0;0;0;2;0;20;0;0;0"},
                 {"upgradeCosts", "2;1000;2;5|1;50;3;10"},
                 {"baseExp", "50"},
                 {"cardImage", std::string("ui/GeneralCard/card_") + id + ".png"}};
    for (auto& cell : more) {
        bool replaced = false;
        for (auto& [name, value] : row)
            if (name == cell.first) {
                value = cell.second;
                replaced = true;
            }
        if (!replaced) row.push_back(cell);
    }
    return row;
}

// Skill 6 "skill_a" (up to level 2); generals 1 (quality 2, country 1,
// skill 6), 2 (quality 3, country 2, no skill, needs tank 2001), 3 (quality
// 1, country 3, skill 6), 4 (quality 4, country 4, needs tank 999 without a
// row), 5 (quality 2, country 1, no experience to a level) and 6 (quality
// 1, a name key that does not convert from the data's code page); tank 2001
// "tank_a". Each costs 100 + 10 per level above 1 to raise, coins at 0.5 a
// point, yields 50 when eaten at level 1, and its stage and skill steps cost
// (coins 1000, 2 cards, level 5) then (cash 50, 3 cards, level 10). Player
// level 2 caps generals at level 4, levels 1 and 10 at 30.
inline Tables generalTables() {
    Tables tables = controls_test::controlTables();
    tables["SkillCfg"] = {{{"id", "6"},
                           {"name", "skill_a"},
                           {"describe", "skill_a_des"},
                           {"cost", "3"},
                           {"maxLevel", "2"}}};
    tables["GeneralCfg"] = {
        generalRow("1", "2", "1", {{"skill", "6"}}),
        generalRow("2", "3", "2", {{"needTank", "2001"}}),
        generalRow("3", "1", "3", {{"skill", "6"}}),
        generalRow("4", "4", "4", {{"needTank", "999"}}),
        generalRow("5", "2", "1", {{"levelCost", "2;0.5;0;0"}}),
        // A name key that is no text of the code page: a cut character.
        generalRow("6", "1", "1", {{"name", "\xa1"}}),
    };
    tables["ExperienceCfg"] = {{{"level", "1"}, {"exp", "100"}, {"maxGeneralLevel", "30"}},
                               {{"level", "2"}, {"exp", "100"}, {"maxGeneralLevel", "4"}},
                               {{"level", "10"}, {"exp", "100"}, {"maxGeneralLevel", "30"}}};
    return tables;
}

inline std::vector<std::pair<std::string, std::string>> generalTexts() {
    auto list = controls_test::controlTexts();
    list.insert(list.end(), {{"general_1", "Anna"},
                             {"general_2", "Boris"},
                             {"general_3", "Clara"},
                             {"general_4", "Dmitri"},
                             {"general_5", "Emil"},
                             {"FunctionUnable", "Not open yet"},
                             {"skill_nil", "No skill"},
                             {"TankNeedUnlock2", "Needs _ to fight"},
                             {"TankNeedUnlock", "Needs _ first"},
                             {"General_Same", "Same general chosen"},
                             {"PlanGeneral_Limit", "No free slot"},
                             {"Pvp_lineup_describe", "They defend you"},
                             {"General_UpLevel_Max", "Highest level"},
                             {"General_SkillLevelMax", "Skill at its highest"},
                             {"GeneralLevelLimit", "Level cap reached"},
                             {"General_UpLevelOk", "Level up"},
                             {"General_UpStage_Full", "Enough chosen"},
                             {"General_UpStageOk", "Stage up"},
                             {"TankJieSuo_UpgradeOk", "Upgraded"},
                             {"General_UpStage_CardNotEnough", "Too few cards"},
                             {"General_NeedLevel", "Needs level _"},
                             {"General_UpStage_Max", "Highest stage"}});
    return list;
}

// A general of the player as the server sends it.
struct Owned {
    const char* id;
    int generalId;
    int level = 1;
    int stage = 0;
    int exp = 0;
    int skillLevel = 1;
};

class GeneralScreensFixture : public controls_test::ControlsFixture {
protected:
    GeneralScreensFixture() : ControlsFixture(generalTexts()) {}

    void SetUp() override {
        Lottery::reset();
        Help::reset();
        ui::WindowManager::registerWindow<Lottery>();
        ui::WindowManager::registerWindow<Help>();
        Help::onPostArgs = [this](const char* key, engine::EngineObject*, engine::VoidHandler) {
            helpKeys.push_back(key);
        };
        ASSERT_NO_FATAL_FAILURE(open(tables(), ini()));
    }

    virtual Tables tables() { return generalTables(); }

    virtual std::string ini() { return "GeneralMaxStage=3\nGeneralExpEatenRatio=1\n"; }

    // The roster, in place of the last one.
    void own(const std::vector<Owned>& generals) {
        net::protocol::game::OnGeneralData m;
        m.partial = 0;
        for (const Owned& g : generals) {
            auto record = test_support::generalRecord(g.id, g.generalId, g.level, g.stage, g.exp);
            record->skillLevel = g.skillLevel;
            m.generals.push_back(record);
        }
        GeneralManager::getInstance()->update(m.generals);
    }

    static GeneralManager& generals() { return *GeneralManager::getInstance(); }
    static RecordId idOf(const char* text) { return game::parseRecordId(text); }

    engine::Widget* find(WindowId id, const std::string& path) { return s.find(id, path); }
    std::string text(WindowId id, const std::string& path) {
        auto* label = dynamic_cast<engine::Text*>(find(id, path));
        EXPECT_NE(label, nullptr) << path;
        return label ? label->getStringValue() : std::string();
    }
    bool shown(WindowId id, const std::string& path) {
        engine::Widget* w = find(id, path);
        EXPECT_NE(w, nullptr) << path;
        return w && w->isVisible();
    }
    void tap(WindowId id, const std::string& path) {
        engine::Widget* w = find(id, path);
        ASSERT_NE(w, nullptr) << path;
        s.h.touch().tap(w);
    }

    // The success banners (window 64) opened since the last takeEvents, each
    // with the text the banner shows now.
    std::vector<std::string> banners() {
        std::vector<std::string> out;
        for (const std::string& event : test_support::windowEvents())
            if (event == "OPEN:64") out.push_back(text(WindowId::SucceedAlert, "text"));
        return out;
    }

    std::vector<std::string> helpKeys;
};

}  // namespace general_screens_test
