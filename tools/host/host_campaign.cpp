#include "host_campaign.h"

#include <json/json.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "battlefield/battle_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/battle_type.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/lookup.h"
#include "engine/ui/scroll_view.h"
#include "game/plan/plan_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "host_touch.h"
#include "net/game_client.h"
#include "ui/window/bei_zhan.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "ui/window/prewar/zhan_qian.h"
#include "ui/window/zhan_dou.h"
#include "ui/window/zhan_yi.h"
#include "ui/window/zhan_yi_lie_biao.h"
#include "ui/window/zhang_jie.h"
#include "ui/window_ids.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace host {

namespace {

constexpr int kPvePlan = 1;
// Seconds the tanks-left question takes to pop in before its button is tapped.
constexpr float kQuestionSettle = 0.5f;
// How often a story is tapped on while it is open.
constexpr float kStoryTapSeconds = 0.2f;

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

}  // namespace

bool campaignDataIn() {
    game::plan::Plan* plan = game::plan::PlanManager::getInstance()->getPlan(kPvePlan, true);
    return plan != nullptr && !plan->tankSets.empty() &&
           !game::tank::TankManager::getInstance()->getTankDataList().empty() &&
           game::Game::getInstance()->getMissionId() != 0;
}

// The energy is the stage's configured cost, which the battle preparation
// has taken by the start.
void logStageStart(battlefield::_BattleMap& map, int stage, unsigned seed) {
    const GameConfig* row = utils::ConfigManager::getInstance()->getGameCfg(stage);
    const unsigned energy =
        row != nullptr && row->energy > 0 ? static_cast<unsigned>(row->energy) : 0u;
    battlefield::BattleState state;
    battlefield::readBattleState(map, state);
    int own = 0;
    for (const battlefield::UnitState& u : state.units) own += u.team == 1;
    engine::log("host: stage %d started (%u energy taken): %d own units against %d, seed %u", stage,
                energy, own, static_cast<int>(state.units.size()) - own, seed);
}

HostCampaignBattle::HostCampaignBattle(Options options, std::function<void()> onDone,
                                       std::function<void()> onFailed)
    : options_(std::move(options)), onDone_(std::move(onDone)), onFailed_(std::move(onFailed)) {}

bool HostCampaignBattle::openTrace(std::string& error) {
    return trace_.open(options_.tracePath, error);
}

HostCampaignBattle::~HostCampaignBattle() = default;

void HostCampaignBattle::begin() {
    if (begun_) return;
    begun_ = true;
    scheduler()->schedule(this, engine::handler(&HostCampaignBattle::waitForPlan), 0, false);
}

void HostCampaignBattle::stop() {
    scheduler()->unscheduleAll(this);
    if (ui::WindowManager* windows = ui::WindowManager::existingInstance())
        windows->removeEventListener(ui::WindowManager::OPEN_WINDOW_EVENT, this);
    if (map_ != nullptr && running_) {
        map_->removeEventListener(battlefield::BaseMap::BATTLE_START, this);
        map_->removeEventListener(battlefield::BaseMap::BATTLE_STOP, this);
    }
    running_ = false;
    map_ = nullptr;
    trace_.close();
}

// The plan, its tanks and the frontier come after the login, in their own
// messages.
void HostCampaignBattle::waitForPlan(float) {
    if (!campaignDataIn()) return;
    scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::waitForPlan));
    startBattle();
}

void HostCampaignBattle::startBattle() {
    game::Game* game = game::Game::getInstance();
    stage_ = static_cast<int>(game->getMissionId());
    const GameConfig* row = utils::ConfigManager::getInstance()->getGameCfg(stage_);
    if (row == nullptr) {
        engine::log("host: stage %d has no configuration row; no battle", stage_);
        return;
    }
    // Before anything is spent: a battle on a map that cannot carry it would
    // never end.
    if (const std::string unfit = battlefield::_BattleMap::checkBattleMap(stage_); !unfit.empty()) {
        engine::log("host: stage %d cannot be fought: %s; no energy taken, no start sent", stage_,
                    unfit.c_str());
        fail();
        return;
    }
    const unsigned energy = row->energy > 0 ? static_cast<unsigned>(row->energy) : 0u;
    if (game->getEnergy() < energy) {
        engine::log("host: stage %d needs %u energy, the player has %u; no battle", stage_, energy,
                    game->getEnergy());
        return;
    }
    energy_ = energy;
    chapter_ = row->chapter;

    // From the main panel on, the host taps as a player would: the campaign
    // button, the chapter's card, the stage's node and the panel's start; the
    // map plays the stage's story and opens the battle preparation, which
    // takes the energy, sends the start and starts the battle.
    ui::WindowManager::getInstance()->addEventListener(
        ui::WindowManager::OPEN_WINDOW_EVENT, this,
        engine::handler(&HostCampaignBattle::onWindowOpen));
    scheduler()->schedule(this, engine::handler(&HostCampaignBattle::tapCampaigns), 0, false);
}

