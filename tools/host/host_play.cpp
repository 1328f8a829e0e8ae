/*
 * Plays a fixed round through the game's own screens by tapping widgets: one campaign stage, one
 * tank upgrade, then back to the main panel. The table kSteps is the script; drive() runs once a
 * frame, hands the current row to runStep(), and moves on when that returns true. A row waits
 * until its window is open and its widget can be touched, and a wait that lasts too long ends the
 * run through halt(). Beside this, listeners on the window manager and the battle map write the
 * trace and collect the stars and the outcome that finish() reports. watchWindows() sets up the
 * window listeners, begin() starts the script once the campaign data is in, and stop() takes
 * everything down.
 */
#include "host_play.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>

#include <json/json.h>

#include "battlefield/battle_map.h"
#include "battlefield/battle_random.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/plan/plan_manager.h"
#include "game/pve/pve_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "host_campaign.h"
#include "host_touch.h"
#include "ui/window/bei_zhan.h"
#include "ui/window/jie_suan.h"
#include "ui/window/main_panel.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "ui/window/prewar/zhan_qian.h"
#include "ui/window/ren_wu_wan_cheng.h"
#include "ui/window/sheng_ji_que_ren.h"
#include "ui/window/tan_ke_jie_suo.h"
#include "ui/window/tan_ke_sheng_ji.h"
#include "ui/window/tan_ke_sheng_ji_upgrade.h"
#include "ui/window/window_registry.h"
#include "ui/window/zhan_dou.h"
#include "ui/window/zhan_yi.h"
#include "ui/window/zhan_yi_lie_biao.h"
#include "ui/window/zhang_jie.h"
#include "ui/window_ids.h"
#include "ui/window_manager.h"
#include "utils/config/stage_tables.h"

