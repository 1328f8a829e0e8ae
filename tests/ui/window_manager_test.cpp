#include "ui/window_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/platform/store_sdk.h"
#include "engine/testkit/harness.h"
#include "engine/testkit/log_capture.h"
#include "utils/singleton.h"
#include "windows/recording_window.h"

namespace {

using engine::EngineObject;
using test_support::EventLog;
using test_support::RecordingWindow;
using test_support::windowEvents;
using Events = std::vector<std::string>;

using Toast = RecordingWindow<0, const char*, bool>;
using Login = RecordingWindow<3, int>;
using MainPanel = RecordingWindow<13>;
using Confirm = RecordingWindow<18, const char*, int, EngineObject*, engine::BoolHandler>;
using Fatal = RecordingWindow<34, const char*>;
using Spinner = RecordingWindow<53, bool>;
using Picker = RecordingWindow<55, int, EngineObject*>;

// A window class whose layout file holds something that is not a layout.
class NotALayout : public ui::window::Private::BaseWindow {
public:
    static constexpr int WINDOW_ID = 60;
    static inline NotALayout* instance = nullptr;
    static NotALayout* create() {
        return ui::window::Private::createWindow<NotALayout>(
            [] { return engine::Widget::create(); });
    }
    int getTag() const override { return WINDOW_ID; }
    void free() override { instance = nullptr; }
};

struct Target : EngineObject {
    void answer(bool) {}
};

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        windowEvents().clear();
        Toast::reset();
        Login::reset();
        MainPanel::reset();
        Confirm::reset();
        Fatal::reset();
        Spinner::reset();
        Picker::reset();
        ui::WindowManager::registerWindow<Toast>();
        ui::WindowManager::registerWindow<Login>();
        ui::WindowManager::registerWindow<MainPanel>();
        ui::WindowManager::registerWindow<Confirm>();
        ui::WindowManager::registerWindow<Fatal>();
        ui::WindowManager::registerWindow<Spinner>();
        ui::WindowManager::registerWindow<Picker>();
        ui::WindowManager::registerWindow<NotALayout>();
        engine::Director::instance()->runWithScene(engine::Scene::create());
        root = engine::Layer::create();
        engine::Director::instance()->getRunningScene()->addChild(root);
        wm = ui::WindowManager::getInstance();
        ASSERT_TRUE(wm->initialize(root));
        log = std::make_unique<EventLog>(wm);
    }
    void TearDown() override {
        log.reset();
        utils::Singleton::destroy();
        ui::WindowManager::clearWindowTable();
    }
    Events takeEvents() {
        Events events = windowEvents();
        windowEvents().clear();
        return events;
    }

    engine::test::Harness h;
    engine::Layer* root = nullptr;
    ui::WindowManager* wm = nullptr;
    std::unique_ptr<EventLog> log;
};

TEST_F(WindowManagerTest, InitializePutsTheUILayerAboveTheBattleLayer) {
    ASSERT_NE(wm->getUILayer(), nullptr);
    ASSERT_NE(wm->getBattleLayer(), nullptr);
    EXPECT_EQ(wm->getUILayer()->getParent(), root);
    EXPECT_EQ(wm->getUILayer()->getZOrder(), 2);
    EXPECT_EQ(wm->getBattleLayer()->getParent(), root);
    EXPECT_EQ(wm->getBattleLayer()->getZOrder(), 1);
    EXPECT_EQ(wm->getBattleLayer()->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(wm->getBattleLayer()->getAnchorPoint().y, 0.5f);

    EXPECT_FALSE(wm->inBattle());
    wm->getBattleLayer()->addChild(engine::Node::create());
    EXPECT_TRUE(wm->inBattle());
}

TEST_F(WindowManagerTest, AWindowIsBuiltOnceAndCachedWithItsState) {
    EXPECT_EQ(Login::instance, nullptr);
    auto* login = wm->getWindow(3);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->getTag(), 3);
    EXPECT_EQ(login->getRoot()->getTag(), 3);
    EXPECT_TRUE(wm->open<int>(3, 1));
    EXPECT_TRUE(wm->isOpen(3));
    wm->close(3);
    EXPECT_FALSE(wm->isOpen(3));
    EXPECT_TRUE(wm->open(3, 0));
    EXPECT_EQ(wm->getWindow(3), login);
    EXPECT_EQ(Login::created, 1);
}

