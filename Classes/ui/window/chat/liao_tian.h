// ui::window::chat::LiaoTian (window 39): the world chat, and the owner of
// the chat connection. The window object connects when it is built and keeps
// the connection for as long as it lives; closing the window only hides it,
// freeing it (log-out) closes the connection, so the next login builds a new
// one for the new server and name.
//
// The chat client is pumped once a second. On a connection the player
// registers under the game root's name; chat is allowed exactly while the
// last registration answered 0. Every loss counts; a new connection follows
// at once while no more than kReconnectCap losses have happened, then the
// window stays disconnected.
//
// Received lines and notices are rows of "ui/ChatMsg.json" and
// "ui/ChatMsgSystem.json" in "scroll_chat", never removed. A line's body is a
// ChatTextBody from another player: it is read with its defaults, the word
// filter runs on its text, and the text is shown as plain text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "net/protocol/chat/chat_text_body.h"
#include "ui/base_window.h"
#include "ui/window/listeners.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Layout;
class ScrollView;
class TextField;
class Widget;
}  // namespace engine

namespace ui::window::chat {

class LiaoTian : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::LiaoTian;
    static constexpr const char* FILE_NAME = "ui/LiaoTian.json";
    static constexpr const char* LINE_FILE = "ui/ChatMsg.json";
    static constexpr const char* NOTICE_FILE = "ui/ChatMsgSystem.json";
    static inline LiaoTian* instance = nullptr;

    static constexpr int kReconnectCap = 3;
    static constexpr float kPumpSeconds = 1.0f;
    static constexpr float kRowHeight = 140;
    static constexpr float kMinListHeight = 540;
    static constexpr int kPressSound = 5;
    static constexpr engine::Color3 kWhite{255, 255, 255};
    static constexpr engine::Color3 kGrey{166, 166, 166};
    static constexpr engine::Color3 kNoticeColor{250, 195, 51};
    // Notices show the time of this zone, hours east of UTC.
    static constexpr int kNoticeZoneHours = 8;

    static LiaoTian* create();
    ~LiaoTian() override;

    bool init(engine::Layout* layout) override;
    // Stops the pump, the listeners and the connection, then forgets the
    // instance.
    void free() override;
    bool post() override;
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    void chatLoop(float dt);
    void chatEnabled(bool on);

    bool isChatEnabled() const { return chatAllowed_; }
    int getReconnectCount() const { return reconnects_; }
    // -1 until a tab is pressed, then its tag.
    int getChosenTab() const { return chosenTab_; }
    // The rows in arrival order.
    const std::vector<engine::Widget*>& getRows() const { return rows_; }

    // A received line's body as a row shows it: the members that read (the
    // others at their defaults), the word filter over the text alone.
    static net::protocol::chat::ChatTextBody readLine(std::string_view body);
    // The side frame picture of a line: "ui/icon/pvpBorder/img_z_side<n>.png".
    static std::string borderPicture(int border);

    // "HH:MM" of a moment in the device's zone, and "H:M" in the notice
    // zone.
    static std::string lineTime(int64_t seconds);
    static std::string noticeTime(int64_t seconds);

private:
    static std::span<const Private::Listener> listeners();

    void onConnected(engine::EngineObject*);
    void onDisconnected(engine::EngineObject*);
    void onRegister(engine::EngineObject* result);
    void onText(engine::EngineObject* line);
    void onNotice(engine::EngineObject* notice);

    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchTab(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchSend(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchInputBg(engine::EngineObject* sender, engine::TouchEventType kind);

    void connect();
    void sendLine(const std::string& line);
    void addRow(engine::Widget* row);
    void stopChat();

    bool chatAllowed_ = false;
    int chosenTab_ = -1;
    int reconnects_ = 0;
    bool running_ = false;               // pump scheduled, listeners on
    std::vector<engine::Widget*> rows_;  // in the list's tree

    engine::Layout* panel_ = nullptr;       // in the root's tree
    engine::Button* close_ = nullptr;       // in the root's tree
    engine::Button* tab1_ = nullptr;        // in the root's tree
    engine::Button* tab2_ = nullptr;        // in the root's tree
    engine::ImageView* light1_ = nullptr;   // in the root's tree
    engine::ImageView* light2_ = nullptr;   // in the root's tree
    engine::Button* send_ = nullptr;        // in the root's tree
    engine::TextField* input_ = nullptr;    // in the root's tree
    engine::ImageView* inputBg_ = nullptr;  // in the root's tree
    engine::ScrollView* list_ = nullptr;    // in the root's tree
};

}  // namespace ui::window::chat