namespace host {

using ui::WindowId;
using ui::window::Private::BaseWindow;

namespace {

// These ids steer the lookups, but kSteps repeats them as text ("card of chapter 1", "node of
// stage 101", "tank 1001"), so a change here needs the same change there.
constexpr int kChapter = 1;
constexpr int kStage = 101;
constexpr int kTank = 1001;
// Limits for waited_, which adds up frame times and pauses while the busy spinner shows. They are
// not wall-clock time.
constexpr double kStepSeconds = 10;
constexpr double kBattleSeconds = 60;
// How often a story is tapped on while it is open.
constexpr double kStoryTapSeconds = 0.2;

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }
ui::WindowManager* windows() { return ui::WindowManager::getInstance(); }

// Gives null for a null window as well as for one of another class, so callers test the result
// once.
template <class W>
W* as(BaseWindow* window) {
    return dynamic_cast<W*>(window);
}

engine::Widget* at(BaseWindow* window, const char* path) {
    return engine::findPath(window->getRoot(), path);
}

// Nothing on the way from the widget up to its window's root is moving.
bool still(const engine::Widget* widget, const BaseWindow* window) {
    // The walk starts at the parent, so an action on the widget itself does not count as movement.
    // When the widget is the window's root, the walk begins above it, does not meet the root
    // again, and goes on to the top of the tree.
    for (const engine::Node* node = widget->getParent(); node != nullptr;
         node = node->getParent()) {
        // Tested before the break below, so that a root still sliding in counts as moving.
        if (node->getNumberOfRunningActions() > 0) return false;
        if (node == window->getRoot()) break;
    }
    return true;
}

// For rows that need no condition beyond the general checks in runStep().
bool always(BaseWindow*) { return true; }

// ---- the widgets -------------------------------------------------------------

engine::Widget* campaignButton(BaseWindow* w) { return at(w, "panel_down/btn_pve"); }

// A locked card, or one without a configuration, is passed over. The step then waits for the
// chapter to open instead of tapping a card that leads nowhere.
engine::Widget* chapterCard(BaseWindow* w) {
    auto* list = as<ui::window::ZhanYiLieBiao>(w);
    if (list == nullptr) return nullptr;
    for (const engine::Retained<ui::window::ZhangJie>& card : list->getCards()) {
        const ChapterConfig* config = card->getChapterCfg();
        if (config != nullptr && config->id == kChapter && !card->isLocked())
            return card->getRoot();
    }
    return nullptr;
}
// The list's strip is asked directly; a missing strip counts as not settled.
bool listStill(BaseWindow* w) {
    engine::Node* strip = engine::findPath(w->getRoot(), "scroll");
    return strip != nullptr && strip->getNumberOfRunningActions() == 0;
}

// The window can be open before its map is there; until then there is no node, and the step waits.
engine::Widget* stageNode(BaseWindow* w) {
    auto* map = as<ui::window::ZhanYi>(w);
    return map != nullptr && map->getMap() != nullptr ? map->nodeOf(kStage) : nullptr;
}
bool mapStill(BaseWindow* w) {
    // A scrolling view is asked about its scrolling, because still() looks at running actions
    // alone.
    auto* scroll = dynamic_cast<engine::ScrollView*>(engine::findPath(w->getRoot(), "scroll_bg"));
    return scroll != nullptr && !scroll->isScrolling();
}

// The button belongs to the mission panel, which has a root of its own, so the search starts there
// and not at the window's root.
engine::Widget* missionStart(BaseWindow* w) {
    auto* map = as<ui::window::ZhanYi>(w);
    if (map == nullptr || map->getPanel() == nullptr) return nullptr;
    return engine::findPath(map->getPanel()->getRoot(), "bg/btn_start");
}
bool panelStill(BaseWindow* w) {
    auto* map = as<ui::window::ZhanYi>(w);
    if (map == nullptr || map->getPanel() == nullptr) return false;
    engine::Layout* panel = map->getPanel()->getRoot();
    // The panel object may exist without hanging in the tree, so it needs a parent as well as an
    // end to its actions.
    return panel->getParent() != nullptr && panel->getNumberOfRunningActions() == 0;
}

engine::Widget* root(BaseWindow* w) { return w->getRoot(); }

engine::Widget* prewarStart(BaseWindow* w) { return at(w, "img_bg/btn_start"); }
bool prewarStill(BaseWindow* w) {
    auto* prewar = as<ui::window::prewar::ZhanQian>(w);
    // Both are needed: the window has become active, and its tank set view has finished its own
    // movement.
    return prewar != nullptr && prewar->isActive() && !prewar->getPreTankSetView()->isActing();
}

// Shared by the alert of step 7 and the upgrade confirmation of step 16, which use the same path.
engine::Widget* okButton(BaseWindow* w) { return at(w, "img_bg/btn_ok"); }

bool resultReady(BaseWindow* w) {
    auto* result = as<ui::window::JieSuan>(w);
    // True only between the result being ready and everything being shown. Step 9 taps the root in
    // that span; step 10 then presses the close button.
    return result != nullptr && result->isReady() && !result->isAllShown();
}
engine::Widget* resultClose(BaseWindow* w) { return at(w, "img_bg/btn_close"); }

engine::Widget* closeButton(BaseWindow* w) { return at(w, "btn_close"); }

// Used for its position alone: step 13 sends the touch to the map beneath it.
engine::Widget* tankHighlight(BaseWindow* w) {
    return engine::seekByNameQuietly(w->getRoot(), "highlight_tank");
}

engine::Widget* tankButton(BaseWindow* w) {
    auto* tree = as<ui::window::TanKeJieSuo>(w);
    return tree != nullptr ? tree->tankButtonOf(kTank) : nullptr;
}
bool treeStill(BaseWindow* w) {
    auto* tree = as<ui::window::TanKeJieSuo>(w);
    // The tree must have been built and must have stopped scrolling, or the button's centre could
    // shift between the lookup and the touch.
    return tree != nullptr && tree->isReady() && !tree->getScroll()->isScrolling();
}

engine::Widget* upgradeButton(BaseWindow* w) {
    auto* screen = as<ui::window::TanKeShengJi>(w);
    // An inactive button is reported as no widget at all, which makes step 15 wait until the
    // upgrade page enables it.
    if (screen == nullptr || !screen->getUpgradePage()->isButtonActive()) return nullptr;
    return engine::seekByNameQuietly(w->getRoot(), "btn_proAdd");
}
engine::Widget* upgradeClose(BaseWindow* w) {
    return engine::seekByNameQuietly(w->getRoot(), "btn_close");
}
bool upgradeStill(BaseWindow* w) {
    auto* screen = as<ui::window::TanKeShengJi>(w);
    return screen != nullptr && screen->getTouchEnable();
}

bool confirmStill(BaseWindow* w) {
    auto* confirm = as<ui::window::ShengJiQueRen>(w);
    return confirm != nullptr && !confirm->isMoving();
}

bool celebrationReady(BaseWindow* w) {
    auto* done = as<ui::window::RenWuWanCheng>(w);
    return done != nullptr && done->isReady();
}

// Serves both the last row of the table and finish(), which reads the number from it.
engine::Widget* coinLabel(BaseWindow* w) { return at(w, "panel_up/img_coinBg/txt_coin"); }

// What a step does once its wait is met.
enum class Kind {
    Tap,          // one tap
    UntilClosed,  // taps every 0.2 s until the window closes
    Battle,       // the battle, its stories tapped through, until window 20 shows
    ThroughMap,   // the main panel's map, hit where the (hidden) widget lies
    Finish,       // no tap: the main panel is back, the road ends
};

}  // namespace

