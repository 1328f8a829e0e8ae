/*
 * Builds the scrollable map of a campaign chapter and takes a tapped stage through to battle
 * preparation. post stores the request, rebuilds the map art and lets updateMissions place a node
 * per stage row; that method also decides where the map scrolls. A touch on an open node sets
 * chosen_ and fills the panel, whose start leads through the energy check and an optional story
 * dialogue to openPreparation. Normal or hard view is not kept here but read from the PvE manager
 * on each rebuild, so it has to be updated before updateMissions runs. onExit drops nodes, rings
 * and map, so a new post must rebuild them before the window is shown again.
 */
#include "ui/window/zhan_yi.h"

#include <algorithm>
#include <array>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/energy/energy_manager.h"
#include "game/guide/guide_manager.h"
#include "game/pve/pve_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/prewar_data.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"

namespace ui::window {
namespace {

constexpr engine::Color3 kLockedTint{166, 166, 166};
// Nodes draw above the rings, so the pulse spreads out from behind the stage picture.
constexpr int kNodeZ = 10;
constexpr int kRingsZ = 9;
// Tag of the hard toggle; the normal one has 0. onBtnBoss compares against it to learn which view
// was asked for.
constexpr int kHardTag = 1;
// The five star places on a node.
constexpr std::array<engine::Point, 5> kStarPoints = {
    engine::Point{-53, 22}, {-33, 44}, {0, 52}, {33, 44}, {53, 22}};
// The ring indicator's three rings: start delay, end scale, end opacity, time.
struct RingRun {
    float delay;
    float scale;
    uint8_t opacity;
    float seconds;
};
// Delay plus time is 1.6 seconds for each ring (0 + 1.6, 0.4 + 1.2, 0.8 + 0.8). Since the delay is
// played again in each round, equal sums keep the rings in step; changing one number alone makes
// them drift apart.
constexpr std::array<RingRun, 3> kRings = {
    RingRun{0, 1.0f, 10, 1.6f}, {0.4f, 0.95f, 8, 1.2f}, {0.8f, 0.65f, 5, 0.8f}};
constexpr float kRingStartScale = 0.36f;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
game::pve::PveManager* pve() { return game::pve::PveManager::getInstance(); }
game::guide::GuideManager* guide() { return game::guide::GuideManager::getInstance(); }
// Returns a string by value, so a c_str() taken from the result is valid only until the end of the
// statement that calls it.
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

engine::Action* blinkForever() {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(0.7f)));
}

}  // namespace

ZhanYi::~ZhanYi() = default;

// Binds the layout's widgets and creates the mission panel. Returns false when the base, a binding
// or the panel fails; the other methods use these pointers without checking them, so they rely on
// a successful init.
bool ZhanYi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    close_ = bind.need<engine::Button>("btn_close");
    engine::Widget* right = bind.need<engine::Widget>("right");
    toggles_[0] = bind.need<engine::ImageView>("img_normal", right);
    toggles_[1] = bind.need<engine::ImageView>("img_boss", right);
    for (size_t k = 0; k < 2; ++k) {
        // Both toggles hold children with the same names, so the lookup is limited to the toggle
        // of this index.
        selected_[k] = bind.need<engine::ImageView>("img_selected", toggles_[k]);
        lights_[k] = bind.need<engine::Widget>("light", toggles_[k]);
    }
    scroll_ = bind.need<engine::ScrollView>("scroll_bg");
    marker_ = bind.need<engine::ImageView>("img_circle", scroll_);
    circle_ = bind.need<engine::Widget>("circle", marker_);
    hand_ = bind.need<engine::Widget>("hand", marker_);
    bossLayer_ = bind.need<engine::Widget>("boss");
    engine::Widget* title = bind.need<engine::Widget>("title");
    titleText_ = bind.need<engine::ImageView>("img_title_txt", title);
    // One check covers all the lookups above and has to come before the first use of the bound
    // widgets.
    if (!bind.ok()) return false;
    toggles_[0]->setTag(0);
    toggles_[1]->setTag(kHardTag);
    scroll_->setBounceEnabled(false);
    scroll_->setDirection(engine::ScrollDirection::Horizontal);
    // Saved before any animation has moved the hand; updateMissions puts it back here before
    // starting the hand's movement again.
    handHome_ = hand_->getPosition();
    panel_.reset(
        BeiZhan::create(engine::LayoutReader::instance().widgetFromFile(BeiZhan::FILE_NAME), this));
    return panel_.get() != nullptr;
}

