/*
 * Fills a profile card from the player's game data and lets the player pick another border frame
 * for the portrait. init binds the widgets, post writes the values and has initSideView build one
 * picker icon per owned frame, and onEnter hooks the touches. Touching an icon only records its
 * frame id in touchedFrame_; the confirm button is what changes the portrait and passes the id to
 * PvpManager. Opening and closing the picker swaps it with the change button, so only one of the
 * two is in reach at a time.
 */
#include "ui/window/ge_ren_xin_xi.h"

#include <algorithm>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/draw/label.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/plan/plan_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window {

namespace {

using engine::TouchEventType;

constexpr float kIconSeconds = 0.1f;

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

void play(int function) { assert::SoundEngine::getInstance()->playByFunctionId(function); }

// The button handlers go on only when this is true; the press feedback with the given sound is
// handled on the way.
bool pressed(engine::EngineObject* sender, TouchEventType kind, int sound) {
    return controls::pressFeedback(sender, kind, sound);
}

}  // namespace

GeRenXinXi* GeRenXinXi::create() { return Private::createWindow<GeRenXinXi>(); }

std::string GeRenXinXi::framePicture(int id) {
    return "ui/icon/pvpBorder/img_side" + std::to_string(id) + ".png";
}

bool GeRenXinXi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    // Nearly every later lookup searches inside card_, page_, portrait_ or layer_, so each parent
    // has to be bound before its children.
    card_ = bind.need<engine::Layout>("bg");
    page_ = bind.need<engine::Layout>("page_bg", card_);
    list_ = bind.need<engine::ScrollView>("list_view", page_);
    close_ = bind.need<engine::Button>("btn_close", card_);
    listButton_ = bind.need<engine::Button>("btn_list", card_);
    faction_ = bind.need<engine::Button>("btn_faction", card_);
    change_ = bind.need<engine::Button>("btn_change", card_);
    portrait_ = bind.need<engine::Widget>("player_icon", card_);
    ladder_ = bind.need<engine::ImageView>("img_icon", portrait_);
    side_ = bind.need<engine::ImageView>("img_side", portrait_);
    name_ = bind.need<engine::Text>("player_name", card_);
    level_ = bind.need<engine::AtlasText>("txt_dengji", card_);
    power_ = bind.need<engine::AtlasText>("txt_zhandouli", card_);
    rank_ = bind.need<engine::AtlasText>("txt_paiming", card_);
    // Looked up and left as the layout has them.
    bind.need<engine::Widget>("icon_faction", card_);
    bind.need<engine::Widget>("txt_factionId", card_);
    bind.need<engine::Widget>("txt_title", card_);
    bind.need<engine::Widget>("txt_faction", card_);
    layer_ = bind.need<engine::Layout>("layer");
    confirm_ = bind.need<engine::Button>("btn_change_layer", layer_);
    picker_ = bind.need<engine::ScrollView>("scroll_view", layer_);
    if (!bind.ok()) return false;
    // The same resting place closePicker() uses, so the picker starts out of reach before its
    // first opening.
    layer_->setPositionY(kHiddenY);
    return true;
}

bool GeRenXinXi::post() {
    const game::pvp::PvpManager* pvp = game::pvp::PvpManager::getInstance();
    // Without a row for this ladder level the icon keeps the picture it already has.
    if (const LadderConfig* row =
            utils::ConfigManager::getInstance()->getLadderConfig(pvp->getLevel()))
        ladder_->loadTexture(row->titleIcon);
    side_->loadTexture(framePicture(pvp->getPvpBorder()));

    const game::Game* g = game::Game::getInstance();
    const std::string name = g->getName();
    name_->setText(name.empty() ? text("NoName") : name);
    StrokeLabel::addStrock(name_, {0, 0, 0}, 2);
    // The outline label stands in for the plain text, which would otherwise be drawn as well.
    name_->setVisible(false);

    level_->setStringValue(std::to_string(g->getLevel()));
    power_->setStringValue(std::to_string(game::plan::PlanManager::getInstance()->getPvePower()));
    const int rank = pvp->getPvpRank();
    // A rank below 1 means there is no place to show: both 0 and -1 read "0".
    rank_->setStringValue(rank >= 1 ? std::to_string(rank) : "0");
    // Comes after the portrait's pictures are loaded, because the picker icons are cloned from the
    // portrait.
    initSideView();
    return true;
}