// One row of the script. Plain function pointers and literals keep the table constexpr.
struct HostPlay::Step {
    // Used in logs and the trace, not as an index: two rows carry 19, while step_ counts rows.
    int number;
    WindowId window;
    const char* widget;  // as the step's line names it
    Kind kind;
    // Null from the function means "not there yet". The battle row has no function; runStep()
    // returns before it would be called.
    engine::Widget* (*find)(BaseWindow*);
    bool (*settled)(BaseWindow*);  // the window's own entry has ended
    bool readsLevel = false;       // checks window 6's level label first
};

namespace {

// clang-format off
constexpr HostPlay::Step kSteps[] = {
    {1,  WindowId::MainPanel,     "btn_pve",           Kind::Tap,         campaignButton, always},
    {2,  WindowId::ZhanYiLieBiao, "card of chapter 1", Kind::Tap,         chapterCard,    listStill},
    {3,  WindowId::ZhanYi,        "node of stage 101", Kind::Tap,         stageNode,      mapStill},
    {4,  WindowId::ZhanYi,        "btn_start",         Kind::Tap,         missionStart,   panelStill},
    {5,  WindowId::DuiHua,        "root",              Kind::UntilClosed, root,           always},
    {6,  WindowId::ZhanQian,      "btn_start",         Kind::Tap,         prewarStart,    prewarStill},
    {7,  WindowId::Alert,         "btn_ok",            Kind::Tap,         okButton,       always},
    {8,  WindowId::ZhanDou,       "root of window 19", Kind::Battle,      nullptr,        always},
    {9,  WindowId::JieSuan,       "root",              Kind::Tap,         root,           resultReady},
    {10, WindowId::JieSuan,       "btn_close",         Kind::Tap,         resultClose,    always},
    {11, WindowId::ZhanYi,        "btn_close",         Kind::Tap,         closeButton,    mapStill},
    {12, WindowId::ZhanYiLieBiao, "btn_close",         Kind::Tap,         closeButton,    listStill},
    {13, WindowId::MainPanel,     "highlight_tank",    Kind::ThroughMap,  tankHighlight,  always},
    {14, WindowId::TanKeJieSuo,   "tank 1001",         Kind::Tap,         tankButton,     treeStill},
    {15, WindowId::TanKeShengJi,  "btn_proAdd",        Kind::Tap,         upgradeButton,  upgradeStill},
    {16, WindowId::ShengJiQueRen, "btn_ok",            Kind::Tap,         okButton,       confirmStill},
    {17, WindowId::RenWuWanCheng, "root",              Kind::Tap,         root,           celebrationReady},
    {18, WindowId::TanKeShengJi,  "btn_close",         Kind::Tap,         upgradeClose,   upgradeStill, true},
    {19, WindowId::TanKeJieSuo,   "btn_close",         Kind::Tap,         closeButton,    treeStill},
    {19, WindowId::MainPanel,     "txt_coin",          Kind::Finish,      coinLabel,      always},
};
// clang-format on

std::string seconds(double limit) {
    // %g leaves out trailing zeros, so 10 becomes "10 s" and 0.2 becomes "0.2 s".
    char text[32];
    std::snprintf(text, sizeof text, "%g s", limit);
    return text;
}

// The order counts: only a widget that tappable() accepts is dereferenced here.
bool usable(const engine::Widget* widget) { return tappable(widget) && widget->isEnabled(); }

engine::Point centreOf(const engine::Widget* widget) {
    // The centre is taken in the widget's own coordinates, then converted: a widget of 100 by 40
    // gives (50, 20) before the conversion.
    const engine::Size& size = widget->getSize();
    return widget->convertToWorldSpace({size.width / 2, size.height / 2});
}

// The widget, or one inside it, is what a touch at the point reaches.
bool claims(const engine::Widget* widget, const engine::Point& point) {
    // Climbs from the node that takes the touch. A label inside the wanted button leads up to the
    // button and counts; a popup lying on top has no such ancestor, so the answer is false.
    const engine::Node* claimant = windows()->getUILayer()->findClaimant(point);
    for (; claimant != nullptr; claimant = claimant->getParent())
        if (claimant == widget) return true;
    return false;
}

}  // namespace

