// Commanders on the unit fixture's battle: general, skill, bullet and buff
// rows for the kinds the tests cast, the player's generals in the general
// roster and a plan that lists them, the stage's enemy generals, and a
// campaign battle started with that plan. Units are placed by the tests.
#pragma once

#include <string>
#include <vector>

#include "battlefield/battle_general.h"
#include "engine/draw/sprite.h"
#include "game/general/general_manager.h"
#include "game/plan/plan.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "screens/screen_fixture.h"
#include "tank/unit_fixture.h"
#include "ui/typed_open.h"
#include "ui/window/notification.h"
#include "ui/window/window_registry.h"
#include "ui/window/xin_shou_yin_dao.h"
#include "ui/window/zhan_dou.h"
#include "utils/config/general_tables.h"

namespace test_support {

inline constexpr int kCommanderStage = 301;

class CommanderFixture : public UnitFixture {
protected:
    CommanderFixture() {
        battle.ini +=
            "GeneralCfg=config/GeneralCfg.txt\nBulletCfg=config/BulletCfg.txt\n"
            "BuffCfg=config/BuffCfg.txt\nMeraleTick=5\nGeneralSkillTargetWaitTime=3\n";
        for (const char* picture : {"ui/common/point.png", "battle/plane_01.png",
                                    "battle/plane_02.png", "battle/shell.png"})
            battle.art.emplace_back(picture, pngBytes(32, 16));
    }

    // A general row with its skill; the player's generals get record ids
    // from 1000 on in the order given.
    void general(int id, int skill) {
        generals.push_back({{"id", std::to_string(id)}, {"skill", std::to_string(skill)}});
    }
    void skill(TableRow row) { skills.push_back(std::move(row)); }

    // Starts the campaign battle: own generals (config ids), the stage's
    // enemy generals as "id;level;stage;skillLevel|...".
    void start(const std::vector<int>& own, const std::string& enemies = "", int skillLevel = 1) {
        battle.addGame(kCommanderStage, kFixtureMap, 1, 0, {{25, enemies}, {28, "1"}, {34, "1"}});
        battle.data.emplace_back("config/TankCfg.txt", tableText("TankCfg", tanks));
        battle.data.emplace_back("config/SkillCfg.txt", tableText("SkillCfg", skills));
        battle.data.emplace_back("config/SoundCfg.txt", tableText("SoundCfg", sounds));
        battle.data.emplace_back("config/GeneralCfg.txt", tableText("GeneralCfg", generals));
        battle.data.emplace_back("config/BulletCfg.txt", tableText("BulletCfg", bullets));
        battle.data.emplace_back("config/BuffCfg.txt", tableText("BuffCfg", buffs));
        using C = utils::ConfigManager;
        battle.earlyLoaders = {&C::loadSoundCfg, &C::loadBulletCfg, &C::loadBuffCfg,
                               &C::loadSkillCfg, &C::loadTankCfg,   &C::loadGeneralCfg};
        ASSERT_NO_FATAL_FAILURE(battle.open());
        assert::SoundEngine::getInstance()->enable(1, true);
        game::tank::TankManager::getInstance();

        game::general::GeneralManager* roster = game::general::GeneralManager::getInstance();
        for (size_t k = 0; k < own.size(); ++k) {
            auto g = net::protocol::makeRecord<net::protocol::game::GeneralData>();
            g->id = std::to_string(1000 + k);
            g->generalId = own[k];
            g->level = 1;
            g->skillLevel = skillLevel;
            roster->update(*g, false);
            plan.generals.push_back(1000 + k);
        }
        battle.map->runWithMap(1, kCommanderStage, &plan);
        ASSERT_NE(battle.map->getTankLayer(), nullptr);
        commanders = battlefield::BattleGeneral::existingInstance();
        ASSERT_NE(commanders, nullptr);
    }

    // The tutorial in battle: steps 7 (the tutorial battle, its own general
    // `ownGeneral`) then 8 elsewhere, 40 (the HUD's guided card step on card
    // 1) then 41; the demonstration's rows; the tutorial battle's stage
    // `stage` with one unit a side and `enemies`. loadTutorial reads the
    // two tables once the battle has opened.
    void tutorial(int stage, int ownGeneral, const std::vector<TableRow>& show,
                  const std::string& enemies) {
        battle.ini += "GuideCfg=config/GuideCfg.txt\nGuideFirstCfg=config/GuideFirstCfg.txt\n";
        battle.data.emplace_back(
            "config/GuideCfg.txt",
            tableText("GuideCfg",
                      {{{"c0", "7"}, {"c1", "4"}, {"c2", "8"}, {"c3", std::to_string(ownGeneral)}},
                       {{"c0", "8"}, {"c1", "0"}, {"c14", "13"}},
                       {{"c0", "40"}, {"c1", "1"}, {"c2", "41"}, {"c3", "1"}, {"c14", "16"}},
                       {{"c0", "41"}, {"c1", "0"}, {"c14", "13"}}}));
        battle.data.emplace_back("config/GuideFirstCfg.txt", tableText("GuideFirstCfg", show));
        battle.addGame(stage, kFixtureMap, 1, 0,
                       {{4, "1;1;2_0"}, {5, "1;1;4_0"}, {25, enemies}, {28, "1"}, {34, "1"}});
    }
    void loadTutorial() {
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadGuideCfg());
        ASSERT_TRUE(config->loadGuideGameShowCfg());
    }

    // The side's general at index casts as the HUD would, without paying.
    int cast(int side, int index, engine::Sprite** pointer = nullptr) {
        commanders->setRunningGeneral(side, index);
        return commanders->chooseSkillArea(commanders->getGeneral(side, index, 100), pointer, -1);
    }

    // Side 1's aimed cast, released with the pointer on (i, j); the cast
    // follows on the next frame's tick.
    void aimAt(int index, int i, int j) {
        engine::Sprite* pointer = nullptr;
        ASSERT_EQ(cast(1, index, &pointer), 0);
        ASSERT_NE(pointer, nullptr);
        pointer->setPosition(battle.map->getNode(i, j)->getNodePosition());
        commanders->chooseSkillAreaEnd(pointer);
        battle.h.frame();
    }

    // The battle HUD (16) over the battle: its layouts and those it opens
    // (the toasts, the tutorial's overlay) and the screens' rows; before
    // start(), after registering any window a test records in their place.
    void withHud() {
        for (const char* file :
             {ui::window::ZhanDou::FILE_NAME, ui::window::XinShouYinDao::FILE_NAME,
              ui::window::Notification::FILE_NAME})
            battle.art.emplace_back(file, sampleLayout(file));
        battle.ini += "GeneralSkillEffect=0\n";
        ui::window::registerWindows();
    }
    // Opens the HUD on the battle that has begun, as if the curtain had
    // opened it before the start.
    void openHud() {
        ASSERT_TRUE(ui::window::open<ui::window::ZhanDou>(battle.map));
        ui::window::ZhanDou::instance->onBattleStart(battle.map);
    }
    static ui::window::ZhanDou* hud() { return ui::window::ZhanDou::instance; }
    // The player's touch on card i.
    void tap(int i) { battle.h.touch().tap(hud()->getCard(i)); }

    battlefield::GeneralPowerInfo& power(int side) {
        return *commanders->getGeneralPowerInfo(side);
    }

    std::vector<TableRow> generals;
    std::vector<TableRow> bullets;
    std::vector<TableRow> buffs;
    game::plan::Plan plan;
    battlefield::BattleGeneral* commanders = nullptr;
};

}  // namespace test_support
