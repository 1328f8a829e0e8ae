// What the battle HUD does with the commanders, for tests, until the HUD is
// built: its 1 s clock (morale for both sides, the cards that became ready,
// then the enemy's choice), the player's release of a general card, its
// listener of the commanders' block event with the pause around the block's
// show, and the tutorial's two steps inside a battle: the guided card step
// (a tutorial step of the HUD whose first parameter names the card) and the
// scripted show of the tutorial battle (its rows, one every 0.1 s tick). No
// display: the cards, texts, history, overlay and dialogues are flags here.
//
//   test_support::HudDriver hud(battle.map);   // after the battle has begun
//   hud.cast(0);                               // the player releases card 0
//
// Built as the HUD opens on a started battle: touches allowed, except during
// the tutorial's guided card step, which takes them away until its card is
// ready; in the tutorial battle the show starts at once (no pre-battle
// dialogue). The driver schedules itself on the engine's scheduler; it stops
// with the battle's end or when it is destroyed.
#pragma once

#include <algorithm>
#include <deque>
#include <string>

#include "battlefield/base_map.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "engine/base/object.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"
#include "utils/config/unit_tables.h"
#include "utils/lexical_cast.h"

namespace test_support {

class HudDriver : public engine::EngineObject {
public:
    // Ignored: the touch was not taken (touches off, the show running, the
    // battle paused, or another card than the guided one).
    enum class Cast { Nothing, Fired, NoTarget, NotEnough, Ignored };

    static constexpr int kHudWindow = 16;
    static constexpr int kGuidedCardStep = 1;
    static constexpr int kPausingStep = 2;
    static constexpr float kShowTick = 0.1f;
    // The own card's block show: the card shakes (5 x 0.1 s), the picture
    // flies in (0.25 s), stays 2 s and shrinks away (0.1 s); then the battle
    // plays again.
    static constexpr float kBlockShow = 0.5f + 0.25f + 2.0f + 0.1f;

    explicit HudDriver(battlefield::_BattleMap* map) : map_(map) {
        generals_ = battlefield::BattleGeneral::getInstance();
        generals_->addEventListener(battlefield::BattleGeneral::SKILL_FOBID_EVENT, this,
                                    engine::handler(&HudDriver::onSkillFobid));
        map_->addEventListener(battlefield::BaseMap::BATTLE_STOP, this,
                               engine::handler(&HudDriver::onBattleStop));
        scheduler()->schedule(this, engine::handler(&HudDriver::onTimerUpdate), 1.0f);
        const int n = generals_->getGainstGeneralSize();
        for (int k = 0; k < n; ++k) queue_.push_back(k);
        // As the tutorial does when the HUD opens during its guided card step.
        if (guidedCard() >= 0) onGuideBtnEnable(false);
        showGuideGame();
    }
    ~HudDriver() override { stop(); }
    HudDriver(const HudDriver&) = delete;
    HudDriver& operator=(const HudDriver&) = delete;

    // The 1 s clock: nothing while paused; morale, ready cards, then the enemy's turn.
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
        for (int k = 0; k < 3; ++k)
            if (ready(k)) onGuideGeneralSkill(k);
        dealGainstGeneral();
    }

    // The enemy general whose turn it is casts when it is ready and paid.
    void dealGainstGeneral() {
        const int n = generals_->getGainstGeneralSize();
        if (demoRunning_ || map_->getGameConfig() == nullptr || n == 0) return;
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
        if (map_ == nullptr || !touchAllowed_) return Cast::Ignored;
        if (demoRunning_ && !demoWaits_) return Cast::Ignored;
        // The guided card's step pauses the battle for that card's touch.
        if (map_->isPause() && !demoWaits_ && !guideShown_) return Cast::Ignored;
        if (!checkGuideGeneral(index)) return Cast::Ignored;
        closeOverlay();
        GeneralSet* g = generals_->getGeneral(1, index, 100);
        if (g == nullptr || g->config == nullptr || g->skill == nullptr) return Cast::Nothing;
        battlefield::GeneralPowerInfo* power = generals_->getGeneralPowerInfo(1);
        const int cost = g->skill->cost + power->extraCost;
        const bool forced = demoWaits_;
        if (!forced && power->point < cost) return Cast::Nothing;
        demoWaits_ = false;
        onGuideSkill(index);
        if (!generals_->hasTarget(g)) return Cast::NoTarget;
        if ((!forced && power->point < cost) || g->coolDown >= 0 || g->inEffect)
            return Cast::NotEnough;
        power->point = std::max(0, power->point - cost);
        generals_->setRunningGeneral(1, index);
        lastResult = generals_->chooseSkillArea(g, nullptr, forced ? demoStep_ : -1);
        if (forced) ++demoStep_;
        return Cast::Fired;
    }

