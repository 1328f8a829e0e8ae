/*
 * Presents the conquest stages as pictures on a turning wheel, with sliding panels for the drops,
 * generals and tanks of the stage in the centre. The conquest manager holds the progress, the
 * enemies and the remembered stage; post() copies that stage into shown_, which the panels and the
 * animation chain then follow. Once enemies are loaded, everything flies in and actionFinished()
 * compares shown_ with the progress. A stage beaten meanwhile goes through an optional reward
 * overlay and a stamp, then a turn to the next stage. A reset asks first, fetches new enemies,
 * slides everything out and rebuilds the wheel. Buttons stay off while most of these steps run, so
 * each chain has to end by enabling them again.
 */
#include "ui/window/lun_pan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/battles/conquest_manager.h"
#include "game/guide/guide_manager.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_mini_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/alert.h"
#include "ui/window/jia_zai.h"
#include "ui/window/lun_pan_wheel.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/stage_tables.h"

namespace ui::window {
namespace {

namespace proto = net::protocol::game;
using game::battles::BattleManager;

// Multiplying by this turns radians into degrees. checkEdge() divides by it instead, because the
// wheel angles are in degrees while kEdge is compared in radians.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr engine::Color3 kTankLevelTint{251, 218, 138};
constexpr float kTankStep = 190;
constexpr float kTankFirstX = 100;
constexpr float kTankY = 55;
// A row with fewer than five tanks is filled up to this many places with blank frames.
constexpr int kShownPlaces = 4;
constexpr float kRewardStep = 180;
constexpr float kRewardY = -60;
constexpr const char* kZhang = "zhang";
const char* const kDifficulty[] = {"easy", "common", "hard"};

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
game::battles::ConquestManager* conquest() { return game::battles::ConquestManager::getInstance(); }
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }
engine::NotificationCenter* gameCentre() { return net::GameClient::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }
void openSpinner() { ui::window::open<JiaZai>(false); }
void closeSpinner() { WindowManager::getInstance()->close(WindowId::JiaZai); }
// The user data here is a small number stored in the pointer itself, not an address, so it must
// not be dereferenced. Cleared user data reads as 0.
int indexOf(engine::Widget* w) {
    return static_cast<int>(reinterpret_cast<intptr_t>(w->getUserData()));
}

// The enemy of the shown stage: the battle enemy, else the run's last one
// once a stage is shown.
BattleManager::EnemyData* enemyOf(int shown) {
    // May return null when neither source has an enemy, so callers test the result.
    BattleManager::EnemyData* enemy = conquest()->getEnemyData();
    if (!enemy && shown > 0) enemy = conquest()->getLastEnemyData();
    return enemy;
}

// The stamp is found by name rather than kept in a member, so calling this with no stamp on the
// panel does nothing.
void removeZhang(engine::Widget* panel) {
    if (engine::Node* zhang = panel->getChildByName(kZhang)) zhang->removeFromParent();
}

}  // namespace

// Built once on the first call. onEnter() and onExit() pass the same rows, which keeps registering
// and unregistering in step.
std::span<const Private::Listener> LunPan::listeners() {
    static const Private::Listener rows[] = {
        {&gameCentre, "SMSG_OnRefreshConquestData", engine::handler(&LunPan::onRefreshData)},
        {&gameCentre, "SMSG_OnGetConquestReward", engine::handler(&LunPan::onRewardData)},
    };
    return rows;
}

bool LunPan::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    wheel_ = bind.need<engine::Layout>("bg_list");
    exit_ = bind.need<engine::Button>("btn_exit");
    msg_ = bind.need<engine::Button>("btn_msg");
    reset_ = bind.need<engine::Button>("btn_reset");
    times_ = bind.need<engine::AtlasText>("num_times");
    overlay_ = bind.need<engine::Layout>("rewardLayer");
    overlayBg_ = bind.need<engine::Widget>("bg", overlay_);
    // The four panels are named "part1" to "part4" in the layout and are addressed by index:
    // panels_[0] is "part1", and panels_[2] is the enemy panel.
    for (int i = 0; i < 4; ++i)
        panels_[i] = bind.need<engine::Widget>(("part" + std::to_string(i + 1)).c_str());
    // A second widget called "part1" sits inside the first panel, so the search has to start from
    // panels_[0] and not from the root.
    engine::Widget* boxHolder = bind.need<engine::Widget>("part1", panels_[0]);
    lock_ = bind.need<engine::Widget>("img_lock", boxHolder);
    box_ = bind.need<engine::ImageView>("icon_box", boxHolder);
    select_ = bind.need<engine::Widget>("eff_select", panels_[0]);
    engine::Widget* enemy = panels_[2];
    generalLayer_ = bind.need<engine::Widget>("layer_general", enemy);
    start_ = bind.need<engine::Button>("btn_start", enemy);
    light_ = bind.need<engine::Widget>("light", start_);
    tanks_ = bind.need<engine::ScrollView>("scroll_tank", enemy);
    power_ = bind.need<engine::AtlasText>("num", enemy);
    moreTanks_ = bind.need<engine::Widget>("img_left", enemy);
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        generals_[k] = bind.need<engine::Widget>(("bg" + n).c_str(), generalLayer_);
        drops_[k] = bind.need<engine::Widget>(("drop" + n).c_str(), enemy);
    }
    if (!tips_.bind(bind, enemy)) return false;
    wheel_->setTouchEnabled(true);
    // The resting places are read from the fresh layout, before post() shifts anything. Every
    // later slide is computed from them, so repeated openings do not drift.
    wheelHome_ = wheel_->getPosition();
    for (int i = 0; i < 4; ++i) panelHomes_[i] = panels_[i]->getPosition();
    select_->setVisible(false);
    return true;
}

