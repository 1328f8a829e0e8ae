/*
 * Shows one tab's mails as a scrolling list, a popup with a notice's text, and the claiming of
 * rewards. onChoose leads to createPage, which empties the list, fetches the tab's mails and
 * schedules onLoadTick to build one entry per tick. Entry i of entries_ shows mail i of mails_, so
 * code that drops one must drop the other. A notice tap or a claim switches mask_ on; the content
 * reply or the end of the claim switches it off. claiming_ holds the claim in progress, which
 * rewardActionEnd settles before the list is cleared.
 */
#include "ui/window/you_xiang.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "net/protocol/codes.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/string_helpers.h"

namespace ui::window {
namespace {

using engine::TextureType;
using engine::TouchEventType;
using game::RecordId;
using game::mail::MailManager;
using net::protocol::game::BagTypeCode;
using net::protocol::game::MailStateCode;
using net::protocol::game::MailTypeCode;
namespace proto = net::protocol::game;
using Mail = MailManager::MailData;

constexpr int mailType(MailTypeCode::Code code) { return static_cast<int>(code); }

// The mail types of tabs 1 to 4 (the second -1 when the tab lists one).
struct TabRow {
    const char* button;
    // A direct child of the root, which init hides and createEmail clones for each mail.
    const char* entry;
    int type;
    int alsoType;
    float pointerX;
};
constexpr TabRow kTabRows[YouXiang::kTabs] = {
    {"btn_tag1", "img_reward", mailType(MailTypeCode::MAIL_REWARD),
     mailType(MailTypeCode::MAIL_HIRE), -347},
    {"btn_tag2", "img_battle", mailType(MailTypeCode::MAIL_DEFEND), 0, -203},
    {"btn_tag3", "img_huodong", mailType(MailTypeCode::MAIL_SYSTEM), 0, -59},
    {"btn_tag4", "img_defensReward", mailType(MailTypeCode::MAIL_DEF_REWARD), 0, 96},
};

constexpr const char* kTabTexture = "ui/YouXiang/bg_title.png";
constexpr const char* kTabGreyTexture = "ui/YouXiang/bg_title_gray.png";
constexpr const char* kTakenButton = "ui/common/btn_gray.png";
constexpr const char* kTakenText = "ui/common/txt_already1.png";
// Entries placed from the top when two or fewer.
constexpr float kShortListY[] = {290, 130};
constexpr int kDropSlots = 3;
constexpr engine::Color3 kBlack{0, 0, 0};
constexpr engine::Color3 kLossRed{255, 0, 0};
constexpr float kGeneralScale = 0.8f;
constexpr float kBorderScale = 0.33f;
constexpr float kFlyingBorderScale = 0.3f;
constexpr int kClaimActionTag = 40;

struct Flight {
    const char* picture;  // null: the tool's own icon, a file
    engine::Point target;
};

// Where a claimed reward's picture flies to, in the root's coordinates, and which picture it is.
// Types not listed fly to the same point as PVP_MONEY but with the tool's own icon.
Flight flightOf(BagTypeCode type) {
    switch (type.code()) {
        case BagTypeCode::COIN: return {"ui/common/aa_0001.png", {745, 705}};
        case BagTypeCode::CASH: return {"ui/common/aa_0002.png", {990, 705}};
        case BagTypeCode::ENERGY: return {"ui/common/icon_food.png", {510, 705}};
        case BagTypeCode::OIL: return {"ui/common/icon_robbery.png", {510, 705}};
        case BagTypeCode::PVP_MONEY: return {"ui/common/icon_pvpcoin.png", {760, 35}};
        default: return {nullptr, {760, 35}};
    }
}

engine::NotificationCenter* gameCentre() { return net::GameClient::getInstance(); }
engine::NotificationCenter* mailCentre() { return MailManager::getInstance(); }

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

// Gives null when the named node has another type than T, so callers test the result and an entry
// lacking a part is still filled with the rest.
template <class T>
T* child(engine::Node* parent, const char* name) {
    return dynamic_cast<T*>(engine::seekByNameQuietly(parent, name));
}

// The label's text outlined; with `hide` only the outline shows.
void outline(engine::Text* label, const std::string& value, const engine::Color3& colour,
             float width, bool hide = false) {
    if (!label) return;
    label->setText(value);
    StrokeLabel::addStrock(label, colour, width);
    if (hide) label->setVisible(false);
}

// How long ago a mail was sent, never negative.
std::string timeAgo(int64_t sendTime) {
    // A send time ahead of the server's clock gives 0, and the upper bound keeps the cast to 32
    // bits below from overflowing.
    const int64_t ago = std::clamp<int64_t>(game::Game::getInstance()->getServerTime() - sendTime,
                                            0, std::numeric_limits<int32_t>::max());
    return SecondToTime(static_cast<int32_t>(ago), 2) + text("Before");
}

// A tool's cell in a drop slot, centred.
void putIcon(engine::Widget* slot, ToolConfig* tool, int count) {
    // The cell becomes a child of the slot and goes when the entry's children are removed. It is
    // placed at half the slot's size: in a slot 90 wide, x is 45.
    controls::ToolItemIcon* icon = controls::ToolItemIcon::create();
    if (!icon) return;
    icon->updateInfo(tool, count, false, false);
    if (tool->type == BagTypeCode::GENERAL) icon->setScale(kGeneralScale);
    if (tool->type == BagTypeCode::PVP_BORDER) icon->setScale(kBorderScale);
    icon->setPosition(slot->getSize().width / 2, slot->getSize().height / 2);
    slot->addChild(icon, 1);
}

// Lets fillDefenceReward run again on the same entry without stacking a second cell in the slot.
bool holdsIcon(engine::Node* slot) {
    const engine::Array* children = slot->getChildren();
    for (size_t i = 0; children && i < children->count(); ++i)
        if (dynamic_cast<controls::ToolItemIcon*>(children->objectAtIndex(i))) return true;
    return false;
}

// Ends the fade that onTouchClaim may have started on the entry before taking it out of the tree.
void removeEntryWidget(engine::Widget* widget) {
    widget->stopAllActions();
    widget->removeAllChildren();
    widget->removeFromParentAndCleanup(true);
}

}  // namespace

// onEnter and onExit both use this one table, so what is listened to on entry is exactly what is
// dropped on exit. A new event needs only a row here.
std::span<const Private::Listener> YouXiang::listeners() {
    static const Private::Listener rows[] = {
        {&gameCentre, "SMSG_OnLoadMailTitles", engine::handler(&YouXiang::onMailTitles)},
        {&gameCentre, "SMSG_OnLoadMailContent", engine::handler(&YouXiang::onMailContent)},
        {&mailCentre, MailManager::MAIL_UPDATE_EVENT, engine::handler(&YouXiang::onMailUpdate)},
    };
    return rows;
}

YouXiang* YouXiang::create() { return Private::createWindow<YouXiang>(); }

// Collects the lookups first and judges them once through ok(), before any of the widgets is used.
// Names such as btn_close occur under more than one parent, so most lookups name the parent to
// search in.
bool YouXiang::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("img_bg");
    close_ = bind.need<engine::Button>("btn_close", panel_);
    for (int i = 0; i < kTabs; ++i) {
        tabs_[i] = bind.need<engine::Button>(kTabRows[i].button, panel_);
        badges_[i] = bind.need<engine::Widget>("img_new", tabs_[i]);
        badgeNumbers_[i] = bind.need<engine::Text>("txt_num", badges_[i]);
    }
    pointer_ = bind.need<engine::Widget>("img_smallSign", panel_);
    empty_ = bind.need<engine::Widget>("img_no", panel_);
    arrow_ = bind.need<engine::Widget>("img_arrow", panel_);
    auto* listBg = bind.need<engine::Widget>("scroll_bg", panel_);
    list_ = bind.need<engine::ScrollView>("scroll_list", listBg);
    popupLayer_ = bind.need<engine::Layout>("panel_huodong");
    popup_ = bind.need<engine::ImageView>("img_huodong", popupLayer_);
    popupClose_ = bind.need<engine::Button>("btn_close", popup_);
    popupTitle_ = bind.need<engine::Text>("txt_title", popup_);
    popupText_ = bind.need<engine::Text>("txt_des", popup_);
    popupTextFont_ = bind.need<engine::Text>("txt_des_font", popup_);
    mask_ = bind.need<engine::Layout>("panel_mask");
    if (!bind.ok()) return false;
    // The entry templates are the root's own children: the popup has an
    // "img_huodong" of its own.
    for (int i = 0; i < kTabs; ++i) {
        templates_[i] = dynamic_cast<engine::Widget*>(getRoot()->getChildByName(kTabRows[i].entry));
        if (!templates_[i]) {
            engine::log("%s: entry template %s is missing", FILE_NAME, kTabRows[i].entry);
            return false;
        }
        templates_[i]->setVisible(false);
    }
    popupLayer_->setVisible(false);
    list_->setDirection(engine::ScrollDirection::Vertical);
    for (engine::Button* tab : tabs_)
        tab->addTouchEventListener(this, engine::handler(&YouXiang::onTouchTab));
    close_->addTouchEventListener(this, engine::handler(&YouXiang::onTouchClose));
    popupClose_->addTouchEventListener(this, engine::handler(&YouXiang::onTouchNoticeClose));
    return true;
}

