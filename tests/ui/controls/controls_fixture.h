// The shared controls on the screen fixture: the army's tables written per
// test from named cells (generals, skills, tools, stages, tanks, effects and
// the VIP levels), the fixture texts of the keys the controls quote, the grey
// shader, and recording windows for what the controls open: the toast (0),
// the confirm dialog (18, whose answer a test gives), the chapter map (15),
// the shop (51), and the deployment (17) and preparation (14) windows with
// the mini card's redraw hooks. connect() puts the game client on the
// scripted game server, which decodes what the controls send.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "army/army_fixture.h"
#include "engine/draw/shader.h"
#include "game/general/general_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "screens/screen_fixture.h"
#include "ui/general_slot_hooks.h"
#include "windows/recording_window.h"

namespace controls_test {

using test_support::TableRow;
using Tables = std::map<std::string, std::vector<TableRow>>;
using Events = std::vector<std::string>;

using Toast = test_support::RecordingWindow<ui::WindowId::Notification, const char*, bool>;
using Confirm = test_support::RecordingWindow<ui::WindowId::Alert, const char*, int,
                                              engine::EngineObject*, engine::BoolHandler>;
using ChapterMap = test_support::RecordingWindow<ui::WindowId::ZhanYi, int, bool, int>;
using ShopWindow = test_support::RecordingWindow<ui::WindowId::Shop>;

// A window with a redraw hook of the mini card; counts the redraws.
template <ui::WindowId ID, class Hook, class... A>
class HookWindow : public test_support::RecordingWindow<ID, A...>, public Hook {
public:
    static inline HookWindow* instance = nullptr;
    static inline int redraws = 0;

    static HookWindow* create() {
        return ui::window::Private::createWindow<HookWindow>([] { return engine::Layout::create(); });
    }
    void free() override { instance = nullptr; }
    void updateUnlockState() { ++redraws; }
    void updateGeneralShow() { ++redraws; }
};
using DeployWindow = HookWindow<ui::WindowId::JiangJunBuShu, ui::window::Private::UnlockStateOwner,
                                int, engine::EngineObject*, engine::IdListHandler>;
using PrewarWindow =
    HookWindow<ui::WindowId::ZhanQian, ui::window::Private::GeneralShowOwner, void*>;

// The texts of the keys the controls quote.
inline std::vector<std::pair<std::string, std::string>> controlTexts() {
    return {
        {"LevelLimit_Need", "Needs;level _"},
        {"LevelLimit", "Level _ needed"},
        {"VIPLevelLimit", "VIP _ needed"},
        {"Source_Not_Enouth", "Not enough"},
        {"UnlockGeneralNotice", "Unlock for _?"},
        {"CashName", " cash"},
        {"CoinName", " coins"},
        {"TankStageWar", "Stage "},
        {"MissionNotEnough", "Not reached yet"},
        {"general_a", "Anna"},
        {"general_b", "Boris"},
        {"skill_a", "Barrage"},
        {"skill_a_des", "Hits hard"},
        {"tool_name", "Crate"},
        {"tool_des", "Holds _ things"},
        {"stage_1", "First stage"},
        {"stage_2", "Second stage"},
        {"tank_a", "Panther"},
    };
}

class ControlsFixture : public ::testing::Test {
protected:
    explicit ControlsFixture(std::vector<std::pair<std::string, std::string>> texts = controlTexts())
        : s(test_support::ScreenOptions{std::move(texts), true}) {}

    ~ControlsFixture() override {
        if (server) server.reset();
    }

    // The tables and ini lines, the recording windows, then the screen
    // fixture; the random generators seeded after start-up.
    void open(const Tables& tables, const std::string& ini = "") {
        for (auto reset : {&Toast::reset, &Confirm::reset, &ChapterMap::reset, &ShopWindow::reset})
            reset();
        DeployWindow::reset();
        PrewarWindow::reset();
        DeployWindow::redraws = 0;
        PrewarWindow::redraws = 0;
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<Confirm>();
        ui::WindowManager::registerWindow<ChapterMap>();
        ui::WindowManager::registerWindow<ShopWindow>();
        ui::WindowManager::registerWindow<DeployWindow>();
        ui::WindowManager::registerWindow<PrewarWindow>();
        Confirm::onPostArgs = [this](const char*, const int&, engine::EngineObject* const& target,
                                     const engine::BoolHandler& answer) {
            confirmTarget = target;
            confirmAnswer = answer;
        };
        test_support::loadArmyTables(s.assets, tables, ini + "\nSoundCfg=config/SoundCfg.txt\n");
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        config->loadGameCfg();
        config->loadVipCfg();
        ASSERT_NO_FATAL_FAILURE(s.open());
        engine::ShaderCache::instance().addProgram(
            engine::ShaderProgram::createWithSources("grey.vsh", "grey.fsh"), "ShaderGray");
        s.h.seedRandom(7);
        s.takeEvents();
    }

    // The game client on the scripted game server, logged in.
    void connect() {
        server = std::make_unique<test_support::GameServer>();
        net::GameClient* client = net::GameClient::getInstance();
        ASSERT_TRUE(client->connect("127.0.0.1", server->port()));
        ASSERT_TRUE(test_support::pumpClientUntil([&] {
            return client->isOpen() &&
                   !client->hasObserver(game::Game::getInstance(), net::GameClient::CONNECTED_EVENT);
        }));
        ASSERT_TRUE(server->waitForConnections(1));
    }

    // The messages M the server has decoded, once everything queued reached it.
    template <class M>
    std::vector<std::unique_ptr<M>> received() {
        net::GameClient* client = net::GameClient::getInstance();
        EXPECT_TRUE(test_support::pumpClientUntil([&] {
            return client->sendQueue().writePos == client->sendQueue().readPos &&
                   server->pendingBytes(0) == 0;
        }));
        server->waitForBytes(0, server->bytesReceived(0));
        return test_support::receivedFrames<M>(*server);
    }

    // The player's generals, by record id and general id.
    void giveGenerals(const std::vector<std::pair<std::string, int>>& generals, int level = 1) {
        net::protocol::game::OnGeneralData m;
        m.partial = 0;
        for (const auto& [id, generalId] : generals)
            m.generals.push_back(test_support::generalRecord(id, generalId, level));
        game::general::GeneralManager::getInstance()->update(m.generals);
    }

    // Answers the confirm dialog the last open gave.
    void answerConfirm(bool yes) {
        ASSERT_NE(confirmTarget, nullptr);
        (confirmTarget->*confirmAnswer)(yes);
    }

    Events takeEvents() { return s.takeEvents(); }
    game::Game& game() { return *game::Game::getInstance(); }
    engine::test::Harness& h() { return s.h; }

    test_support::ScreenFixture s;
    std::unique_ptr<test_support::GameServer> server;
    engine::EngineObject* confirmTarget = nullptr;
    engine::BoolHandler confirmAnswer = nullptr;
};

}  // namespace controls_test
