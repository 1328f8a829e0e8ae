// HostMonitor: tells the user of the host how the run goes: one line per
// finished start-up step, the splash screen's percentage and text whenever
// they change, one line once a player has logged in (the game root holds
// a user id and the player's data), the text of the fatal-error window
// whenever it opens, one line when the login window (with its argument), the
// main panel, the toast (with its text), the busy spinner, the upgrade
// confirmation (its OK button's picture) or the "done" popup (its kind and
// what it names) shows, three
// when the campaign result opens (the battle's outcome, the window's
// arguments and the credit), and one line each time the
// chat server accepts the player's registration. Once asked, it also reports
// the end of the game connection: one line, then its callback.
#pragma once

#include <functional>
#include <string>

#include "engine/base/object.h"

namespace ui {
class WindowManager;
}

class HostMonitor : public engine::EngineObject {
public:
    // Starts watching; the start-up sequencer must exist. onLoggedIn, when
    // given, runs once after the login line; onStopped after the line of a
    // start-up that stopped.
    void start(std::function<void()> onLoggedIn = {}, std::function<void()> onStopped = {});
    // onLost runs after the line of a closed game connection (a connect that
    // failed, a server gone); nothing reconnects in the host.
    void watchConnection(std::function<void()> onLost);
    // onFinished runs after the line of the finished start-up.
    void watchStartupFinished(std::function<void()> onFinished) {
        onFinished_ = std::move(onFinished);
    }
    // onOpened runs after the line of each opening of the login window.
    void watchLoginWindow(std::function<void()> onOpened) { onLoginWindow_ = std::move(onOpened); }
    // onOpened runs after the line of each opening of the main panel.
    void watchMainPanel(std::function<void()> onOpened) { onMainPanel_ = std::move(onOpened); }
    // onOpened runs after the lines of each opening of the campaign result.
    void watchCampaignResult(std::function<void()> onOpened) {
        onCampaignResult_ = std::move(onOpened);
    }
    void stop();

private:
    void onProcess(engine::EngineObject* code);
    void onError(engine::EngineObject* code);
    void onFinish(engine::EngineObject*);
    void onDisconnected(engine::EngineObject*);
    // The chat server's registration result: a line when it is 0.
    void onChatRegister(engine::EngineObject* result);
    void watch(float dt);
    void watchSplash();
    void watchPlayer();
    void watchWindows();
    // The line of a window the host tells about, when it opens.
    void onWindowOpen(engine::EngineObject* window);

    bool watching_ = false;
    bool loggedIn_ = false;
    // The window manager whose events are watched, once it exists.
    ui::WindowManager* windows_ = nullptr;
    std::string percent_;
    std::string text_;
    std::function<void()> onLoggedIn_;
    std::function<void()> onStopped_;
    std::function<void()> onFinished_;
    std::function<void()> onLost_;
    std::function<void()> onLoginWindow_;
    std::function<void()> onMainPanel_;
    std::function<void()> onCampaignResult_;
    bool watchingConnection_ = false;
};
