/*
 * Connects the start-up sequencer, the game connection and the windows for as long as the root
 * layer is on the stage. Its handlers are added in stages: the finish event first, the connection
 * event once start-up is done, and the server messages and window openings once connected. A login
 * reply then leads to the main panel or back to the login window. Because the handlers hang on
 * singletons, onExit must remove them before it destroys those singletons.
 */
#include "app/main_scene.h"

#include <cstdint>

#include "app/initializer.h"
#include "app/ovra_sdk_callback.h"
#include "assert/lang_helper.h"
#include "assert/resource_manager.h"
#include "assert/sound_engine.h"
#include "engine/core/layer.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "sdk/channel_sdk.h"
#include "sdk/ovra_sdk.h"
#include "ui/give_up_offer.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"
#include "utils/invariant.h"

namespace {

constexpr float kGameLoopInterval = 0.1f;

// Codes of the login reply that are told apart; any other value counts as a plain failure.
enum LoginCode : int {
    kLoginSuccess = 0,
    kNeedCreatePlayer = 2,
    kAccountDisabled = 5,
    kInvalidAccount = 6,
};

enum ServerMessageId : int {
    kServerErrorMessageId = 1,
    kKickoutId = 7,
    kLoginErrorId = 8,
};

// Sound functions of the window music.
constexpr int kLoginMusic = 0;
constexpr int kHubMusic = 1;
constexpr int kLadderMusic = 2;

constexpr const char* kGiveUpRuleKey = "GiveUpUnlock";

// The event of one of the server messages above; one without a name is a
// fault here (its handler then listens to an event never posted).
const char* serverEvent(int id) {
    const char* name = net::protocol::game::_EMSG_ServerEvent::getName(id);
    return utils::invariant(name != nullptr, "server message id without a name") ? name : "";
}

ui::WindowManager* windows() { return ui::WindowManager::getInstance(); }
net::GameClient* connection() { return net::GameClient::getInstance(); }

void toast(const char* key) {
    const std::string text = assert::LangHelper::getInstance()->getString(key);
    // The window receives a pointer into the local string, which lives only until this function
    // returns.
    windows()->open<const char*, bool>(ui::WindowId::Notification, text.c_str(), true);
}

}  // namespace

engine::Scene* MainScene::create() {
    auto* layer = new MainScene;
    if (!layer->init()) {
        // Until autorelease is called the layer belongs to this function, so a failed init must
        // delete it. Further down, a missing scene needs no delete, as the autorelease pool
        // already holds the layer.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool MainScene::init() {
    if (!engine::Layer::init()) return false;
    setAnchorPoint(engine::Point::Zero);
    setContentSize(engine::Size{kDesignWidth, kDesignHeight});
    setKeypadEnabled(true);
    // Must precede the first getInstance call of onEnter; Singleton::destroy in onExit is its
    // counterpart.
    utils::Singleton::initialize();
    return true;
}

void MainScene::onEnter() {
    engine::Layer::onEnter();
    // The game root is fetched before the other singletons here, which makes it the oldest and so
    // the last to be destroyed.
    game::Game* game = game::Game::getInstance();
    game->onGameStart();
    utils::Initializer* initializer = utils::Initializer::getInstance();
    // Registered before launch, so the handler is in place whatever launch sets off.
    initializer->addEventListener(utils::Initializer::INIT_FINISH_EVENT, this,
                                  engine::handler(&MainScene::onInitFinish));
    initializer->launch(this);
}

void MainScene::onInitFinish(engine::EngineObject*) {
    utils::Initializer::getInstance()->removeEventListener(utils::Initializer::INIT_FINISH_EVENT,
                                                           this);
    // The loop starts only now because it ticks objects that the start-up steps initialise.
    schedule(engine::handler(&MainScene::gameLoop), kGameLoopInterval);
    connection()->addEventListener(net::GameClient::CONNECTED_EVENT, this,
                                   engine::handler(&MainScene::onConnected));
    // Tells onExit that the connection and window subscriptions may exist.
    running_ = true;
    windows()->open<int>(ui::WindowId::DengLuSDK, 1);
}

void MainScene::gameLoop(float dt) {
    windows()->run_once(dt);
    assert::SoundEngine::getInstance()->onUpdate(dt);
    game::Game::getInstance()->run_once(dt);
}

// onLoginError takes its own handler off once an attempt is decided. A disconnect, a server error
// or a kick-out puts it back through this method, so that the reply to the next attempt is heard.
void MainScene::listenToLoginResult() {
    connection()->addEventListener(serverEvent(kLoginErrorId), this,
                                   engine::handler(&MainScene::onLoginError));
}

void MainScene::onConnected(engine::EngineObject*) {
    net::GameClient* client = connection();
    client->addEventListener(net::GameClient::DISCONNECTED_EVENT, this,
                             engine::handler(&MainScene::onDisconnected));
    client->addEventListener(serverEvent(kServerErrorMessageId), this,
                             engine::handler(&MainScene::onServerErrorMessage));
    client->addEventListener(serverEvent(kKickoutId), this, engine::handler(&MainScene::onKickout));
    listenToLoginResult();
    // Window music is picked only from here on: the first login window opens in onInitFinish,
    // before this subscription, and so does not reach onWindowOpen.
    windows()->addEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this,
                                engine::handler(&MainScene::onWindowOpen));
}

void MainScene::onDisconnected(engine::EngineObject*) { listenToLoginResult(); }
void MainScene::onServerErrorMessage(engine::EngineObject*) { listenToLoginResult(); }
void MainScene::onKickout(engine::EngineObject*) { listenToLoginResult(); }