// Opens on the tab shown last; post(int) turns a value outside 1 to kTabs into 1.
bool YouXiang::post() { return post(currentTab_); }

bool YouXiang::post(int tab) {
    if (tab < 1 || tab > kTabs) tab = 1;
    // Without this reset onChoose would return early for the tab already held, and a reopened
    // window would show an empty list, since onExit clears it.
    currentTab_ = -1;
    onChoose(tab);
    updateNewNum(0);
    // A notice left open when the window last went, and a mask still waiting for its reply, must
    // not cover the new opening.
    popupLayer_->setVisible(false);
    popupLayer_->setTouchEnabled(false);
    mask_->setTouchEnabled(false);
    return true;
}

void YouXiang::onEnter() {
    BaseWindow::onEnter();
    Private::listen(this, listeners());
    // Pops the panel in from almost nothing: up to 1.05, back to 0.97, then to 1, in 0.42 seconds.
    // The scale has to be set here in any case, as onTouchClose leaves the panel shrunk to 0.
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
}

void YouXiang::onExit() {
    // The tick goes first so that no entry is built after the list is cleared. clearList may
    // settle a claim, which works on the root and the mask, so it runs before the base class's
    // exit.
    scheduler()->unschedule(this, engine::handler(&YouXiang::onLoadTick));
    clearList();
    Private::unlisten(this, listeners());
    panel_->stopAllActions();
    popup_->stopAllActions();
    BaseWindow::onExit();
}