HostPlay::HostPlay(Options options, std::function<void()> onEnd)
    : options_(std::move(options)), onEnd_(std::move(onEnd)) {}

HostPlay::~HostPlay() = default;

bool HostPlay::openTrace(std::string& error) { return trace_.open(options_.tracePath, error); }

void HostPlay::watchWindows() {
    scheduler()->schedule(this, engine::handler(&HostPlay::lookForWindows), 0, false);
}

// The window manager comes with the packages' start-up step, before the
// login window opens.
void HostPlay::lookForWindows(float) {
    ui::WindowManager* manager = ui::WindowManager::existingInstance();
    if (manager == nullptr) return;
    // The search ends as soon as a manager is found, so the listeners are added once.
    scheduler()->unschedule(this, engine::handler(&HostPlay::lookForWindows));
    manager->addEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this,
                              engine::handler(&HostPlay::onWindowOpen));
    manager->addEventListener(ui::WindowManager::CLOSE_WINDOW_EVENT, this,
                              engine::handler(&HostPlay::onWindowClose));
    watching_ = true;
}

void HostPlay::begin() {
    // A second call must not get through: waitForPlayer() would set step_ back to 0 in the middle
    // of a run.
    if (begun_) return;
    begun_ = true;
    scheduler()->schedule(this, engine::handler(&HostPlay::waitForPlayer), 0, false);
}

// Ends the run without calling onEnd_, unlike finish() and halt(). The window manager may already
// be gone, so it is looked up again before the listeners are removed.
void HostPlay::stop() {
    scheduler()->unscheduleAll(this);
    unwatchMap();
    if (watching_)
        if (ui::WindowManager* manager = ui::WindowManager::existingInstance()) {
            manager->removeEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this);
            manager->removeEventListener(ui::WindowManager::CLOSE_WINDOW_EVENT, this);
        }
    watching_ = false;
    trace_.close();
}

void HostPlay::waitForPlayer(float) {
    // There is no time limit on this wait. The clocks are set to 0 afterwards, so it does not
    // count against the first step.
    if (!campaignDataIn()) return;
    scheduler()->unschedule(this, engine::handler(&HostPlay::waitForPlayer));
    step_ = 0;
    waited_ = sinceTap_ = 0;
    scheduler()->schedule(this, engine::handler(&HostPlay::drive), 0, false);
}