    // "BattleGeneral::SKILL_FOBID_EVENT": the blocker's flag clears; an
    // enemy cast swallowed by the player's block pauses the battle for its show.
    void onSkillFobid(engine::EngineObject* object) {
        auto* value = dynamic_cast<engine::Integer*>(object);
        if (value == nullptr) return;
        const int side = value->getValue() / 10, entry = value->getValue() % 10;
        if (entry > 2) return;
        if (GeneralSet* g = generals_->getGeneral(3 - side, entry, 100)) g->inEffect = false;
        ++blocks;
        if (side == 2 && map_ != nullptr) {
            map_->pause();
            scheduler()->scheduleOnce(this, engine::handler(&HudDriver::onBlockShown), kBlockShow);
        }
    }
    void onBlockShown(float) {
        if (map_ != nullptr) map_->play();
    }

    // ---- the tutorial ----

    void onGuideBtnEnable(bool enable) {
        touchAllowed_ = enable;
        guideShown_ = false;
    }
    // During the guided card step only its card may be touched.
    bool checkGuideGeneral(int index) const {
        const int card = guidedCard();
        return card < 0 || card == index;
    }
    // Card `index` is ready: the guided step's card stops the battle for the touch.
    void onGuideGeneralSkill(int index) {
        if (guideShown_ || guidedCard() != index) return;
        map_->pause();
        touchAllowed_ = true;
        guideShown_ = true;
        overlayOpen_ = true;
    }
    void onGuideSkill(int index) {
        if (!guideShown_ || guidedCard() != index) return;
        guideShown_ = false;
        game::guide::GuideManager::getInstance()->dealGuideDone();
    }

    // The scripted show of the tutorial battle.
    void showGuideGame() {
        if (map_ == nullptr || !map_->isGuideBattle()) return;
        demoRunning_ = true;
        demoTime_ = 0;
        demoStep_ = 1;
        scheduler()->schedule(this, engine::handler(&HudDriver::onGuideShowTick), kShowTick);
    }
    void onGuideShowTick(float dt) {
        if (!demoRunning_ || map_ == nullptr || map_->isPause()) return;
        demoTime_ += dt;
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        const GuideGameShow* row = config->getGameShowConfig(demoStep_);
        if (row == nullptr) {
            if (demoStep_ > config->getShowConfigMaxStep())
                scheduler()->unschedule(this, engine::handler(&HudDriver::onGuideShowTick));
            return;
        }
        if (demoWaits_ || row->time > demoTime_) return;
        map_->pause();
        switch (row->kind) {
            case 2: onGuideShowSkill(row->param); break;
            case 3:
                demoWaits_ = true;
                overlayOpen_ = true;
                break;
            case 1:
                dialogueOpen_ = true;
                ++demoStep_;
                break;
            default: break;
        }
    }
    // A general of either side casts at the row's cell.
    void onGuideShowSkill(int generalId) {
        int side = 0, index = -1;
        for (int s : {1, 2}) {
            const std::vector<GeneralSet*>& list = generals_->getGeneralList(s);
            for (size_t k = 0; k < list.size() && index < 0; ++k)
                if (list[k]->id == generalId) side = s, index = static_cast<int>(k);
            if (index >= 0) break;
        }
        if (index < 0) {
            // The show moves on without it.
            ++demoStep_;
            map_->play();
            return;
        }
        GeneralSet* g = generals_->getGeneral(side, index, 100);
        if (side == 1) {
            battlefield::GeneralPowerInfo* power = generals_->getGeneralPowerInfo(1);
            const int cost = g->skill ? g->skill->cost + power->extraCost : 0;
            power->point = std::max(0, power->point - cost);
        } else {
            cursor_ = index;
        }
        generals_->setRunningGeneral(side, index);
        engine::Sprite* pointer = nullptr;
        const int r = generals_->chooseSkillArea(g, &pointer, demoStep_);
        ++demoStep_;
        if (r == -1) return;
        if (side == 2) ++enemyCasts;
        if (battlefield::BattleGeneral::castAtOnce(r)) map_->play();
    }
    // The show's dialogue closed.
    void onGuideChatCallBack() {
        dialogueOpen_ = false;
        if (map_ != nullptr) map_->play();
    }

