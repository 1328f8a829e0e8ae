/*
 * Shows the hard stages as a horizontal row, with the star boxes, the star total and the resets
 * left below it. The state comes from HardManager: post either draws it at once or asks for a
 * refresh behind the loading window, and the answer arrives in onRefreshBack, which draws it.
 * redraw rebuilds the boxes, stages and numbers together, so it can run any number of times. A tap
 * on the current stage stores its id in chosen_ and opens the preparation panel, and startGame
 * later uses that id. Holding a box shows a tip with its rewards, timed by a scheduler tick that
 * releasing the box stops.
 */
#include "ui/window/shan_ji_zhan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/battles/hard_manager.h"
#include "net/game_client.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/alert.h"
#include "ui/window/jia_zai.h"
#include "ui/window_manager.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"

namespace ui::window {
namespace {

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
game::battles::HardManager* hard() { return game::battles::HardManager::getInstance(); }
std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}
// Returns the client as a NotificationCenter so that the function itself fits the listener table.
engine::NotificationCenter* gameCentre() { return net::GameClient::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

// The names of the tank stages a hard stage admits: "TankStageWar<n>" texts
// joined by ".".
std::string stageNames(const std::vector<int>& stages) {
    std::string names;
    for (size_t k = 0; k < stages.size(); ++k) {
        if (k) names += ".";
        names += text("TankStageWar" + std::to_string(stages[k]));
    }
    return names;
}

// Builds a separate result, so a mark that occurs inside the inserted text is not replaced again.
std::string replaceAll(std::string in, char mark, const std::string& with) {
    std::string out;
    for (char c : in) {
        if (c == mark)
            out += with;
        else
            out += c;
    }
    return out;
}

}  // namespace

ShanJiZhan::~ShanJiZhan() = default;

// One table serves both post and onExit, so whatever is registered is also what gets removed. It
// stores the gameCentre function rather than its result, so building the table does not fetch the
// client.
std::span<const Private::Listener> ShanJiZhan::listeners() {
    static const Private::Listener rows[] = {
        {&gameCentre, "SMSG_OnRefreshHardData", engine::handler(&ShanJiZhan::onRefreshBack)},
    };
    return rows;
}

bool ShanJiZhan::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    engine::Widget* title = bind.need<engine::Widget>("img_title");
    engine::Widget* closeBg = bind.need<engine::Widget>("close_bg", title);
    close_ = bind.need<engine::Button>("btn_close", closeBg);
    msg_ = bind.need<engine::Button>("btn_msg", closeBg);
    down_ = bind.need<engine::Widget>("img_bg_down");
    reset_ = bind.need<engine::Button>("btn_reset", down_);
    times_ = bind.need<engine::AtlasText>("num_times", down_);
    stars_ = bind.need<engine::AtlasText>("num_star", down_);
    progress_ = bind.need<engine::LoadingBar>("img_progress", down_);
    for (int i = 0; i < kBoxes; ++i) {
        const std::string n = std::to_string(i);
        engine::Widget* panel = bind.need<engine::Widget>(("bg_" + n).c_str(), down_);
        needs_[i] = bind.need<engine::AtlasText>("num_star", panel);
        boxes_[i] = bind.need<engine::ImageView>(("img_reward_" + n).c_str(), down_);
        boxTexts_[i] = bind.need<engine::ImageView>("img_txtStatus", boxes_[i]);
    }
    template_ = bind.need<engine::Widget>("temp");
    scroll_ = bind.need<engine::ScrollView>("scroll");
    if (!bind.ok()) return false;
    // The template's parts are found on each clone; a template lacking one
    // fails here rather than at every clone.
    for (const char* part : {"btn_start", "label", "img_stage", "finish", "txt_need"})
        if (!engine::seekByNameQuietly(template_, part)) return false;
    template_->setVisible(false);
    // The panel is kept by this window for its whole life and gets the window as its second
    // argument; without a panel init fails.
    panel_.reset(
        BeiZhan::create(engine::LayoutReader::instance().widgetFromFile(BeiZhan::FILE_NAME), this));
    return panel_.get() != nullptr;
}

bool ShanJiZhan::post() {
    // Registered before a refresh can be sent, so its answer finds the listener in place.
    Private::listen(this, listeners());
    if (!hard()->isEnemyEmpty()) {
        redraw();
    } else if (hard()->getRefreshNum() < 1) {
        // No run and no reset to ask for one: nothing would answer.
        controls::toast(text("DataError"));
        redraw();
    } else {
        // Nothing is drawn in this branch; the loading window stays up until onRefreshBack closes
        // it and draws.
        hard()->refresh();
        ui::window::open<JiaZai>(false);
    }
    return true;
}