void HostPlay::drive(float dt) {
    // The last test ends the run too: after the final row nextStep() leaves step_ equal to the
    // table's size.
    if (done_ || stopped_ || step_ >= std::size(kSteps)) return;
    // While the busy spinner shows, the screen waits for the server, whose
    // answer comes in real time however fast the frames run: that wait is the
    // connection's to end (its loss ends the run), not the step's.
    if (!windows()->isOpen(WindowId::JiaZai)) waited_ += dt;
    // Runs on even while the spinner shows, since it only spaces the taps.
    sinceTap_ += dt;
    // At most one row is finished per frame; the next one is first looked at on the following
    // frame, after the tap has had its effect on the screen.
    if (runStep(kSteps[step_])) nextStep();
}

void HostPlay::nextStep() {
    ++step_;
    waited_ = sinceTap_ = 0;
    // Battle and UntilClosed rows behave differently before and after their first line, so the
    // flag must not carry over from the previous row.
    tapped_ = false;
}

// One frame of a step: true once it is done. The first condition not met is
// what the step waits for, and what a stop names.
bool HostPlay::runStep(const Step& step) {
    const int id = ui::toInt(step.window);
    const double limit = step.kind == Kind::Battle ? kBattleSeconds : kStepSeconds;
    // Writes the step to the log and the trace. It touches nothing itself; the battle row uses it
    // merely to mark its start.
    const auto line = [&](const char* widget) {
        engine::log("host: play step %d: window %d, tap \"%s\"", step.number, id, widget);
        Json::Value value;
        value["step"] = step.number;
        value["window"] = id;
        value["widget"] = widget;
        trace_.write(value);
        tapped_ = true;
    };
    // Returns false in every case, so "return waitFor(...)" keeps the step open. The limit covers
    // the whole step, not each condition: after 6 s without the window and 4.5 s with an
    // untouchable widget, 10.5 exceeds 10 and the halt names the second reason.
    const auto waitFor = [&](const std::string& what) {
        if (waited_ > limit) halt(what + " within " + seconds(limit));
        return false;
    };

    if (step.kind == Kind::Battle) {
        if (!tapped_) line(step.widget);
        // Asked before the story, so a finished battle ends the step without another tap.
        if (windows()->isOpen(WindowId::JieSuan)) return true;
        // With frames of 1/60 s this taps about every twelfth frame. The clock restarts whatever
        // the tap returned.
        if (windows()->isOpen(WindowId::DuiHua) && sinceTap_ >= kStoryTapSeconds) {
            tap(windows()->getWindow(WindowId::DuiHua)->getRoot());
            sinceTap_ = 0;
        }
        return waitFor("window 20 not shown");
    }
    // Later taps skip the lookups and checks below, which the first one has passed. The closed
    // test comes first, so getWindow() is asked only for an open window.
    if (step.kind == Kind::UntilClosed && tapped_) {
        if (!windows()->isOpen(step.window)) return true;
        // The clock restarts only when the tap went through; a refused tap is tried again on the
        // next frame.
        if (sinceTap_ >= kStoryTapSeconds && tap(windows()->getWindow(step.window)->getRoot()))
            sinceTap_ = 0;
        return waitFor("window " + std::to_string(id) + " not closed");
    }

    BaseWindow* window =
        windows()->isOpen(step.window) ? windows()->getWindow(step.window) : nullptr;
    if (window == nullptr) return waitFor("window " + std::to_string(id) + " not shown");
    engine::Widget* widget = step.find(window);
    // The map takes the touch for the building's highlight, which stays hidden.
    engine::Widget* touched = widget;
    if (step.kind == Kind::ThroughMap) {
        auto* panel = as<ui::window::MainPanel>(window);
        // Null whenever the highlight is missing, so touched cannot be set without widget, which
        // still() and centreOf() dereference further down.
        touched = panel != nullptr && widget != nullptr ? panel->getScrollMap() : nullptr;
    }
    const std::string named =
        "\"" + std::string(step.widget) + "\" of window " + std::to_string(id);
    // A label need not take touches, so this row asks whether it is in the running scene instead
    // of whether it is usable. It returns true even if finish() halts over the coins; drive() then
    // stops at stopped_.
    if (step.kind == Kind::Finish) {
        if (widget == nullptr || !widget->isRunning() || !still(widget, window) ||
            !step.settled(window))
            return waitFor(named + " not shown");
        finish();
        return true;
    }
    // From here on the checks go from the widget to its surroundings, and each one relies on those
    // before it.
    if (!usable(touched)) return waitFor(named + " not touchable");
    if (!step.settled(window) || !still(widget, window))
        return waitFor("window " + std::to_string(id) + " still entering");
    // The level shown before the screen closes.
    if (step.readsLevel && !checkLevel()) return false;
    // Nothing above it (another window's root, a popup) takes the tap.
    const engine::Point point = centreOf(widget);
    // In the map row, touched is the map while the point comes from the highlight, so the map has
    // to be what the touch reaches there.
    if (!claims(touched, point)) return waitFor(named + " covered");
    // The line first: what the tap opens and closes follows it in the trace.
    line(step.widget);
    sinceTap_ = 0;
    tapAt(touched, point);
    // A plain tap finishes its row at once; whether it worked shows in the next row's wait.
    // UntilClosed stays and goes on in its own branch above.
    return step.kind != Kind::UntilClosed;
}

