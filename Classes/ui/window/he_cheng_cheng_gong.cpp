/*
 * Shows the popup that reveals what a combine produced, in one of two modes chosen by the kind
 * given to post. post fills either the component icon with its text lines or the general's card,
 * and shrinks what is to grow later. onEnter pops the whole panel in, then onEnterEnd grows the
 * shrunken parts, and the last of those actions calls onReady. Until then ready_ makes onTouch
 * drop taps; afterwards leaving_ lets a single tap start the closing. post has to run before
 * onEnterEnd, which picks its animation from kind_.
 */
#include "ui/window/he_cheng_cheng_gong.h"

#include <climits>
#include <string>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/tank/tank_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "ui/window/bag_kinds.h"
#include "utils/config/army_tables.h"
#include "utils/config/economy_tables.h"

namespace ui::window {
namespace {

// Counted from the moment the panel has settled, the lines grow from 0 to 0.2 s, 0.3 to 0.5 s and
// 0.6 to 0.8 s, so one is done before the next starts.
constexpr float kGrowSeconds = 0.2f;
constexpr float kSecondLineDelay = 0.3f;
constexpr float kThirdLineDelay = 0.6f;

// Overshoots to 1.05, dips to 0.97 and ends at exactly 1, after 0.42 s in all.
engine::Action* popIn() {
    return engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                    engine::ScaleTo::create(0.12f, 0.97f),
                                    engine::ScaleTo::create(0.1f, 1.0f));
}

}  // namespace

bool HeChengChengGong::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("bg");
    ok_ = bind.need<engine::Button>("btn_ok", panel_);
    iconHolder_ = bind.need<engine::Widget>("img_icon", panel_);
    name_ = bind.need<engine::Text>("txt_name", iconHolder_);
    propPanel_ = bind.need<engine::Widget>("img_des", panel_);
    for (int i = 0; i < 3; ++i)
        props_[i] =
            bind.need<engine::Text>(("txt_prop" + std::to_string(i + 1)).c_str(), propPanel_);
    general_ = bind.need<engine::Widget>("img_general", panel_);
    if (!bind.ok()) return false;
    name_->setVisible(false);
    icon_ = controls::ToolItemIcon::create();
    controls::GeneralCard* card = controls::GeneralCard::create();
    if (!icon_ || !card) return false;
    iconHolder_->addChild(icon_);
    // card_ holds a reference of its own beside the tree's; icon_ is a plain pointer and relies on
    // iconHolder_ to keep the icon alive.
    card_.reset(card);
    general_->addChild(card);
    return true;
}

bool HeChengChengGong::post(int kind, game::RecordId id) {
    kind_ = kind;
    id_ = id;
    if (kind == bag_kinds::kCompDebris) {
        card_->setVisible(false);
        iconHolder_->setVisible(true);
        propPanel_->setVisible(true);
        // Zero is the starting point for the growth in onEnterEnd. An earlier showing leaves the
        // lines at scale 1, so it is set again here.
        for (engine::Text* prop : props_) prop->setScale(0);
        props_[1]->setVisible(false);
        props_[2]->setVisible(false);
        // The bag is asked with an int. A larger id counts as not found, since narrowing it could
        // hit some other component's number.
        const game::bag::BagManager::BagItemComp* component =
            id <= static_cast<game::RecordId>(INT_MAX)
                ? game::bag::BagManager::getInstance()->getBagCompItem(static_cast<int>(id))
                : nullptr;
        // kind_ is already set, so the reveal still runs and touches still open, even with nothing
        // filled in.
        if (!component || !component->config) return true;
        icon_->reset();
        icon_->updateInfo(component->config, 0, false, false);
        TankComponentConfig* part = component->config->link.component;
        if (!part) return true;
        icon_->updateInfoWithComp(part, false);
        name_->setText(assert::LangHelper::getInstance()->getString(part->name.c_str()));
        // Grades count from 1 and the table from 0: grade 3 takes kStarColor[2]. Outside 1 to 5
        // the label keeps the colour it has.
        if (part->grade >= 1 && part->grade <= 5) name_->setColor(kStarColor[part->grade - 1]);
        StrokeLabel::addStrock(name_, {0, 0, 0}, 2);
        game::tank::TankManager* tanks = game::tank::TankManager::getInstance();
        if (!part->addProps.empty())
            props_[0]->setText(tanks->getComponentProDes(part->addProps[0], part->percentBonus));
        for (size_t i = 0; i < 2 && i < component->extras.size(); ++i) {
            props_[i + 1]->setVisible(true);
            props_[i + 1]->setText(tanks->getComponentExtraProDes(component->extras[i]));
        }
    } else if (kind == bag_kinds::kGeneralDebris) {
        card_->setVisible(true);
        propPanel_->setVisible(false);
        iconHolder_->setVisible(false);
        card_->reset();
        card_->updateInfo(id, true, false);
        card_->setScale(0.01f);
    }
    return true;
}

