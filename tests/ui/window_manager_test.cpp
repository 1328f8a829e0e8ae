#include "ui/window_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/draw/shader.h"
#include "engine/draw/sprite.h"
#include "engine/platform/store_sdk.h"
#include "engine/testkit/harness.h"
#include "engine/testkit/log_capture.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "utils/singleton.h"
#include "windows/recording_window.h"

namespace {

using engine::EngineObject;
using test_support::EventLog;
using test_support::RecordingWindow;
using test_support::windowEvents;
using Events = std::vector<std::string>;

using Toast = RecordingWindow<ui::WindowId::Notification, const char*, bool>;
using Login = RecordingWindow<ui::WindowId::DengLuSDK, int>;
using MainPanel = RecordingWindow<ui::WindowId::MainPanel>;
using Confirm =
    RecordingWindow<ui::WindowId::Alert, const char*, int, EngineObject*, engine::BoolHandler>;
using Fatal = RecordingWindow<ui::WindowId::FatalError, const char*>;
using Spinner = RecordingWindow<ui::WindowId::JiaZai, bool>;
using Picker = RecordingWindow<ui::WindowId::ShuaXinJiNeng, int, EngineObject*>;

// A window class whose layout file holds something that is not a layout.
class NotALayout : public ui::window::Private::BaseWindow {
public:
    static constexpr ui::WindowId WINDOW_ID = ui::WindowId::JunHuoChuShou;
    static inline NotALayout* instance = nullptr;
    static NotALayout* create() {
        return ui::window::Private::createWindow<NotALayout>(
            [] { return engine::Widget::create(); });
    }
    int getTag() const override { return ui::toInt(WINDOW_ID); }
    void free() override { instance = nullptr; }
};

// A window class whose tag is not the id it is registered under.
class Mistagged : public ui::window::Private::BaseWindow {
public:
    static constexpr ui::WindowId WINDOW_ID = ui::WindowId::VIP;
    static inline Mistagged* instance = nullptr;
    static Mistagged* create() {
        return ui::window::Private::createWindow<Mistagged>(
            [] { return engine::Layout::create(); });
    }
    int getTag() const override { return ui::toInt(ui::WindowId::FuBen); }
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
    auto* login = wm->getWindow(Login::WINDOW_ID);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->getTag(), 3);
    EXPECT_EQ(login->getRoot()->getTag(), 3);
    EXPECT_TRUE(wm->open<int>(Login::WINDOW_ID, 1));
    EXPECT_TRUE(wm->isOpen(Login::WINDOW_ID));
    wm->close(Login::WINDOW_ID);
    EXPECT_FALSE(wm->isOpen(Login::WINDOW_ID));
    EXPECT_TRUE(wm->open(Login::WINDOW_ID, 0));
    EXPECT_EQ(wm->getWindow(Login::WINDOW_ID), login);
    EXPECT_EQ(Login::created, 1);
}

TEST_F(WindowManagerTest, IdsWithoutAWindowGiveNullAndEveryOpenFails) {
    EXPECT_EQ(wm->getWindow(ui::WindowId::AlertBuy), nullptr);
    EXPECT_FALSE(wm->open(ui::WindowId::AlertBuy));
    EXPECT_FALSE(wm->open<int>(ui::WindowId::AlertBuy, 1));
    EXPECT_FALSE(wm->isOpen(ui::WindowId::AlertBuy));
    wm->close(ui::WindowId::AlertBuy);  // nothing to close

    EXPECT_EQ(wm->getWindow(NotALayout::WINDOW_ID), nullptr);
    EXPECT_EQ(NotALayout::instance, nullptr);
    EXPECT_FALSE(wm->open(NotALayout::WINDOW_ID));
    EXPECT_TRUE(takeEvents().empty());
}