// Compares the level on the screen with the tank manager's. A false result means halt() has
// already ended the run, so the caller just returns. The window is known to be open, as runStep()
// has checked it.
bool HostPlay::checkLevel() {
    BaseWindow* screen = windows()->getWindow(WindowId::TanKeShengJi);
    engine::Widget* page = engine::seekByNameQuietly(screen->getRoot(), "panel_upgrade");
    // The search narrows from the page to the picture to the label, so a label of the same name
    // elsewhere in the window is not taken. If one link is missing, the text is "" and cannot
    // match a number.
    engine::Widget* picture = page ? engine::seekByNameQuietly(page, "img_upgrade") : nullptr;
    auto* label = dynamic_cast<engine::Text*>(
        picture ? engine::seekByNameQuietly(picture, "txt_level_num") : nullptr);
    const std::string shown = label != nullptr ? label->getStringValue() : std::string();
    const game::tank::TankManager::TankData* tank =
        game::tank::TankManager::getInstance()->getTankDataById(kTank);
    const int held = tank != nullptr ? tank->level : 0;
    if (shown != std::to_string(held)) {
        halt("the level label \"" + shown + "\" of window 6 disagrees with the tank manager's " +
             std::to_string(held));
        return false;
    }
    // Kept for the final report, because this screen is closed by the time finish() runs.
    level_ = held;
    return true;
}

void HostPlay::finish() {
    BaseWindow* panel = windows()->getWindow(WindowId::MainPanel);
    auto* label = dynamic_cast<engine::AtlasText*>(coinLabel(panel));
    const std::string shown = label != nullptr ? label->getStringValue() : std::string();
    const unsigned coins = game::Game::getInstance()->getCoin();
    // The texts must be equal digit for digit: with 1250 coins "1250" passes, while "1,250" would
    // halt the run.
    if (shown != std::to_string(coins)) {
        halt("the coin label \"" + shown + "\" of window 13 disagrees with Game::getCoin() " +
             std::to_string(coins));
        return;
    }
    // Only 1 means won; every other outcome is reported as lost.
    const char* outcome = outcome_ == 1 ? "won" : "lost";
    engine::log("host: play done: stage %d %s with %d stars, tank %d at level %d, coins %u", kStage,
                outcome, stars_, kTank, level_, coins);
    Json::Value value;
    // A reference into value, so the fields land under "done" in the record that is written below.
    Json::Value& end = value["done"];
    end["stage"] = kStage;
    end["outcome"] = outcome;
    end["stars"] = stars_;
    end["tank"] = kTank;
    end["level"] = level_;
    end["coins"] = coins;
    trace_.write(value);
    trace_.close();
    done_ = true;
    scheduler()->unschedule(this, engine::handler(&HostPlay::drive));
    // nextStep() still writes to this object after the callback returns, so the callback must not
    // destroy it.
    if (onEnd_) onEnd_();
}

