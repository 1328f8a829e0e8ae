/*
 * Turns what happens in the running game into log lines and calls the host's callbacks after the
 * matching line. Two sources feed it: events from the start-up sequencer, the window manager, the
 * chat client and the game client, and a scheduled poll for the splash labels, the player's data
 * and the window manager itself, which may not exist yet when watching begins. Window openings go
 * through a table from window id to logging function. start() registers the listeners and the
 * poll, watchConnection() adds the connection listener on its own, and stop() undoes both.
 */
#include "host_monitor.h"

#include "app/initializer.h"
#include "app/splash_screen.h"
#include "battlefield/battle_state.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/draw/label.h"
#include "engine/ui/button.h"
#include "engine/ui/lookup.h"
#include "engine/ui/text.h"
#include "game/pve/pve_manager.h"
#include "game/root/game.h"
#include "net/chat_client.h"
#include "net/game_client.h"
#include "ui/base_window.h"
#include "ui/window/deng_lu_sdk.h"
#include "ui/window/jie_suan.h"
#include "ui/window/ren_wu_wan_cheng.h"
#include "ui/window_manager.h"

namespace {

// A missing payload, or one that is not an Integer, becomes -1 and not 0, because onChatRegister()
// takes 0 for success.
int codeOf(engine::EngineObject* object) {
    auto* code = dynamic_cast<engine::Integer*>(object);
    return code ? code->getValue() : -1;
}

// The order matters: start() binds index 0 to onProcess, 1 to onError and 2 to onFinish, while
// stop() removes them all in a loop.
const char* const kEvents[] = {utils::Initializer::INIT_PROCESS_EVENT,
                               utils::Initializer::INIT_ERROR_EVENT,
                               utils::Initializer::INIT_FINISH_EVENT};

// The chat server's answer to the registration of the chat window.
constexpr const char* kChatRegister = "SMSG_OnRegister";

using ui::window::Private::BaseWindow;

// The text of a window's label, "" without one.
std::string textOf(BaseWindow* window, const char* name) {
    // A label that is absent and one that is not a Text both end as a null pointer here, so both
    // give "".
    auto* text = dynamic_cast<engine::Text*>(engine::seekByNameQuietly(window->getRoot(), name));
    return text ? text->getStringValue() : std::string();
}

void logToast(BaseWindow* window) {
    engine::log("host: toast \"%s\"", textOf(window, "txt_Content").c_str());
}

void logFatalError(BaseWindow* window) {
    engine::log("host: fatal error window \"%s\"", textOf(window, "txt_content").c_str());
}

void logBusySpinner(BaseWindow*) { engine::log("host: busy spinner shown"); }

void logMainPanel(BaseWindow*) { engine::log("host: main panel opened"); }

void logLoginWindow(BaseWindow* window) {
    // The argument reads -1 when the window with this tag is of another class.
    auto* login = dynamic_cast<ui::window::DengLuSDK*>(window);
    engine::log("host: login window opened (argument %d)", login ? login->readNews() : -1);
}

// The campaign result: the battle's outcome (units left from the stopped
// map, kills and stars as sent), what the window shows and the credit.
void logCampaignResult(BaseWindow* window) {
    auto* result = dynamic_cast<ui::window::JieSuan*>(window);
    if (result == nullptr) return;
    const PveOverData& data = result->getData();
    const auto& sent = game::pve::PveManager::getInstance()->getResult();
    // The state is filled only when the result window has a map; without one, own stays 0. Team 1
    // is the player's side in this line: five units of team 1 with alive[1] at 3 print as "3 of 5
    // units left".
    battlefield::BattleState state;
    int own = 0;
    if (result->getMap() != nullptr) {
        battlefield::readBattleState(*result->getMap(), state);
        for (const battlefield::UnitState& u : state.units) own += u.team == 1;
    }
    engine::log("host: stage %d %s: %zu kills, %d of %d units left, %d stars sent", sent.stageId,
                sent.stars > 0 ? "won" : "lost", sent.destroyedTanks.size(), state.alive[1], own,
                sent.stars);
    engine::log("host: campaign result window opened (stage %d, %d stars, chapter %d%s)",
                data.stageId, data.stars, result->getChapter(),
                result->isFocusNext() ? ", next chapter open" : "");
    // The separator is empty for the first item only: ids 7 and 9 with values 2 and 1 give "7 x2,
    // 9 x1". An empty list prints as "none".
    std::string items;
    for (const IdValue& item : data.items)
        items += (items.empty() ? "" : ", ") + std::to_string(item.id) + " x" +
                 std::to_string(item.value);
    engine::log("host: credit of stage %d: %d stars, %d coins, %d experience, items %s",
                data.stageId, data.stars, data.coin, data.experience,
                items.empty() ? "none" : items.c_str());
}

// The "done" popup: its kind and what it names (for a tank upgrade, the tank
// and its new level).
void logCelebration(BaseWindow* window) {
    auto* done = dynamic_cast<ui::window::RenWuWanCheng*>(window);
    if (done == nullptr) return;
    if (done->getWinType() == ui::window::RenWuWanCheng::TANK_UPGRADE)
        engine::log("host: celebration window opened (kind %d, tank %d, level %d)",
                    done->getWinType(), done->getShownId(), done->getShownExtra());
    else
        engine::log("host: celebration window opened (kind %d, id %d, extra %d)",
                    done->getWinType(), done->getShownId(), done->getShownExtra());
}

// The upgrade confirmation: the picture of its OK button tells whether the
// money is short.
void logUpgradeConfirmation(BaseWindow* window) {
    // The button is looked up by its path from the window's root; without it the line shows an
    // empty picture name.
    auto* ok = dynamic_cast<engine::Button*>(engine::findPath(window->getRoot(), "img_bg/btn_ok"));
    engine::log("host: upgrade confirmation window opened (button \"%s\")",
                ok ? ok->getNormalTexture().c_str() : "");
}

// The windows whose opening the host tells.
struct WindowLine {
    // Compared with the window's tag through ui::toInt().
    ui::WindowId id;
    // Gets the base class; a function that needs more casts for itself and copes with a failed
    // cast.
    void (*write)(BaseWindow* window);
};
// To report another window, add a row and its function. onWindowOpen() goes through the whole
// table without stopping at a match, so two rows with one id would both write, in table order.
constexpr WindowLine kWindowLines[] = {
    {ui::WindowId::DengLuSDK, logLoginWindow},
    {ui::WindowId::MainPanel, logMainPanel},
    {ui::WindowId::Notification, logToast},
    {ui::WindowId::FatalError, logFatalError},
    {ui::WindowId::JiaZai, logBusySpinner},
    {ui::WindowId::JieSuan, logCampaignResult},
    {ui::WindowId::RenWuWanCheng, logCelebration},
    {ui::WindowId::ShengJiQueRen, logUpgradeConfirmation},
};

}  // namespace

