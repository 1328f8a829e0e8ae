// What the tutorial windows' tests share: the screen fixture over tutorial
// tables, connected to the scripted game server (each completed step sends
// its UpdateGuide there), stand-ins for the screens the tutorial runs on,
// and the tutorial manager following the windows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/object.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "guide_tables.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "screens/screen_fixture.h"
#include "ui/base_window.h"
#include "ui/tutorial_hooks.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"

namespace test_support {

// A screen with one button; a press reports (window, kButton) to the
// tutorial. The button stands at kButtonAt (world).
template <ui::WindowId Id, class Base = ui::window::Private::BaseWindow>
class ButtonScreen : public Base {
public:
    static constexpr ui::WindowId WINDOW_ID = Id;
    static constexpr int kButton = 101;
    static constexpr engine::Point kButtonAt{1100, 600};
    static inline ButtonScreen* instance = nullptr;
    static inline int presses = 0;

    static ButtonScreen* create() {
        return ui::window::Private::createWindow<ButtonScreen>([] {
            engine::Layout* root = engine::Layout::create();
            root->setContentSize({1280, 720});
            return root;
        });
    }
    bool init(engine::Layout* layout) override {
        if (!ui::window::Private::BaseWindow::init(layout)) return false;
        button_ = engine::Button::create();
        button_->loadTextureNormal("ui/guide/btn_next.png");
        button_->setPosition(kButtonAt);
        this->getRoot()->addChild(button_);
        button_->addTouchEventListener(this, engine::handler(&ButtonScreen::onButton));
        return true;
    }
    int getTag() const override { return ui::toInt(Id); }
    void free() override { instance = nullptr; }
    void onButton(engine::EngineObject*, engine::TouchEventType kind) {
        if (kind != engine::TouchEventType::Ended) return;
        ++presses;
        game::guide::GuideManager::getInstance()->onWindowBtn(ui::toInt(Id), kButton);
    }
    engine::Button* button() const { return button_; }

private:
    engine::Button* button_ = nullptr;
};

class TutorialScreenTest : public ::testing::Test {
protected:
    explicit TutorialScreenTest(ScreenOptions o) : s(std::move(o)) {}
    ~TutorialScreenTest() override {
        if (net::GameClient* c = net::GameClient::existingInstance()) c->close();
    }

    // The fixture, the tables its ini names, the game connection, and the
    // tutorial started on `step` and following the windows.
    void start(int step, const std::vector<std::string>& loads = {}) {
        s.h.failOnLeaks();
        ASSERT_NO_FATAL_FAILURE(s.open());
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        ASSERT_TRUE(config->loadGuideCfg());
        using Load = bool (utils::ConfigManager::*)();
        const std::vector<std::pair<std::string, Load>> loaders = {
            {"ChatRoleCfg", &utils::ConfigManager::loadChatRoleCfg},
            {"ChatCfg", &utils::ConfigManager::loadChatCfg},
            {"GameCfg", &utils::ConfigManager::loadGameCfg},
            {"GuideFirstCfg", &utils::ConfigManager::loadGuideGameShowCfg},
            {"UIInfoDataCfg", &utils::ConfigManager::loadUIInfoCfg},
            {"ExperienceCfg", &utils::ConfigManager::loadExperienceCfg}};
        for (const std::string& table : loads)
            for (const auto& [name, load] : loaders)
                if (name == table) {
                    ASSERT_TRUE((config->*load)()) << table;
                }
        ASSERT_TRUE(server.listening());
        ASSERT_TRUE(net::GameClient::getInstance()->connect("127.0.0.1", server.port()));
        ASSERT_TRUE(pumpClientUntil([] { return net::GameClient::getInstance()->isOpen(); }));
        ASSERT_TRUE(server.waitForConnections(1));
        game::Game::getInstance()->setGuide(step);
        guide()->startGuid();
        guide()->initEvent();
        ASSERT_EQ(guidesSent(1), std::vector<int>{step});
        s.takeEvents();
    }

    static game::guide::GuideManager* guide() { return game::guide::GuideManager::getInstance(); }
    static int currentStep() { return game::Game::getInstance()->getGuide(); }

    // The steps the server was told of, in order, once `count` have come.
    std::vector<int> guidesSent(size_t count = 0) {
        namespace proto = net::protocol::game;
        auto sent = [&] {
            std::vector<int> steps;
            for (const auto& m : receivedFrames<proto::SendUpdateGuide>(server))
                steps.push_back(m->guide);
            return steps;
        };
        pumpClientUntil([&] { return sent().size() >= count; });
        return sent();
    }

    GameServer server;
    ScreenFixture s;
};

}  // namespace test_support
