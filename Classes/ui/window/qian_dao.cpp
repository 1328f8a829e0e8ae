/*
 * Draws the calendar from the sign-in manager and sends taps back to it. init() binds the widgets,
 * onEnter() attaches the listeners and calls updateAll(), and onExit() detaches them. The tap
 * handlers that sign share one order: ask the manager, redraw everything with updateAll(), then
 * show the reward if a box number above 0 came back. The window keeps no sign-in state of its own,
 * so a change made elsewhere appears only at the next updateAll().
 */
#include "ui/window/qian_dao.h"

#include <algorithm>
#include <string>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/signin/signin_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/ling_jiang.h"
#include "utils/string_helpers.h"

namespace ui::window {
namespace {

using game::signin::SignInManager;

constexpr const char* kDayTexture = "ui/QianDao/btn_blue.png";
constexpr const char* kTodayTexture = "ui/QianDao/btn_oringe.png";
constexpr const char* kSignedMark = "ui/common/gameover_taskyes.png";
constexpr const char* kTodayMark = "ui/QianDao/txt_singIn_black.png";
constexpr const char* kMissedMark = "ui/common/gameover_taskno.png";
constexpr const char* kTakenStatus = "ui/common/txt_already1.png";
constexpr const char* kReadyStatus = "ui/common/txt_enable.png";

SignInManager* signIn() { return SignInManager::getInstance(); }

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

// Stops the running turn first, since updateAll() calls this on each redraw and stacked rotations
// would add up: two would turn the light twice as fast.
void turnForever(engine::Node* light) {
    light->stopAllActions();
    light->runAction(
        engine::RepeatForever::create(engine::RotateBy::create(QianDao::kLightTurnSeconds, 360)));
}

// The bar grows fastest over the first days: (last day of a piece, width at
// its start, width per day).
struct Piece {
    int upTo, from, base, perDay;
};
// Must stay in ascending order, as progressWidth() takes the first piece whose last day isn't
// below the count. Each piece has its own base, so the width jumps between pieces: day 2 gives 70,
// day 3 gives 145 + 20 = 165.
constexpr Piece kPieces[] = {{2, 0, 0, 35}, {7, 2, 145, 20}, {15, 7, 320, 12}, {28, 15, 495, 7}};

}  // namespace

// Negative counts become 0 and counts past the last tier are held there. Day 7 gives 145 + 20 * 5
// = 245, day 8 gives 320 + 12 = 332, and day 28 gives 495 + 7 * 13 = 586.
float QianDao::progressWidth(int signedDays) {
    const int m = std::clamp(signedDays, 0, SignInManager::TIER_DAYS.back());
    for (const Piece& piece : kPieces)
        if (m <= piece.upTo)
            return static_cast<float>(
                piece.from == 0 ? piece.perDay * m : piece.base + piece.perDay * (m - piece.from));
    return 0;
}

bool QianDao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("img_bg");
    exit_ = bind.need<engine::Button>("btn_exit", panel_);
    signIn_ = bind.need<engine::Button>("btn_signIn", panel_);
    month_ = bind.need<engine::AtlasText>("txt_month", panel_);
    engine::Widget* calendar = bind.need<engine::Widget>("panel_singIn", panel_);
    for (int d = 1; d <= kDays; ++d) {
        Day& day = days_[d - 1];
        day.cell =
            bind.need<engine::ImageView>(("img_sign_" + std::to_string(d)).c_str(), calendar);
        day.mark = bind.need<engine::ImageView>("img_txt", day.cell);
    }
    engine::Widget* bar = bind.need<engine::Widget>("img_rewardBg", panel_);
    progress_ = bind.need<engine::ImageView>("img_progress", bar);
    for (int k = 0; k < kBoxes; ++k) {
        Box& box = boxes_[k];
        box.box = bind.need<engine::ImageView>(("img_reward_" + std::to_string(k)).c_str(), bar);
        // The pointer isn't kept; the icon is only asked for along with the other widgets the
        // layout needs.
        bind.need<engine::Widget>("img_icon", box.box);
        box.light = bind.need<engine::ImageView>("img_light", box.box);
        box.status = bind.need<engine::ImageView>("img_txtStatus", box.box);
    }
    hint_ = bind.need<engine::Widget>("img_leftTime", bar);
    hintText_ = bind.need<engine::Text>("txt_left", hint_);
    if (!bind.ok()) return false;
    // The unscaled width, which updateAll() divides by to turn a width into a scale. Read only
    // after bind.ok(), when progress_ is known to be bound.
    barWidth_ = progress_->getSize().width;
    return true;
}

void QianDao::onEnter() {
    exit_->addTouchEventListener(this, engine::handler(&QianDao::onExitButton));
    signIn_->addTouchEventListener(this, engine::handler(&QianDao::onSignIn));
    for (Box& box : boxes_) box.box->addTouchEventListener(this, engine::handler(&QianDao::onBox));
    for (Day& day : days_) day.cell->addTouchEventListener(this, engine::handler(&QianDao::onDay));
    // Redrawn on each entry, before the panel grows in, so the window doesn't open on the state of
    // its last showing.
    updateAll();
    panel_->stopAllActions();
    // Grows from almost nothing to 1.05, dips to 0.97 and settles at 1.0, in 0.34 s altogether.
    panel_->setScale(0.01f);
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.08f, 0.97f),
                                               engine::ScaleTo::create(0.06f, 1.0f)));
    BaseWindow::onEnter();
}