// The callbacks are stored before any listener is added, so an event that arrives early already
// finds them. Either may be empty and is tested before its call.
void HostMonitor::start(std::function<void()> onLoggedIn, std::function<void()> onStopped) {
    onLoggedIn_ = std::move(onLoggedIn);
    onStopped_ = std::move(onStopped);
    utils::Initializer* sequencer = utils::Initializer::getInstance();
    sequencer->addEventListener(kEvents[0], this, engine::handler(&HostMonitor::onProcess));
    sequencer->addEventListener(kEvents[1], this, engine::handler(&HostMonitor::onError));
    sequencer->addEventListener(kEvents[2], this, engine::handler(&HostMonitor::onFinish));
    engine::Director::instance()->getScheduler()->schedule(this,
                                                           engine::handler(&HostMonitor::watch), 0);
    net::ChatClient::getInstance()->addEventListener(kChatRegister, this,
                                                     engine::handler(&HostMonitor::onChatRegister));
    // Tells stop() that there are listeners and a poll to remove.
    watching_ = true;
}

// Any other result, including -1 for a missing one, leaves no line.
void HostMonitor::onChatRegister(engine::EngineObject* result) {
    if (codeOf(result) == 0)
        engine::log("host: chat registered as \"%s\"", game::Game::getInstance()->getName());
}

// A later call replaces the callback but adds no second listener: after calls with A and then B,
// one lost connection writes one line and runs B alone.
void HostMonitor::watchConnection(std::function<void()> onLost) {
    onLost_ = std::move(onLost);
    if (watchingConnection_) return;
    watchingConnection_ = true;
    net::GameClient::getInstance()->addEventListener(net::GameClient::DISCONNECTED_EVENT, this,
                                                     engine::handler(&HostMonitor::onDisconnected));
}

void HostMonitor::onDisconnected(engine::EngineObject*) {
    engine::log("host: the game connection was lost");
    if (onLost_) onLost_();
}