void ShanJiZhan::onEnter() {
    close_->addTouchEventListener(this, engine::handler(&ShanJiZhan::onBtnClose));
    reset_->addTouchEventListener(this, engine::handler(&ShanJiZhan::onTouchReset));
    msg_->addTouchEventListener(this, engine::handler(&ShanJiZhan::onBtnMsg));
    BaseWindow::onEnter();
}

void ShanJiZhan::onExit() {
    Private::unlisten(this, listeners());
    close_->addTouchEventListener(nullptr, nullptr);
    reset_->addTouchEventListener(nullptr, nullptr);
    msg_->addTouchEventListener(nullptr, nullptr);
    panel_->clean();
    // The hold tick may still be running if the window goes while a box is pressed; left
    // scheduled, it would keep calling into a closed window.
    scheduler()->unschedule(this, engine::handler(&ShanJiZhan::onHoldCout));
    for (engine::ImageView* box : boxes_) box->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

// Ends both kinds of request, the one from post and the one confirmed in onSureRefreshCallBack,
// since both open the loading window.
void ShanJiZhan::onRefreshBack(engine::EngineObject*) {
    WindowManager::getInstance()->close(WindowId::JiaZai);
    redraw();
}

void ShanJiZhan::redraw() {
    initReward();
    updateListView();
    refreshNums();
}

// The user data is the status number itself packed into a pointer by initReward, so it must never
// be dereferenced.
int ShanJiZhan::boxStatus(int i) const {
    return static_cast<int>(reinterpret_cast<intptr_t>(boxes_[i]->getUserData()));
}

void ShanJiZhan::initReward() {
    const game::battles::HardManager::Chests& status = hard()->getRewardStatus();
    for (int i = 0; i < kBoxes; ++i) {
        engine::ImageView* box = boxes_[i];
        engine::ImageView* label = boxTexts_[i];
        const int s = status[static_cast<size_t>(i)];
        label->setVisible(s == kBoxClaimable || s == kBoxClaimed);
        // A box cleared by a reset loses the grey of a claimed one.
        box->setColor(s == kBoxClaimed ? controls::kPressedGrey : controls::kWhite);
        if (s == kBoxClaimable) {
            label->loadTexture("ui/common/txt_enable.png");
        } else if (s == kBoxClaimed) {
            label->loadTexture("ui/common/txt_already2.png");
        }
        // Kept on the box so that later touches and releaseBox can tell its status without asking
        // the manager again.
        box->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(s)));
        // Locked and claimed boxes stay touchable too, because a tap explains their status and a
        // hold lists their rewards.
        box->setTouchEnabled(true);
        box->addTouchEventListener(this, engine::handler(&ShanJiZhan::showRewardInfo));
    }
}

// Detaches the start buttons before the stages leave the tree, and empties stages_ so that no
// pointer to a removed stage remains.
void ShanJiZhan::removeStages() {
    for (engine::Widget* stage : stages_) {
        if (auto* start =
                dynamic_cast<engine::Widget*>(engine::seekByNameQuietly(stage, "btn_start")))
            start->addTouchEventListener(nullptr, nullptr);
        stage->removeFromParent();
    }
    stages_.clear();
}