#ifdef NDEBUG
// A debug or sanitizer build stops at these; a release build logs them and
// refuses.
TEST_F(WindowManagerTest, AWindowClassThatBreaksTheIdTableIsLoggedAndRefused) {
    engine::test::LogCapture log;
    ui::WindowManager::registerWindow(ui::toInt(ui::WindowId::Shop), nullptr);
    EXPECT_EQ(log.count("invariant failed: window registered without a factory"), 1u);

    ui::WindowManager::registerWindow<Mistagged>();
    ASSERT_TRUE(wm->initialize(root));
    EXPECT_EQ(wm->getWindow(Mistagged::WINDOW_ID), nullptr);
    EXPECT_FALSE(wm->open(Mistagged::WINDOW_ID));
    EXPECT_EQ(log.count("invariant failed: window tag differs from its id"), 2u);
}
#endif

TEST_F(WindowManagerTest, TypedOpensCompareTheArgumentTypesExactly) {
    Target target;
    // The spinner declares a bool: an int is refused, and it was closed first.
    EXPECT_TRUE(wm->open(Spinner::WINDOW_ID, true));
    EXPECT_FALSE(wm->open(Spinner::WINDOW_ID, 1));
    EXPECT_FALSE(wm->isOpen(Spinner::WINDOW_ID));
    EXPECT_FALSE(wm->open<const char*>(Spinner::WINDOW_ID, "x"));

    // A leading part of the declared list is accepted without a post of its own.
    takeEvents();
    EXPECT_TRUE(wm->open<const char*>(Confirm::WINDOW_ID, "text"));
    EXPECT_EQ(takeEvents(), (Events{"18:enter", "OPEN:18"}));
    bool shown = wm->open<const char*, int, EngineObject*, engine::BoolHandler>(
        Confirm::WINDOW_ID, "sure?", 2, &target, engine::handler(&Target::answer));
    EXPECT_TRUE(shown);
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:18", "18:exit", "18:post(\"sure?\", 2, ptr, ptr)",
                                    "18:enter", "OPEN:18"}));

    // The callback target must be given as an EngineObject*, not as its own class.
    EXPECT_FALSE(wm->open(Picker::WINDOW_ID, 1, &target));
    EXPECT_TRUE((wm->open<int, EngineObject*>(Picker::WINDOW_ID, 1, &target)));
    // The toast declares (text, bool); a text alone is a leading part.
    EXPECT_TRUE((wm->open<const char*, bool>(Toast::WINDOW_ID, "hello", true)));
    EXPECT_TRUE(wm->open<const char*>(Toast::WINDOW_ID, "hello"));
    EXPECT_FALSE(wm->open(Toast::WINDOW_ID, std::string("hello"), true));
}

TEST_F(WindowManagerTest, AnOpenRefusedForItsArgumentTypesIsLoggedWithTheWindowsId) {
    engine::test::LogCapture log;
    EXPECT_FALSE(wm->open(Spinner::WINDOW_ID, 1));
    EXPECT_EQ(log.count("open of window 53 refused"), 1u);
    EXPECT_TRUE(wm->open(Spinner::WINDOW_ID, true));
    EXPECT_EQ(log.count("refused"), 1u);
}

TEST_F(WindowManagerTest, EventsFollowEnterAndPrecedeExitAndReopeningClosesFirst) {
    EXPECT_TRUE(wm->open<int>(Login::WINDOW_ID, 1));
    EXPECT_EQ(takeEvents(), (Events{"3:post(1)", "3:enter", "OPEN:3"}));
    EXPECT_TRUE(wm->open<int>(Login::WINDOW_ID, 0));
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:3", "3:exit", "3:post(0)", "3:enter", "OPEN:3"}));
    wm->getWindow(Login::WINDOW_ID)->close();
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:3", "3:exit"}));
    wm->close(Login::WINDOW_ID);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(WindowManagerTest, APostThatRefusesLeavesTheWindowClosed) {
    EXPECT_TRUE(wm->open<int>(Login::WINDOW_ID, 1));
    takeEvents();
    Login::accepts = false;
    EXPECT_FALSE(wm->open<int>(Login::WINDOW_ID, 2));
    EXPECT_FALSE(wm->isOpen(Login::WINDOW_ID));
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:3", "3:exit", "3:post(2)"}));
}

TEST_F(WindowManagerTest, TheFatalErrorWindowBlocksEveryOtherOpen) {
    EXPECT_TRUE(wm->open<const char*>(Fatal::WINDOW_ID, "SERVER_DISCONNECT"));
    takeEvents();
    EXPECT_FALSE(wm->open(MainPanel::WINDOW_ID));
    EXPECT_FALSE(wm->isOpen(MainPanel::WINDOW_ID));
    EXPECT_FALSE(wm->open<int>(Login::WINDOW_ID, 0));
    // The posts ran (their arguments are stored); nothing was attached.
    EXPECT_EQ(takeEvents(), (Events{"13:post()", "3:post(0)"}));
    for (const engine::SdkCall& call : engine::StoreSdk::instance().calls())
        EXPECT_NE(call.op, "showFloatButton");

    // The fatal window itself may be opened again.
    EXPECT_TRUE(wm->open<const char*>(Fatal::WINDOW_ID, "Kickout"));
    wm->close(Fatal::WINDOW_ID);
    EXPECT_TRUE(wm->open(MainPanel::WINDOW_ID));
    auto calls = engine::StoreSdk::instance().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().op, "showFloatButton");
    EXPECT_EQ(calls.back().args, (std::vector<std::string>{"100", "30", "true"}));
}

