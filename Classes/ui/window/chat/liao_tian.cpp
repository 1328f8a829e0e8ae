/*
 * Runs the chat window, with its connection, its list of rows and its send button. init binds the
 * widgets, subscribes to the chat client and the notice manager, connects, and schedules chatLoop
 * to pump the client. A connection leads to a registration, and a registration answered with 0
 * turns sending on; a loss turns it off and tries again up to a cap. Incoming lines and notices
 * are built into rows from their own layout files and handed to addRow, which lays out the list
 * anew. Hiding the window leaves the chat running here; free ends it through stopChat, which must
 * drop the listeners before it closes the connection.
 */
#include "ui/window/chat/liao_tian.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "assert/lang_helper.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "game/mission/mission_manager.h"
#include "game/notice/notice_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/record/game_record.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "net/chat_client.h"
#include "net/game_client.h"
#include "net/protocol/chat/chat_text_body.h"
#include "ui/controls/feedback.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window::chat {

namespace {

using engine::TouchEventType;
using net::protocol::chat::ChatTextBody;

// Event-loop passes a freed window gives its connection's close.
constexpr int kClosePasses = 16;
// The game server's mission update of a world-chat line: kind 1, count 1.
constexpr int kMissionChatKind = 1;
constexpr int kMissionChatCount = 1;

net::ChatClient* chatClient() { return net::ChatClient::getInstance(); }
// The centres as they are: init makes both before it listens, and a window
// freed at shut-down after them finds nothing to undo.
engine::NotificationCenter* chatCentre() { return net::ChatClient::existingInstance(); }
engine::NotificationCenter* noticeCentre() {
    return game::notice::NoticeManager::existingInstance();
}

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

// Splits a time in seconds into calendar parts, in the device's zone when local is true and in UTC
// otherwise. The _r calls fill the caller's own struct, so the result does not sit in a shared
// static buffer.
std::tm calendar(int64_t seconds, bool local) {
    const auto moment = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (local)
        localtime_r(&moment, &parts);
    else
        gmtime_r(&moment, &parts);
    return parts;
}

// A row built from its own layout file; null (logged) when the file cannot be
// read or lacks a part.
engine::Widget* loadRow(const char* file) {
    return engine::LayoutReader::instance().widgetFromFile(file);
}

}  // namespace

// One table serves both listen and unlisten, so what is subscribed is exactly what is dropped
// later. Notices come from two centres under the same event name and end in the same handler.
std::span<const Private::Listener> LiaoTian::listeners() {
    static const Private::Listener rows[] = {
        {&chatCentre, net::ChatClient::CONNECTED_EVENT, engine::handler(&LiaoTian::onConnected)},
        {&chatCentre, net::ChatClient::DISCONNECTED_EVENT,
         engine::handler(&LiaoTian::onDisconnected)},
        {&chatCentre, "SMSG_OnRegister", engine::handler(&LiaoTian::onRegister)},
        {&chatCentre, "SMSG_OnText", engine::handler(&LiaoTian::onText)},
        {&chatCentre, "SMSG_OnNotice", engine::handler(&LiaoTian::onNotice)},
        {&noticeCentre, "SMSG_OnNotice", engine::handler(&LiaoTian::onNotice)},
    };
    return rows;
}

LiaoTian* LiaoTian::create() { return Private::createWindow<LiaoTian>(); }

// The scheduler holds the window while its pump runs, so a window that is
// destroyed has stopped it already, or the scheduler is gone.
LiaoTian::~LiaoTian() {
    // After stopChat running_ is false and the listeners are already gone, so this acts just for a
    // window that was never freed.
    if (running_) Private::unlisten(this, listeners());
}