void ShanJiZhan::updateListView() {
    removeStages();
    const int n = config()->getInteger("HardMax");
    const engine::Size view = scroll_->getSize();
    // Wide enough for all stages but never narrower than the view; the height equals the view's,
    // which leaves only sideways scrolling.
    scroll_->setInnerContainerSize(
        {std::max(static_cast<float>(n) * kStageStep, view.width), view.height});
    // Progress counts from 1 while i counts from 0. With progress 3, stages 0 and 1 are marked
    // finished, stage 2 can be started, and stages from 3 on are grey.
    const int progress = hard()->getProgress();
    for (int i = 0; i < n; ++i) {
        engine::Widget* stage = template_->clone();
        if (!stage) continue;
        stage->setVisible(true);
        stage->setPosition(
            {kFirstStageX + kStageStep * static_cast<float>(i), view.height / 2 + 100});
        // init has refused a template without btn_start or finish, so these two are used below
        // without a null check; the dynamic_casts can still give null for a part of another type.
        auto* start = static_cast<engine::Button*>(engine::seekByNameQuietly(stage, "btn_start"));
        auto* label = dynamic_cast<engine::AtlasText*>(engine::seekByNameQuietly(stage, "label"));
        auto* picture =
            dynamic_cast<engine::ImageView*>(engine::seekByNameQuietly(stage, "img_stage"));
        engine::Widget* finish = engine::seekByNameQuietly(stage, "finish");
        auto* need =
            dynamic_cast<engine::BitmapText*>(engine::seekByNameQuietly(stage, "txt_need"));
        char number[16];
        // The label counts from 1 with two digits, while the picture's file name uses the plain
        // index: the first stage shows "01" and loads img_stage0.
        std::snprintf(number, sizeof number, "%02d", i + 1);
        if (label) {
            label->setStringValue(number);
            label->setColor(controls::kPressedGrey);
        }
        if (picture)
            picture->loadTexture("ui/icon/shanJiZhan/img_stage" + std::to_string(i) + ".png");
        // Only the stars the template has are shown.
        const IdValue* info = hard()->getMissionInfo(i);
        const int stars = info ? info->value : 0;
        // Ends at the first missing star name, so the template decides how many there are. With 2
        // stars earned, star_0 and star_1 are shown and the rest hidden.
        for (int k = 0;; ++k) {
            engine::Widget* star = engine::seekByNameQuietly(stage, "star_" + std::to_string(k));
            if (!star) break;
            star->setVisible(k < stars);
        }
        finish->setVisible(i < progress - 1);
        if (i == progress - 1) {
            // Lends the button a pointer to the stage's configuration, which showStageInfo casts
            // back to GameConfig. A stage without mission info gets null, and its tap then does
            // nothing.
            start->setUserData(info ? config()->getGameCfg(info->id) : nullptr);
            start->setTouchEnabled(true);
            start->addTouchEventListener(this, engine::handler(&ShanJiZhan::showStageInfo));
        } else {
            // Reached by finished stages as well as those still ahead, so only the current stage
            // can be started.
            start->setTouchEnabled(false);
            WindowManager::colorSprite(start, controls::kPressedGrey, false);
        }
        const std::vector<int>& tanks = config()->getHardNeedTankStages(i);
        // Each "_" in the sentence is replaced by the list of admitted tank stages; a stage
        // without such a limit keeps the template's own text.
        if (need && !tanks.empty())
            need->setText(replaceAll(text("limitCondition"), '_', stageNames(tanks)));
        scroll_->addChild(stage);
        stages_.push_back(stage);
    }
}

void ShanJiZhan::refreshNums() {
    stars_->setStringValue(std::to_string(hard()->getStar()));
    // The bar is measured against the sum of all the boxes' needs. If they add up to 30 and 12
    // stars are held, it stands at 1200 / 30 = 40 percent, with fractions cut off.
    int need = 0;
    for (int i = 0; i < kBoxes; ++i) {
        const int box = config()->getHardBoxNeedStar(i);
        needs_[i]->setStringValue(std::to_string(box));
        need += box;
    }
    // Boxes that need no stars at all show an empty bar.
    progress_->setPercent(need > 0 ? hard()->getStar() * 100 / need : 0);
    times_->setStringValue(std::to_string(hard()->getRefreshNum()));
}

void ShanJiZhan::showStageInfo(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const auto* stage =
        static_cast<const GameConfig*>(static_cast<engine::Widget*>(sender)->getUserData());
    if (!stage) return;
    // Remembered because startGame takes no argument and reads the stage from here.
    chosen_ = stage->id;
    panel_->updateInfo(stage->id);
    panel_->show(std::string());
}

void ShanJiZhan::startGame() {
    WindowManager* windows = WindowManager::getInstance();
    // A local whose address goes through open as a bare pointer, so the receiver has to take what
    // it needs before open returns. It is built from chosen_, so a stage must have been picked
    // first.
    PrewarData prewar = PrewarData::hardStage(chosen_);
    windows->close(WINDOW_ID);
    windows->open(WindowId::ZhanQian, static_cast<void*>(&prewar));
}

void ShanJiZhan::onTouchReset(engine::EngineObject* sender, engine::TouchEventType kind) {
    // Handled ahead of the feedback check, which may return early, so a cancelled touch still puts
    // the tip away.
    if (kind == engine::TouchEventType::Canceled) hideTip();
    if (!controls::pressFeedback(sender, kind)) return;
    hideTip();
    // Checked before asking, so the player is not offered a confirmation for a reset that is not
    // available.
    if (hard()->getRefreshNum() < 1) {
        controls::toast(text("Max_Refresh"));
        return;
    }
    ui::window::open<Alert>(text("RefreshNotice").c_str(), Alert::kTwoButtons, this,
                            engine::handler(&ShanJiZhan::onSureRefreshCallBack));
}

void ShanJiZhan::onSureRefreshCallBack(bool ok) {
    // Declining leaves the run and the drawn window as they are.
    if (!ok) return;
    hard()->refresh();
    ui::window::open<JiaZai>(false);
}