// Searches all stage pictures, not just those on the ring, by the id of the config row in their
// user data. Returns null for a stage without a picture, which callers use to detect the end of
// the wheel.
engine::ImageView* LunPan::pictureOf(int stage) const {
    for (engine::ImageView* picture : pictures_) {
        const auto* row = static_cast<const YuanZhengConfig*>(picture->getUserData());
        if (row && row->id == stage) return picture;
    }
    return nullptr;
}

bool LunPan::post() {
    // -1 means no stage is remembered; addStages() then takes the current progress instead.
    shown_ = conquest()->getCurUIID();
    // Everything starts shifted away from its resting place, the enemy panel to the opposite side
    // from the rest, so that moveInAnimation() has a distance to travel.
    for (int i : {0, 1, 3})
        panels_[i]->setPosition({panelHomes_[i].x - kPanelOut, panelHomes_[i].y});
    wheel_->setPosition({wheelHome_.x - kPanelOut, wheelHome_.y});
    panels_[2]->setPosition({panelHomes_[2].x + kEnemyPanelOut, panelHomes_[2].y});
    times_->setStringValue(std::to_string(conquest()->getRefreshNum()));
    conquest()->setEnemy();
    return true;
}

void LunPan::onEnter() {
    exit_->addTouchEventListener(this, engine::handler(&LunPan::onBtnExit));
    msg_->addTouchEventListener(this, engine::handler(&LunPan::onBtnMsg));
    reset_->addTouchEventListener(this, engine::handler(&LunPan::onBtnReset));
    start_->addTouchEventListener(this, engine::handler(&LunPan::onBtnStart));
    // The old pulse is stopped first, so entering again does not stack a second one on the light.
    light_->stopAllActions();
    light_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(0.7f))));
    // Registered before refresh() is called below, so the answer finds its handler in place.
    Private::listen(this, listeners());
    // The buttons come back when the fly-in has finished or when a request has failed.
    enableButtons(false);
    // With enemies already loaded the window can animate at once. Otherwise the request is sent
    // and onRefreshData() starts the same animation when the answer comes.
    if (conquest()->getEnemyDataListSize() >= 1) {
        moveInAnimation();
    } else if (conquest()->getRefreshNum() < 1) {
        // Nothing would answer a request for enemies: say so and stay usable.
        controls::toast(text("DataError"));
        enableButtons(true);
    } else {
        openSpinner();
        conquest()->refresh();
    }
    BaseWindow::onEnter();
}

void LunPan::onExit() {
    // Forgets the stage in this window but not in the manager, so the next post() can pick up
    // where the player left.
    shown_ = -1;
    BaseWindow::onExit();
    // Several of these actions end in callbacks to this window, and they must not fire after it
    // has closed.
    for (engine::Node* node :
         {static_cast<engine::Node*>(getRoot()), static_cast<engine::Node*>(light_),
          static_cast<engine::Node*>(wheel_), static_cast<engine::Node*>(tips_.general()),
          static_cast<engine::Node*>(tips_.tool()), static_cast<engine::Node*>(overlay_)})
        node->stopAllActions();
    for (engine::Widget* panel : panels_) panel->stopAllActions();
    removeZhang(panels_[2]);
    overlay_->setVisible(false);
    overlay_->setTouchEnabled(false);
    overlay_->addTouchEventListener(nullptr, nullptr);
    for (engine::Button* button : {exit_, msg_, reset_, start_})
        button->addTouchEventListener(nullptr, nullptr);
    for (int k = 0; k < 3; ++k) {
        drops_[k]->addTouchEventListener(nullptr, nullptr);
        generals_[k]->addTouchEventListener(nullptr, nullptr);
    }
    Private::unlisten(this, listeners());
    // Both timers may be halfway through, a turn or an overlay fade. Left scheduled, they would go
    // on changing a wheel that clearWheel() has emptied.
    scheduler()->unschedule(this, engine::handler(&LunPan::onScrollUpdate));
    scheduler()->unschedule(this, engine::handler(&LunPan::onOverlayFade));
    help_.hide();
    resetting_ = false;
    turning_ = false;
    // An empty wheel makes the next moveInAnimation() build the stages again, with stamps that
    // match the progress at that time.
    clearWheel();
}

void LunPan::hideHelp() { help_.hide(); }

// ---- the wheel ------------------------------------------------------------

