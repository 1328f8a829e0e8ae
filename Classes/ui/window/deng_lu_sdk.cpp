/*
 * Runs the login screen: it fetches the server list over HTTP, copies one server's endpoints into
 * Game, and logs the player in against them. post loads the announcements and servers that onEnter
 * then uses to pick the first panel, so the data has to be in place before the window enters.
 * Announcements, method buttons and server list are three panels of which one shows at a time;
 * each show method clears the others through hideAllViews and attaches just its own handlers. The
 * entries of the list point into servers_, which ties their user data to the life of that list.
 * Beside this, the tank runs a loop of timed actions and callbacks that lasts until onExit.
 */
#include "ui/window/deng_lu_sdk.h"

#include <tinyxml2.h>

#include <boost/format.hpp>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "assert/lang_helper.h"
#include "assert/resource_manager.h"
#include "assert/sound_engine.h"
#include "battlefield/bullet/effect.h"
#include "engine/base/notification.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/draw/color_layer.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "sdk/channel_sdk.h"
#include "sdk/ovra_sdk.h"
#include "settings/build_settings.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/jia_zai.h"
#include "ui/window/notification.h"
#include "ui/window_manager.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/http_client.h"

namespace ui::window {
namespace {

constexpr int kCoverZOrder = 10;
constexpr float kCoverFadeSeconds = 0.7f;
constexpr float kPressSeconds = 0.1f;
constexpr float kPressedScale = 1.06f;
constexpr float kShakeSeconds = 0.06f;
constexpr float kShake = 0.5f;
// A recoil waits 0.08 s, then moves back and forth for 0.15 s each way, so it is over 0.38 s after
// the shot starts.
constexpr float kRecoilDelay = 0.08f;
constexpr float kRecoilSeconds = 0.15f;
constexpr float kRecoil = 3.0f;
// Both minimums are compared with strlen, so they count bytes, not characters.
constexpr std::size_t kMinAccount = 3;
constexpr std::size_t kMinPassword = 6;

bool online() { return engine::Device::instance().isNetworkAvailable(); }

// The text sits in a local string so that the pointer passed to open stays valid for the whole
// call.
void toast(const char* key) {
    const std::string text = assert::LangHelper::getInstance()->getString(key);
    ui::window::open<Notification>(text.c_str(), true);
}

// Turns the code login ends with into a language key. Codes without a case of their own share
// LOGIN_FAILED, so a new code needs a case only if it deserves its own text.
const char* codeKey(int code) {
    switch (code) {
        case 1: return "HTTP_DISCONNECT";
        case 4: return "CREATE_PLAYER_FAILED";
        case 5: return "INVALID_PASSWORD";
        default: return "LOGIN_FAILED";
    }
}

// The state rule of every place a server is shown.
void showServer(engine::BitmapText* label, engine::ImageView* icon, const GameServer& server) {
    // Only state 1 gets the online look, while only state 0 bars a server from being chosen. A
    // server with state 2 therefore shows the offline colour and icon but can still be selected.
    const bool isOnline = server.state == 1;
    label->setText(server.label);
    label->setColor(isOnline ? DengLuSDK::kOnlineColor : DengLuSDK::kOfflineColor);
    label->setVisible(true);
    icon->loadTexture(isOnline ? DengLuSDK::kOnlineIcon : DengLuSDK::kOfflineIcon,
                      engine::TextureType::Frame);
    icon->setVisible(true);
}

// Writes the id, name, hosts and ports from one entry together, so the id that checkServerState
// looks up and the proxy that login connects to belong to the same server.
void handTo(game::Game* game, const GameServer& s) {
    game->setServerId(s.id);
    game->setServerName(s.label.c_str());
    game->setHttpHost(s.http_host.c_str());
    game->setProxyHost(s.proxy_host.c_str());
    game->setChatHost(s.chat_host.c_str());
    game->setHttpPort(s.http_port);
    game->setProxyPort(s.proxy_port);
    game->setChatPort(s.chat_port);
}

// A hidden panel takes no touch, nor do its buttons.
void showPanel(engine::Widget* panel, bool shown) {
    panel->setVisible(shown);
    panel->setTouchEnabled(shown);
}

// A null handler is the off switch: it disables touch and clears the target too, so one call can
// undo what another attached.
void listen(engine::Widget* widget, engine::EngineObject* target, engine::TouchHandler handler) {
    widget->setTouchEnabled(handler != nullptr);
    widget->addTouchEventListener(handler ? target : nullptr, handler);
}

}  // namespace

DengLuSDK::AppHooks DengLuSDK::appHooks_;

// Releases what onEnter retained if onExit has not done so. onExit sets both pointers to null
// after its own release, which keeps the two from releasing twice.
DengLuSDK::~DengLuSDK() {
    if (fire_) fire_->release();
    if (cover_) cover_->release();
}

// Looks the widgets up parent first, because the later searches start from the panels found
// earlier. None of them is used before the check of bind.ok(), apart from the entries, which the
// loop tests itself.
bool DengLuSDK::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    loginBg_ = bind.need<engine::ImageView>("img_loginBg");
    gonggao_ = bind.need<engine::Layout>("layer_gonggao");
    content_ = bind.need<engine::Text>("txt_content_0", gonggao_);
    method_ = bind.need<engine::Layout>("panMethod");
    method1_ = bind.need<engine::Button>("btn_method1", method_);
    method2_ = bind.need<engine::Button>("btn_method2", method_);
    curServer_ = bind.need<engine::BitmapText>("txt_cur_server", method_);
    curState_ = bind.need<engine::ImageView>("img_cur_state", method_);
    serverList_ = bind.need<engine::Layout>("panServerList");
    close_ = bind.need<engine::Button>("btn_close", serverList_);
    lastServer_ = bind.need<engine::BitmapText>("txt_last_server", serverList_);
    lastState_ = bind.need<engine::ImageView>("img_last_state", serverList_);
    // The layout counts from 1: n = 0 looks for "panServer1". An entry that is not found is
    // skipped, since its label and icon are searched inside it.
    for (int n = 0; n < kEntries; ++n) {
        const std::string name = (boost::format("panServer%1%") % (n + 1)).str();
        entries_[n] = bind.need<engine::Layout>(name.c_str(), serverList_);
        if (!entries_[n]) continue;
        entryLabels_[n] = bind.need<engine::BitmapText>("txt_server", entries_[n]);
        entryIcons_[n] = bind.need<engine::ImageView>("img_state", entries_[n]);
    }
    tankBg_ = bind.need<engine::ImageView>("img_bg");
    self_ = bind.need<engine::ImageView>("img_self", tankBg_);
    gun_ = bind.need<engine::ImageView>("img_gun", tankBg_);
    if (!bind.ok()) return false;