TEST_F(WindowManagerTest, OnlyTheMainPanelShowsTheFloatingButton) {
    EXPECT_TRUE(wm->open<int>(Login::WINDOW_ID, 1));
    EXPECT_TRUE(wm->open(Spinner::WINDOW_ID, true));
    EXPECT_TRUE(engine::StoreSdk::instance().calls().empty());
}

TEST_F(WindowManagerTest, CloseAllDetachesEveryShownWindowAndKeepsThemCached) {
    EXPECT_TRUE(wm->open<int>(Login::WINDOW_ID, 1));
    EXPECT_TRUE(wm->open(Spinner::WINDOW_ID, true));
    wm->getWindow(MainPanel::WINDOW_ID);  // built, never shown
    takeEvents();
    wm->closeAll();
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:3", "3:exit", "CLOSE:53", "53:exit"}));
    EXPECT_FALSE(wm->isOpen(Login::WINDOW_ID));
    EXPECT_FALSE(wm->isOpen(Spinner::WINDOW_ID));
    EXPECT_TRUE(wm->open<int>(Login::WINDOW_ID, 1));
    EXPECT_TRUE(wm->open(MainPanel::WINDOW_ID));
    EXPECT_EQ(Login::created + Spinner::created + MainPanel::created, 3);
}

TEST_F(WindowManagerTest, ObserversMayOpenAndCloseWindowsFromTheEvents) {
    struct Chain : EngineObject {
        ui::WindowManager* wm;
        void onOpen(EngineObject* object) {
            if (static_cast<ui::window::Private::BaseWindow*>(object)->getTag() ==
                ui::toInt(Login::WINDOW_ID))
                wm->open(Spinner::WINDOW_ID, true);
        }
    } chain;
    chain.wm = wm;
    wm->addEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, &chain,
                         engine::handler(&Chain::onOpen));
    EXPECT_TRUE(wm->open<int>(Login::WINDOW_ID, 1));
    EXPECT_TRUE(wm->isOpen(Spinner::WINDOW_ID));
    EXPECT_EQ(takeEvents(),
              (Events{"3:post(1)", "3:enter", "OPEN:3", "53:post(true)", "53:enter", "OPEN:53"}));
    wm->removeEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, &chain);
}

TEST_F(WindowManagerTest, CleanupForgetsTheTableDetachesAndFreesEveryWindow) {
    EXPECT_TRUE(wm->open<int>(Login::WINDOW_ID, 1));
    wm->getWindow(MainPanel::WINDOW_ID);
    wm->getBattleLayer()->addChild(engine::Node::create());
    takeEvents();
    engine::Retained<ui::window::Private::BaseWindow> keep(wm->getWindow(MainPanel::WINDOW_ID));

    wm->cleanup();
    EXPECT_EQ(takeEvents(), (Events{"CLOSE:3", "3:exit"}));
    EXPECT_EQ(wm->getUILayer()->getRoot()->getChildrenCount(), 0u);
    EXPECT_FALSE(wm->inBattle());
    EXPECT_EQ(Login::instance, nullptr);
    EXPECT_EQ(MainPanel::instance, nullptr);
    EXPECT_EQ(wm->getWindow(Login::WINDOW_ID), nullptr);  // no factories any more
    h.drainPool();
    EXPECT_EQ(keep->retainCount(), 1u);  // the live list let it go
}