// Applies a new request. A chapter of 0 or less keeps the present chapter, and a changed chapter
// forgets the remembered stage, which belonged to the old map. The map is rebuilt even when the
// chapter stays the same.
bool ZhanYi::post(int chapter, bool focus, int mission) {
    WindowManager::getInstance()->close(WindowId::MainPanel);
    posted_ = 0;
    if (chapter > 0 && chapter != chapter_) {
        chapter_ = chapter;
        remembered_ = 0;
    }
    if (mission > 0) {
        posted_ = mission;
        // Mission 10012 is the hard twin of 12 and asks for the hard view, while 12 asks for the
        // normal one. The status is written before updateMissions below, which reads it to choose
        // the rows.
        const bool hard = mission >= kHardOffset;
        if (pve()->getChapterStatus(chapter_) != hard) pve()->updateChapterStatus(chapter_, hard);
    }
    focus_ = focus;
    chosen_ = 0;
    // The nodes are children of map_, so they are taken out while it still exists. The rings hang
    // in map_ too, which is why their pointer is cleared together with it.
    removeNodes();
    if (map_) {
        map_->removeFromParent();
        map_ = nullptr;
        rings_ = nullptr;
    }
    if (const ChapterConfig* chapterCfg = config()->getChapterConfig(chapter_))
        buildMap(*chapterCfg);
    updateMissions(focus_);
    return true;
}

// Lays three pictures edge to edge in a new container and sizes the scroll area to match. The
// container and pictures are anchored at their lower left corner, so a stage's mapPos can serve
// directly as its node's position, and chooseMission can compare it with the scroll area.
void ZhanYi::buildMap(const ChapterConfig& chapterCfg) {
    titleText_->loadTexture("ui/icon/Chapter/" + std::to_string(chapterCfg.id) + ".png");
    map_ = engine::Widget::create();
    map_->setAnchorPoint({0, 0});
    std::array<engine::ImageView*, 3> parts{};
    for (size_t k = 0; k < parts.size(); ++k) {
        parts[k] =
            engine::ImageView::create(chapterCfg.mapArt + "_" + std::to_string(k + 1) + ".png");
        parts[k]->setAnchorPoint({0, 0});
        parts[k]->setTouchEnabled(false);
        map_->addChild(parts[k]);
    }
    const engine::Size a = parts[0]->getSize(), b = parts[1]->getSize(), c = parts[2]->getSize();
    engine::Size size;
    if (chapterCfg.vertical != 0) {
        size = {a.width, a.height + b.height + c.height};
        // y grows upwards, so the last picture goes to the bottom and the first to the top. With
        // heights 700, 600 and 500 the parts sit at 1100, 500 and 0 in a map 1800 high.
        parts[2]->setPosition({0, 0});
        parts[1]->setPosition({0, c.height});
        parts[0]->setPosition({0, c.height + b.height});
        scroll_->setDirection(engine::ScrollDirection::Vertical);
        scroll_->setInnerContainerSize(size);
    } else {
        size = {a.width + b.width + c.width, kMapHeight};
        parts[0]->setPosition({0, 0});
        parts[1]->setPosition({a.width, 0});
        parts[2]->setPosition({a.width + b.width, 0});
        scroll_->setDirection(engine::ScrollDirection::Horizontal);
        // The scroll area takes the view's own height rather than kMapHeight, which leaves no
        // vertical room to scroll.
        scroll_->setInnerContainerSize({size.width, scroll_->getSize().height});
    }
    map_->setSize(size);
    scroll_->addChild(map_);
}

// Finds a node through the config row that updateMissions stored as its user data. Locked stages
// have nodes as well; null means the stage is not in the view now shown.
engine::ImageView* ZhanYi::nodeOf(int mission) const {
    for (engine::ImageView* node : nodes_)
        if (static_cast<const GameConfig*>(node->getUserData())->id == mission) return node;
    return nullptr;
}

// Empties nodes_ along with the tree, because the vector holds plain pointers. Calling it with no
// nodes does nothing, so post and updateMissions can both run it.
void ZhanYi::removeNodes() {
    for (engine::ImageView* node : nodes_) {
        node->removeAllChildren();
        node->removeFromParent();
    }
    nodes_.clear();
}