    curServer_->setVisible(false);
    curState_->setVisible(false);
    lastServer_->setVisible(false);
    lastState_->setVisible(false);
    for (engine::Layout* entry : entries_) {
        entry->setVisible(false);
        entry->setTouchEnabled(false);
    }
    // Taken before any action has moved the tank; stopAction puts self_ back here.
    selfRest_ = self_->getPosition();
    return true;
}

// Clears the announcements of an earlier opening even when none are read this time. The account is
// loaded before the servers, so initGameServers compares the list with the server id Game holds
// after that load.
bool DengLuSDK::post(int readNews) {
    readNews_ = readNews;
    announcement_ = 0;
    announcements_.clear();
    if (readNews > 0) readAnnouncements();
    game::Game::getInstance()->loadAccount();
    initGameServers();
    return true;
}

// Rebuilds the list and the selection from scratch. The request is answered within the call, so
// the caller waits for it and can use servers_ right after.
void DengLuSDK::initGameServers() {
    servers_.clear();
    curServer_->setVisible(false);
    curState_->setVisible(false);
    lastServer_->setVisible(false);
    lastState_->setVisible(false);
    // The user data are raw pointers to servers that the clear above has dropped, so they go
    // before anything can fail. If the request brings nothing, the null pointers make
    // showServerListPanel hide every entry.
    for (engine::Layout* entry : entries_) entry->setUserData(nullptr);

    game::Game* game = game::Game::getInstance();
    // The time in seconds changes the address from one second to the next, so a cache that goes by
    // address does not answer with an old list.
    const std::string url =
        (boost::format("http://%1%:%2%/server_list.php?%3%") % game->getFrontHost() %
         game->getFrontPort() % static_cast<long long>(std::time(nullptr)))
            .str();
    std::vector<char> buffer(kServerListBufferSize);
    const int length =
        utils::HttpClient::http_get(url.c_str(), buffer.data(), kServerListBufferSize);
    // With no answer the list stays empty and Game keeps the server it had. showServerListPanel
    // tries again when it finds the list empty.
    if (length <= 0) return;
    servers_ = readServerList(std::string_view(buffer.data(), static_cast<std::size_t>(length)));

    const GameServer* saved = nullptr;
    const GameServer* firstChoosable = nullptr;
    // The same index picks the server and its entry, so the list must not hold more than kEntries
    // servers.
    for (std::size_t n = 0; n < servers_.size(); ++n) {
        GameServer* server = servers_[n].get();
        engine::Layout* entry = entries_[n];
        entry->setUserData(server);
        showServer(entryLabels_[n], entryIcons_[n], *server);
        if (server->id == game->getServerId()) saved = server;  // the last one wins
        if (!firstChoosable && server->state != 0) firstChoosable = server;
    }
    // The saved server wins even when it is closed. With id 1 in state 0 and id 2 in state 1, a
    // saved id of 1 selects server 1, and method 1 then answers with the maintenance toast; a
    // saved id of 9 matches nothing and selects server 2.
    const GameServer* selected = saved ? saved : firstChoosable;
    if (!selected) return;
    showServer(curServer_, curState_, *selected);
    showServer(lastServer_, lastState_, *selected);
    handTo(game, *selected);
}