TEST_F(WindowManagerTest, TheManagerLeavesTheSceneRootWhenDestroyed) {
    EXPECT_TRUE(wm->open<int>(Login::WINDOW_ID, 1));
    takeEvents();
    log.reset();
    utils::Singleton::destroy();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(takeEvents(), (Events{"3:exit"}));
    EXPECT_EQ(Login::instance, nullptr);
}

// A layout holding an image with a sprite and a plain node (holding a text)
// under it, and a button: every node of the tree, named.
struct ShadedTree {
    ShadedTree() {
        root->setName("root");
        image->setName("image");
        sprite->setName("sprite");
        plain->setName("plain");
        text->setName("text");
        button->setName("button");
        root->addChild(image);
        image->addChild(sprite);
        image->addChild(plain);
        plain->addChild(text);
        root->addChild(button);
    }
    // The shader key each node draws with: a widget's renderer, else the node.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (engine::Node* node :
             std::vector<engine::Node*>{root.get(), image, sprite, plain, text, button}) {
            auto* widget = dynamic_cast<engine::Widget*>(node);
            out.push_back((widget ? widget->getVirtualRenderer() : node)->getShaderKey());
        }
        return out;
    }
    engine::Retained<engine::Layout> root{engine::Layout::create()};
    engine::ImageView* image = engine::ImageView::create();
    engine::Sprite* sprite = engine::Sprite::create();
    engine::Node* plain = engine::Node::create();
    engine::Text* text = engine::Text::create();
    engine::Button* button = engine::Button::create();
};

TEST_F(WindowManagerTest, ColorSpriteGreysATreesSpritesAndRenderersAndRestoresThem) {
    ShadedTree tree;
    const std::string normal = engine::kStandardShaderKey;
    // Before start-up has built the grey program nothing changes.
    const Events before = tree.keys();
    ui::WindowManager::colorSprite(tree.root.get(), engine::Color3{}, false);
    EXPECT_EQ(tree.keys(), before);

    auto* gray = engine::ShaderProgram::createWithSources("gray.vsh", "gray.fsh");
    engine::ShaderCache::instance().addProgram(gray, "ShaderGray");
    ui::WindowManager::colorSprite(tree.root.get(), engine::Color3{}, false);
    EXPECT_EQ(tree.keys(),
              (Events{"ShaderGray", "ShaderGray", "ShaderGray", "", "ShaderGray", "ShaderGray"}));
    ui::WindowManager::colorSprite(tree.root.get(), engine::Color3{}, true);
    EXPECT_EQ(tree.keys(), (Events{normal, normal, normal, "", normal, normal}));

    ui::WindowManager::colorSprite(nullptr, engine::Color3{}, false);  // nothing
    ui::WindowManager::colorSprite(tree.plain, engine::Color3{}, false);
    EXPECT_EQ(tree.keys(), (Events{normal, normal, normal, "", "ShaderGray", normal}));
}

TEST_F(WindowManagerTest, GetAllChildrenIsDepthFirstNodeFirstAndWithoutRepeats) {
    ShadedTree tree;
    engine::Retained<engine::Array> nodes(engine::Array::create());
    auto names = [&] {
        Events out;
        for (engine::EngineObject* object : *nodes.get())
            out.push_back(static_cast<engine::Node*>(object)->getName());
        return out;
    };
    ui::WindowManager::getAllChildren(nodes.get(), tree.root.get());
    EXPECT_EQ(names(), (Events{"root", "image", "sprite", "plain", "text", "button"}));
    // What the array holds already is not added again.
    nodes->removeAllObjects();
    nodes->addObject(tree.text);
    ui::WindowManager::getAllChildren(nodes.get(), tree.image);
    EXPECT_EQ(names(), (Events{"text", "image", "sprite", "plain"}));
    ui::WindowManager::getAllChildren(nodes.get(), nullptr);
    EXPECT_EQ(nodes->count(), 4u);
}

}  // namespace