TEST_F(WindowManagerTest, IdsWithoutAWindowGiveNullAndEveryOpenFails) {
    EXPECT_EQ(wm->getWindow(77), nullptr);
    EXPECT_FALSE(wm->open(77));
    EXPECT_FALSE(wm->open<int>(77, 1));
    EXPECT_FALSE(wm->isOpen(77));
    wm->close(77);  // nothing to close

    EXPECT_EQ(wm->getWindow(NotALayout::WINDOW_ID), nullptr);
    EXPECT_EQ(NotALayout::instance, nullptr);
    EXPECT_FALSE(wm->open(NotALayout::WINDOW_ID));
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(WindowManagerTest, TypedOpensCompareTheArgumentTypesExactly) {
    Target target;
    // The spinner declares a bool: an int is refused, and it was closed first.
    EXPECT_TRUE(wm->open(53, true));
    EXPECT_FALSE(wm->open(53, 1));
    EXPECT_FALSE(wm->isOpen(53));
    EXPECT_FALSE(wm->open<const char*>(53, "x"));

    // A leading part of the declared list is accepted without a post of its own.
    takeEvents();
    EXPECT_TRUE(wm->open<const char*>(18, "text"));
    EXPECT_EQ(takeEvents(), (Events{"18:enter", "OPEN:18"}));
    bool shown = wm->open<const char*, int, EngineObject*, engine::BoolHandler>(
        18, "sure?", 2, &target, engine::handler(&Target::answer));
    EXPECT_TRUE(shown);
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:18", "18:exit", "18:post(\"sure?\", 2, ptr, ?)",
                                    "18:enter", "OPEN:18"}));

    // The callback target must be given as an EngineObject*, not as its own class.
    EXPECT_FALSE(wm->open(55, 1, &target));
    EXPECT_TRUE((wm->open<int, EngineObject*>(55, 1, &target)));
    // The toast declares (text, bool); a text alone is a leading part.
    EXPECT_TRUE((wm->open<const char*, bool>(0, "hello", true)));
    EXPECT_TRUE(wm->open<const char*>(0, "hello"));
    EXPECT_FALSE(wm->open(0, std::string("hello"), true));
}

TEST_F(WindowManagerTest, AnOpenRefusedForItsArgumentTypesIsLoggedWithTheWindowsId) {
    engine::test::LogCapture log;
    EXPECT_FALSE(wm->open(53, 1));
    EXPECT_EQ(log.count("open of window 53 refused"), 1u);
    EXPECT_TRUE(wm->open(53, true));
    EXPECT_EQ(log.count("refused"), 1u);
}

TEST_F(WindowManagerTest, EventsFollowEnterAndPrecedeExitAndReopeningClosesFirst) {
    EXPECT_TRUE(wm->open<int>(3, 1));
    EXPECT_EQ(takeEvents(), (Events{"3:post(1)", "3:enter", "OPEN:3"}));
    EXPECT_TRUE(wm->open<int>(3, 0));
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:3", "3:exit", "3:post(0)", "3:enter", "OPEN:3"}));
    wm->getWindow(3)->close();
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:3", "3:exit"}));
    wm->close(3);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(WindowManagerTest, APostThatRefusesLeavesTheWindowClosed) {
    EXPECT_TRUE(wm->open<int>(3, 1));
    takeEvents();
    Login::accepts = false;
    EXPECT_FALSE(wm->open<int>(3, 2));
    EXPECT_FALSE(wm->isOpen(3));
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:3", "3:exit", "3:post(2)"}));
}

TEST_F(WindowManagerTest, TheFatalErrorWindowBlocksEveryOtherOpen) {
    EXPECT_TRUE(wm->open<const char*>(34, "SERVER_DISCONNECT"));
    takeEvents();
    EXPECT_FALSE(wm->open(13));
    EXPECT_FALSE(wm->isOpen(13));
    EXPECT_FALSE(wm->open<int>(3, 0));
    // The posts ran (their arguments are stored); nothing was attached.
    EXPECT_EQ(takeEvents(), (Events{"13:post()", "3:post(0)"}));
    for (const engine::SdkCall& call : engine::StoreSdk::instance().calls())
        EXPECT_NE(call.op, "showFloatButton");

    // The fatal window itself may be opened again.
    EXPECT_TRUE(wm->open<const char*>(34, "Kickout"));
    wm->close(34);
    EXPECT_TRUE(wm->open(13));
    auto calls = engine::StoreSdk::instance().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().op, "showFloatButton");
    EXPECT_EQ(calls.back().args, (std::vector<std::string>{"100", "30", "true"}));
}