// Searches from the back to agree with initGameServers, where the last server with a repeated id
// is the one selected.
bool DengLuSDK::checkServerState(int id) const {
    if (id <= 0) return false;
    // The entry the selection took: the last one with the id.
    for (auto it = servers_.rbegin(); it != servers_.rend(); ++it)
        if ((*it)->id == id) return (*it)->state != 0;
    // An id missing from the list counts as closed, so an empty list also leads to the maintenance
    // toast.
    return false;
}

// Lets Game load the announcements first and only then looks for the file. A missing, unreadable
// or empty file leaves the list empty, and onEnter goes straight to the method panel.
void DengLuSDK::readAnnouncements() {
    announcements_.clear();
    announcement_ = 0;
    game::Game::getInstance()->loadAnnouncement();
    const std::string path =
        assert::ResourceManager::getInstance()->getPathForFilename("announcement.xml");
    // With an error code passed in, the file check reports a failure as false and does not throw.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) return;
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        // GetText returns null for an element that does not begin with text, so such children are
        // skipped along with empty ones.
        const char* text = e->GetText();
        if (text && *text) announcements_.emplace_back(text);
    }
}

// The common start of the three show methods: it hides the panels and takes the handlers off the
// buttons and entries, so a panel that was left cannot react to a touch.
void DengLuSDK::hideAllViews() {
    showPanel(gonggao_, false);
    showPanel(method_, false);
    showPanel(serverList_, false);
    listen(method1_, this, nullptr);
    listen(method2_, this, nullptr);
    listen(close_, this, nullptr);
    for (engine::Layout* entry : entries_) listen(entry, this, nullptr);
    getRoot()->addTouchEventListener(nullptr, nullptr);
}

void DengLuSDK::showAnnouncements() {
    hideAllViews();
    loginBg_->setVisible(false);
    showPanel(gonggao_, true);
    // The index may lie past the end when the list is empty; the panel then shows no text.
    content_->setText(announcement_ < announcements_.size() ? announcements_[announcement_] : "");
    // Root and panel share the handler, so a touch beside the panel turns the page as well.
    listen(getRoot(), this, engine::handler(&DengLuSDK::onAnnouncementsTouch));
    listen(gonggao_, this, engine::handler(&DengLuSDK::onAnnouncementsTouch));
}