// Rebuilds the nodes for the current view, then scrolls to one stage and remembers it. Without a
// chapter row or a map it stops after removing the old nodes.
void ZhanYi::updateMissions(bool focus) {
    removeNodes();
    const ChapterConfig* chapterCfg = config()->getChapterConfig(chapter_);
    if (!chapterCfg || !map_) return;
    game::Game* game = game::Game::getInstance();
    const int normalProgress = static_cast<int>(game->getMissionId());
    const bool hard = pve()->getChapterStatus(chapter_);
    const int progress = hard ? static_cast<int>(game->getHardMissionId()) : normalProgress;
    // Widened: a progress near the top of int must not wrap the twin bound.
    const int64_t twinBound = static_cast<int64_t>(normalProgress) + kHardOffset;
    const std::vector<GameConfig*> rows = config()->getChapterMissions(chapterCfg->id, hard);
    // Rings and marker are hidden first and shown again only if the loop meets their stage. The
    // hard view has no current row, so the rings stay hidden there.
    stopCircle();
    marker_->setVisible(false);

    int highest = 0;
    engine::Point highestAt, currentAt, rememberedAt, postedAt;
    for (size_t i = 0; i < rows.size(); ++i) {
        const GameConfig& row = *rows[i];
        const bool current = !hard && row.id == progress;
        // A hard stage needs both enough hard progress and a normal twin below the normal
        // progress. With normal progress 25 the bound is 10025: stage 10024 may open, but 10025
        // stays locked while 25 is still the current stage.
        const bool locked = row.id > progress || (hard && row.id >= twinBound);
        std::string picture;
        bool grey = false;
        if (current) {
            picture = "ui/ZhanYi/iconred.png";
        } else if (row.id > progress) {
            // A stage beyond the progress keeps its coloured picture if it is a small one and is
            // merely tinted grey; a large one changes to the grey picture.
            picture = !row.smallIcon ? "ui/ZhanYi/icongray.png"
                      : hard         ? "ui/ZhanYi/iconBoss_s.png"
                                     : "ui/ZhanYi/iconblue_s.png";
            grey = true;
        } else if (!hard || row.id < twinBound) {
            picture = hard
                          ? (row.smallIcon ? "ui/ZhanYi/iconBoss_s.png" : "ui/ZhanYi/iconBoss.png")
                          : (row.smallIcon ? "ui/ZhanYi/iconblue_s.png" : "ui/ZhanYi/iconblue.png");
        } else {
            // Reached in the hard view by a stage within the hard progress whose normal twin is
            // not yet passed. It gets the grey picture whatever its size.
            picture = "ui/ZhanYi/icongray.png";
            grey = true;
        }
        const engine::Color3 tint = grey ? kLockedTint : controls::kWhite;
        engine::ImageView* node = engine::ImageView::create(picture, engine::TextureType::Frame);
        // The config row rides along with the node; nodeOf and onTouchMission read it back as a
        // GameConfig, so nothing else may be stored here.
        node->setUserData(rows[i]);
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition({static_cast<float>(row.mapPos.x), static_cast<float>(row.mapPos.y)});
        node->setColor(tint);
        node->setTouchEnabled(false);
        map_->addChild(node, kNodeZ);
        nodes_.push_back(node);
        // The number is the row's place in the list, not its id, so hard stages count from 1 as
        // well. The current stage shows its red picture without a number.
        if (!current) {
            engine::AtlasText* number = engine::AtlasText::create();
            number->setProperty(std::to_string(i + 1), "ui/font/zhanyi_num.png", 25, 30, '0');
            number->setColor(tint);
            node->addChild(number);
        }
        // Locked nodes stop here: they get no touch listener, stars or marker, and cannot become
        // the scroll target through the positions gathered below.
        if (locked) continue;

        node->setTouchEnabled(true);
        node->addTouchEventListener(this, engine::handler(&ZhanYi::onTouchMission));
        const engine::Point at = node->getPosition();
        // In the normal view the current stage counts as the highest. In the hard view only stages
        // below the progress do: with hard progress 10007 and the twins passed, 10006 is chosen.
        if (row.id > highest && (row.id < progress || !hard)) {
            highest = row.id;
            highestAt = at;
        }
        if (row.id == remembered_) rememberedAt = at;
        if (row.id == posted_) postedAt = at;
        // Stars appear only on stages below the progress. A missing record counts as 0 stars; a
        // record with 3 gives three star2 pictures followed by two star1.
        if (row.id < progress) {
            const game::pve::PveManager::PveData* record = pve()->getPveDataById(row.id);
            const int stars = record ? record->stars : 0;
            for (int k = 0; k < static_cast<int>(kStarPoints.size()); ++k) {
                engine::ImageView* star = engine::ImageView::create(
                    k < stars ? "ui/common/star2.png" : "ui/common/star1.png",
                    engine::TextureType::Frame);
                star->setPosition(kStarPoints[k]);
                node->addChild(star);
            }
        }
        if (current) {
            currentAt = at;
            showCircle(static_cast<int>(at.x), static_cast<int>(at.y));
        }
        if (posted_ > 0 && posted_ == row.id) {
            marker_->setPosition(at);
            marker_->setVisible(true);
            // Stopping the hand halfway through a move would leave it displaced, and the moves are
            // relative, so it is put back home first. The two moves cancel out, (-10, 10) then
            // (10, -10), so repeating them does not make it wander.
            hand_->setPosition(handHome_);
            circle_->stopAllActions();
            hand_->stopAllActions();
            circle_->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.7f, 1.1f), engine::ScaleTo::create(0.5f, 0.7f))));
            hand_->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::MoveBy::create(0.7f, {-10, 10}), engine::MoveBy::create(0.5f, {10, -10}))));
        }
    }

    // The target is chosen in a fixed order: the progress if focus is asked for, then the posted
    // mission, then the remembered one, and the highest when nothing is remembered. With focus
    // false, posted_ 0 and remembered_ 12, the map goes to 12. The result is stored, so a later
    // refresh can return to the same stage.
    int focused = 0;
    engine::Point focusAt;
    if (focus) {
        focused = progress;
        focusAt = currentAt;
    } else if (posted_ >= 1) {
        focused = posted_;
        focusAt = postedAt;
    } else if (remembered_ < 1) {
        focused = highest;
        focusAt = highestAt;
    } else {
        focused = remembered_;
        focusAt = rememberedAt;
    }
    chooseMission(focusAt);
    remembered_ = focused;
    showToggles(hard);
}