void HeChengChengGong::onEnter() {
    ok_->addTouchEventListener(this, engine::handler(&HeChengChengGong::onTouch));
    getRoot()->addTouchEventListener(this, engine::handler(&HeChengChengGong::onTouch));
    ready_ = false;
    leaving_ = false;
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    panel_->runAction(engine::Sequence::create(
        popIn(), engine::CallFunc::create(this, engine::handler(&HeChengChengGong::onEnterEnd))));
    BaseWindow::onEnter();
}

void HeChengChengGong::onEnterEnd() {
    auto ready = [this] {
        return engine::CallFunc::create(this, engine::handler(&HeChengChengGong::onReady));
    };
    if (kind_ == bag_kinds::kCompDebris) {
        props_[0]->runAction(engine::ScaleTo::create(kGrowSeconds, 1));
        props_[1]->runAction(engine::Sequence::create(engine::DelayTime::create(kSecondLineDelay),
                                                      engine::ScaleTo::create(kGrowSeconds, 1)));
        // The last line carries ready() even when it is hidden for want of extras, so the wait is
        // the same 0.8 s for every component.
        props_[2]->runAction(engine::Sequence::create(engine::DelayTime::create(kThirdLineDelay),
                                                      engine::ScaleTo::create(kGrowSeconds, 1),
                                                      ready()));
    } else if (kind_ == bag_kinds::kGeneralDebris) {
        card_->runAction(
            engine::Sequence::create(engine::ScaleTo::create(kGrowSeconds, 1), ready()));
    } else {
        // Other kinds have nothing to grow. Without this call ready_ would stay false and no tap
        // could close the popup.
        onReady();
    }
}

void HeChengChengGong::onReady() { ready_ = true; }

void HeChengChengGong::onTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!ready_ || leaving_) return;
    if (sender == ok_ && !controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    // The root gets every touch phase, so only the finished tap counts there; the button's phases
    // are judged by pressFeedback above.
    if (sender != ok_ && kind != engine::TouchEventType::Ended) return;
    ok_->setColor(controls::kWhite);
    leaving_ = true;
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.0f),
        engine::CallFunc::create(this, engine::handler(&HeChengChengGong::close))));
}

// Stopping the actions also drops their pending callbacks, so neither onReady nor close arrives
// after the window has left.
void HeChengChengGong::onExit() {
    ok_->addTouchEventListener(nullptr, nullptr);
    getRoot()->addTouchEventListener(nullptr, nullptr);
    for (engine::Text* prop : props_) prop->stopAllActions();
    card_->stopAllActions();
    panel_->stopAllActions();
    icon_->reset();
    card_->reset();
    // post adds an outline for the name, so it is taken off here and the next post starts from a
    // bare label.
    if (StrokeLabel* outline = StrokeLabel::outlineOf(name_)) outline->removeFromParent();
    BaseWindow::onExit();
}

}  // namespace ui::window