bool LiaoTian::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Layout>("panel_chat");
    close_ = bind.need<engine::Button>("btn_close", panel_);
    engine::ImageView* bg = bind.need<engine::ImageView>("img_bg", panel_);
    tab1_ = bind.need<engine::Button>("btn_1", bg);
    tab2_ = bind.need<engine::Button>("btn_2", bg);
    engine::ImageView* title1 = bind.need<engine::ImageView>("img_title_glb", bg);
    light1_ = bind.need<engine::ImageView>("img_light", title1);
    engine::ImageView* title2 = bind.need<engine::ImageView>("img_title_party", bg);
    light2_ = bind.need<engine::ImageView>("img_light", title2);
    send_ = bind.need<engine::Button>("btn_chat", bg);
    input_ = bind.need<engine::TextField>("txt_input", bg);
    inputBg_ = bind.need<engine::ImageView>("img_chatBg", bg);
    list_ = bind.need<engine::ScrollView>("scroll_chat", bg);
    // Leaves before any handler, listener or connection is set up, so a layout that lacks a widget
    // gives a failed init with nothing to undo.
    if (!bind.ok()) return false;

    close_->addTouchEventListener(this, engine::handler(&LiaoTian::onTouchClose));
    tab1_->addTouchEventListener(this, engine::handler(&LiaoTian::onTouchTab));
    tab2_->addTouchEventListener(this, engine::handler(&LiaoTian::onTouchTab));
    send_->addTouchEventListener(this, engine::handler(&LiaoTian::onTouchSend));
    tab1_->setTag(1);
    tab2_->setTag(2);
    input_->setAnchorPoint({1, 0.5f});
    input_->setPositionX(148);
    list_->setTouchEnabled(true);
    list_->setInertiaScrollEnabled(true);
    // Sending stays off until onRegister gets a result of 0.
    chatEnabled(false);

    // Both calls are made for their side effect: the listener table looks the centres up through
    // existingInstance, which does not create them, so they must exist before listen runs.
    chatClient();
    game::notice::NoticeManager::getInstance();
    Private::listen(this, listeners());
    running_ = true;
    reconnects_ = 0;
    // Comes after listen, so that no event of this first attempt can be missed.
    connect();
    scheduler()->schedule(this, engine::handler(&LiaoTian::chatLoop), kPumpSeconds);
    return true;
}

void LiaoTian::free() {
    stopChat();
    instance = nullptr;
}

// Ends the chat once; a second call returns at the running_ check.
void LiaoTian::stopChat() {
    if (!running_) return;
    running_ = false;
    scheduler()->unschedule(this, engine::handler(&LiaoTian::chatLoop));
    // Must precede the close below: a disconnect event raised by it would otherwise reach
    // onDisconnected, which would connect again.
    Private::unlisten(this, listeners());
    chatAllowed_ = false;
    // The connection goes with the window: closed now, and its close finished
    // here, so that the next window's connection starts clean.
    net::ChatClient* chat = net::ChatClient::existingInstance();
    if (chat == nullptr) return;
    chat->close();
    // Since the scheduled pump is stopped, the client is driven by hand here. The loop ends as
    // soon as the close is done, or after 16 passes, so it cannot hang.
    for (int pass = 0; pass < kClosePasses && chat->isClosing(); ++pass) chat->run_once();
}

bool LiaoTian::post() {
    panel_->setVisible(true);
    // While no tab has been touched, the first one is set as chosen: the chosen tab's button is
    // visible and takes no touch, its light is hidden, and the other tab has the reverse.
    // onTouchTab only flips these states, so they must start out opposite. Once a tab is chosen, a
    // later post keeps it.
    if (chosenTab_ == -1) {
        tab1_->setVisible(true);
        tab1_->setTouchEnabled(false);
        light1_->setVisible(false);
        tab2_->setVisible(false);
        tab2_->setTouchEnabled(true);
        light2_->setVisible(true);
    }
    return true;
}

void LiaoTian::onEnter() {
    inputBg_->setTouchEnabled(true);
    inputBg_->addTouchEventListener(this, engine::handler(&LiaoTian::onTouchInputBg));
    BaseWindow::onEnter();
}

