/*
 * Plays a short banner: the plate widens while eight pieces fly off it, the text pops in, and a
 * countdown leads to a fade and the close. Both post() forms go through show(), which resets the
 * root and arms the countdown. onEnter then starts the entrance, whose last action is onPlateOpen.
 * Every entrance sets scales and places anew, so the one window can be opened repeatedly.
 */
#include "ui/window/succeed_alert.h"

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/widget_binder.h"

namespace ui::window {

namespace {

// The rows are indexed by the enum Piece, so their order must match it. Both offsets add up:
// tank_r starts 25 right of the plate, flies 325 and ends 350 right of it.
struct PieceRow {
    const char* name;
    engine::Point start;  // from the text plate's position
    engine::Point fly;    // the distance flown in the entrance
};

// clang-format off
constexpr PieceRow kPieceRows[] = {
    {"tank_t",  {0, 15},    {0, 30}},
    {"tank_b",  {0, -20},   {0, -30}},
    {"tank_r",  {25, 0},    {325, 0}},
    {"tank_l",  {-25, 0},   {-325, 0}},
    {"ring_tl", {-17, 37},  {-30, 0}},
    {"ring_tr", {17, 37},   {30, 0}},
    {"ring_bl", {-17, -37}, {-30, 0}},
    {"ring_br", {17, -37},  {30, 0}},
};
// clang-format on

}  // namespace

SucceedAlert* SucceedAlert::create() { return Private::createWindow<SucceedAlert>(); }

bool SucceedAlert::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    getRoot()->setTouchEnabled(false);
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    text_ = bind.need<engine::Text>("text");
    textBg_ = bind.need<engine::ImageView>("bg_text");
    for (int k = 0; k < kPieces; ++k) pieces_[k] = bind.need<engine::ImageView>(kPieceRows[k].name);
    return bind.ok();
}

bool SucceedAlert::post(const char* text) {
    show(text, kSeconds);
    return true;
}

// The colour set here stays on the text, so a later open with text alone shows it again.
bool SucceedAlert::post(const char* text, float seconds, engine::Color3 color) {
    text_->setColor(color);
    textBg_->setOpacity(255);
    show(text, seconds);
    return true;
}

void SucceedAlert::show(const char* text, float seconds) {
    // A fade left over from an open the manager refused must not resume
    // when this one is shown.
    getRoot()->stopAllActions();
    // The closing fade takes the root's opacity down; without this a reopened banner could stay
    // invisible.
    getRoot()->setOpacity(255);
    // A null text shows as an empty one.
    text_->setText(text ? text : "");
    assert::SoundEngine::getInstance()->playByFunctionId(kSoundFunction);
    countdown_.restart(this, engine::handler(&SucceedAlert::onCountdown), seconds);
}

void SucceedAlert::onEnter() {
    // The text stays at scale 0 until onPlateOpen, and the plate starts with no width and opens
    // sideways.
    text_->setScale(0);
    textBg_->setScaleX(0);
    const engine::Point plate = textBg_->getPosition();
    for (int k = 0; k < kPieces; ++k) {
        // Placed from the plate at each entrance. MoveBy is relative, so without this the pieces
        // would drift further out with each opening.
        pieces_[k]->setPosition(plate + kPieceRows[k].start);
        pieces_[k]->runAction(engine::MoveBy::create(kFlySeconds, kPieceRows[k].fly));
    }
    textBg_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kFlySeconds, 1.0f),
        engine::CallFunc::create(this, engine::handler(&SucceedAlert::onPlateOpen))));
}

void SucceedAlert::onPlateOpen() {
    countdown_.resume(this, engine::handler(&SucceedAlert::onCountdown));
    // A small bounce: past full size, below it, then to 1.0, 0.35 s in all after the plate has
    // opened.
    text_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.02f),
                                              engine::ScaleTo::create(0.1f, 0.9f),
                                              engine::ScaleTo::create(0.05f, 1.0f)));
}

// Returns until tick reports that the time is up, then starts the fade that ends in close().
void SucceedAlert::onCountdown(float dt) {
    if (!countdown_.tick(this, engine::handler(&SucceedAlert::onCountdown), dt)) return;
    getRoot()->runAction(engine::Sequence::create(
        engine::FadeOut::create(kFadeSeconds),
        engine::CallFunc::create(this, engine::handler(&SucceedAlert::close))));
}

// Stops the countdown, so that its handler is not called on a window that has left, and restores
// the opacity the fade took.
void SucceedAlert::onExit() {
    countdown_.stop(this, engine::handler(&SucceedAlert::onCountdown));
    getRoot()->setOpacity(255);
    BaseWindow::onExit();
}

}  // namespace ui::window
