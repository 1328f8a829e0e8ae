/*
 * Shows one guide step over another window: strips around a hole, a light on the hole, the girl
 * with her text, and a pointer. post loads the step and places the widgets, then onEnter reveals
 * them and starts the animations. A tap step moves on through touchRoot; a drag step can also show
 * a sliding hand and hides its guidance while the player drags. step_ is shared by all of this:
 * post sets it, onExit clears it, and the handlers check it before use.
 */
#include "ui/window/xin_shou_yin_dao.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "ui/tutorial_hooks.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace ui::window {

namespace {

constexpr int kSideLeft = 0;
constexpr int kSideRight = 2;

// Where the girl, her speech box and its tail stand on either side.
struct Side {
    bool flipped;
    float box, girl, tail;
};
constexpr Side kLeftSide{false, 87, 135, -15};
constexpr Side kRightSide{true, -444, 1145, 365};

// Steps of these types are completed by a tap on the root, in touchRoot. Type 1 is the drag step,
// tested by holdsDragStep.
bool isTapStep(const GuideConfig& step) { return step.type == 2 || step.type == 5; }

GuideConfig* stepRow(int id) { return utils::ConfigManager::getInstance()->getGuideConfig(id); }

// A strip's length: hole edges come from package data, so they are taken in
// 64 bits and a strip never gets a negative size.
float length(int64_t value) { return static_cast<float>(std::max<int64_t>(value, 0)); }

}  // namespace

// ---- Mask ----

Mask::Mask() = default;

Mask* Mask::create() {
    Mask* mask = engine::initialized(new Mask);
    if (!mask) return nullptr;
    // Anchored at its top left corner, so maskWindow can place a strip by its left and top edges.
    mask->setAnchorPoint({0, 1});
    // Lets the strip keep the size it is given.
    mask->ignoreContentAdaptWithSize(false);
    mask->setTouchEnabled(true);
    return mask;
}

// Tests the strip's own rectangle in its local space, edges included.
bool Mask::hitTest(const engine::Point& worldPoint) {
    const engine::Point p = convertToNodeSpace(worldPoint);
    const engine::Size& size = getSize();
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

// Only records the opacity as a fraction from 0 to 1: 255 becomes 1.
void Mask::draw() { drawnAlpha_ = static_cast<float>(getOpacity()) / 255.0f; }

// ---- XinShouYinDao ----

XinShouYinDao* XinShouYinDao::create() { return Private::createWindow<XinShouYinDao>(); }

XinShouYinDao::~XinShouYinDao() {
    if (hand_) hand_->removeFromParent();
}

bool XinShouYinDao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    light_ = bind.need<engine::ImageView>("img_light");
    girl_ = bind.need<engine::ImageView>("img_girl");
    box_ = bind.need<engine::ImageView>("img_bg", girl_);
    tail_ = bind.need<engine::ImageView>("img_side", box_);
    text_ = bind.need<engine::Text>("txt_1", box_);
    pointer_ = bind.need<engine::ImageView>("img_guidLocate");
    arrows_ = Private::bindArrows(bind, pointer_);
    if (!bind.ok()) return false;

    getRoot()->addTouchEventListener(this, engine::handler(&XinShouYinDao::touchRoot));
    pointer_->setVisible(false);
    pointerRest_ = pointer_->getPosition();
    light_->ignoreContentAdaptWithSize(false);
    maskLayer_ = engine::Layout::create();
    maskLayer_->setContentSize({kScreenWidth, kScreenHeight});
    maskLayer_->setTouchEnabled(false);
    // The negative order keeps the strips behind the root's children of order 0 and above.
    getRoot()->addChild(maskLayer_, -1);
    return true;
}

// Loads the step and places everything, but reveals nothing; onEnter does that. Returns false for
// an id without a row.
bool XinShouYinDao::post(int guideId, engine::EngineObject* target, engine::VoidHandler callback) {
    guideId_ = guideId;
    callback_.set(target, callback);
    box_->setRotation(0);
    step_ = stepRow(guideId);
    if (!step_) {
        // A refused open never shows, so nothing would call or release it.
        callback_.clear();
        return false;
    }

    Private::showArrow(arrows_, step_->handDirection);
    // The row's position replaces the layout's, and the pointer bobs around it from onEnter on.
    pointerRest_ = {static_cast<float>(step_->handPos.x), static_cast<float>(step_->handPos.y)};
    pointer_->setPosition(pointerRest_);

    // Any other figurePlace leaves the girl, box and tail where they stand.
    if (step_->figurePlace == kSideLeft || step_->figurePlace == kSideRight) {
        const Side& side = step_->figurePlace == kSideLeft ? kLeftSide : kRightSide;
        box_->setFlippedX(side.flipped);
        box_->setPositionX(side.box);
        girl_->setFlippedX(side.flipped);
        girl_->setPositionX(side.girl);
        tail_->setFlippedX(side.flipped);
        tail_->setPositionX(side.tail);
    }
    text_->setText(Private::firstStepText(step_->texts));
    return true;
}

