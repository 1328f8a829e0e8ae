// ui::window::DengLuSDK (window 3): the login screen, the first screen after
// start-up and the one every log-out returns to.
//
//   ui::window::open<DengLuSDK>(1);   // start-up: announcements, account, server list
//   ui::window::open<DengLuSDK>(0);   // after a log-out: no announcements
//
// Every open reads the server list afresh from the front server and hands
// the selected server's endpoints to the game root. "btn_method1" logs in
// through the channel SDK, then logs the channel account in to the account
// service (registering it when unknown) and connects the game client; the
// root scene takes over from the connected event. "btn_method2" opens the
// server list. A small tank idles and fires every few seconds.
#pragma once

#include <boost/noncopyable.hpp>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/ui/widget.h"
#include "sdk/channel_sdk.h"
#include "ui/base_window.h"
#include "ui/window/server_list.h"
#include "ui/window_ids.h"

namespace engine {
class BitmapText;
class NotificationCenter;
class Button;
class ColorLayer;
class ImageView;
class Layout;
class Node;
class Text;
}  // namespace engine

namespace battlefield::bullet {
class Effect;
}

namespace ui::window {

class DengLuSDK : public Private::BaseWindow_1<int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::DengLuSDK;
    static constexpr const char* FILE_NAME = "ui/DengLuSDK.json";
    static inline DengLuSDK* instance = nullptr;
    static constexpr int kEntries = static_cast<int>(kMaxGameServers);
    static constexpr engine::Color3 kOnlineColor{73, 171, 101};
    static constexpr engine::Color3 kOfflineColor{167, 21, 35};
    static constexpr const char* kOnlineIcon = "ui/DengLu/icon_online.png";
    static constexpr const char* kOfflineIcon = "ui/DengLu/icon_offline.png";
    static constexpr int kPressSound = 4;
    static constexpr int kFireSound = 14;
    static constexpr float kShotDelay = 5.0f;
    static constexpr float kFinishDelay = 2.0f;

    // What the window needs of the application, which sits above the
    // windows and hands it in at start-up: the centre the channel login's
    // result (OvraSdk::Ovra_ACCOUNT_LOGIN) is posted on, asked for whenever
    // the window listens or stops (the centre is a singleton that may be
    // made again), the handler of the channel SDK's login result, and the
    // finish of the application `delay` seconds later. Without them the
    // window hears no channel login result, starts no channel login and
    // finishes nothing.
    struct AppHooks {
        engine::NotificationCenter* (*loginResults)() = nullptr;
        ChannelSdk::Callback channelLogin = nullptr;
        void (*finish)(float delay) = nullptr;
    };
    static void setAppHooks(const AppHooks& hooks) { appHooks_ = hooks; }

    static DengLuSDK* create() { return Private::createWindow<DengLuSDK>(); }
    ~DengLuSDK() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_1::post;
    // readNews > 0 fetches the announcements first. Always true.
    bool post(int readNews) override;
    // The argument of the last post.
    int readNews() const { return readNews_; }

    void initGameServers();
    bool checkServerState(int id) const;
    void readAnnouncements();
    void showMethodPanel();
    void showServerListPanel();
    void showAnnouncements();
    // True when the game client is connecting.
    bool login(const char* account, const char* password);
    void writeAccount(const char* account, const char* password);
    void onOvraAccountLogin(engine::EngineObject* result);

    void onTouchMethod1Button(engine::EngineObject* sender, engine::TouchEventType type);
    void onTouchMethod2Button(engine::EngineObject* sender, engine::TouchEventType type);
    void onTouchServerPanel(engine::EngineObject* sender, engine::TouchEventType type);
    void onTouchCloseButton(engine::EngineObject* sender, engine::TouchEventType type);
    void onAnnouncementsTouch(engine::EngineObject* sender, engine::TouchEventType type);

    void startAction();
    void stopAction();
    void startFire();
    void fireCallBack(engine::Node* node);

    const GameServers& servers() const { return servers_; }
    const std::vector<std::string>& announcements() const { return announcements_; }

private:
    // The press feedback of both method buttons; true when the touch ended.
    bool pressFeedback(engine::Widget* button, engine::TouchEventType type);
    void selectServer(const GameServer& server);
    void hideAllViews();
    void setMethodButtons(bool enabled);
    // Toast, then the application finishes 2 s later.
    void fail(const char* key);

    engine::ImageView* loginBg_ = nullptr;
    engine::Layout* gonggao_ = nullptr;
    engine::Text* content_ = nullptr;
    engine::Layout* method_ = nullptr;
    engine::Button* method1_ = nullptr;
    engine::Button* method2_ = nullptr;
    engine::BitmapText* curServer_ = nullptr;
    engine::ImageView* curState_ = nullptr;
    engine::Layout* serverList_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::BitmapText* lastServer_ = nullptr;
    engine::ImageView* lastState_ = nullptr;
    engine::Layout* entries_[kEntries] = {};
    engine::BitmapText* entryLabels_[kEntries] = {};  // "txt_server" of each entry
    engine::ImageView* entryIcons_[kEntries] = {};    // "img_state" of each entry
    engine::ImageView* tankBg_ = nullptr;
    engine::ImageView* self_ = nullptr;
    engine::ImageView* gun_ = nullptr;
    engine::Point selfRest_;

    GameServers servers_;
    std::vector<std::string> announcements_;
    std::size_t announcement_ = 0;
    int readNews_ = 0;
    battlefield::bullet::Effect* fire_ = nullptr;  // one reference while on the stage
    engine::ColorLayer* cover_ = nullptr;          // while on the stage

    static AppHooks appHooks_;
};

}  // namespace ui::window