// Does nothing for the tab already open. To rebuild that one, call createPage directly, as the
// message handlers do, or reset currentTab_ first, as post does.
void YouXiang::onChoose(int tab) {
    if (tab == currentTab_) return;
    for (int i = 0; i < kTabs; ++i) {
        tabs_[i]->loadTextureNormal(kTabGreyTexture, TextureType::Frame);
        // Earlier tabs lie above later ones: with four tabs the orders are 3, 2, 1 and 0, and the
        // chosen tab then gets 4, above them all.
        tabs_[i]->setZOrder(kTabs - 1 - i);
    }
    engine::Button* chosen = tabs_[tab - 1];
    chosen->loadTextureNormal(kTabTexture, TextureType::Frame);
    chosen->setZOrder(kTabs);
    pointer_->setPositionX(kTabRows[tab - 1].pointerX);
    // Set before createPage, because a claim settled in there refreshes the badge of currentTab_
    // and the load tick picks the entry template by it.
    currentTab_ = tab;
    createPage(tab);
}

// Rebuilds the list from nothing, also for the tab already shown. The entries themselves come
// later, one per onLoadTick.
void YouXiang::createPage(int tab) {
    scheduler()->unschedule(this, engine::handler(&YouXiang::onLoadTick));
    // Has to come before the fetch: settling a claim credits it in the mail manager and may erase
    // an element of mails_, which must be the old list and not the new one.
    clearList();
    const TabRow& row = kTabRows[tab - 1];
    mails_ = MailManager::getInstance()->getMailDataListByType(row.type, row.alsoType);
    updateNewNum(tab);
    scheduler()->schedule(this, engine::handler(&YouXiang::onLoadTick), kLoadTickSeconds);
    // Gives the emptied list its size and hides the arrow at once, before the first tick.
    resordScrollList();
    // Judged by mails_, since entries_ is still empty at this point.
    empty_->setVisible(mails_.empty());
}