void ZhanYi::showToggles(bool hard) {
    bossLayer_->setVisible(true);
    // The boss layer stays visible in both views and is switched through its opacity alone.
    bossLayer_->setOpacity(hard ? 255 : 0);
    // The toggle of the view shown is selected and takes no touch; the
    // other one blinks.
    const size_t shown = hard ? 1 : 0, other = 1 - shown;
    selected_[shown]->loadTexture("ui/ZhanYi/choose_selected.png");
    selected_[other]->loadTexture("ui/ZhanYi/choose_normal.png");
    toggles_[shown]->setTouchEnabled(false);
    toggles_[other]->setTouchEnabled(true);
    lights_[shown]->stopAllActions();
    lights_[shown]->setVisible(false);
    engine::Widget* lit = lights_[other];
    // Any earlier blink is stopped first, or repeated refreshes would pile up endless fades on the
    // same light.
    lit->stopAllActions();
    lit->setVisible(true);
    lit->runAction(blinkForever());
}

// Moves the pulsing rings to a point on the map. They are created on first use after a map is
// built and then reused; the child tags 1 to 3 are what showCircleMiddle uses to find each ring's
// numbers.
void ZhanYi::showCircle(int x, int y) {
    if (!rings_) {
        rings_ = engine::ImageView::create("ui/common/point.png", engine::TextureType::Frame);
        for (int tag = 1; tag <= static_cast<int>(kRings.size()); ++tag)
            rings_->addChild(engine::ImageView::create("battle/circleMission.png"), 0, tag);
        map_->addChild(rings_, kRingsZ);
    }
    rings_->setPosition({static_cast<float>(x), static_cast<float>(y)});
    rings_->setVisible(true);
    for (int tag = 1; tag <= static_cast<int>(kRings.size()); ++tag) {
        engine::Node* ring = rings_->getChildByTag(tag);
        // Ends the round still running, so that a second call does not leave two chains driving
        // one ring.
        ring->stopAllActions();
        showCircleMiddle(ring);
    }
}