void XinShouYinDao::onEnter() {
    if (!step_) return;
    engine::Layout* root = getRoot();
    const bool lit = step_->highlightFrame > 0;
    root->setVisible(true);
    pointer_->setVisible(true);
    light_->setVisible(lit);
    girl_->setVisible(true);
    // Must come before maskWindow, which reads this flag to decide whether the strips take
    // touches.
    root->setTouchEnabled(isTapStep(*step_));

    const engine::Rect hole(
        static_cast<float>(step_->maskOrigin.x), static_cast<float>(step_->maskOrigin.y),
        static_cast<float>(step_->maskSize.x), static_cast<float>(step_->maskSize.y));
    maskWindow(hole);

    if (lit) {
        // The sums are made in 64 bits so that large row values cannot overflow an int.
        const int64_t x = step_->maskOrigin.x, y = step_->maskOrigin.y;
        const int64_t w = step_->maskSize.x, h = step_->maskSize.y;
        const auto margin = static_cast<int64_t>(kLightMargin);
        light_->setSize({static_cast<float>(w + margin), static_cast<float>(h + margin)});
        // The row measures y down from the top, the engine up from the bottom. On a root 640 high,
        // a hole at (100, 200) of 80 by 100 has its centre at (140, 640 - 200 - 50) = (140, 390).
        light_->setPosition(
            {static_cast<float>(x + w / 2),
             static_cast<float>(static_cast<int64_t>(root->getSize().height) - y - h / 2)});
        light_->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeIn::create(kLightBlinkSeconds),
                                     engine::FadeOut::create(kLightBlinkSeconds))));
    }

    // The turns add up to zero (5, -5, 5, 0), so the box ends upright.
    box_->runAction(engine::Sequence::create(engine::RotateBy::create(kWobbleSeconds, 5),
                                             engine::RotateBy::create(kWobbleSeconds, -10),
                                             engine::RotateBy::create(kWobbleSeconds, 10),
                                             engine::RotateBy::create(kWobbleSeconds, -5)));
    Private::bobPointer(pointer_, pointerRest_, step_->handDirection);
}

// Covers the screen around the hole without overlap. The top strip has the full width, the left
// and right ones run from the hole's top to the screen's bottom, and the bottom one fills the
// hole's width. On a 960 by 640 screen, a hole at (100, 200) of 80 by 100 gives 960x200, 100x440,
// 780x440 and 80x340.
void XinShouYinDao::maskWindow(const engine::Rect& hole) {
    const auto minX = static_cast<int64_t>(hole.origin.x);
    const auto minY = static_cast<int64_t>(hole.origin.y);
    const auto w = static_cast<int64_t>(hole.size.width);
    const auto h = static_cast<int64_t>(hole.size.height);
    // An empty hole means no strips at all.
    if (w <= 0 || h <= 0) return;
    const int64_t maxX = minX + w, maxY = minY + h;
    const auto screenW = static_cast<int64_t>(kScreenWidth);
    const auto screenH = static_cast<int64_t>(kScreenHeight);
    // Either the root takes the touches or the strips do, never both.
    const bool stripsTakeTouches = !getRoot()->isTouchEnabled();

    auto strip = [&](int tag, int64_t width, int64_t height, int64_t left, int64_t top) {
        Mask* mask = Mask::create();
        if (!mask) return;
        const engine::Size size(length(width), length(height));
        mask->setContentSize(size);
        mask->setSize(size);
        mask->setPosition({static_cast<float>(left), static_cast<float>(top)});
        mask->setOpacity(kStripOpacity);
        mask->setTag(tag);
        mask->setTouchEnabled(stripsTakeTouches);
        maskLayer_->addChild(mask);
    };
    // A side where the hole reaches past the screen's edge gets no strip, so code that uses the
    // strips must expect some to be absent.
    if (minY >= 0) strip(kTop, screenW, minY, 0, screenH);
    if (minX >= 0) strip(kLeft, minX, screenH - minY, 0, screenH - minY);
    if (maxX <= screenW) strip(kRight, screenW - maxX, screenH - minY, maxX, screenH - minY);
    if (maxY <= screenH) strip(kBottom, w, screenH - maxY, minX, screenH - maxY);
}

void XinShouYinDao::touchRoot(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    if (!step_ || !isTapStep(*step_)) return;
    // Completing the step closes this window, whose exit forgets the step:
    // what the rest needs is copied first.
    const int next = step_->next;
    const int window = step_->windowId;
    // A local copy keeps the callback alive past the close, so it can run after the step is marked
    // done.
    Private::HeldCallback<> callback = callback_;
    callback_.clear();

    game::guide::GuideManager* guide = game::guide::GuideManager::getInstance();
    guide->dealGuideDone();
    callback.take();

    const GuideConfig* following = stepRow(next);
    // Goes on only when the next step belongs to the same window; otherwise the chain stops here.
    if (!following || following->windowId != window) return;
    // A tap step follows at once in a new opening, without a callback. Any other step is left to
    // the guide manager, which is told of the window as if it had just opened.
    if (isTapStep(*following)) {
        ui::window::open<XinShouYinDao>(following->id, nullptr, nullptr);
        return;
    }
    WindowManager* windows = WindowManager::getInstance();
    guide->onWindowOpen(windows->getWindow(window));
    if (window == toInt(WindowId::ZhanQian))
        if (auto* grid = dynamic_cast<Private::GuideTargetSign*>(windows->getWindow(window)))
            grid->addGuideTargetSign();
}