void YouXiang::clearList() {
    // A claim in flight is credited before its entry goes.
    rewardActionEnd();
    for (const Entry& entry : entries_) removeEntryWidget(entry.widget);
    entries_.clear();
}

// The number of entries built is also the index of the next mail. With three mails, ticks one to
// three each add an entry and the fourth finds nothing left and unschedules itself.
void YouXiang::onLoadTick(float) {
    const size_t n = entries_.size();
    if (n < mails_.size() && currentTab_ >= 1) {
        if (engine::Widget* entry = createEmail(currentTab_, *mails_[n])) {
            entries_.push_back({mails_[n]->id, entry});
            list_->addChild(entry);
        } else {
            // A mail whose entry could not be made is dropped, so that the indexes of both lists
            // still match; the next tick then tries the mail that moved into its place.
            mails_.erase(mails_.begin() + static_cast<std::ptrdiff_t>(n));
        }
    } else {
        scheduler()->unschedule(this, engine::handler(&YouXiang::onLoadTick));
    }
    resordScrollList();
}

// Clones the tab's hidden template and fills it. The caller puts the result into the list; null
// means the clone failed.
engine::Widget* YouXiang::createEmail(int tab, const Mail& mail) {
    engine::Widget* entry = templates_[tab - 1]->clone();
    if (!entry) return nullptr;
    entry->setVisible(true);
    switch (tab) {
        case 1: fillReward(entry, mail); break;
        case 2: fillDefence(entry, mail); break;
        case 3: fillNotice(entry, mail); break;
        default: fillDefenceReward(entry, mail); break;
    }
    return entry;
}

// Serves both mail types of the first tab. Only MAIL_REWARD fills the drop slots; for MAIL_HIRE
// they all stay hidden.
void YouXiang::fillReward(engine::Widget* entry, const Mail& mail) {
    if (auto* get = child<engine::Button>(entry, "btn_get")) {
        get->setTouchEnabled(true);
        get->addTouchEventListener(this, engine::handler(&YouXiang::onTouchClaim));
    }
    outline(child<engine::Text>(entry, "txt_title"), mail.title, kBlack, 2, true);
    outline(child<engine::Text>(entry, "txt_content"), mail.text.empty() ? " " : mail.text, kBlack,
            2, true);
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (int k = 0; k < kDropSlots; ++k) {
        auto* slot = child<engine::Widget>(entry, ("drop" + std::to_string(k + 1)).c_str());
        if (!slot) continue;
        // Hidden first, so that each skip below leaves an empty slot out of sight. Slot k + 1
        // belongs to reward k: if the second reward has no tool row, drop2 stays hidden and the
        // third still goes to drop3.
        slot->setVisible(false);
        if (mail.type != mailType(MailTypeCode::MAIL_REWARD)) continue;
        if (static_cast<size_t>(k) >= mail.rewards.size()) continue;
        const IdValue& item = mail.rewards[static_cast<size_t>(k)];
        ToolConfig* tool = config->getToolCfg(item.id);
        if (!tool) continue;
        slot->setVisible(true);
        putIcon(slot, tool, item.value);
    }
}