// Plays one round for a ring and then calls itself through the action at the end of the sequence.
// Each round has to start by resetting scale and opacity, since the last one left the ring large
// and faint. The tag must be 1 to 3, as tag - 1 indexes kRings.
void ZhanYi::showCircleMiddle(engine::Node* ring) {
    const RingRun& run = kRings[static_cast<size_t>(ring->getTag() - 1)];
    ring->setScale(kRingStartScale);
    ring->setOpacity(255);
    // Each part eased: the ease takes one interval action, not a spawn.
    engine::Action* grow = engine::Spawn::create(
        engine::EaseSineOut::create(engine::ScaleTo::create(run.seconds, run.scale)),
        engine::EaseSineOut::create(engine::FadeTo::create(run.seconds, run.opacity)));
    engine::Action* again =
        engine::CallFuncN::create(this, engine::handler(&ZhanYi::showCircleMiddle));
    ring->runAction(
        run.delay > 0 ? engine::Sequence::create(engine::DelayTime::create(run.delay), grow, again)
                      : engine::Sequence::create(grow, again));
}

// Stopping the actions also removes the pending callback, which ends the self-repeating chain. The
// rings themselves are kept for the next showCircle.
void ZhanYi::stopCircle() {
    if (!rings_) return;
    for (int tag = 1; tag <= static_cast<int>(kRings.size()); ++tag)
        rings_->getChildByTag(tag)->stopAllActions();
    rings_->setVisible(false);
}

// Scrolls so that a map point comes into view, stopping at the map's ends. The point is in map
// coordinates, as node positions are.
void ZhanYi::chooseMission(const engine::Point& point) {
    if (!config()->getChapterConfig(chapter_)) return;
    const engine::Size view = scroll_->getSize();
    const engine::Size inner = scroll_->getInnerContainerSize();
    if (scroll_->getDirection() == engine::ScrollDirection::Vertical) {
        // A map no taller than the view does not scroll.
        const float room = inner.height - view.height;
        // Percent 0 is the top and 100 the bottom, while y grows upwards, hence the subtraction.
        // With a map of 1500 and a view of 700 the room is 800: y 750 gives 100 - 400 * 100 / 800
        // = 50, and y 1500 gives -43.75, which the clamp turns into 0.
        const float percent =
            room > 0 ? 100 - std::max(0.f, point.y - view.height / 2) * 100 / room : 0;
        scroll_->scrollToPercentVertical(std::clamp(percent, 0.f, 100.f), kScrollTime, false);
        return;
    }
    float percent = 0;
    // Points within half a view of an edge go fully to that edge; others use their share of the
    // whole width. With a map 3000 wide and a view of 1000, x 400 gives 0, 1200 gives 40 and 2600
    // gives 100.
    if (point.x <= view.width / 2)
        percent = 0;
    else if (inner.width - point.x <= view.width / 2)
        percent = 100;
    else
        percent = point.x / inner.width * 100;
    scroll_->scrollToPercentHorizontal(percent, kScrollTime, false);
}

// Start of the chosen stage, asked for by the panel. It does nothing while chosen_ names no stage;
// if energy is short, the purchase dialog opens and the start goes on from its callback.
void ZhanYi::startGame() {
    const GameConfig* stage = config()->getGameCfg(chosen_);
    if (!stage) return;
    // The cost is held at 0 or above before the cast, because a negative number would become a
    // huge unsigned one and no amount of energy would do.
    if (!game::energy::EnergyManager::getInstance()->checkEnergy(
            static_cast<unsigned>(std::max(0, stage->energy)))) {
        WindowManager::getInstance()
            ->open<int, int, bool, engine::EngineObject*, engine::BoolHandler>(
                WindowId::AlertBuy, 1, 0, true, this,
                engine::handler(&ZhanYi::onAlertEnergyCallback));
        return;
    }
    toZhanQian();
}

void ZhanYi::onAlertEnergyCallback(bool ok) {
    if (!ok) return;
    toZhanQian();
    WindowManager::getInstance()->open<const char*>(WindowId::SucceedAlert,
                                                    text("Charge_OK").c_str());
}