void ShanJiZhan::onBtnClose(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    WindowManager::getInstance()->close(WINDOW_ID);
}

void ShanJiZhan::showRewardInfo(engine::EngineObject* sender, engine::TouchEventType kind) {
    int box = -1;
    // The box is found by comparing widget pointers; a sender that is none of the boxes is
    // ignored.
    for (int i = 0; i < kBoxes; ++i)
        if (boxes_[i] == sender) box = i;
    if (box < 0) return;
    // Stored on every event because releaseBox, onHoldCout and showInfo get no sender and work on
    // this index.
    lastBox_ = box;
    switch (kind) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
            // Starts the hold timer; releaseBox stops it when the touch ends or is cancelled, so a
            // short tap normally ends before the tip appears.
            scheduler()->schedule(this, engine::handler(&ShanJiZhan::onHoldCout), kHoldTick);
            boxes_[box]->setColor(controls::kPressedGrey);
            break;
        case engine::TouchEventType::Ended: {
            releaseBox();
            // A visible tip means the touch was a hold, so letting go only hides it and no status
            // message follows.
            if (tip_ && tip_->isVisible()) {
                hideTip();
                break;
            }
            const int status = boxStatus(box);
            // A claimable box is claimed elsewhere; here it only shows.
            if (status == kBoxLocked) controls::toast(text("CanNotRecive"));
            if (status == kBoxClaimed) controls::toast(text("AlreadyRecived"));
            break;
        }
        case engine::TouchEventType::Canceled:
            releaseBox();
            hideTip();
            break;
        default: break;
    }
}

void ShanJiZhan::releaseBox() {
    // Undoes the pressed grey, except on a claimed box, for which grey is the resting colour.
    boxes_[lastBox_]->setColor(boxStatus(lastBox_) == kBoxClaimed ? controls::kPressedGrey
                                                                  : controls::kWhite);
    scheduler()->unschedule(this, engine::handler(&ShanJiZhan::onHoldCout));
}

void ShanJiZhan::onHoldCout(float dt) {
    // The time held carries over from one touch to the next.
    held_ += dt;
    if (held_ <= kHoldTime) return;
    // Cleared once the tip is due, so the next hold is timed from zero; the tick then unschedules
    // itself and the tip is built only once per hold.
    held_ = 0;
    showInfo();
    scheduler()->unschedule(this, engine::handler(&ShanJiZhan::onHoldCout));
}

void ShanJiZhan::showInfo() {
    if (lastBox_ < 0) return;
    // hideTip merely hides the old tip, so it is removed here before a new one is built for the
    // current box.
    if (tip_) {
        tip_->removeFromParent();
        tip_ = nullptr;
    }
    tip_ = engine::ImageView::create(kTipImage);
    if (!tip_) return;
    tip_->setScale9Enabled(true);
    tip_->ignoreContentAdaptWithSize(false);
    tip_->setAnchorPoint({0.5f, 0.5f});
    down_->addChild(tip_, 3);
    std::vector<engine::Text*> lines;
    auto addLine = [&](const std::string& words) {
        engine::Text* line = engine::Text::create();
        line->setFontSize(kTipFontSize);
        line->setTextAreaSize({kTipWidth, 0});
        line->setAnchorPoint({0, 1});
        line->setText(words);
        tip_->addChild(line);
        lines.push_back(line);
        return line;
    };
    addLine(text("RewardTitle"))->setColor(kTipTitleTint);
    // Rewards whose id has no tool configuration are left out and add no height.
    for (const TypeIdPercent& reward : config()->getHardBox(lastBox_))
        if (const ToolConfig* tool = config()->getToolCfg(reward.id)) addLine(text(tool->name));
    float height = 20;
    for (engine::Text* line : lines) height += line->getSize().height;
    tip_->setSize({kTipWidth, height});
    float y = height - 5;
    for (engine::Text* line : lines) {
        line->setPosition({5, y});
        y -= line->getSize().height;
    }
    const engine::ImageView* box = boxes_[lastBox_];
    tip_->setScale(0);
    // The tip is anchored at its centre, so adding half its height puts the lower edge 50 above
    // the box's position whatever the number of lines.
    tip_->setPosition({box->getPositionX(), box->getPositionY() + height / 2 + 50});
    tip_->setVisible(true);
    tip_->runAction(engine::ScaleTo::create(0.1f, 1.0f));
}

void ShanJiZhan::hideTip() {
    if (!tip_) return;
    // Stops the growing animation as well. The tip itself stays in the tree, which is why
    // showRewardInfo tests isVisible and not just the pointer.
    tip_->stopAllActions();
    tip_->setVisible(false);
}

}  // namespace ui::window