void YouXiang::fillDefence(engine::Widget* entry, const Mail& mail) {
    if (auto* replay = child<engine::Button>(entry, "btn_replay")) {
        // Replays are not offered.
        replay->setVisible(true);
        replay->setTouchEnabled(false);
        replay->setColor(controls::kPressedGrey);
    }
    if (auto* own = child<engine::Widget>(entry, "img_icon1"))
        outline(child<engine::Text>(own, "txt_name"), game::Game::getInstance()->getName(),
                controls::kPressedGrey, 2);
    if (auto* other = child<engine::Widget>(entry, "img_icon2"))
        outline(child<engine::Text>(other, "txt_name"), mail.otherName, controls::kPressedGrey, 2);
    const bool held = mail.result == 1;
    if (auto* won = child<engine::Widget>(entry, "txt_result_vic")) won->setVisible(held);
    if (auto* lost = child<engine::Widget>(entry, "txt_result_def")) lost->setVisible(!held);
    if (auto* time = child<engine::Text>(entry, "txt_time")) time->setText(timeAgo(mail.sendTime));
}

// Here the whole entry is the button: onTouchNotice finds the mail by comparing the sender with
// the entry's widget.
void YouXiang::fillNotice(engine::Widget* entry, const Mail& mail) {
    entry->setTouchEnabled(true);
    entry->addTouchEventListener(this, engine::handler(&YouXiang::onTouchNotice));
    outline(child<engine::Text>(entry, "txt_name"), mail.title, controls::kPressedGrey, 2);
    if (auto* time = child<engine::Text>(entry, "txt_time")) time->setText(timeAgo(mail.sendTime));
    if (auto* badge = child<engine::Widget>(entry, "img_new"))
        badge->setVisible(mail.state == static_cast<int>(MailStateCode::STATE_UNREAD));
}

// Runs when the entry is built and again from rewardActionEnd after a claim, on the same widget.
// Each step must therefore be repeatable, and the second run is what turns the button into its
// taken look.
void YouXiang::fillDefenceReward(engine::Widget* entry, const Mail& mail) {
    auto* get = child<engine::Button>(entry, "btn_get");
    if (get) {
        get->setTouchEnabled(true);
        get->addTouchEventListener(this, engine::handler(&YouXiang::onTouchClaim));
    }
    if (auto* attacker = child<engine::Widget>(entry, "img_attacker"))
        outline(child<engine::Text>(attacker, "txt_name"), mail.otherName, kBlack, 2);
    if (auto* time = child<engine::Text>(entry, "txt_time")) time->setText(timeAgo(mail.sendTime));
    auto* content = child<engine::Text>(entry, "txt_content");
    auto* lossBg = child<engine::Widget>(entry, "img_loseBg");
    // For this mail type result is the id of a company row; without such a row the entry shows the
    // DataError text and no loss.
    if (const CompanyConfig* company =
            utils::ConfigManager::getInstance()->getCompanyData(mail.result)) {
        // Multiplied in 64 bits, then cut to a whole number: an output of 1999 at 15 percent is
        // 29985 / 100, so 299.
        const int64_t loss = static_cast<int64_t>(company->output) * company->robPercent / 100;
        std::string notice = text("Rob_Notice");
        // The company's name is itself a language key; its text takes the place of the underscore
        // in the notice.
        StringReplace(notice, "_", text(company->name.c_str()));
        if (content) content->setColor(kLossRed);
        outline(content, notice, kBlack, 3);
        if (lossBg) {
            lossBg->setVisible(true);
            auto* number = child<engine::Text>(lossBg, "font_num");
            auto* icon = child<engine::Widget>(lossBg, "img_icon");
            if (number) number->setText(std::to_string(loss));
            if (number && icon)
                icon->setPositionX(number->getPositionX() + number->getSize().width);
        }
    } else {
        if (lossBg) lossBg->setVisible(false);
        outline(content, text("DataError"), controls::kPressedGrey, 3);
    }
    auto* win = child<engine::Widget>(entry, "txt_win");
    // Without rewards there is nothing to claim: the button gives way to the win text, and the
    // loss shown above is hidden again.
    if (mail.rewards.empty()) {
        if (get) {
            get->setVisible(false);
            get->setTouchEnabled(false);
        }
        if (win) win->setVisible(true);
        if (lossBg) lossBg->setVisible(false);
        return;
    }
    if (win) win->setVisible(false);
    auto* slot = child<engine::Widget>(entry, "drop1");
    if (slot && !holdsIcon(slot)) {
        // Only the first reward gets a cell, although a claim sends further rewards flying too.
        const IdValue& first = mail.rewards.front();
        if (ToolConfig* tool = utils::ConfigManager::getInstance()->getToolCfg(first.id))
            putIcon(slot, tool, first.value);
    }
    // STATE_REWARD marks a mail already claimed, so the button keeps its place but takes no more
    // touches.
    if (get && mail.state == static_cast<int>(MailStateCode::STATE_REWARD)) {
        get->setTouchEnabled(false);
        get->loadTextureNormal(kTakenButton, TextureType::Frame);
        if (auto* label = child<engine::ImageView>(get, "img_txt"))
            label->loadTexture(kTakenText, TextureType::Frame);
    }
}