void LunPan::place(engine::Widget* picture, float degrees) {
    // Position, size and brightness all follow from the angle alone, so moving a picture means
    // computing a new angle and calling this. The same shade value serves as opacity and as grey
    // level.
    const wheel::Look look = wheel::lookAt(degrees);
    picture->setPosition(look.position);
    picture->setScale(look.scale);
    picture->setOpacity(look.shade);
    picture->setColor({look.shade, look.shade, look.shade});
}

engine::ImageView* LunPan::createOneStage(const YuanZhengConfig& row, int progress) {
    // Difficulties 1 to 3 select the entry one lower, so 2 gives "common" and the picture
    // img_bg_common.png. Any other value falls back to "easy" rather than reading outside the
    // array.
    const char* kind =
        kDifficulty[row.difficulty >= 1 && row.difficulty <= 3 ? row.difficulty - 1 : 0];
    engine::ImageView* picture = engine::ImageView::create(
        std::string("ui/LunPan/img_bg_") + kind + ".png", engine::TextureType::Frame);
    if (!picture) return nullptr;
    // The anchor is the middle of the left edge, so the picture extends to the right from the
    // point that place() sets.
    picture->setAnchorPoint({0, 0.5f});
    // The picture carries its config row; pictureOf(), checkEdge() and onTouchEnded() read it
    // back. The row is borrowed, so the config table has to outlive the picture. The cast is there
    // to fit setUserData(), and readers cast back to const.
    picture->setUserData(const_cast<YuanZhengConfig*>(&row));
    const engine::Size size = picture->getSize();
    if (engine::ImageView* frame = engine::ImageView::create(
            std::string("ui/LunPan/img_frame_") + kind + ".png", engine::TextureType::Frame)) {
        frame->setPosition({size.width / 2, size.height / 2});
        picture->addChild(frame);
    }
    if (engine::AtlasText* number = engine::AtlasText::create()) {
        char digits[16];
        // Ids are padded to two digits, so stage 7 is drawn as "07".
        std::snprintf(digits, sizeof digits, "%02d", row.id);
        number->setProperty(digits, "ui/font/yuanzheng.png", 36, 46, '0');
        number->setPosition({size.width / 2, size.height / 2});
        picture->addChild(number);
    }
    // The progress is the stage still to be beaten, so the ones below it carry the stamp and the
    // progress stage itself does not.
    if (row.id < progress) addPassedStamp(picture);
    return picture;
}

void LunPan::addPassedStamp(engine::Widget* picture) {
    // The name check keeps a picture to one stamp. A stage beaten since the last visit is stamped
    // when its picture is created, and onStampLanded() asks for the stamp again.
    if (picture->getChildByName(kPassedName)) return;
    engine::ImageView* stamp = engine::ImageView::create(kStamp, engine::TextureType::Frame);
    if (!stamp) return;
    stamp->setName(kPassedName);
    stamp->setRotation(-15);
    stamp->setPosition({200, 0});
    picture->addChild(stamp);
}

// Creates a picture for each stage and parks it in the wheel's centre, then puts those around the
// chosen stage on the ring. pictures_ keeps all of them, ring_ the ones now in slots, so
// checkEdge() can swap pictures without creating new ones.
void LunPan::addStages() {
    const std::vector<YuanZhengConfig*>& table = config()->getYuanZhengList();
    const int progress = conquest()->getProgress();
    for (const YuanZhengConfig* row : table) {
        if (!row) continue;
        engine::ImageView* picture = createOneStage(*row, progress);
        if (!picture) continue;
        picture->setPosition(wheel::kCentre);
        wheel_->addChild(picture);
        pictures_.push_back(picture);
    }
    int centre = shown_;
    // Without a remembered stage the progress is shown and remembered. The centre is then worked
    // out separately from the table size, since the progress can lie past the last stage.
    if (shown_ == -1) {
        shown_ = progress;
        conquest()->setCurUIID(shown_);
        centre = wheel::centreFromProgress(progress, static_cast<int>(table.size()));
    }
    const std::vector<const YuanZhengConfig*> rows =
        wheel::ringFrom(table, wheel::firstStage(centre));
    for (size_t k = 0; k < rows.size(); ++k) {
        // A row whose picture could not be created leaves its slot empty, so the ring can be
        // shorter than the list of rows.
        engine::ImageView* picture = pictureOf(rows[k]->id);
        if (!picture) continue;
        place(picture, wheel::slotAngle(static_cast<int>(k)));
        ring_.push_back(picture);
    }
}

void LunPan::clearWheel() {
    // Both vectors hold plain pointers to the wheel's children, so they must be emptied together
    // with it.
    wheel_->removeAllChildren();
    pictures_.clear();
    ring_.clear();
}

