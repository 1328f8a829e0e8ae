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
#include "game/plan/plan_manager.h"
#include "game/pve/pve_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "ui/window_ids.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace host {

namespace {

constexpr int kPvePlan = 1;

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

std::string oneLine(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

}  // namespace

HostCampaignBattle::HostCampaignBattle(Options options, std::function<void()> onDone,
                                       std::function<void()> onFailed)
    : options_(std::move(options)), onDone_(std::move(onDone)), onFailed_(std::move(onFailed)) {}

bool HostCampaignBattle::openTrace(std::string& error) {
    if (options_.tracePath.empty() || trace_ != nullptr) return true;
    trace_ = std::fopen(options_.tracePath.c_str(), "w");
    if (trace_ == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

HostCampaignBattle::~HostCampaignBattle() { closeTrace(); }

void HostCampaignBattle::begin() {
    if (begun_) return;
    begun_ = true;
    scheduler()->schedule(this, engine::handler(&HostCampaignBattle::waitForPlan), 0, false);
}

void HostCampaignBattle::stop() {
    scheduler()->unscheduleAll(this);
    if (map_ != nullptr && running_)
        map_->removeEventListener(battlefield::BaseMap::BATTLE_STOP, this);
    running_ = false;
    map_ = nullptr;
    closeTrace();
}

// The plan, its tanks and the frontier come after the login, in their own
// messages.
void HostCampaignBattle::waitForPlan(float) {
    game::plan::Plan* plan = game::plan::PlanManager::getInstance()->getPlan(kPvePlan, true);
    if (plan == nullptr || plan->tankSets.empty() ||
        game::tank::TankManager::getInstance()->getTankDataList().empty() ||
        game::Game::getInstance()->getMissionId() == 0)
        return;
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
    if (energy > 0) game->subEnergy(energy);
    net::GameClient::getInstance()->sendPveStart(std::to_string(stage_));

    // The window manager makes the map and starts the campaign manager, as
    // the preparation window does; the loading window is pending, so the host
    // runs the map itself.
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    game::plan::Plan* plan = game::plan::PlanManager::getInstance()->getPlan(kPvePlan, true);
    windows->startBattle(battlefield::BattleType::Pve, stage_, plan);
    engine::Node* layer = windows->getBattleLayer();
    map_ = layer != nullptr && layer->getChildrenCount() > 0
               ? dynamic_cast<battlefield::_BattleMap*>(
                     layer->getChildren()->objectAtIndex(layer->getChildrenCount() - 1))
               : nullptr;
    if (map_ == nullptr) {
        engine::log("host: no battle map; no battle");
        return;
    }
    battlefield::BattleRandom::seed(static_cast<long>(options_.seed));
    map_->addEventListener(battlefield::BaseMap::BATTLE_STOP, this,
                           engine::handler(&HostCampaignBattle::onStop));
    running_ = true;
    if (!map_->runWithMap(battlefield::BattleType::Pve, stage_, plan)) {
        engine::log("host: stage %d did not start", stage_);
        map_->removeEventListener(battlefield::BaseMap::BATTLE_STOP, this);
        running_ = false;
        fail();
        return;
    }

    battlefield::readBattleState(*map_, state_);
    int own = 0;
    for (const battlefield::UnitState& u : state_.units) own += u.team == 1;
    engine::log("host: stage %d started (%u energy taken): %d own units against %d, seed %u",
                stage_, energy, own, static_cast<int>(state_.units.size()) - own, options_.seed);

    if (trace_ != nullptr) {
        const engine::Size size = map_->getMapSize();
        Json::Value header;
        header["stage"] = stage_;
        header["map"] = row->mapFile;
        header["columns"] = static_cast<int>(size.width);
        header["rows"] = static_cast<int>(size.height);
        header["seed"] = options_.seed;
        writeTrace(oneLine(header));
    }
    // Timers run in their order: this one after the battle's own frame.
    scheduler()->schedule(this, engine::handler(&HostCampaignBattle::onFrame), 0, false);
}

void HostCampaignBattle::onFrame(float dt) {
    if (map_ == nullptr) return;
    ++frame_;
    seconds_ += dt;
    if (trace_ != nullptr) {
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
        writeTrace(oneLine(line));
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
    // The battle has ended in this frame.
    scheduler()->unschedule(this, engine::handler(&HostCampaignBattle::onFrame));
    if (trace_ != nullptr) {
        Json::Value outcome;
        outcome["outcome"] = result_ == 1 ? "won" : "lost";
        outcome["frames"] = frame_;
        outcome["time"] = seconds_;
        writeTrace(oneLine(outcome));
    }
    closeTrace();

    battlefield::readBattleState(*map_, state_);
    int own = 0;
    for (const battlefield::UnitState& u : state_.units) own += u.team == 1;
    ui::WindowManager::getInstance()->open(ui::WindowId::JiaZai);
    game::pve::PveManager* pve = game::pve::PveManager::getInstance();
    pve->finish(result_ == 1);
    const auto& sent = pve->getResult();
    engine::log("host: stage %d %s: %zu kills, %d of %d units left, %d stars sent", stage_,
                result_ == 1 ? "won" : "lost", sent.destroyedTanks.size(), state_.alive[1], own,
                sent.stars);
}

void HostCampaignBattle::onStop(engine::EngineObject* result) {
    auto* value = dynamic_cast<engine::Integer*>(result);
    result_ = value != nullptr ? value->getValue() : 2;
    if (map_ != nullptr) map_->removeEventListener(battlefield::BaseMap::BATTLE_STOP, this);
    running_ = false;
}

void HostCampaignBattle::onResult(const PveOverData& data) {
    std::string items;
    for (const IdValue& item : data.items)
        items += (items.empty() ? "" : ", ") + std::to_string(item.id) + " x" +
                 std::to_string(item.value);
    engine::log("host: credit of stage %d: %d stars, %d coins, %d experience, items %s",
                data.stageId, data.stars, data.coin, data.experience,
                items.empty() ? "none" : items.c_str());
    done_ = true;
    if (onDone_) onDone_();
}

void HostCampaignBattle::fail() {
    failed_ = true;
    if (onFailed_) onFailed_();
}

void HostCampaignBattle::writeTrace(const std::string& line) {
    if (trace_ == nullptr) return;
    if (std::fputs(line.c_str(), trace_) < 0 || std::fputc('\n', trace_) == EOF) traceError(errno);
}

void HostCampaignBattle::traceError(int error) {
    if (trace_ != nullptr) std::fclose(trace_);
    trace_ = nullptr;
    traceFailed_ = true;
    engine::log("host: the battle trace %s cannot be written: %s", options_.tracePath.c_str(),
                std::strerror(error));
}

void HostCampaignBattle::closeTrace() {
    if (trace_ == nullptr) return;
    // Buffered lines reach the file here: the close is a write too.
    if (std::fflush(trace_) != 0) return traceError(errno);
    std::FILE* file = trace_;
    trace_ = nullptr;
    if (std::fclose(file) != 0) traceError(errno);
}

}  // namespace host
