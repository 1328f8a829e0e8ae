// What the battle HUD does with the commanders, for tests, until the HUD is
// built: its 1 s clock (morale for both sides, then the enemy's choice), the
// player's cast of a general card and its listener of the commanders' block
// event. No display: the cards, texts, history and the block's show (which
// pauses and plays the map around its animation) are the HUD's own.
//
//   test_support::HudDriver hud(battle.map);   // after the battle has begun
//   hud.cast(0);                               // the player releases card 0
//
// The driver schedules itself on the engine's scheduler; it stops with the
// battle's end or when it is destroyed.
#pragma once

#include <deque>
#include <string>

#include "battlefield/base_map.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "engine/base/object.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "utils/config/unit_tables.h"

namespace test_support {

class HudDriver : public engine::EngineObject {
public:
    enum class Cast { Nothing, Fired, NoTarget, NotEnough };

    explicit HudDriver(battlefield::_BattleMap* map) : map_(map) {
        generals_ = battlefield::BattleGeneral::getInstance();
        generals_->addEventListener(battlefield::BattleGeneral::SKILL_FOBID_EVENT, this,
                                    engine::handler(&HudDriver::onSkillFobid));
        map_->addEventListener(battlefield::BaseMap::BATTLE_STOP, this,
                               engine::handler(&HudDriver::onBattleStop));
        engine::Director::instance()->getScheduler()->schedule(
            this, engine::handler(&HudDriver::onTimerUpdate), 1.0f);
        const int n = generals_->getGainstGeneralSize();
        for (int k = 0; k < n; ++k) queue_.push_back(k);
    }
    ~HudDriver() override { stop(); }
    HudDriver(const HudDriver&) = delete;
    HudDriver& operator=(const HudDriver&) = delete;

    // The 1 s clock: nothing while paused; morale, then the enemy's turn.
    void onTimerUpdate(float) {
        if (map_ == nullptr || map_->isPause()) return;
        for (int side : {1, 2}) {
            battlefield::GeneralPowerInfo* info = generals_->getGeneralPowerInfo(side);
            if (info->point > 8) continue;
            info->counted += 1;
            if (info->counted >= info->tick) {
                info->point += 1;
                info->counted = 0;
            }
        }
        dealGainstGeneral();
    }

    // The enemy general whose turn it is casts when it is ready and paid.
    void dealGainstGeneral() {
        const int n = generals_->getGainstGeneralSize();
        if (map_->getGameConfig() == nullptr || n == 0) return;
        if (cursor_ >= n) cursor_ = 0;
        GeneralSet* g = generals_->getGeneral(2, cursor_, 100);
        if (g == nullptr || g->skill == nullptr) return;
        if (g->inEffect) {
            resetSkillQueue(g);
            return;
        }
        battlefield::GeneralPowerInfo* power = generals_->getGeneralPowerInfo(2);
        const int cost = g->skill->cost + power->extraCost;
        if (g->coolDown < 0 && power->point >= cost) {
            power->point -= cost;
            generals_->setRunningGeneral(2, cursor_);
            if (generals_->chooseSkillArea(g, nullptr, -1) != -1) ++enemyCasts;
            resetSkillQueue(g);
        }
    }

    // The player releases card `index`.
    Cast cast(int index) {
        GeneralSet* g = generals_->getGeneral(1, index, 100);
        if (g == nullptr || g->config == nullptr || g->skill == nullptr) return Cast::Nothing;
        battlefield::GeneralPowerInfo* power = generals_->getGeneralPowerInfo(1);
        const int cost = g->skill->cost + power->extraCost;
        if (power->point < cost) return Cast::Nothing;
        if (!generals_->hasTarget(g)) return Cast::NoTarget;
        if (g->coolDown >= 0 || g->inEffect) return Cast::NotEnough;
        power->point = std::max(0, power->point - cost);
        generals_->setRunningGeneral(1, index);
        lastResult = generals_->chooseSkillArea(g, nullptr, -1);
        return Cast::Fired;
    }

    // "BattleGeneral::SKILL_FOBID_EVENT": the blocker's flag clears.
    void onSkillFobid(engine::EngineObject* object) {
        auto* value = dynamic_cast<engine::Integer*>(object);
        if (value == nullptr) return;
        const int side = value->getValue() / 10, entry = value->getValue() % 10;
        if (entry > 2) return;
        if (GeneralSet* g = generals_->getGeneral(3 - side, entry, 100)) g->inEffect = false;
        ++blocks;
    }

    void onBattleStop(engine::EngineObject*) { stop(); }

    void stop() {
        if (map_ == nullptr) return;
        engine::Director::instance()->getScheduler()->unschedule(
            this, engine::handler(&HudDriver::onTimerUpdate));
        if (auto* generals = battlefield::BattleGeneral::existingInstance())
            generals->removeEventListener(battlefield::BattleGeneral::SKILL_FOBID_EVENT, this);
        map_->removeEventListener(battlefield::BaseMap::BATTLE_STOP, this);
        map_ = nullptr;
    }

    int enemyCasts = 0;
    int blocks = 0;
    int lastResult = 0;

private:
    // The general who just acted goes behind every general that is ready or
    // will be ready sooner; the head is the next turn.
    void resetSkillQueue(GeneralSet* g) {
        const int count = static_cast<int>(queue_.size());
        const int n = generals_->getGainstGeneralSize();
        if (g->inEffect) {
            queue_.push_back(cursor_);
        } else {
            bool placed = false;
            for (int i = count; i >= count - n + 1 && i >= 1; --i) {
                GeneralSet* o = generals_->getGeneral(2, queue_[static_cast<size_t>(i - 1)], 100);
                if (o != nullptr && (o->coolDown < 0 || g->coolDown > o->coolDown)) {
                    queue_.insert(queue_.begin() + i, cursor_);
                    placed = true;
                    break;
                }
            }
            if (!placed) queue_.insert(queue_.begin() + std::min(1, count), cursor_);
        }
        if (queue_.size() >= 2) cursor_ = queue_[1];
        queue_.pop_front();
    }

    battlefield::_BattleMap* map_;
    battlefield::BattleGeneral* generals_;
    std::deque<int> queue_;
    int cursor_ = 0;
};

}  // namespace test_support