void DengLuSDK::showMethodPanel() {
    hideAllViews();
    loginBg_->setVisible(true);
    showPanel(method_, true);
    listen(method1_, this, engine::handler(&DengLuSDK::onTouchMethod1Button));
    listen(method2_, this, engine::handler(&DengLuSDK::onTouchMethod2Button));
    // hideAllViews only disables the touch of this panel; the listener set by showAnnouncements is
    // taken off here.
    gonggao_->addTouchEventListener(nullptr, nullptr);
}

void DengLuSDK::showServerListPanel() {
    // Retries a list that could not be read earlier. Without a network it returns before
    // hideAllViews, so the method panel stays usable. If the second read brings nothing either,
    // the panel opens with the close button alone.
    if (servers_.empty()) {
        if (!online()) {
            toast("HTTP_DISCONNECT");
            return;
        }
        initGameServers();
    }
    hideAllViews();
    loginBg_->setVisible(true);
    showPanel(serverList_, true);
    for (engine::Layout* entry : entries_) {
        // The user data set by initGameServers decides which entries show: with three servers the
        // first three take touches and the rest stay hidden.
        const bool carries = entry->getUserData() != nullptr;
        entry->setVisible(carries);
        listen(entry, this, carries ? engine::handler(&DengLuSDK::onTouchServerPanel) : nullptr);
    }
    listen(close_, this, engine::handler(&DengLuSDK::onTouchCloseButton));
}

void DengLuSDK::onAnnouncementsTouch(engine::EngineObject*, engine::TouchEventType type) {
    if (!gonggao_->isVisible()) return;
    if (type == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
    } else if (type == engine::TouchEventType::Ended) {
        // With two announcements the first release moves the index from 0 to 1 and shows the
        // second text; the next release makes it 2, which equals the size, and the method panel
        // follows.
        ++announcement_;
        if (announcement_ >= announcements_.size())
            showMethodPanel();
        else
            content_->setText(announcements_[announcement_]);
    }
}

// A cancelled touch scales the button back just as a finished one does, so it does not stay
// enlarged when the finger slides off; only the finished touch lets the caller act.
bool DengLuSDK::pressFeedback(engine::Widget* button, engine::TouchEventType type) {
    switch (type) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
            button->runAction(engine::ScaleTo::create(kPressSeconds, kPressedScale));
            return false;
        case engine::TouchEventType::Canceled:
            button->runAction(engine::ScaleTo::create(kPressSeconds, 1.0f));
            return false;
        case engine::TouchEventType::Ended:
            button->runAction(engine::ScaleTo::create(kPressSeconds, 1.0f));
            return true;
        default: return false;
    }
}

void DengLuSDK::fail(const char* key) {
    toast(key);
    if (appHooks_.finish != nullptr) appHooks_.finish(kFinishDelay);
}

// The checks run from the network to the server to the SDK. The first two only show a toast, so
// the player can try again or pick another server, while an SDK that is not initialised goes
// through fail and ends the application.
void DengLuSDK::onTouchMethod1Button(engine::EngineObject*, engine::TouchEventType type) {
    if (!pressFeedback(method1_, type)) return;
    if (!online()) {
        toast("HTTP_DISCONNECT");
        return;
    }
    if (!checkServerState(game::Game::getInstance()->getServerId())) {
        toast("SERVER_MAINTENANCE");
        return;
    }
    if (!OvraSdk::s_inited) {
        fail("HTTP_DISCONNECT");
        return;
    }
    if (OvraSdk::s_logined) {
        // Null stands for a login that is already there, with no result code to check.
        onOvraAccountLogin(nullptr);
        return;
    }
    if (appHooks_.channelLogin != nullptr) ChannelSdk::login(appHooks_.channelLogin);
}