void LunPan::onTouchMoved(const engine::Point& point) {
    // Turns the ring by the vertical distance since last_. The distance is treated as arc length:
    // divided by the radius it gives radians, then degrees. A move of a tenth of the radius is 0.1
    // radians, about 5.7 degrees.
    const float dy = point.y - last_.y;
    // A mostly horizontal move is ignored and last_ stays as it was, so its vertical part still
    // counts in the next move.
    if (std::fabs(point.x - last_.x) > std::fabs(dy)) return;
    // A move with no vertical part keeps the earlier direction, which checkEdge() reads to know
    // which end is leaving.
    if (dy > 0) direction_ = 1;
    if (dy < 0) direction_ = -1;
    const float turn = static_cast<float>(direction_) * std::fabs(dy) / wheel::kRadius * kDegrees;
    for (engine::ImageView* picture : ring_)
        place(picture, wheel::angleOf(picture->getPosition()) + turn);
    last_ = point;
    checkEdge();
}

// Swaps at most one picture per call: the one past the edge in the turning direction is replaced
// at the opposite end. Steps should therefore stay small compared with the gap between slots.
void LunPan::checkEdge() {
    if (ring_.empty()) return;
    // The ends are found by angle because vector order does not tell them. A replacement keeps the
    // index of the picture that left, so after one swap the lowest picture can sit at index 0.
    size_t top = 0;
    size_t bottom = 0;
    for (size_t i = 1; i < ring_.size(); ++i) {
        const float a = wheel::angleOf(ring_[i]->getPosition());
        if (a > wheel::angleOf(ring_[top]->getPosition())) top = i;
        if (a < wheel::angleOf(ring_[bottom]->getPosition())) bottom = i;
    }
    const bool up = direction_ > 0;
    const size_t leaving = up ? top : bottom;
    const float angle = wheel::angleOf(ring_[leaving]->getPosition()) / kDegrees;
    if (up ? angle <= kEdge : angle >= -kEdge) return;
    // The stage that continues the other end takes the leaving one's place.
    const engine::ImageView* end = ring_[up ? bottom : top];
    // The row names its neighbours: value3 is the stage that follows the bottom end when turning
    // up, value4 the one that follows the top end when turning down.
    const auto* endRow = static_cast<const YuanZhengConfig*>(end->getUserData());
    engine::ImageView* next = endRow ? pictureOf(up ? endRow->value3 : endRow->value4) : nullptr;
    ring_[leaving]->setPosition(wheel::kCentre);
    // With no further stage, or when the next one is the very picture that is leaving, the ring
    // gets shorter by one and that end stays open.
    if (!next || next == ring_[leaving]) {
        ring_.erase(ring_.begin() + static_cast<std::ptrdiff_t>(leaving));
        return;
    }
    // The new picture goes one slot step beyond the current end, so the spacing stays even while
    // the ring is turning.
    place(next, wheel::angleOf(end->getPosition()) + (up ? -wheel::kSlotStep : wheel::kSlotStep));
    ring_[leaving] = next;
}

void LunPan::turnToStage(int stage) {
    // Starts a timed turn that imitates a finger dragging the target from where it is to the
    // centre height. If there is nothing to turn, the buttons are released at once, since no later
    // callback would do it.
    engine::ImageView* target = pictureOf(stage);
    if (!target || ring_.empty()) {
        enableButtons(true);
        return;
    }
    last_ = target->getPosition();
    turning_ = true;
    scheduler()->schedule(this, engine::handler(&LunPan::onScrollUpdate), kTurnTick);
}

void LunPan::onScrollUpdate(float) {
    const float y = last_.y;
    const float centre = wheel::kCentre.y;
    // Moves one step towards the centre from either side. The last step is cut to land exactly on
    // the centre, otherwise the turn would overshoot and swing back.
    float next = y < centre ? y + kTurnStep : y - kTurnStep;
    const bool done = y < centre ? next >= centre : next <= centre;
    if (done) next = centre;
    // x stays the same, so the horizontal test in onTouchMoved() cannot reject the step and last_
    // advances each time.
    onTouchMoved({last_.x, next});
    if (!done) return;
    scheduler()->unschedule(this, engine::handler(&LunPan::onScrollUpdate));
    turning_ = false;
    onTouchEnded();
}

void LunPan::onTouchEnded() {
    // Snaps the ring so that the picture nearest the centre height takes the centre slot, makes
    // its stage the shown one and brings the enemy panel back with the new data.
    const int n = static_cast<int>(ring_.size());
    if (n == 0) return;
    int nearest = 0;
    // A picture must be closer than this to be chosen; if none is, the first ring member is used.
    float distance = 500;
    for (int i = 0; i < n; ++i) {
        const float d = std::fabs(ring_[i]->getPositionY() - wheel::kCentre.y);
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    std::vector<engine::ImageView*> slots;
    for (int j = 0; j < wheel::kSlots; ++j) {
        int index = nearest + j - wheel::kCentreSlot;
        // A full ring is cyclic, so indexes wrap; adding n before the second remainder handles
        // negatives. With 5 slots and centre slot 2, nearest 0 and j 0 give -2, which wraps to 3.
        // A shorter ring has open ends, so places outside it stay empty.
        if (n == wheel::kSlots)
            index = (index % n + n) % n;
        else if (index < 0 || index >= n)
            continue;
        place(ring_[index], wheel::slotAngle(j));
        slots.push_back(ring_[index]);
    }
    // The nearest member always lands in the centre slot.
    shown_ = static_cast<const YuanZhengConfig*>(ring_[nearest]->getUserData())->id;
    conquest()->setCurUIID(shown_);
    // From here on the vector is in slot order again, whatever swaps checkEdge() made during the
    // turn.
    ring_ = slots;
    updateInfo();
    engine::Widget* enemy = panels_[2];
    // Ends a slide-out from onStampLanded() that may still be running; two moves on the same panel
    // would fight over its position.
    enemy->stopAllActions();
    enemy->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::MoveTo::create(0.2f, panelHomes_[2]),
        engine::CallFunc::create(this, engine::handler(&LunPan::onPanelBack))));
}