    void onBattleStop(engine::EngineObject*) { stop(); }

    void stop() {
        if (map_ == nullptr) return;
        engine::Scheduler* s = scheduler();
        s->unschedule(this, engine::handler(&HudDriver::onTimerUpdate));
        s->unschedule(this, engine::handler(&HudDriver::onGuideShowTick));
        s->unschedule(this, engine::handler(&HudDriver::onBlockShown));
        if (auto* generals = battlefield::BattleGeneral::existingInstance())
            generals->removeEventListener(battlefield::BattleGeneral::SKILL_FOBID_EVENT, this);
        map_->removeEventListener(battlefield::BaseMap::BATTLE_STOP, this);
        map_ = nullptr;
    }

    bool isTouchAllowed() const { return touchAllowed_; }
    bool isGuideShown() const { return guideShown_; }
    bool isOverlayOpen() const { return overlayOpen_; }
    bool isDialogueOpen() const { return dialogueOpen_; }
    bool isDemoRunning() const { return demoRunning_; }
    bool isDemoWaiting() const { return demoWaits_; }
    int getDemoStep() const { return demoStep_; }

    int enemyCasts = 0;
    int blocks = 0;
    int lastResult = 0;

private:
    static engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

    // The tutorial's current step while it runs and the step is the HUD's.
    static const GuideConfig* hudStep() {
        if (!game::guide::GuideManager::getInstance()->isStart()) return nullptr;
        const GuideConfig* step = utils::ConfigManager::getInstance()->getGuideConfig(
            game::Game::getInstance()->getGuide());
        return step != nullptr && step->windowId == kHudWindow ? step : nullptr;
    }
    // The card of the HUD's guided card step; -1 outside one.
    static int guidedCard() {
        const GuideConfig* step = hudStep();
        if (step == nullptr || step->type != kGuidedCardStep || step->params.empty()) return -1;
        return utils::lexical_int_cast(step->params[0]);
    }

    // The overlay goes with the release; a battle it paused plays again.
    void closeOverlay() {
        if (!overlayOpen_) return;
        overlayOpen_ = false;
        const GuideConfig* step = hudStep();
        if (step != nullptr && step->type != kPausingStep && map_->isPause()) map_->play();
    }

    // The card can cast: morale, cool-down, not in effect.
    bool ready(int index) {
        GeneralSet* g = generals_->getGeneral(1, index, 100);
        if (g == nullptr || g->config == nullptr || g->skill == nullptr) return false;
        const battlefield::GeneralPowerInfo* power = generals_->getGeneralPowerInfo(1);
        return power->point >= g->skill->cost + power->extraCost && g->coolDown < 0 && !g->inEffect;
    }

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
    bool touchAllowed_ = true;
    bool guideShown_ = false;
    bool overlayOpen_ = false;
    bool dialogueOpen_ = false;
    bool demoRunning_ = false;
    bool demoWaits_ = false;
    float demoTime_ = 0;
    int demoStep_ = 1;
};

}  // namespace test_support