void DengLuSDK::onTouchMethod2Button(engine::EngineObject*, engine::TouchEventType type) {
    if (pressFeedback(method2_, type)) showServerListPanel();
}

void DengLuSDK::onOvraAccountLogin(engine::EngineObject* result) {
    auto* code = dynamic_cast<engine::Integer*>(result);
    // A result counts as success only if it is an Integer of 0; another kind of object fails like
    // a non-zero code.
    if (result && (!code || code->getValue() != 0)) {
        fail("LOGIN_FAILED");
        return;
    }
    if (!OvraSdk::s_logined) return;
    // The prefix alone has five characters, so the account passes the minimum of three whatever
    // the id is.
    const std::string account = "Ovra_" + OvraSdk::s_accountId;
    login(account.c_str(), settings::channel_account_password);
}

// On success it returns with the loading window open and the method buttons off, as the connection
// is still being made. On failure it undoes both before reporting.
bool DengLuSDK::login(const char* account, const char* password) {
    if (!account || !password || std::strlen(account) < kMinAccount ||
        std::strlen(password) < kMinPassword) {
        toast("INVALID_PASSWORD");
        return false;
    }
    // Stops a second touch from starting another login while this one runs.
    setMethodButtons(false);
    ui::window::open<JiaZai>(true);
    // Saved before the answer is known, so the account stays stored even when the login is
    // refused.
    writeAccount(account, password);
    game::Game* game = game::Game::getInstance();
    // A code of 0 is needed before connect is tried; a code of 5, for example, skips it and ends
    // in the INVALID_PASSWORD toast.
    int code = game->loginOrRegister(account, password);
    if (code == 0 &&
        net::GameClient::getInstance()->connect(game->getProxyHost(), game->getProxyPort()))
        return true;
    if (code == 0) code = 1;  // a connect refused at once is a lost connection
    setMethodButtons(true);
    WindowManager::getInstance()->close(WindowId::JiaZai);
    fail(codeKey(code));
    return false;
}

void DengLuSDK::writeAccount(const char* account, const char* password) {
    game::Game* game = game::Game::getInstance();
    game->setEMail(account);
    game->setPassword(password);
    game->saveAccount();
}

// Switches only the touch and leaves the handlers attached, so enabling the buttons again is
// enough to use them.
void DengLuSDK::setMethodButtons(bool enabled) {
    method1_->setTouchEnabled(enabled);
    method2_->setTouchEnabled(enabled);
}

void DengLuSDK::onTouchServerPanel(engine::EngineObject* sender, engine::TouchEventType type) {
    if (type == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
        return;
    }
    if (type != engine::TouchEventType::Ended) return;
    auto* entry = dynamic_cast<engine::Node*>(sender);
    const auto* server = entry ? static_cast<const GameServer*>(entry->getUserData()) : nullptr;
    if (!server) return;
    // A closed server is refused before anything is written, so the previous selection stays in
    // Game and on the label.
    if (server->state == 0) {
        toast("SERVER_MAINTENANCE");
        return;
    }
    // Only the current server changes here; lastServer_ goes on showing the one selected when the
    // list was read.
    showServer(curServer_, curState_, *server);
    handTo(game::Game::getInstance(), *server);
    // Takes the way of the close button, but without Began, so the press sound is not played a
    // second time.
    onTouchCloseButton(close_, engine::TouchEventType::Ended);
}

void DengLuSDK::onTouchCloseButton(engine::EngineObject*, engine::TouchEventType type) {
    if (type == engine::TouchEventType::Began)
        assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
    else if (type == engine::TouchEventType::Ended)
        showMethodPanel();
}