void LunPan::onPanelBack() { enableButtons(true); }

// ---- the panels -----------------------------------------------------------

void LunPan::enableButtons(bool on) {
    for (engine::Button* button : {exit_, msg_, reset_, start_}) button->setTouchEnabled(on);
}

void LunPan::everyStageBeaten() {
    // Enables all four buttons first and then takes start_ out again, so leaving, help and reset
    // still work. The grey colour and the stopped pulse last until a reset brings new enemies.
    enableButtons(true);
    start_->setTouchEnabled(false);
    start_->setColor(controls::kPressedGrey);
    light_->stopAllActions();
}

void LunPan::moveInAnimation() {
    // addStages() may turn a shown_ of -1 into the progress, so it has to run before updateInfo()
    // reads shown_.
    if (wheel_->getChildrenCount() == 0) addStages();
    updateInfo();
    start_->setTouchEnabled(false);
    // Queues an optional wait, the slide home and an optional callback. The wheel starts last, at
    // 0.48 s, and arrives at 0.68 s, so its callback runs when all panels are in place.
    auto fly = [](engine::Widget* w, engine::Point home, float delay, engine::Action* then) {
        w->stopAllActions();
        std::vector<engine::Action*> steps;
        if (delay > 0) steps.push_back(engine::DelayTime::create(delay));
        steps.push_back(engine::EaseBackOut::create(engine::MoveTo::create(0.2f, home)));
        if (then) steps.push_back(then);
        w->runAction(engine::Sequence::create(steps));
    };
    fly(panels_[0], panelHomes_[0], 0, nullptr);
    fly(panels_[1], panelHomes_[1], 0.18f, nullptr);
    fly(panels_[3], panelHomes_[3], 0.18f, nullptr);
    fly(panels_[2], panelHomes_[2], 0.33f, nullptr);
    fly(wheel_, wheelHome_, 0.48f,
        engine::CallFunc::create(this, engine::handler(&LunPan::actionFinished)));
}

void LunPan::actionFinished() {
    select_->setVisible(true);
    if (resetting_) {
        enableButtons(true);
        return;
    }
    // The manager's progress may have moved on since shown_ was remembered. Equal means the stage
    // is still to be fought; a smaller shown_ means it was beaten meanwhile and the passed effect
    // is due.
    const int progress = conquest()->getProgress();
    if (shown_ == kAllBeaten) {
        everyStageBeaten();
        lock_->setVisible(false);
    } else if (shown_ == progress) {
        lock_->setVisible(true);
        enableButtons(true);
    } else if (shown_ < progress) {
        // Every third stage has a reward box, numbered from 0: stage 6 asks for 6 / 3 - 1 = 1. On
        // a result of 1 the chain pauses behind the spinner, and onRewardData() picks it up again.
        if (shown_ > 0 && shown_ % 3 == 0 && conquest()->getReward(shown_ / 3 - 1) == 1) {
            lock_->setVisible(false);
            openSpinner();
            return;
        }
        lock_->setVisible(true);
        passStageEffect();
    } else {
        // A stage remembered beyond the run (a new run came meanwhile).
        enableButtons(true);
    }
}

void LunPan::passStageEffect() {
    engine::Widget* enemy = panels_[2];
    // Clears a stamp left from an earlier run of the effect, so the panel holds one at a time.
    removeZhang(enemy);
    engine::ImageView* zhang = engine::ImageView::create(kStamp, engine::TextureType::Frame);
    // Without a picture the effect is skipped but the chain goes on, or the buttons would stay
    // off.
    if (!zhang) return onStampLanded();
    zhang->setName(kZhang);
    zhang->setRotation(-15);
    zhang->setPosition({0, 0});
    zhang->setScale(0);
    enemy->addChild(zhang, 100);
    // Grows for half a second, holds for half a second, then moves on to the next stage, one
    // second in all.
    zhang->runAction(engine::Sequence::create(
        engine::EaseSineIn::create(engine::ScaleTo::create(0.5f, 3.0f)),
        engine::DelayTime::create(0.5f),
        engine::CallFunc::create(this, engine::handler(&LunPan::onStampLanded))));
}