void QianDao::onExit() {
    exit_->addTouchEventListener(nullptr, nullptr);
    signIn_->addTouchEventListener(nullptr, nullptr);
    for (Box& box : boxes_) {
        box.box->addTouchEventListener(nullptr, nullptr);
        box.light->stopAllActions();
    }
    for (Day& day : days_) day.cell->addTouchEventListener(nullptr, nullptr);
    panel_->stopAllActions();
    BaseWindow::onExit();
}

void QianDao::updateAll() {
    const SignInManager::SignInData& data = signIn()->getSignInData();
    month_->setStringValue(std::to_string(data.month));

    // A today below 1 means there is no day to sign, so the button is disabled just as when today
    // is already signed.
    const bool done = data.today < 1 || signIn()->checkDaySigned(data.today);
    signIn_->setTouchEnabled(!done);
    signIn_->setColor(done ? kDoneTint : controls::kWhite);

    const int monthDays = SignInManager::getMonthDayNum(data.month);
    for (int d = 1; d <= kDays; ++d) {
        Day& day = days_[d - 1];
        // Cells are reused between redraws, so each goes back to the plain look first; otherwise
        // yesterday's highlight or a mark from another month would remain.
        day.cell->loadTexture(kDayTexture);
        day.mark->setVisible(false);
        // A 30-day month hides cell 31.
        if (d > monthDays) {
            day.cell->setVisible(false);
            continue;
        }
        day.cell->setVisible(true);
        day.cell->setTouchEnabled(false);
        // Days to come stay plain and unmarked.
        if (d > data.today) continue;
        const bool signedDay = signIn()->checkDaySigned(d);
        day.mark->setVisible(true);
        // With today = 10, an unsigned day 9 gets the missed mark and an unsigned day 10 the today
        // mark; a signed day gets the signed mark in either case.
        day.mark->loadTexture(signedDay ? kSignedMark : d == data.today ? kTodayMark : kMissedMark);
        if (d == data.today) day.cell->loadTexture(kTodayTexture);
    }

    const int n = signIn()->getSignedDaysNum();
    hint_->setVisible(false);
    bool hinted = false;
    for (int k = 0; k < kBoxes; ++k) {
        Box& box = boxes_[k];
        const int needed = SignInManager::TIER_DAYS[static_cast<size_t>(k)];
        box.box->setTouchEnabled(false);
        if (n < needed) {
            box.light->setVisible(false);
            box.status->setVisible(false);
            // Only the first box out of reach carries the hint, which relies on TIER_DAYS rising.
            // With 5 days signed, the 7-day box shows 2 days left and the 15 and 28-day boxes show
            // nothing. Once all are reached, the hint stays hidden.
            if (hinted) continue;
            hinted = true;
            hint_->setVisible(true);
            hint_->setPositionX(box.box->getPositionX() + kHintOffsetX);
            std::string left = text("SignInLeftDay");
            // The language string holds "_" where the number goes.
            StringReplace(left, "_", std::to_string(needed - n));
            hintText_->setText(left);
            StrokeLabel::addStrock(hintText_, {0, 0, 0}, 1);
            continue;
        }
        box.status->setVisible(true);
        if (data.tierTaken[static_cast<size_t>(k)] > 0) {
            box.light->stopAllActions();
            box.light->setVisible(false);
            box.status->loadTexture(kTakenStatus);
        } else {
            // Touch was switched off at the top of the loop, so only a box that is reached and not
            // yet taken can be tapped.
            box.box->setTouchEnabled(true);
            box.light->setVisible(true);
            turnForever(box.light);
            box.status->loadTexture(kReadyStatus);
        }
    }
    // Scales the picture to the wanted width: 245 on a bar 490 wide gives 0.5. A bar without width
    // gets 0 instead of a division by zero.
    progress_->setScaleX(barWidth_ > 0 ? progressWidth(n) / barWidth_ : 0);
}

void QianDao::showReward(int box) {
    // Zero or less means no box was credited, so no popup opens.
    if (box <= 0) return;
    const std::string hint = text("RewardHintSignIn");
    open<LingJiang>(box, hint.c_str());
}

void QianDao::onExitButton(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (controls::pressFeedback(sender, kind, controls::kCloseSound)) close();
}

void QianDao::onSignIn(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    const int box = signIn()->signIn(SignInManager::Today, 0);
    // Redrawn before the popup opens, so the calendar behind it already shows the new day and the
    // button is off if today is now signed.
    updateAll();
    showReward(box);
}

void QianDao::onBox(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    const int box =
        signIn()->signIn(SignInManager::Tier, static_cast<engine::Node*>(sender)->getTag());
    updateAll();
    showReward(box);
}

// The calendar never enables a day's touch; a day that took one would be
// signed late.
void QianDao::onDay(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    const int box =
        signIn()->signIn(SignInManager::LateDay, static_cast<engine::Node*>(sender)->getTag());
    updateAll();
    showReward(box);
}

}  // namespace ui::window