// True only for a type 1 step between post and onExit; the drag methods do nothing otherwise.
bool XinShouYinDao::holdsDragStep() const { return maskLayer_ && step_ && step_->type == 1; }

void XinShouYinDao::setStripOpacity(int opacity) {
    // Looks the strips up by tag, since maskWindow may have left some out.
    for (int tag : {kTop, kLeft, kRight, kBottom})
        if (engine::Node* strip = maskLayer_->getChildByTag(tag)) strip->setOpacity(opacity);
}

// Takes both points in world space and replaces any earlier hand. The icon is optional: if its
// image cannot be created, the hand slides without it.
void XinShouYinDao::addHand(std::string icon, engine::Point from, engine::Point to) {
    if (!holdsDragStep()) return;
    engine::Layout* root = getRoot();
    const engine::Point start = root->convertToNodeSpace(from);
    const engine::Point end = root->convertToNodeSpace(to);
    if (hand_) {
        // Ends the old hand's loop before the new one starts its own.
        hand_->stopAllActions();
        hand_->removeAllChildren();
        hand_->removeFromParent();
        hand_.reset();
    }
    engine::ImageView* hand = engine::ImageView::create(HAND_IMAGE);
    if (!hand) return;
    hand_.reset(hand);
    root->addChild(hand, kHandZ);
    if (engine::ImageView* picture = engine::ImageView::create(icon)) {
        picture->setOpacity(kHandIconOpacity);
        const engine::Size size = hand->getSize();
        picture->setPosition({size.width / 2, size.height / 2});
        hand->addChild(picture, kHandIconZ);
    }
    const engine::Size size = hand->getSize();
    const engine::Point half(size.width / 2, size.height / 2);
    // Shifts both ends by half the hand's size: a 60 by 80 hand aimed at (300, 200) is placed at
    // (270, 160).
    handStart_ = start - half;
    handEnd_ = end - half;
    hand->setPosition(handStart_);
    moveHand();
}

// Loops by naming itself as the sequence's last step: the hand slides, rests, jumps back to the
// start and slides again until its actions are stopped.
void XinShouYinDao::moveHand() {
    if (!hand_) return;
    hand_->setPosition(handStart_);
    hand_->runAction(engine::Sequence::create(
        engine::MoveTo::create(kHandSlideSeconds, handEnd_),
        engine::DelayTime::create(kHandRestSeconds),
        engine::CallFunc::create(this, engine::handler(&XinShouYinDao::moveHand))));
}

// Clears the view while the player drags. The strips only turn transparent and stay in place, so a
// cancel can bring them back.
void XinShouYinDao::onMoveGuideTouchBegin() {
    if (!holdsDragStep()) return;
    setStripOpacity(0);
    pointer_->setVisible(false);
    girl_->setVisible(false);
    light_->setVisible(false);
    if (hand_) {
        hand_->stopAllActions();
        hand_->setVisible(false);
    }
}

void XinShouYinDao::onMoveGuideTouchCancel() {
    if (!holdsDragStep()) return;
    setStripOpacity(kStripOpacity);
    pointer_->setVisible(true);
    girl_->setVisible(true);
    // The light returns only for a step that has one, as in onEnter.
    light_->setVisible(step_->highlightFrame > 0);
    if (hand_) {
        hand_->setVisible(true);
        // Stopped before moveHand so that two loops never run on the hand at once.
        hand_->stopAllActions();
        moveHand();
    }
}

// True hides and false shows. Unlike the drag methods it works for every step type and hides the
// root too; without a step the light stays hidden.
void XinShouYinDao::hideMask(bool flag) {
    if (!maskLayer_) return;
    setStripOpacity(flag ? 0 : kStripOpacity);
    const bool shown = !flag;
    pointer_->setVisible(shown);
    girl_->setVisible(shown);
    getRoot()->setVisible(shown);
    light_->setVisible(shown && step_ && step_->highlightFrame > 0);
}

void XinShouYinDao::onExit() {
    // The next onEnter builds new strips, so the old ones must go or they would pile up.
    maskLayer_->removeAllChildren();
    // From here on, the handlers that check step_ return early.
    step_ = nullptr;
    light_->stopAllActions();
    box_->stopAllActions();
    pointer_->stopAllActions();
    BaseWindow::onExit();
}

}  // namespace ui::window