void HostMonitor::stop() {
    // The host's own shut-down closes the connection: that is no loss.
    if (watchingConnection_)
        net::GameClient::getInstance()->removeEventListener(net::GameClient::DISCONNECTED_EVENT,
                                                            this);
    // Handled before the watching_ test, because watchConnection() works without start(). Clearing
    // the flag lets a later call register again.
    watchingConnection_ = false;
    if (!watching_) return;
    watching_ = false;
    // The poll has to end along with the listeners: windows_ is cleared below, and another run of
    // watchWindows() would then register with the manager anew.
    engine::Director::instance()->getScheduler()->unscheduleAll(this);
    // The manager may be gone already (shut-down), with its observers.
    if (windows_ != nullptr && ui::WindowManager::existingInstance() == windows_)
        windows_->removeEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this);
    windows_ = nullptr;
    // The chat client may be gone by now as well, so the pointer is tested first.
    if (net::ChatClient* chat = net::ChatClient::existingInstance())
        chat->removeEventListener(kChatRegister, this);
    utils::Initializer* sequencer = utils::Initializer::getInstance();
    for (const char* name : kEvents) sequencer->removeEventListener(name, this);
}

void HostMonitor::onProcess(engine::EngineObject* code) {
    utils::Initializer* sequencer = utils::Initializer::getInstance();
    engine::log("host: start-up step %d of %d done (step code %d)", sequencer->getCurrentStep(),
                sequencer->getTotalStep(), codeOf(code));
}

void HostMonitor::onError(engine::EngineObject* code) {
    engine::log("host: start-up stopped at step code %d", codeOf(code));
    if (onStopped_) onStopped_();
}

void HostMonitor::onFinish(engine::EngineObject*) {
    engine::log("host: start-up finished");
    if (onFinished_) onFinished_();
}

// The lines come before the callbacks, so whatever a callback logs follows the line of the opening
// that caused it. Objects that are not windows are ignored.
void HostMonitor::onWindowOpen(engine::EngineObject* object) {
    auto* window = dynamic_cast<BaseWindow*>(object);
    if (window == nullptr) return;
    for (const WindowLine& line : kWindowLines)
        if (window->getTag() == ui::toInt(line.id)) line.write(window);
    if (window->getTag() == ui::toInt(ui::WindowId::DengLuSDK) && onLoginWindow_) onLoginWindow_();
    if (window->getTag() == ui::toInt(ui::WindowId::MainPanel) && onMainPanel_) onMainPanel_();
    if (window->getTag() == ui::toInt(ui::WindowId::JieSuan) && onCampaignResult_)
        onCampaignResult_();
}

// Each of the three polls returns early or writes nothing while its subject is unchanged, so
// running them on every call does not repeat lines.
void HostMonitor::watch(float) {
    watchSplash();
    watchPlayer();
    watchWindows();
}

// The remembered pointer keeps the listener from being added twice to one manager; a different
// manager gets its own registration.
void HostMonitor::watchWindows() {
    ui::WindowManager* windows = ui::WindowManager::existingInstance();
    if (windows == nullptr || windows == windows_) return;
    windows_ = windows;
    windows->addEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this,
                              engine::handler(&HostMonitor::onWindowOpen));
}

// Each label is compared with the last text written. Both remembered texts start empty, so a label
// that is still empty writes nothing, and "10%" is written once however long it stays.
void HostMonitor::watchSplash() {
    ui::window::SplashScreen* splash = utils::Initializer::getInstance()->getSplash();
    if (!splash) return;
    if (engine::Label* percent = splash->getPercentLabel();
        percent && percent->getString() != percent_) {
        percent_ = percent->getString();
        engine::log("host: splash screen at %s", percent_.c_str());
    }
    if (engine::Label* tip = splash->getTipLabel(); tip && tip->getString() != text_) {
        text_ = tip->getString();
        engine::log("host: splash screen says \"%s\"", text_.c_str());
    }
}

// The user id and the name must both be there: with an id but an empty name the poll keeps
// waiting, since the line prints both. The flag is set before the callback runs and is not cleared
// by stop(), so one monitor reports one login.
void HostMonitor::watchPlayer() {
    if (loggedIn_) return;
    const game::Game* game = game::Game::getInstance();
    if (game->getUserId() == 0 || *game->getName() == '\0') return;
    loggedIn_ = true;
    engine::log(
        "host: player \"%s\" logged in (user id %" RECORD_ID_FMT ", level %u, coins %u, cash %u)",
        game->getName(), game->getUserId(), game->getLevel(), game->getCoin(), game->getCash());
    if (onLoggedIn_) onLoggedIn_();
}