// One or two entries have fixed places, at 290 and 130. From three on they are stacked up from the
// bottom, the first mail highest: with three, at 2, 1 and 0 times kEntryStep. The inner size never
// falls below kMinListHeight.
void YouXiang::resordScrollList() {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const float y = n <= 2 ? kShortListY[i] : kEntryStep * static_cast<float>(n - 1 - i);
        entries_[i].widget->setPosition(kEntryX, y);
    }
    arrow_->setVisible(n > 2);
    list_->setInnerContainerSize(
        {list_->getSize().width, std::max(kMinListHeight, kEntryStep * static_cast<float>(n))});
}

// Tab 0 refreshes every badge, any other value only its own. Both types of a tab are added up: two
// unread rewards and one hire mail show 3. A count of 0 hides the badge.
void YouXiang::updateNewNum(int tab) {
    MailManager* mails = MailManager::getInstance();
    for (int i = 0; i < kTabs; ++i) {
        if (tab != 0 && tab != i + 1) continue;
        int count = mails->getMailNewNum(kTabRows[i].type);
        if (kTabRows[i].alsoType >= 1) count += mails->getMailNewNum(kTabRows[i].alsoType);
        badges_[i]->setVisible(count >= 1);
        if (count >= 1) badgeNumbers_[i]->setText(std::to_string(count));
    }
}

YouXiang::Entry* YouXiang::findEntry(RecordId mail) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [mail](const Entry& entry) { return entry.mail == mail; });
    return it != entries_.end() ? &*it : nullptr;
}

void YouXiang::onTouchTab(engine::EngineObject* sender, TouchEventType kind) {
    if (kind == TouchEventType::Began)
        assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
    if (kind != TouchEventType::Ended) return;
    for (int i = 0; i < kTabs; ++i)
        if (sender == tabs_[i]) onChoose(i + 1);
}

// The window closes only when the panel has shrunk, through onClosed; stopping the panel's actions
// first keeps the entry animation from working against it.
void YouXiang::onTouchClose(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.0f),
        engine::CallFunc::create(this, engine::handler(&YouXiang::onClosed))));
}

void YouXiang::onClosed() { close(); }

// Only asks the server for the text; the popup opens in onMailContent. The mask is on until that
// reply, so it is raised only once the mail is known to exist and a request will follow.
void YouXiang::onTouchNotice(engine::EngineObject* sender, TouchEventType kind) {
    if (kind != TouchEventType::Ended || currentTab_ != 3) return;
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [sender](const Entry& entry) { return entry.widget == sender; });
    if (it == entries_.end() || !MailManager::getInstance()->getMail(it->mail)) return;
    mask_->setTouchEnabled(true);
    net::GameClient::getInstance()->sendLoadMailContent(game::recordIdText(it->mail));
}