void LunPan::onStampLanded() {
    if (engine::ImageView* picture = pictureOf(shown_)) addPassedStamp(picture);
    // While a further stage exists, the wheel turns to it as the enemy panel slides out with the
    // old data. onTouchEnded() fills the panel and brings it back.
    if (shown_ + 1 < kAllBeaten) {
        turnToStage(shown_ + 1);
        engine::Widget* enemy = panels_[2];
        enemy->stopAllActions();
        enemy->runAction(
            engine::MoveTo::create(0.2f, {panelHomes_[2].x + kEnemyPanelOut, panelHomes_[2].y}));
        removeZhang(enemy);
        return;
    }
    // No stage is left to turn to. The stamp stays on the enemy panel until the window closes or a
    // reset clears it.
    everyStageBeaten();
    shown_ = kAllBeaten;
    // Remembered in the manager too, so that on reopening actionFinished() goes straight to the
    // finished state without playing the effect again.
    conquest()->setCurUIID(kAllBeaten);
}

void LunPan::moveOutAnimation() {
    // Waits 0.4 s and slides out in 0.1 s. With a callback another second passes first, so
    // onWheelGone() runs after 1.5 s, when the panels have long gone.
    auto away = [](engine::Widget* w, engine::Point to, engine::Action* then) {
        w->stopAllActions();
        std::vector<engine::Action*> steps = {engine::DelayTime::create(0.4f),
                                              engine::MoveTo::create(0.1f, to)};
        if (then) {
            steps.push_back(engine::DelayTime::create(1.0f));
            steps.push_back(then);
        }
        w->runAction(engine::Sequence::create(steps));
    };
    for (int i : {0, 1, 3})
        away(panels_[i], {panelHomes_[i].x - kPanelOut, panelHomes_[i].y}, nullptr);
    away(panels_[2], {panelHomes_[2].x + kEnemyPanelOut, panelHomes_[2].y}, nullptr);
    away(wheel_, {wheelHome_.x - kPanelOut, wheelHome_.y},
         engine::CallFunc::create(this, engine::handler(&LunPan::onWheelGone)));
}

void LunPan::onWheelGone() {
    // -1 makes addStages() start from the new run's progress. The wheel has to be emptied before
    // moveInAnimation(), which builds stages on an empty wheel and would otherwise keep the old
    // stamps.
    shown_ = -1;
    conquest()->setCurUIID(-1);
    clearWheel();
    removeZhang(panels_[2]);
    moveInAnimation();
    resetting_ = false;
}

void LunPan::updateInfo() {
    // An open popup may describe a drop or general of the previous stage, so both are closed
    // before the data changes.
    tips_.hideTool();
    tips_.hideGeneral();
    BattleManager::EnemyData* enemy = enemyOf(shown_);
    // Without an enemy the panels keep their last contents.
    if (!enemy) return;
    power_->setStringValue(std::to_string(enemy->power));

    // A stage below 1 has no drops.
    static const std::vector<TypeIdPercent> kNone;
    const std::vector<TypeIdPercent>& drops =
        shown_ >= 1 ? config()->getConquestDropList(shown_) : kNone;
    for (int k = 0; k < 3; ++k) {
        engine::Widget* slot = drops_[k];
        // Each slot is cleared completely before it is filled, so a stage with fewer drops leaves
        // no old icon, data or listener behind. A drop with an unknown tool id keeps a visible but
        // empty slot.
        slot->removeAllChildren();
        slot->setTouchEnabled(false);
        slot->setUserData(nullptr);
        slot->addTouchEventListener(nullptr, nullptr);
        slot->setVisible(static_cast<size_t>(k) < drops.size());
        if (static_cast<size_t>(k) >= drops.size()) continue;
        ToolConfig* tool = config()->getToolCfg(drops[static_cast<size_t>(k)].id);
        if (!tool) continue;
        controls::ToolItemIcon* icon = controls::ToolItemIcon::create();
        if (!icon) continue;
        icon->updateInfo(tool, 0, false, false);
        slot->addChild(icon);
        // The slot takes the icon's size so that the touch area matches what is drawn.
        slot->setSize(icon->getSize());
        slot->setTouchEnabled(true);
        slot->setUserData(tool);
        slot->addTouchEventListener(this, engine::handler(&LunPan::onTouchDrop));
    }

    for (int k = 0; k < 3; ++k) {
        engine::Widget* frame = generals_[k];
        frame->setScale(1.2f);
        frame->removeAllChildren();
        // Cleared user data marks the frame as having no general; it is replaced below by the
        // place plus one, so that place 0 differs from none.
        frame->setUserData(nullptr);
        frame->setTouchEnabled(false);
        frame->addTouchEventListener(nullptr, nullptr);
        if (static_cast<size_t>(k) >= enemy->generals.size()) continue;
        const auto* general = enemy->generals[static_cast<size_t>(k)];
        if (!general || !general->config) continue;
        controls::GeneralMiniCard* card = controls::GeneralMiniCard::create();
        if (!card) continue;
        card->reset();
        card->updateInfoNotSelf(general->config);
        card->setScale(0.8f);
        card->setPositionY(-12);
        frame->addChild(card);
        // The general is looked up again by its place when its popup opens.
        frame->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(k + 1)));
        frame->setTouchEnabled(true);
        frame->addTouchEventListener(this, engine::handler(&LunPan::onTouchGeneral));
    }

    tanks_->removeAllChildren();
    const size_t n = enemy->tanks.size();
    // The content is 200 wide per tank although tanks stand 190 apart, which covers the first
    // offset: six tanks need 1200, and the last stands at 1050.
    tanks_->setInnerContainerSize({static_cast<float>(n) * 200, tanks_->getSize().height});
    moreTanks_->setVisible(n >= 5);
    // Two tanks give four places, the last two blank; six tanks give six places and no blanks.
    const size_t places = n < 5 ? kShownPlaces : n;
    for (size_t j = 0; j < places; ++j) {
        const float x = kTankStep * static_cast<float>(j) + kTankFirstX;
        if (j < n) {
            const auto* tank = enemy->tanks[j];
            // The position comes from the index, so a missing tank leaves a gap and does not shift
            // the others.
            if (!tank) continue;
            if (engine::ImageView* button =
                    controls::createEnemyTankButton(tank->tankId, tank->level, kTankLevelTint)) {
                button->setPosition({x, kTankY});
                tanks_->addChild(button);
            }
            continue;
        }
        engine::ImageView* blank =
            engine::ImageView::create("ui/NoUse/i_001.png", engine::TextureType::Frame);
        if (!blank) continue;
        blank->setScale(0.85f);
        blank->setPosition({x, kTankY});
        if (engine::ImageView* frame = engine::ImageView::create("ui/common/tankbg_0001.png",
                                                                 engine::TextureType::Frame)) {
            frame->setPosition({blank->getSize().width / 2, blank->getSize().height / 2});
            blank->addChild(frame);
        }
        tanks_->addChild(blank);
    }

    if (shown_ % 3 == 0) {
        // Stages divisible by three show their box: stage 6 loads icon_box_2.png. The lock is left
        // as it is here, because actionFinished() decides whether it is open.
        box_->setVisible(true);
        box_->loadTexture("ui/misc/icon/icon_box_" + std::to_string(shown_ / 3) + ".png");
    } else {
        // Moving on from a box stage whose lock was hidden for the reward brings the lock back.
        lock_->setVisible(true);
        box_->setVisible(false);
    }
}