// Taps "btn_pve" of the main panel until the chapter list is open.
void HostCampaignBattle::tapCampaigns(float) {
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    if (windows->isOpen(ui::WindowId::ZhanYiLieBiao)) {
        scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::tapCampaigns));
        scheduler()->schedule(this, engine::handler(&HostCampaignBattle::tapChapter), 0, false);
        return;
    }
    if (!windows->isOpen(ui::WindowId::MainPanel)) return;
    tap(windows->getWindow(ui::WindowId::MainPanel)->getRoot(), "panel_down/btn_pve");
}

// Once the list's slide has ended: the card of the frontier stage's chapter.
void HostCampaignBattle::tapChapter(float) {
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    auto* list =
        dynamic_cast<ui::window::ZhanYiLieBiao*>(windows->getWindow(ui::WindowId::ZhanYiLieBiao));
    if (list == nullptr || !windows->isOpen(ui::WindowId::ZhanYiLieBiao)) return;
    engine::Node* strip = engine::findPath(list->getRoot(), "scroll");
    if (strip == nullptr || strip->getNumberOfRunningActions() > 0) return;
    scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::tapChapter));
    for (const engine::Retained<ui::window::ZhangJie>& card : list->getCards()) {
        const ChapterConfig* config = card->getChapterCfg();
        if (config == nullptr || config->id != chapter_) continue;
        if (card->isLocked() || !tap(card->getRoot())) break;
        scheduler()->schedule(this, engine::handler(&HostCampaignBattle::tapNode), 0, false);
        return;
    }
    engine::log("host: the chapter list has no card of chapter %d to tap; no battle", chapter_);
    fail();
}

// Once the map is drawn and has stopped scrolling: the frontier's node.
void HostCampaignBattle::tapNode(float) {
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    auto* map = dynamic_cast<ui::window::ZhanYi*>(windows->getWindow(ui::WindowId::ZhanYi));
    if (map == nullptr || !windows->isOpen(ui::WindowId::ZhanYi)) return;
    auto* scroll = dynamic_cast<engine::ScrollView*>(engine::findPath(map->getRoot(), "scroll_bg"));
    if (scroll == nullptr || scroll->isScrolling()) return;
    scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::tapNode));
    if (map->getMap() == nullptr || !tap(map->nodeOf(stage_))) {
        engine::log("host: the map of chapter %d has no node of stage %d to tap; no battle",
                    chapter_, stage_);
        fail();
        return;
    }
    scheduler()->schedule(this, engine::handler(&HostCampaignBattle::tapMissionStart), 0, false);
}

// Once the mission panel has slid in: its start. From here on, the stories
// (window 19) are tapped through as they come.
void HostCampaignBattle::tapMissionStart(float) {
    auto* map = dynamic_cast<ui::window::ZhanYi*>(
        ui::WindowManager::getInstance()->getWindow(ui::WindowId::ZhanYi));
    if (map == nullptr || map->getPanel() == nullptr) return;
    engine::Layout* panel = map->getPanel()->getRoot();
    if (panel->getParent() == nullptr || panel->getNumberOfRunningActions() > 0) return;
    if (!tap(panel, "bg/btn_start")) return;
    scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::tapMissionStart));
    scheduler()->schedule(this, engine::handler(&HostCampaignBattle::tapStory), kStoryTapSeconds,
                          false);
    scheduler()->schedule(this, engine::handler(&HostCampaignBattle::tapStart), 0, false);
}

// A player taps a story on, line by line, to its end.
void HostCampaignBattle::tapStory(float) {
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    if (windows->isOpen(ui::WindowId::DuiHua))
        tap(windows->getWindow(ui::WindowId::DuiHua)->getRoot());
}

// Once the opening slide has ended.
void HostCampaignBattle::tapStart(float) {
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    auto* prewar =
        dynamic_cast<ui::window::prewar::ZhanQian*>(windows->getWindow(ui::WindowId::ZhanQian));
    if (prewar == nullptr || !windows->isOpen(ui::WindowId::ZhanQian) ||
        prewar->getPreTankSetView()->isActing() || !prewar->isActive())
        return;
    if (!tap(prewar->getRoot(), "img_bg/btn_start")) return;
    scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::tapStart));
    questionSeconds_ = 0;
    scheduler()->schedule(this, engine::handler(&HostCampaignBattle::answerLeftTank), 0, false);
}