void GeRenXinXi::initSideView() {
    const std::vector<int> frames = game::pvp::PvpManager::getInstance()->getPvpBorderList();
    // icons_ points at the picker's children without owning them, so the two are emptied together;
    // a pointer left behind would be used by the next touch.
    picker_->removeAllChildren();
    icons_.clear();
    const float height = picker_->getContentSize().height;
    // The frame list comes from the server: its width is counted in floats.
    const float cells = static_cast<float>(frames.size());
    // Each cell takes 140 + 50 and the last needs no gap: five frames give 5 * 190 - 50 = 900.
    // With no frames the sum is -50, and the picker's own width wins, as it does for any list
    // shorter than the view.
    const float width =
        std::max(picker_->getContentSize().width, cells * (kCellWidth + kCellGap) - kCellGap);
    picker_->setInnerContainerSize({width, height});
    const int current = game::pvp::PvpManager::getInstance()->getPvpBorder();
    // x is a cell's centre, so the icons stand at 70, 260, 450 and so on; with five the last is at
    // 830 and its cell ends at 900, the inner width.
    float x = kCellWidth / 2;
    for (int id : frames) {
        // A clone brings the whole portrait along, so only the frame picture inside it has to be
        // replaced.
        engine::Widget* icon = portrait_->clone();
        if (auto* side = dynamic_cast<engine::ImageView*>(engine::seekByName(icon, "img_side")))
            side->loadTexture(framePicture(id));
        const bool chosen = id == current;
        icon->setColor(chosen ? kWhite : kGrey);
        icon->setScale(chosen ? kCurrentScale : kOtherScale);
        icon->setPosition({x, height / 2});
        // The tag carries the frame id to onTouchSelectIcon, which has no other link from icon to
        // frame.
        icon->setTag(id);
        icon->setTouchEnabled(true);
        icon->addTouchEventListener(this, engine::handler(&GeRenXinXi::onTouchSelectIcon));
        picker_->addChild(icon);
        icons_.push_back(icon);
        x += kCellWidth + kCellGap;
    }
}

void GeRenXinXi::addOneFactionText(int index) {
    engine::Text* label = engine::Text::create();
    // Keeps the fixed size set next instead of shrinking to the text, so the centring has a box to
    // work in.
    label->ignoreContentAdaptWithSize(false);
    label->setSize({110, 50});
    label->setFontSize(20);
    label->setTextHorizontalAlignment(engine::TextHAlignment::Center);
    label->setTextVerticalAlignment(engine::TextVAlignment::Center);
    label->setText("test");
    // Rows go down by 50: index 0 is at y 252, index 3 at 102.
    label->setPosition({127, 252 - 50 * static_cast<float>(index)});
    list_->addChild(label);
}

void GeRenXinXi::onEnter() {
    close_->addTouchEventListener(this, engine::handler(&GeRenXinXi::onTouchClose));
    listButton_->addTouchEventListener(this, engine::handler(&GeRenXinXi::onTouchList));
    faction_->addTouchEventListener(this, engine::handler(&GeRenXinXi::onTouchFaction));
    change_->addTouchEventListener(this, engine::handler(&GeRenXinXi::onTouchChange1));
    confirm_->addTouchEventListener(this, engine::handler(&GeRenXinXi::onTouchChangeLayer));
    layer_->addTouchEventListener(this, engine::handler(&GeRenXinXi::onTouchLayer));
    BaseWindow::onEnter();
}