void HostPlay::halt(const std::string& what) {
    // The first reason stands; later calls change nothing and do not run onEnd_ again.
    if (stopped_) return;
    stopped_ = true;
    // Past the last row there is no step to name, and the number is 0.
    const int number = step_ < std::size(kSteps) ? kSteps[step_].number : 0;
    engine::log("host: play stopped at step %d: %s", number, what.c_str());
    Json::Value value;
    value["stopped"] = number;
    value["reason"] = what;
    trace_.write(value);
    trace_.close();
    scheduler()->unschedule(this, engine::handler(&HostPlay::drive));
    if (onEnd_) onEnd_();
}

void HostPlay::onWindowOpen(engine::EngineObject* object) {
    auto* window = dynamic_cast<BaseWindow*>(object);
    if (window == nullptr) return;
    const int id = window->getTag();
    Json::Value value;
    value["opened"] = id;
    value["class"] = ui::window::windowClassName(id);
    trace_.write(value);
    // The stars are taken as the result window opens and kept for finish().
    if (id == ui::toInt(WindowId::JieSuan))
        stars_ = game::pve::PveManager::getInstance()->getResult().stars;
    // The HUD opens just before the curtain runs the map: the seed goes in
    // last, so one seed gives one battle.
    auto* hud = dynamic_cast<ui::window::ZhanDou*>(window);
    // Other windows, a HUD without a map and a battle that is already being watched all end here.
    // map_ is emptied by unwatchMap(), so a later battle can be picked up.
    if (hud == nullptr || hud->getMap() == nullptr || map_) return;
    map_.reset(hud->getMap());
    battlefield::BattleRandom::seed(static_cast<long>(options_.seed));
    map_->addEventListener(battlefield::BaseMap::BATTLE_START, this,
                           engine::handler(&HostPlay::onBattleStart));
    map_->addEventListener(battlefield::BaseMap::BATTLE_STOP, this,
                           engine::handler(&HostPlay::onBattleStop));
}

void HostPlay::onWindowClose(engine::EngineObject* object) {
    auto* window = dynamic_cast<BaseWindow*>(object);
    if (window == nullptr) return;
    Json::Value value;
    value["closed"] = window->getTag();
    value["class"] = ui::window::windowClassName(window->getTag());
    trace_.write(value);
}

void HostPlay::onBattleStart(engine::EngineObject*) {
    if (map_) logStageStart(*map_.get(), kStage, options_.seed);
    frames_ = 0;
    // 0 stands for a battle in progress; countFrame() waits for it to change.
    outcome_ = 0;
    // Timers run in their order: this one after the battle's own frame.
    scheduler()->schedule(this, engine::handler(&HostPlay::countFrame), 0, false);
}

void HostPlay::onBattleStop(engine::EngineObject* result) {
    auto* value = dynamic_cast<engine::Integer*>(result);
    // A stop without a readable result becomes 2, which counts as lost. It must not be 0, or
    // countFrame() would go on counting.
    outcome_ = value != nullptr ? value->getValue() : 2;
    unwatchMap();
}

void HostPlay::countFrame(float) {
    // Counted before the test, so the frame in which the battle stopped is included: 899 earlier
    // calls and this one give 900.
    ++frames_;
    if (outcome_ == 0) return;
    scheduler()->unschedule(this, engine::handler(&HostPlay::countFrame));
    Json::Value value;
    value["battle"] = outcome_ == 1 ? "won" : "lost";
    value["frames"] = frames_;
    trace_.write(value);
}

void HostPlay::unwatchMap() {
    // Both onBattleStop() and stop() come here, so the second call finds no map and returns.
    if (!map_) return;
    map_->removeEventListener(battlefield::BaseMap::BATTLE_START, this);
    map_->removeEventListener(battlefield::BaseMap::BATTLE_STOP, this);
    map_.reset();
}

}  // namespace host
