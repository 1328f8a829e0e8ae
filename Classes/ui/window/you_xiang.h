// ui::window::YouXiang (window 40): the mailbox. Four tabs of the mail
// manager's mails (rewards and hires, defence records, system notices,
// defence rewards), a list built one entry per 0.01 s tick, a popup that
// loads a notice's full text, and the claim of attachments with flying
// pictures.
//
//   ui::window::open<YouXiang>();     // the tab left open last (1 at first)
//   ui::window::open<YouXiang>(4);    // the defence rewards, from the robbery hub
//
// Entries keep mail ids and look the mail up when they act, so a mail that
// expired or was taken in another tab is never read. A claim credits the
// attachments through the mail manager exactly once: when its pictures have
// landed, or at once when the flight is cut short (the page rebuilt, the
// window leaving the screen or freed). It does not wait for the server.
#pragma once

#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "game/mail/mail_manager.h"
#include "game/root/record_id.h"
#include "ui/base_window.h"
#include "ui/window/listeners.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class YouXiang : public Private::BaseWindow_1<int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::YouXiang;
    static constexpr const char* FILE_NAME = "ui/YouXiang.json";
    static inline YouXiang* instance = nullptr;
    static constexpr int kTabs = 4;
    static constexpr float kEntryStep = 160;
    static constexpr float kEntryX = 8;
    static constexpr float kMinListHeight = 450;
    static constexpr float kLoadTickSeconds = 0.01f;
    static constexpr int kFlyingMax = 3;
    static constexpr int kFlyingZOrder = 100;

    static YouXiang* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    // The tab left open last.
    bool post() override;
    // Tab 1 to 4; any other reads as 1. The page is always rebuilt.
    bool post(int tab) override;
    void onEnter() override;
    void onExit() override;

    // -1 before the first choice.
    int getCurrentTab() const { return currentTab_; }
    // An entry of the page and the mail it shows.
    struct Entry {
        game::RecordId mail = 0;
        engine::Widget* widget = nullptr;  // in the list's tree
    };
    // The entries built so far, in list order.
    const std::vector<Entry>& getEntries() const { return entries_; }
    // The pictures of the claim in flight.
    size_t getFlyingCount() const { return flying_.size(); }
    engine::ScrollView* getList() const { return list_; }

private:
    static std::span<const Private::Listener> listeners();

    void onChoose(int tab);
    void createPage(int tab);
    void clearList();
    void onLoadTick(float dt);
    engine::Widget* createEmail(int tab, const game::mail::MailManager::MailData& mail);
    void fillReward(engine::Widget* entry, const game::mail::MailManager::MailData& mail);
    void fillDefence(engine::Widget* entry, const game::mail::MailManager::MailData& mail);
    void fillNotice(engine::Widget* entry, const game::mail::MailManager::MailData& mail);
    void fillDefenceReward(engine::Widget* entry, const game::mail::MailManager::MailData& mail);
    void resordScrollList();
    void updateNewNum(int tab);
    Entry* findEntry(game::RecordId mail);

    void onTouchTab(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchNotice(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchNoticeClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchClaim(engine::EngineObject* sender, engine::TouchEventType kind);
    void onClosed();
    void onNoticeShrunk();
    // Credits the claim in flight (if any) and redraws or drops its entry.
    void rewardActionEnd();
    void removeFlying();

    void onMailTitles(engine::EngineObject* message);
    void onMailContent(engine::EngineObject* message);
    void onMailUpdate(engine::EngineObject* object);

    int currentTab_ = -1;
    engine::ImageView* panel_ = nullptr;  // "img_bg", in the root's tree
    game::mail::MailManager::MailList mails_;
    std::vector<Entry> entries_;
    engine::Widget* templates_[kTabs] = {};   // in the root's tree
    engine::Button* tabs_[kTabs] = {};        // in the root's tree
    engine::Widget* badges_[kTabs] = {};      // in the root's tree
    engine::Text* badgeNumbers_[kTabs] = {};  // in the root's tree
    engine::Button* close_ = nullptr;         // in the root's tree
    engine::Widget* pointer_ = nullptr;       // in the root's tree
    engine::Widget* empty_ = nullptr;         // in the root's tree
    engine::Widget* arrow_ = nullptr;         // in the root's tree
    engine::ScrollView* list_ = nullptr;      // in the root's tree
    engine::Layout* popupLayer_ = nullptr;    // in the root's tree
    engine::ImageView* popup_ = nullptr;      // in the root's tree
    engine::Button* popupClose_ = nullptr;    // in the root's tree
    engine::Text* popupTitle_ = nullptr;      // in the root's tree
    engine::Text* popupText_ = nullptr;       // in the root's tree
    engine::Text* popupTextFont_ = nullptr;   // in the root's tree
    engine::Layout* mask_ = nullptr;          // in the root's tree
    // The mail last opened or claimed.
    game::RecordId lastMail_ = 0;
    // The claim in flight: its mail, 0 when none.
    game::RecordId claiming_ = 0;
    std::vector<engine::Node*> flying_;  // in the root's tree
};

}  // namespace ui::window