void LunPan::onTouchDrop(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* slot = static_cast<engine::Widget*>(sender);
    // The popup lasts as long as the finger is down. A cancelled touch closes it as well, or it
    // would stay open after the finger slides off.
    if (kind == engine::TouchEventType::Ended || kind == engine::TouchEventType::Canceled)
        return tips_.hideTool();
    if (kind != engine::TouchEventType::Began) return;
    const auto* tool = static_cast<const ToolConfig*>(slot->getUserData());
    if (tool) tips_.showTool(*tool, {slot->getPositionX(), slot->getPositionY() + 50});
}

void LunPan::onTouchGeneral(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* frame = static_cast<engine::Widget*>(sender);
    if (kind == engine::TouchEventType::Ended || kind == engine::TouchEventType::Canceled)
        return tips_.hideGeneral();
    if (kind != engine::TouchEventType::Began) return;
    BattleManager::EnemyData* enemy = enemyOf(shown_);
    // Frames store the place plus one, so a cleared frame gives -1 and is rejected. The range is
    // checked too, because the enemy is read afresh and may have fewer generals than when the
    // cards were drawn.
    const int k = indexOf(frame) - 1;
    if (!enemy || k < 0 || static_cast<size_t>(k) >= enemy->generals.size()) return;
    const auto* general = enemy->generals[static_cast<size_t>(k)];
    if (!general || !general->config) return;
    // The frames are placed relative to the general layer, so its position is added to get a point
    // in the coordinates of the layer's parent.
    const engine::Point layer = generalLayer_->getPosition();
    tips_.showGeneral(*general->config, general->config->skill, general->skillLevel,
                      {frame->getPositionX() + layer.x, frame->getPositionY() + 65 + layer.y});
}

// ---- the reward overlay -----------------------------------------------------

void LunPan::initRewardsLayer(const std::vector<std::pair<int, int>>& items) {
    // Fills the overlay with one icon per item and opens it. An empty list still opens it, and the
    // chain goes on after the tap.
    overlayBg_->removeAllChildren();
    const int n = static_cast<int>(items.size());
    for (int i = 0; i < n; ++i) {
        ToolConfig* tool = config()->getToolCfg(items[static_cast<size_t>(i)].first);
        if (!tool) continue;
        controls::ToolItemIcon* icon = controls::ToolItemIcon::create();
        if (!icon) continue;
        icon->updateInfo(tool, items[static_cast<size_t>(i)].second, false, false);
        // Centres the row on x 0: three items stand at -180, 0 and 180, two at -90 and 90. An item
        // without a tool config leaves a gap.
        icon->setPosition({static_cast<float>(static_cast<int>(kRewardStep) * (1 - n) / 2) +
                               kRewardStep * static_cast<float>(i),
                           kRewardY});
        overlayBg_->addChild(icon);
    }
    // The last fade ended at 0, so the opacity is set back to its starting value each time.
    overlayOpacity_ = kOverlayOpacity;
    overlay_->setOpacity(static_cast<uint8_t>(overlayOpacity_));
    overlay_->setBackgroundColorOpacity(overlayOpacity_);
    overlay_->setVisible(true);
    overlay_->setTouchEnabled(true);
    overlay_->addTouchEventListener(this, engine::handler(&LunPan::onTouchOverlay));
}