void GeRenXinXi::onExit() {
    // post() made the outline, and it is not kept in a member, so it is found again through the
    // name label; there may be none.
    if (StrokeLabel* outline = StrokeLabel::outlineOf(name_)) outline->removeFromParent();
    for (engine::Button* b : {close_, listButton_, faction_, change_, confirm_})
        b->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

void GeRenXinXi::onTouchClose(engine::EngineObject* sender, TouchEventType kind) {
    if (pressed(sender, kind, kCloseSound)) close();
}

void GeRenXinXi::onTouchList(engine::EngineObject* sender, TouchEventType kind) {
    if (!pressed(sender, kind, kButtonSound)) return;
    engine::log("show list");
    page_->setPositionX(listButton_->getPositionX() + 40);
    for (int i = 0; i < kPlaceholderLabels; ++i) addOneFactionText(i);
    // The inner width equals the view's, which leaves only the height to scroll.
    list_->setInnerContainerSize({list_->getContentSize().width, kListHeight});
}

void GeRenXinXi::onTouchFaction(engine::EngineObject* sender, TouchEventType kind) {
    if (pressed(sender, kind, kButtonSound)) controls::toast(text("FunctionUnable"));
}

// Opens the picker. The change button is hidden and also made untouchable until closePicker()
// brings it back.
void GeRenXinXi::onTouchChange1(engine::EngineObject* sender, TouchEventType kind) {
    if (!pressed(sender, kind, kButtonSound)) return;
    layer_->setVisible(true);
    layer_->setPositionY(0);
    change_->setVisible(false);
    change_->setTouchEnabled(false);
}

// Undoes onTouchChange1 step by step; anything added to one belongs in the other. touchedFrame_ is
// left alone, so a frame touched earlier still counts at the next confirm.
void GeRenXinXi::closePicker() {
    layer_->setVisible(false);
    layer_->setPositionY(kHiddenY);
    change_->setVisible(true);
    change_->setTouchEnabled(true);
}

void GeRenXinXi::onTouchChangeLayer(engine::EngineObject* sender, TouchEventType kind) {
    if (!pressed(sender, kind, kButtonSound)) return;
    // Closes even when no icon was ever touched; in that case the frame stays as it is and nothing
    // is passed on.
    closePicker();
    if (!touchedFrame_) return;
    side_->loadTexture(framePicture(*touchedFrame_));
    game::pvp::PvpManager::getInstance()->setPvpBorder(*touchedFrame_);
}

// A touch on the layer itself closes the picker without applying a frame. A canceled touch plays
// the sound but leaves the picker open.
void GeRenXinXi::onTouchLayer(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Began) play(kCloseSound);
    if (kind == TouchEventType::Ended) closePicker();
}

void GeRenXinXi::onTouchSelectIcon(engine::EngineObject* sender, TouchEventType kind) {
    auto* icon = static_cast<engine::Widget*>(sender);
    // Recorded for every kind of touch event, so the choice stands from the first contact, even if
    // the touch is later canceled.
    touchedFrame_ = icon->getTag();
    switch (kind) {
        case TouchEventType::Began:
            play(kButtonSound);
            icon->stopAllActions();
            icon->runAction(engine::ScaleTo::create(kIconSeconds, kPressedScale));
            icon->setColor(kWhite);
            for (engine::Widget* other : icons_) {
                if (other == icon) continue;
                // A scale action still running on this icon would overwrite the scale set next.
                other->stopAllActions();
                other->setScale(kOtherScale);
                other->setColor(kGrey);
            }
            break;
        case TouchEventType::Ended:
        // A canceled touch settles like a finished one because the icon is already the recorded
        // choice: it grows to 0.55 while pressed and rests at 0.5, against 0.4 for the others.
        case TouchEventType::Canceled:
            icon->stopAllActions();
            icon->runAction(engine::ScaleTo::create(kIconSeconds, kCurrentScale));
            break;
        case TouchEventType::Moved: break;
    }
}

}  // namespace ui::window