// The plan may take more tanks: the host goes ahead with those placed, once
// the question has popped in.
void HostCampaignBattle::answerLeftTank(float dt) {
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    if (loadingOpened_) {
        scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::answerLeftTank));
        return;
    }
    if (!windows->isOpen(ui::WindowId::Alert)) return;
    questionSeconds_ += dt;
    if (questionSeconds_ < kQuestionSettle) return;
    if (tap(windows->getWindow(ui::WindowId::Alert)->getRoot(), "img_bg/btn_ok"))
        scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::answerLeftTank));
}

// The curtain ends the tanks-left question; the HUD opens just before the
// curtain runs the map: the seed goes in last, so one seed gives one battle.
void HostCampaignBattle::onWindowOpen(engine::EngineObject* window) {
    auto* opened = dynamic_cast<ui::window::Private::BaseWindow*>(window);
    if (opened == nullptr) return;
    if (opened->getTag() == ui::toInt(ui::WindowId::BattleLoading)) loadingOpened_ = true;
    auto* hud = dynamic_cast<ui::window::ZhanDou*>(opened);
    if (hud == nullptr || hud->getMap() == nullptr) return;
    ui::WindowManager::getInstance()->removeEventListener(ui::WindowManager::OPEN_WINDOW_EVENT,
                                                          this);
    map_ = hud->getMap();
    battlefield::BattleRandom::seed(static_cast<long>(options_.seed));
    map_->addEventListener(battlefield::BaseMap::BATTLE_START, this,
                           engine::handler(&HostCampaignBattle::onStart));
    map_->addEventListener(battlefield::BaseMap::BATTLE_STOP, this,
                           engine::handler(&HostCampaignBattle::onStop));
    running_ = true;
}

void HostCampaignBattle::onStart(engine::EngineObject*) {
    if (map_ == nullptr) return;
    map_->removeEventListener(battlefield::BaseMap::BATTLE_START, this);
    const GameConfig* row = utils::ConfigManager::getInstance()->getGameCfg(stage_);
    logStageStart(*map_, stage_, options_.seed);

    if (trace_.isOpen()) {
        const engine::Size size = map_->getMapSize();
        Json::Value header;
        header["stage"] = stage_;
        header["map"] = row != nullptr ? row->mapFile : std::string();
        header["columns"] = static_cast<int>(size.width);
        header["rows"] = static_cast<int>(size.height);
        header["seed"] = options_.seed;
        trace_.write(header);
    }
    // Timers run in their order: this one after the battle's own frame.
    scheduler()->schedule(this, engine::handler(&HostCampaignBattle::onFrame), 0, false);
}

void HostCampaignBattle::onFrame(float dt) {
    if (map_ == nullptr) return;
    ++frame_;
    seconds_ += dt;
    if (trace_.isOpen()) {
        battlefield::readBattleState(*map_, state_);
        Json::Value line;
        line["frame"] = frame_;
        line["time"] = seconds_;
        Json::Value& units = line["units"] = Json::Value(Json::arrayValue);
        for (const battlefield::UnitState& u : state_.units) {
            Json::Value unit;
            unit["id"] = static_cast<Json::UInt64>(u.recordId);
            unit["side"] = u.team;
            unit["tank"] = u.tankId;
            unit["i"] = u.i;
            unit["j"] = u.j;
            unit["hp"] = u.hp;
            unit["maxHp"] = u.maxHp;
            unit["alive"] = !u.dead();
            units.append(unit);
        }
        trace_.write(line);
    }
    if (result_ == 0) {
        if (seconds_ > options_.battleSeconds) {
            engine::log("host: stage %d is not over after %g s of battle time", stage_,
                        options_.battleSeconds);
            scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::onFrame));
            fail();
        }
        return;
    }
    // The battle has ended in this frame; the HUD takes it to its result.
    scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::onFrame));
    if (trace_.isOpen()) {
        Json::Value outcome;
        outcome["outcome"] = result_ == 1 ? "won" : "lost";
        outcome["frames"] = frame_;
        outcome["time"] = seconds_;
        trace_.write(outcome);
    }
    trace_.close();
}

void HostCampaignBattle::onStop(engine::EngineObject* result) {
    auto* value = dynamic_cast<engine::Integer*>(result);
    result_ = value != nullptr ? value->getValue() : 2;
    if (map_ != nullptr) map_->removeEventListener(battlefield::BaseMap::BATTLE_STOP, this);
    running_ = false;
}

void HostCampaignBattle::onResult() {
    done_ = true;
    if (onDone_) onDone_();
}

void HostCampaignBattle::fail() {
    failed_ = true;
    if (onFailed_) onFailed_();
}

}  // namespace host