void YouXiang::onMailContent(engine::EngineObject* message) {
    const auto* reply = dynamic_cast<const proto::OnLoadMailContent*>(message);
    if (!reply) return;
    // Released before the result is looked at, so a refused request gives the touches back as
    // well.
    mask_->setTouchEnabled(false);
    if (reply->result == 1) {
        controls::toast(text("DataError"));
        return;
    }
    popupLayer_->setVisible(true);
    popupLayer_->setTouchEnabled(true);
    popupClose_->setTouchEnabled(true);
    // Kept for onNoticeShrunk, which finds the entry by it once the popup has closed.
    lastMail_ = game::parseRecordId(reply->mailId);
    MailManager* mails = MailManager::getInstance();
    const Mail* mail = mails->getMail(lastMail_);
    popupTitle_->setText(mail ? mail->title : " ");
    popupText_->setText(reply->content);
    popupTextFont_->setText(reply->content);
    // Read only when the text has arrived, so a failed request leaves the mail unread. The entry's
    // own badge goes later, when the popup closes.
    if (mail) mails->readMail(lastMail_);
    popup_->stopAllActions();
    popup_->setScale(0.01f);
    popup_->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
}

void YouXiang::onTouchNoticeClose(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    popup_->stopAllActions();
    popup_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 0.0f),
        engine::CallFunc::create(this, engine::handler(&YouXiang::onNoticeShrunk))));
}

// The layer takes touches until the shrinking is over, which keeps the list below out of reach
// meanwhile.
void YouXiang::onNoticeShrunk() {
    popupLayer_->setVisible(false);
    popupLayer_->setTouchEnabled(false);
    popupClose_->setTouchEnabled(false);
    if (Entry* entry = findEntry(lastMail_))
        if (auto* badge = child<engine::Widget>(entry->widget, "img_new")) badge->setVisible(false);
    updateNewNum(currentTab_);
}

// Sends the request and at once starts the pictures flying; the claim is settled by time in
// rewardActionEnd, not by a reply handled here.
void YouXiang::onTouchClaim(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    // The button lies somewhere inside its entry, so the search climbs from the button through its
    // parents until it meets an entry's widget.
    auto it = std::find_if(entries_.begin(), entries_.end(), [button](const Entry& entry) {
        for (engine::Node* n = button; n; n = n->getParent())
            if (n == entry.widget) return true;
        return false;
    });
    // One claim at a time: a second tap is ignored until rewardActionEnd has put claiming_ back to
    // 0.
    if (it == entries_.end() || claiming_ != 0) return;
    const Mail* mail = MailManager::getInstance()->getMail(it->mail);
    // Taken or expired meanwhile: nothing to claim.
    if (!mail) return;
    mask_->setTouchEnabled(true);
    lastMail_ = mail->id;
    claiming_ = mail->id;
    net::GameClient::getInstance()->sendGetMailReward(game::recordIdText(mail->id));

    engine::Widget* entry = it->widget;
    removeFlying();
    float wait = 0;
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (size_t k = 0; k < mail->rewards.size() && flying_.size() < static_cast<size_t>(kFlyingMax);
         ++k) {
        ToolConfig* tool = config->getToolCfg(mail->rewards[k].id);
        if (!tool) continue;
        const Flight flight = flightOf(tool->type);
        engine::ImageView* picture =
            flight.picture ? engine::ImageView::create(flight.picture, TextureType::Frame)
                           : engine::ImageView::create(tool->icon, TextureType::File);
        if (!picture) continue;
        getRoot()->addChild(picture, kFlyingZOrder);
        flying_.push_back(picture);
        if (tool->type == BagTypeCode::PVP_BORDER) picture->setScale(kFlyingBorderScale);
        // A reward without a slot of its own starts from the entry itself.
        engine::Node* from = child<engine::Widget>(entry, ("drop" + std::to_string(k + 1)).c_str());
        if (!from) from = entry;
        // The slot's position counts in its parent's space and the picture lives in the root's, so
        // it goes through world coordinates.
        const engine::Point world = from->getParent()->convertToWorldSpace(from->getPosition());
        picture->setPosition(getRoot()->convertToNodeSpace(world));
        // The delay is 0 to 0.198 seconds and the flight 0.6 to 1.0, so the pictures do not move
        // as one block.
        const float delay = static_cast<float>(std::rand() % 100) * 0.002f;
        const float seconds = static_cast<float>(std::rand() % 5) / 10.0f + 0.6f;
        picture->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::Spawn::create(
                engine::EaseSineInOut::create(engine::MoveTo::create(seconds, flight.target)),
                engine::FadeOut::create(seconds))));
        // The longest flight decides when the claim ends: 0.1 + 0.8 and 0.15 + 0.6 give 0.9. With
        // no picture the wait stays 0.
        wait = std::max(wait, delay + seconds);
    }
    // A defence reward stays; any other entry fades while the pictures fly.
    // The claim ends on the root, so that the entry may go in its callback.
    if (mail->type != mailType(MailTypeCode::MAIL_DEF_REWARD))
        entry->runAction(engine::FadeOut::create(wait));
    engine::Action* end = engine::Sequence::create(
        engine::DelayTime::create(wait),
        engine::CallFunc::create(this, engine::handler(&YouXiang::rewardActionEnd)));
    // The tag lets rewardActionEnd take this action off when clearList settles the claim early;
    // otherwise it would fire later.
    end->setTag(kClaimActionTag);
    getRoot()->runAction(end);
}