// Checks stage and energy again, since it is also reached from the purchase callback, where the
// check in startGame had failed. Past that, it either shows the story and waits for
// onDuiHuaCallBack, or goes straight to the preparation.
void ZhanYi::toZhanQian() {
    const GameConfig* stage = config()->getGameCfg(chosen_);
    if (!stage) return;
    WindowManager* windows = WindowManager::getInstance();
    if (!game::energy::EnergyManager::getInstance()->checkEnergy(
            static_cast<unsigned>(std::max(0, stage->energy)))) {
        windows->open<const char*>(WindowId::Notification, text("Energy_Not_Enough").c_str());
        return;
    }
    guide()->onWindowBtn(getTag(), kStartButton);
    guide()->onWindowOpen(this);
    const game::pve::PveManager::PveData* record = pve()->createPveData(chosen_);
    if (!record || !record->dialogue1Shown) {
        bool story = false;
        if (!stage->preDialogue.empty())
            story = windows->open<int, int, engine::EngineObject*, engine::VoidHandler>(
                WindowId::DuiHua, chosen_, 1, this, engine::handler(&ZhanYi::onDuiHuaCallBack));
        // The dialogue is marked as shown even when the stage has none or its window did not open,
        // so the next start skips this branch. When it did open, the return leaves the closing to
        // the callback.
        pve()->updateChatStaus(chosen_, 1);
        if (story) return;
    }
    close();
    openPreparation();
}

void ZhanYi::openPreparation() {
    // The window receives a pointer to this local, which is valid only until the function returns.
    // The data comes from fields that onExit leaves alone, so toZhanQian can close the map before
    // calling this.
    PrewarData prewar = PrewarData::campaignStage(chapter_, chosen_, posted_, focus_);
    WindowManager::getInstance()->open<void*>(WindowId::ZhanQian, &prewar);
}

void ZhanYi::onDuiHuaCallBack() {
    openPreparation();
    close();
}

// Connects the listeners that onExit removes again; the two lists have to match. It builds no map,
// that being the work of post.
void ZhanYi::onEnter() {
    BaseWindow::onEnter();
    WindowManager* windows = WindowManager::getInstance();
    windows->addEventListener(WindowManager::CLOSE_WINDOW_EVENT, this,
                              engine::handler(&ZhanYi::onWindowClose));
    close_->setColor(controls::kWhite);
    close_->addTouchEventListener(this, engine::handler(&ZhanYi::onBtnClose));
    for (engine::ImageView* toggle : toggles_) {
        toggle->setColor(controls::kWhite);
        toggle->addTouchEventListener(this, engine::handler(&ZhanYi::onBtnBoss));
    }
    const GuideConfig* step = config()->getGuideConfig(game::Game::getInstance()->getGuide());
    const ChapterConfig* chapterCfg = config()->getChapterConfig(chapter_);
    // While a tutorial step of type 0 belongs to this window the map cannot be dragged, so the
    // player cannot move it away from where it was scrolled.
    if (step && step->windowId == getTag() && step->type == 0)
        scroll_->setTouchEnabled(false);
    else {
        scroll_->setTouchEnabled(true);
        const engine::ScrollDirection direction = chapterCfg && chapterCfg->vertical != 0
                                                      ? engine::ScrollDirection::Vertical
                                                      : engine::ScrollDirection::Horizontal;
        // Setting it again would put the map back to its corner, off the
        // focus post chose.
        if (scroll_->getDirection() != direction) scroll_->setDirection(direction);
    }
    // A newly unlocked tank is announced first. The new-function dialog then waits until that
    // window closes, when onWindowClose asks for it, so the two do not open together.
    const int tank = pve()->getUnlockTankId();
    if (tank > 0)
        windows->open<int>(WindowId::JieSuoChengGong, tank);
    else
        checkNewFunction();
}

void ZhanYi::onExit() {
    WindowManager::getInstance()->removeEventListener(WindowManager::CLOSE_WINDOW_EVENT, this);
    close_->addTouchEventListener(nullptr, nullptr);
    for (engine::ImageView* toggle : toggles_) toggle->addTouchEventListener(nullptr, nullptr);
    panel_->clean();
    // Nodes and rings go before the map that contains them, and each pointer is cleared so that
    // post and showCircle build afresh. The marker belongs to the layout and is only hidden and
    // stopped.
    removeNodes();
    marker_->setVisible(false);
    circle_->stopAllActions();
    hand_->stopAllActions();
    if (rings_) rings_->removeFromParent();
    rings_ = nullptr;
    if (map_) map_->removeFromParent();
    map_ = nullptr;
    BaseWindow::onExit();
}