void DengLuSDK::onEnter() {
    BaseWindow::onEnter();
    if (appHooks_.loginResults != nullptr)
        appHooks_.loginResults()->addEventListener(OvraSdk::Ovra_ACCOUNT_LOGIN, this,
                                                   engine::handler(&DengLuSDK::onOvraAccountLogin));

    // An opaque black layer that fades out over 0.7 s. It stays a child of the root until onExit,
    // and the extra reference keeps the pointer valid until then.
    cover_ = engine::ColorLayer::create(engine::Color4{0, 0, 0, 255}, 1280, 720);
    cover_->retain();
    getRoot()->addChild(cover_, kCoverZOrder);
    cover_->runAction(engine::FadeOut::create(kCoverFadeSeconds));

    EffectData data;
    data.id = utils::ConfigManager::getInstance()->getInteger("LoginFire");
    // The effect may be null; startFire then times the next shot itself. Otherwise the callback
    // bound here leads to the next one.
    fire_ = battlefield::bullet::Effect::create(&data);
    if (fire_) {
        fire_->retain();
        fire_->setAnchorPoint({0.5f, 0.5f});
        fire_->setPosition({0, 0});
        gun_->addChild(fire_);
        fire_->bind(this, engine::handler(&DengLuSDK::fireCallBack));
    }
    // Comes after the effect is made, because it begins with stopAction, which also stops fire_.
    startAction();
    hideAllViews();
    if (!announcements_.empty())
        showAnnouncements();
    else
        showMethodPanel();
}

void DengLuSDK::onExit() {
    if (appHooks_.loginResults != nullptr)
        appHooks_.loginResults()->removeEventListener(OvraSdk::Ovra_ACCOUNT_LOGIN, this);
    assert::SoundEngine::getInstance()->stopBackgroundMusic();
    // Must run while fire_ is still held: it stops the effect and the timed calls to startFire
    // before the effect is released.
    stopAction();
    if (fire_) {
        fire_->removeAllChildren();
        fire_->removeFromParent();
        fire_->release();
        fire_ = nullptr;
    }
    getRoot()->addTouchEventListener(nullptr, nullptr);
    gonggao_->addTouchEventListener(nullptr, nullptr);
    if (cover_) {
        cover_->removeFromParent();
        cover_->release();
        cover_ = nullptr;
    }
    BaseWindow::onExit();
}

// Stops what is running first, so that a second call does not add another shake or another chain
// of shots.
void DengLuSDK::startAction() {
    stopAction();
    for (engine::Node* part : {static_cast<engine::Node*>(self_), static_cast<engine::Node*>(gun_)})
        part->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(kShakeSeconds, {0, kShake}),
                                     engine::MoveBy::create(kShakeSeconds, {0, -kShake}))));
    // Runs beside the endless shake of the gun and leads to the first shot after 5 s.
    gun_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kShotDelay),
        engine::CallFunc::create(this, engine::handler(&DengLuSDK::startFire))));
}

void DengLuSDK::startFire() {
    // The tank moves 3 units to the left and the same distance back, so repeated shots do not
    // shift it.
    self_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kRecoilDelay),
        engine::EaseSineIn::create(engine::MoveBy::create(kRecoilSeconds, {-kRecoil, 0})),
        engine::EaseSineOut::create(engine::MoveBy::create(kRecoilSeconds, {kRecoil, 0}))));
    assert::SoundEngine::getInstance()->playByFunctionId(kFireSound);
    if (fire_) {
        fire_->start(false);
        return;
    }
    // Without an effect nothing ends the shot: the next one follows the recoil.
    gun_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kRecoilDelay + 2 * kRecoilSeconds + kShotDelay),
        engine::CallFunc::create(this, engine::handler(&DengLuSDK::startFire))));
}

// Called by the effect, it waits another 5 s before the next shot, so the interval grows with the
// length of the effect. Without an effect the interval is 0.08 + 0.3 + 5 = 5.38 s.
void DengLuSDK::fireCallBack(engine::Node*) {
    gun_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kShotDelay),
        engine::CallFunc::create(this, engine::handler(&DengLuSDK::startFire))));
}

void DengLuSDK::stopAction() {
    self_->stopAllActions();
    gun_->stopAllActions();
    if (fire_) fire_->stop();
    // A move stopped halfway leaves the tank off its place, so the position kept by init is
    // restored.
    self_->setPosition(selfRest_);
}

}  // namespace ui::window