// Reached from the timed action or, earlier, from clearList when the tab changes or the window
// goes. Without a claim it does nothing.
void YouXiang::rewardActionEnd() {
    const RecordId id = claiming_;
    if (id == 0) return;
    // Cleared before anything else, so that a further call while this one is at work returns at
    // once and the mail is credited only once.
    claiming_ = 0;
    getRoot()->stopActionByTag(kClaimActionTag);
    removeFlying();
    MailManager* mails = MailManager::getInstance();
    mails->onMailReward(id);
    const Mail* mail = mails->getMail(id);
    // Looked up after the credit and by id, as the entry's place may have changed since the tap.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [id](const Entry& entry) { return entry.mail == id; });
    if (it != entries_.end()) {
        it->widget->stopAllActions();
        // A defence reward stays in the list and is filled anew; any other entry, or one whose
        // mail is gone, is removed.
        if (mail && mail->type == mailType(MailTypeCode::MAIL_DEF_REWARD)) {
            fillDefenceReward(it->widget, *mail);
        } else {
            // Taken before the erase, which invalidates the iterator; the same index then removes
            // the mail from mails_, keeping the two lists in step.
            const auto index = it - entries_.begin();
            removeEntryWidget(it->widget);
            entries_.erase(it);
            if (static_cast<size_t>(index) < mails_.size()) mails_.erase(mails_.begin() + index);
            resordScrollList();
        }
    }
    if (currentTab_ >= 1) updateNewNum(currentTab_);
    mask_->setTouchEnabled(false);
}

// flying_ holds plain pointers to children of the root, so it is emptied together with their
// removal.
void YouXiang::removeFlying() {
    for (engine::Node* picture : flying_) {
        picture->stopAllActions();
        picture->removeFromParentAndCleanup(true);
    }
    flying_.clear();
}

// Calls createPage and not onChoose, which would ignore the tab already open. An empty reply
// changes nothing.
void YouXiang::onMailTitles(engine::EngineObject* message) {
    const auto* reply = dynamic_cast<const proto::OnLoadMailTitles*>(message);
    if (!reply || reply->mails.empty()) return;
    updateNewNum(0);
    if (currentTab_ >= 1) createPage(currentTab_);
}

// Only the first tab is rebuilt; while another tab is open the event is ignored, badges included.
void YouXiang::onMailUpdate(engine::EngineObject*) {
    if (currentTab_ != 1) return;
    updateNewNum(0);
    createPage(1);
}

}  // namespace ui::window
