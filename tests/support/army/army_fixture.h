// A fresh engine, the army's configuration tables served from memory and
// loaded in start-up order, the game root logged in as kUserId with its
// message handlers on the game client, and a window manager whose battle
// layer a test can fill (inBattle). Every singleton is destroyed after the
// test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "config_tables/table_text.h"
#include "engine/assets/files.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/testkit/fixture_writers.h"
#include "engine/testkit/harness.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace test_support {

class ArmyFixture : public ::testing::Test {
protected:
    static constexpr game::RecordId kUserId = 5001;

    ArmyFixture() {
        engine::Files::instance().setWritablePath(dir.path());
        assets.documentPath = dir.path();
    }
    ~ArmyFixture() override {
        utils::Singleton::destroy();
        ui::WindowManager::clearWindowTable();
    }

    // Serves the tables (key -> rows) and the ini lines, then runs the army's
    // loaders in start-up order; tables not given load nothing.
    void load(const std::map<std::string, std::vector<TableRow>>& tables,
              const std::string& ini = "") {
        std::string lines = ini + "\n";
        for (const auto& [key, rows] : tables) {
            assets.data["tables/" + key + ".txt"] = tableText(key, rows);
            lines += key + "=tables/" + key + ".txt\n";
        }
        assets.data["gamecfg.ini"] = lines;
        utils::ConfigManager* m = utils::ConfigManager::getInstance();
        for (auto load :
             {&utils::ConfigManager::loadComponentCfg, &utils::ConfigManager::loadEffectCfg,
              &utils::ConfigManager::loadBuffCfg, &utils::ConfigManager::loadBulletCfg,
              &utils::ConfigManager::loadSkillCfg, &utils::ConfigManager::loadGeneralCfg,
              &utils::ConfigManager::loadTankCfg, &utils::ConfigManager::loadTankLevelsCfg,
              &utils::ConfigManager::loadCountryCost, &utils::ConfigManager::loadLineupCfg,
              &utils::ConfigManager::loadBattleBuffCfg})
            (m->*load)();
    }

    // The language table (key TAB text lines).
    void language(const std::string& table) {
        assets.data["language/zh_CN.tab"] = table;
        ASSERT_TRUE(assert::LangHelper::getInstance()->initialize("language/zh_CN.tab"));
    }

    // The game root logged in as kUserId, its handlers on the game client.
    void logIn() {
        net::protocol::game::OnLoginError reply;
        reply.code = 0;
        reply.userId = std::to_string(kUserId);
        game().onLoginError(&reply);
        game().addNetEventListener();
    }

    // Posts a server message on the game client, as its pump does.
    template <class M>
    void post(M& message) {
        net::GameClient::getInstance()->post(
            net::protocol::game::_EMSG_ServerEvent::getName(M::kId), &message);
    }

    // A running scene with the window manager; battle(true) puts a battle in
    // its battle layer, battle(false) empties it.
    void useWindows() {
        engine::Director::instance()->runWithScene(engine::Scene::create());
        engine::Layer* root = engine::Layer::create();
        engine::Director::instance()->getRunningScene()->addChild(root);
        ASSERT_TRUE(ui::WindowManager::getInstance()->initialize(root));
    }
    void battle(bool on) {
        engine::Node* layer = ui::WindowManager::getInstance()->getBattleLayer();
        if (on)
            layer->addChild(engine::Node::create());
        else
            layer->removeAllChildren();
    }

    game::Game& game() { return *game::Game::getInstance(); }

    engine::test::Harness h;
    engine::test::TempDir dir;
    MemoryAssetHelper assets;
};

}  // namespace test_support