// Hears of closing windows in general and acts on two. After SaoDang the tutorial is told that
// this map is open again, unless the new-function dialog takes its place.
void ZhanYi::onWindowClose(engine::EngineObject* window) {
    auto* closed = dynamic_cast<Private::BaseWindow*>(window);
    if (!closed) return;
    if (closed->getTag() == toInt(WindowId::SaoDang)) {
        if (!checkNewFunction()) guide()->onWindowOpen(this);
    } else if (closed->getTag() == toInt(WindowId::JieSuoChengGong)) {
        checkNewFunction();
    }
}

// Opens the dialog only if a level-up is waiting to be shown, some function is unlocked and the
// current guide step has a config row; otherwise it returns false without opening anything.
bool ZhanYi::checkNewFunction() {
    const game::role::RoleManager* role = game::role::RoleManager::getInstance();
    if (!role->isShowUpgrade() || role->getUnlockFunctionTotal().empty() ||
        !config()->getGuideConfig(game::Game::getInstance()->getGuide()))
        return false;
    return WindowManager::getInstance()
        ->open<const char*, int, engine::EngineObject*, engine::BoolHandler>(
            WindowId::Alert, text("NewFunction").c_str(), 1, this,
            engine::handler(&ZhanYi::onNewFunctionCallBack));
}

// The answer is ignored: either button leads back to the main panel.
void ZhanYi::onNewFunctionCallBack(bool) {
    close();
    WindowManager::getInstance()->open(WindowId::MainPanel);
}

void ZhanYi::onBtnClose(engine::EngineObject*, engine::TouchEventType kind) {
    if (!controls::pressFeedback(close_, kind, controls::kCloseSound)) return;
    guide()->onWindowBtn(getTag(), kCloseButton);
    // Read before the main panel opens, so the choice rests on the state at the press. With a
    // level-up waiting, the chapter list is left out and only the main panel opens.
    const bool levelUp = game::role::RoleManager::getInstance()->isShowUpgrade();
    WindowManager* windows = WindowManager::getInstance();
    windows->open(WindowId::MainPanel);
    if (!levelUp) windows->open<int>(WindowId::ZhanYiLieBiao, 1);
    close();
}

void ZhanYi::onBtnBoss(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* toggle = static_cast<engine::ImageView*>(sender);
    // A finger that moves lets the toggle go white too.
    if (kind == engine::TouchEventType::Moved) toggle->setColor(controls::kWhite);
    if (!controls::pressFeedback(toggle, kind, controls::kPressSound)) return;
    guide()->onWindowBtn(getTag(), kToggleButton);
    guide()->onWindowOpen(this);
    // The old choice is dropped even if the view turns out to be unchanged, since the return comes
    // after these lines.
    focus_ = false;
    chosen_ = 0;
    remembered_ = 0;
    const bool wanted = toggle->getTag() == kHardTag;
    if (pve()->getChapterStatus(chapter_) == wanted) return;
    // The panel is cleaned before the switch because it may still show a stage of the other view.
    // The status is then written ahead of updateMissions, which reads it.
    panel_->clean();
    pve()->updateChapterStatus(chapter_, wanted);
    updateMissions(false);
}

void ZhanYi::onTouchMission(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* node = static_cast<engine::ImageView*>(sender);
    // The press only plays the sound; the stage is chosen on release, and other touch kinds are
    // ignored.
    if (kind == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
        return;
    }
    if (kind != engine::TouchEventType::Ended) return;
    const auto* stage = static_cast<const GameConfig*>(node->getUserData());
    if (!stage) return;
    guide()->onWindowBtn(getTag(), kNodeButton);
    guide()->onWindowOpen(this);
    // Set before the panel appears, because its start works on chosen_. remembered_ takes the same
    // id, so a later refresh can scroll back to this stage.
    chosen_ = stage->id;
    chooseMission(node->getPosition());
    remembered_ = stage->id;
    panel_->updateInfo(stage->id);
    panel_->show();
}

}  // namespace ui::window