TEST_F(WindowManagerTest, OnlyTheMainPanelShowsTheFloatingButton) {
    EXPECT_TRUE(wm->open<int>(3, 1));
    EXPECT_TRUE(wm->open(53, true));
    EXPECT_TRUE(engine::StoreSdk::instance().calls().empty());
}

TEST_F(WindowManagerTest, CloseAllDetachesEveryShownWindowAndKeepsThemCached) {
    EXPECT_TRUE(wm->open<int>(3, 1));
    EXPECT_TRUE(wm->open(53, true));
    wm->getWindow(13);  // built, never shown
    takeEvents();
    wm->closeAll();
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:3", "3:exit", "CLOSE:53", "53:exit"}));
    EXPECT_FALSE(wm->isOpen(3));
    EXPECT_FALSE(wm->isOpen(53));
    EXPECT_TRUE(wm->open<int>(3, 1));
    EXPECT_TRUE(wm->open(13));
    EXPECT_EQ(Login::created + Spinner::created + MainPanel::created, 3);
}

TEST_F(WindowManagerTest, ObserversMayOpenAndCloseWindowsFromTheEvents) {
    struct Chain : EngineObject {
        ui::WindowManager* wm;
        void onOpen(EngineObject* object) {
            if (static_cast<ui::window::Private::BaseWindow*>(object)->getTag() == 3)
                wm->open(53, true);
        }
    } chain;
    chain.wm = wm;
    wm->addEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, &chain,
                         engine::handler(&Chain::onOpen));
    EXPECT_TRUE(wm->open<int>(3, 1));
    EXPECT_TRUE(wm->isOpen(53));
    EXPECT_EQ(takeEvents(),
              (Events{"3:post(1)", "3:enter", "OPEN:3", "53:post(true)", "53:enter", "OPEN:53"}));
    wm->removeEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, &chain);
}

TEST_F(WindowManagerTest, CleanupForgetsTheTableDetachesAndFreesEveryWindow) {
    EXPECT_TRUE(wm->open<int>(3, 1));
    wm->getWindow(13);
    wm->getBattleLayer()->addChild(engine::Node::create());
    takeEvents();
    engine::Retained<ui::window::Private::BaseWindow> keep(wm->getWindow(13));

    wm->cleanup();
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:3", "3:exit"}));
    EXPECT_EQ(wm->getUILayer()->getRoot()->getChildrenCount(), 0u);
    EXPECT_FALSE(wm->inBattle());
    EXPECT_EQ(Login::instance, nullptr);
    EXPECT_EQ(MainPanel::instance, nullptr);
    EXPECT_EQ(wm->getWindow(3), nullptr);  // no factories any more
    h.drainPool();
    EXPECT_EQ(keep->retainCount(), 1u);  // the live list let it go
}

TEST_F(WindowManagerTest, TheManagerLeavesTheSceneRootWhenDestroyed) {
    EXPECT_TRUE(wm->open<int>(3, 1));
    takeEvents();
    log.reset();
    utils::Singleton::destroy();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(takeEvents(), (Events{"3:exit"}));
    EXPECT_EQ(Login::instance, nullptr);
}

}  // namespace