void LiaoTian::onExit() {
    panel_->setVisible(false);
    // Undoes the listener set in onEnter, which sets it again on the next entry. The connection
    // and its pump are not stopped here.
    inputBg_->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

void LiaoTian::chatLoop(float) { chatClient()->run_once(); }

// Keeps the flag, the button's touch and its colour in step. onTouchSend tests the flag as well,
// so change the state through here.
void LiaoTian::chatEnabled(bool on) {
    chatAllowed_ = on;
    send_->setTouchEnabled(on);
    send_->setColor(on ? kWhite : kGrey);
}

void LiaoTian::connect() {
    const game::Game* g = game::Game::getInstance();
    chatClient()->connect(g->getChatHost(), g->getChatPort());
}

// ---- the connection ---------------------------------------------------------

void LiaoTian::onConnected(engine::EngineObject*) {
    chatClient()->sendRegister(game::Game::getInstance()->getName(), "");
}

void LiaoTian::onRegister(engine::EngineObject* result) {
    // A null object or one of another type gives a null value, which counts as a refusal and
    // leaves sending off.
    const auto* value = dynamic_cast<engine::Integer*>(result);
    chatEnabled(value != nullptr && value->getValue() == 0);
}

void LiaoTian::onDisconnected(engine::EngineObject*) {
    chatEnabled(false);
    // Every loss counts, a failed attempt's too (its connect event came
    // first); the count stops one past the cap, where the window gives up.
    if (reconnects_ <= kReconnectCap) ++reconnects_;
    // With a cap of 3, for example, losses one to three each connect again; the fourth raises the
    // count to 4 and nothing more is tried. A successful connection does not reset the count, so
    // losses add up from init onwards.
    if (reconnects_ <= kReconnectCap) connect();
}

// ---- rows -------------------------------------------------------------------

ChatTextBody LiaoTian::readLine(std::string_view text) {
    // The filter sees the text alone, so a masked word can never break the
    // body's form.
    ChatTextBody body;
    ChatTextBody::read(text, body);
    body.text = utils::ConfigManager::getInstance()->changeChatString(body.text.c_str());
    return body;
}

// Builds the picture's path from the number: border 3 gives "ui/icon/pvpBorder/img_z_side3.png".
std::string LiaoTian::borderPicture(int border) {
    return "ui/icon/pvpBorder/img_z_side" + std::to_string(border) + ".png";
}

// Hours and minutes in the device's zone, padded to two digits: five past nine gives "09:05".
std::string LiaoTian::lineTime(int64_t seconds) {
    const std::tm t = calendar(seconds, true);
    char out[16];
    std::snprintf(out, sizeof out, "%02d:%02d", t.tm_hour, t.tm_min);
    return out;
}

// Takes the UTC hour and shifts it by a fixed number of hours, so a notice shows the same time
// whatever the device's zone. The remainder wraps past midnight: 20 with a shift of 8 is 28, shown
// as 4.
std::string LiaoTian::noticeTime(int64_t seconds) {
    const std::tm t = calendar(seconds, false);
    char out[16];
    std::snprintf(out, sizeof out, "%d:%d", (t.tm_hour + kNoticeZoneHours) % 24, t.tm_min);
    return out;
}

// Turns a received line into a row. An object of another type, an unreadable row file or a missing
// widget drops the line before the list is touched.
void LiaoTian::onText(engine::EngineObject* object) {
    const auto* line = dynamic_cast<net::ChatClient::Text*>(object);
    if (line == nullptr) return;
    engine::Widget* row = loadRow(LINE_FILE);
    if (row == nullptr) return;
    Private::WidgetBinder bind(row, LINE_FILE);
    auto* panel = bind.need<engine::Layout>("panel_msg");
    auto* chatText = bind.need<engine::Text>("txt_chat", panel);
    auto* name = bind.need<engine::Text>("txt_name", panel);
    auto* time = bind.need<engine::Text>("txt_time", panel);
    auto* party = bind.need<engine::Text>("txt_party", panel);
    auto* icon = bind.need<engine::ImageView>("img_icon", panel);
    auto* border = bind.need<engine::ImageView>("border", icon);
    auto* ladder = bind.need<engine::ImageView>("ladder", icon);
    if (!bind.ok()) return;

    party->setVisible(false);
    // The time shown is the server's at the moment the row is built, not one carried by the
    // message.
    time->setText(lineTime(game::Game::getInstance()->getServerTime()));
    const ChatTextBody body = readLine(line->text());
    // A level without a ladder entry keeps the picture from the row's layout.
    if (const LadderConfig* rank = utils::ConfigManager::getInstance()->getLadderConfig(body.lv))
        ladder->loadTexture(rank->titleIcon);
    border->loadTexture(borderPicture(body.border));
    chatText->setText(body.text);
    name->setText(line->username());
    addRow(row);
}

void LiaoTian::onNotice(engine::EngineObject* notice) {
    int type = 0;
    const std::string describe = game::Game::getInstance()->getNoticeDescribe(notice, type);
    engine::Widget* row = loadRow(NOTICE_FILE);
    if (row == nullptr) return;
    Private::WidgetBinder bind(row, NOTICE_FILE);
    auto* title = bind.need<engine::Text>("txt_title");
    auto* des = bind.need<engine::Text>("txt_des");
    auto* time = bind.need<engine::Text>("txt_time");
    if (!bind.ok()) return;
    time->setText(noticeTime(game::Game::getInstance()->getServerTime()));
    des->setText(describe);
    des->setColor(kNoticeColor);
    // The title is hidden, yet the binding above still demands it: a notice layout without it
    // shows no row.
    title->setVisible(false);
    addRow(row);
}

// Adds the row as the newest and places all rows again, because each new one can move the older
// ones.
void LiaoTian::addRow(engine::Widget* row) {
    list_->addChild(row);
    rows_.push_back(row);
    const std::size_t count = rows_.size();
    // Few rows hang from the top of the view, newest highest; more fill the
    // container upwards from the oldest.
    for (std::size_t i = 0; i < count; ++i) {
        float y = kRowHeight * static_cast<float>(i);
        // With two rows the older sits one row height below 400 and the newer at 400. From four
        // rows on this is skipped, and the heights run 0, 1, 2, 3 times the row height, so the
        // newest is still on top.
        if (count <= 3) y = 400 - kRowHeight * static_cast<float>(count - 1 - i);
        rows_[i]->setPosition({0, y});
    }
    // The container never gets lower than the minimum height, however few rows there are.
    const float height = std::max(kMinListHeight, kRowHeight * static_cast<float>(count));
    list_->setInnerContainerSize({list_->getSize().width, height});
}

// ---- touches ----------------------------------------------------------------

void LiaoTian::onTouchClose(engine::EngineObject* sender, TouchEventType kind) {
    if (controls::pressFeedback(sender, kind, kPressSound)) close();
}

// Flips both buttons and both lights at once. This works because just one tab takes touches at a
// time, so the chosen tab cannot be flipped back by its own touch. The rows stay as they are.
void LiaoTian::onTouchTab(engine::EngineObject* sender, TouchEventType kind) {
    if (kind != TouchEventType::Ended) return;
    chosenTab_ = static_cast<engine::Widget*>(sender)->getTag();
    for (engine::Button* tab : {tab1_, tab2_}) {
        tab->setVisible(!tab->isVisible());
        tab->setTouchEnabled(!tab->isTouchEnabled());
    }
    for (engine::ImageView* light : {light1_, light2_}) light->setVisible(!light->isVisible());
}

void LiaoTian::onTouchSend(engine::EngineObject* sender, TouchEventType kind) {
    // The flag is tested first, so a press while sending is off gives no feedback either.
    if (!chatAllowed_ || !controls::pressFeedback(sender, kind, kPressSound)) return;
    const std::string line = input_->getStringValue();
    // A single space counts as empty because that is what the field is left holding after a send.
    if (line.empty() || line == " ") return;
    sendLine(line);
    input_->setText(" ");
}

// Sends one line and counts it. When the role may not chat any more, the player gets a toast and
// nothing is sent or counted.
void LiaoTian::sendLine(const std::string& line) {
    if (!game::role::RoleManager::getInstance()->canChatWord()) {
        controls::toast(text("ChatWordNumMax"));
        return;
    }
    const game::pvp::PvpManager* pvp = game::pvp::PvpManager::getInstance();
    ChatTextBody body;
    // Level and border travel inside the text body, since the receiving side's onText reads them
    // from there to pick the ladder and border pictures.
    body.lv = pvp->getLevel();
    body.border = pvp->getPvpBorder();
    body.text = line;
    chatClient()->sendText(body.toJson());
    // The mission update and the local counts follow at once, without waiting for the chat
    // server's answer.
    net::GameClient::getInstance()->sendUpdateMission(kMissionChatKind, kMissionChatCount);
    game::record::GameRecord::getInstance()->addChat();
    game::mission::MissionManager::chatWorld();
}

// A touch released on the field's background opens the keyboard for the input, so the player need
// not hit the text itself.
void LiaoTian::onTouchInputBg(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Ended) input_->attachWithIME();
}

}  // namespace ui::window::chat