void LunPan::onTouchOverlay(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    // Touch is switched off before the fade starts, so further taps cannot schedule it again.
    overlay_->setTouchEnabled(false);
    overlay_->addTouchEventListener(nullptr, nullptr);
    scheduler()->schedule(this, engine::handler(&LunPan::onOverlayFade), kFadeTick);
}

void LunPan::onOverlayFade(float) {
    // Held at 0 because the value is cast to an unsigned byte below: -5 would become 251 and flash
    // the overlay back to nearly full.
    overlayOpacity_ = std::max(0, overlayOpacity_ - kFadeStep);
    overlay_->setOpacity(static_cast<uint8_t>(overlayOpacity_));
    overlay_->setBackgroundColorOpacity(overlayOpacity_);
    if (overlayOpacity_ > 0) return;
    scheduler()->unschedule(this, engine::handler(&LunPan::onOverlayFade));
    overlay_->setVisible(false);
    // The passed effect waits until the overlay is gone, so the stamp is not played underneath it.
    passStageEffect();
}

// ---- buttons and answers ----------------------------------------------------

void LunPan::onBtnExit(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    assert::SoundEngine::getInstance()->playByFunctionId(controls::kCloseSound);
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kExitButton);
    WindowManager::getInstance()->close(WINDOW_ID);
}

void LunPan::onBtnMsg(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Ended)
        help_.toggle(kHelpKey, this, engine::handler(&LunPan::hideHelp));
}

void LunPan::onBtnReset(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    // A reset uses up a refresh, so without one left the player gets a message instead of the
    // question.
    if (conquest()->getRefreshNum() < 1) {
        controls::toast(text("ConquestCantRefresh"));
        return;
    }
    ui::window::open<Alert>(text("ConquestRefresh").c_str(), Alert::kTwoButtons, this,
                            engine::handler(&LunPan::onResetAnswer));
}

void LunPan::onResetAnswer(bool ok) {
    if (!ok) return;
    // Set before the request, so that onRefreshData() knows to slide the old run out first instead
    // of just flying in.
    resetting_ = true;
    conquest()->refresh();
    openSpinner();
    enableButtons(false);
}

void LunPan::onBtnStart(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    // Just the stage at the current progress can be fought; on any other the press has no effect.
    if (shown_ != conquest()->getProgress()) return;
    WindowManager* windows = WindowManager::getInstance();
    PrewarData prewar = PrewarData::conquestStage(config()->getInteger("ConquestMap"));
    // This closes the present window as well, so what follows relies on locals alone. prewar lives
    // until this method returns, so the opened window has to take what it needs during open().
    windows->closeAll();
    windows->open(WindowId::ZhanQian, static_cast<void*>(&prewar));
}

void LunPan::onRefreshData(engine::EngineObject* message) {
    closeSpinner();
    const auto* m = dynamic_cast<const proto::OnRefreshConquestData*>(message);
    // A message of another type fails the cast and is handled like an error result.
    if (!m || m->result != 0) {
        controls::toast(text("DataError"));
        // The player may leave or try again.
        resetting_ = false;
        enableButtons(true);
        return;
    }
    // The enemy has to be set before either animation, because updateInfo() reads it when the
    // panels are filled.
    conquest()->setEnemy();
    if (!resetting_) {
        moveInAnimation();
    } else {
        // Undoes the grey button and stopped pulse that everyStageBeaten() may have left, since
        // the new run can be fought again.
        start_->setColor(controls::kWhite);
        light_->stopAllActions();
        light_->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(0.7f))));
        moveOutAnimation();
    }
    // Written after success alone; a failed request leaves the displayed count as it was.
    times_->setStringValue(std::to_string(conquest()->getRefreshNum()));
}

void LunPan::onRewardData(engine::EngineObject* message) {
    closeSpinner();
    const auto* m = dynamic_cast<const proto::OnGetConquestReward*>(message);
    if (m && m->result == 0 && m->reward) {
        std::vector<std::pair<int, int>> items;
        // Empty entries are skipped, so the overlay may show fewer items than the message lists.
        for (const auto& item : m->reward->items)
            if (item) items.emplace_back(item->id, item->num);
        initRewardsLayer(items);
        return;
    }
    controls::toast(text("DataError"));
    // A failed reward still leads on to the passed effect. Stopping here would leave the player on
    // a beaten stage with the buttons off.
    passStageEffect();
}

}  // namespace ui::window