// Despite its name this handles every login reply, success included. An object of another type is
// ignored.
void MainScene::onLoginError(engine::EngineObject* message) {
    auto* result = dynamic_cast<net::protocol::game::OnLoginError*>(message);
    if (!result) return;
    const int code = result->code;
    // Code 2 keeps the handler, since the login is not decided yet and a further reply must still
    // be heard.
    if (code != kNeedCreatePlayer)
        connection()->removeEventListener(serverEvent(kLoginErrorId), this);
    switch (code) {
        case kLoginSuccess:
            windows()->close(ui::WindowId::DengLuSDK);
            windows()->open(ui::WindowId::MainPanel);
            game::guide::GuideManager::getInstance()->initEvent();
            return;
        case kNeedCreatePlayer: return;
        default: break;
    }
    // A refused login goes back to a fresh login window first (connection
    // closed, handlers removed), so that a retry connects again and is heard.
    game::Game::getInstance()->userLogout();
    // The notice opens after the logout, so that it is not lost with the windows of the old
    // session. Code 6, for example, drops the handler, logs out and shows INVALID_ACCOUNT; an
    // unlisted code such as 9 ends in LOGIN_FAILED.
    if (code == kAccountDisabled)
        toast("ACCOUNT_DISABLED");
    else if (code == kInvalidAccount)
        toast("INVALID_ACCOUNT");
    else
        toast("LOGIN_FAILED");
}

void MainScene::playWindowMusic(int functionId) {
    const SoundConfig* sound =
        utils::ConfigManager::getInstance()->getSoundConfigByFunctionId(functionId);
    // Without a sound entry for the function, the current music simply plays on.
    if (!sound) return;
    assert::SoundEngine* engine = assert::SoundEngine::getInstance();
    // Compares sounds, not windows: going from MainPanel to ZhanYi asks for function 1 twice, and
    // the track continues instead of starting over.
    if (sound->id == engine->getBackgroundMusicId()) return;
    engine->playBackgroundMusicByFunctionId(functionId);
}

void MainScene::onWindowOpen(engine::EngineObject* object) {
    auto* window = dynamic_cast<ui::window::Private::BaseWindow*>(object);
    if (!window) return;
    using ui::WindowId;
    // The tag carries the window's id. Windows not listed leave the music as it is.
    switch (static_cast<WindowId>(window->getTag())) {
        case WindowId::BattleLoading:
            assert::SoundEngine::getInstance()->stopBackgroundMusic();
            break;
        case WindowId::DengLuSDK: playWindowMusic(kLoginMusic); break;
        case WindowId::MainPanel:
        case WindowId::ZhanYi: playWindowMusic(kHubMusic); break;
        case WindowId::PVP: playWindowMusic(kLadderMusic); break;
        default: break;
    }
}

void MainScene::keyBackClicked() {
    // Until the resource manager is up, the key does nothing.
    if (!assert::ResourceManager::getInstance()->isInitialized()) return;
    ui::WindowManager* manager = windows();
    // A battle whose result window is already open does not count as running, so the key falls
    // through to the SDK's exit below.
    if (manager->inBattle() && !manager->isOpen(ui::WindowId::JieSuan) &&
        !manager->isOpen(ui::WindowId::PVPJieSuan)) {
        const int64_t giveUpUnlock =
            utils::ConfigManager::getInstance()->getInteger(kGiveUpRuleKey);
        // The limit is inclusive: with a configured value of 10, missions up to 10 cannot be given
        // up and mission 11 can.
        if (static_cast<int64_t>(game::Game::getInstance()->getMissionId()) <= giveUpUnlock) return;
        // During the loading curtain there is no HUD and no battle to give up yet.
        if (!manager->isOpen(ui::WindowId::ZhanDou)) return;
        // The battle window is reached through the GiveUpOffer interface; one that does not
        // implement it is left alone.
        if (auto* hud = dynamic_cast<ui::window::Private::GiveUpOffer*>(
                manager->getWindow(ui::WindowId::ZhanDou)))
            hud->onGiveUp();
        // During a battle the key never leads on to the exit request.
        return;
    }
    // This only asks: the application ends later, if exit_callback receives the leave code. Before
    // the SDK is up the key has no effect.
    if (OvraSdk::s_inited) ChannelSdk::exitSDK(&OvraSdkCallback::exit_callback);
}

void MainScene::keyMenuClicked() {}

void MainScene::onExit() {
    game::Game* game = game::Game::getInstance();
    game->onGameFinish();
    // Removed regardless of running_, since the layer may leave the stage before start-up has
    // finished.
    utils::Initializer::getInstance()->removeEventListener(utils::Initializer::INIT_FINISH_EVENT,
                                                           this);
    // If start-up never finished, onInitFinish did not run and none of these subscriptions was
    // made.
    if (running_) {
        net::GameClient* client = connection();
        client->removeEventListener(net::GameClient::CONNECTED_EVENT, this);
        client->removeEventListener(net::GameClient::DISCONNECTED_EVENT, this);
        client->removeEventListener(serverEvent(kServerErrorMessageId), this);
        client->removeEventListener(serverEvent(kKickoutId), this);
        client->removeEventListener(serverEvent(kLoginErrorId), this);
        windows()->removeEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this);
    }
    game->cleanup();
    windows()->cleanup();
    // Comes after all removals and clean-up, because those still call into the singletons; none
    // may be used past this point.
    utils::Singleton::destroy();
    engine::Layer::onExit();
}
