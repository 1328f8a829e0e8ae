// The battle HUD's general cards, skill display, battle buff, enemy generals
// and the tutorial inside a battle (see zhan_dou.h).
#include <algorithm>
#include <cstdio>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "battlefield/battle_general.h"
#include "battlefield/battle_map.h"
#include "battlefield/bullet/effect.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "game/guide/guide_manager.h"
#include "game/plan/plan_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/dui_hua.h"
#include "ui/window/xin_shou_yin_dao.h"
#include "ui/window/zhan_dou.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/config/text_tables.h"
#include "utils/config/unit_tables.h"
#include "utils/lexical_cast.h"

namespace ui::window {

namespace {

// Step type whose first parameter names a card; guidedCard() accepts no other type.
constexpr int kGuidedCardStep = 1;
constexpr float kPeekSeconds = 0.1f;
constexpr float kPanelInSeconds = 0.3f, kPanelStaySeconds = 3.0f, kPanelOutSeconds = 0.2f;
constexpr float kAreaSeconds = 0.3f;
constexpr engine::Color3 kWhite{255, 255, 255}, kGrey{166, 166, 166};
constexpr engine::Point kScreenCentre{640, 360};

battlefield::BattleGeneral* generals() { return battlefield::BattleGeneral::getInstance(); }
utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }
std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// The skill's morale cost to a side: its base cost and the side's surcharge.
int costOf(const GeneralSet* g, int side) {
    // Readiness, payment and the enemy's attempts all use this sum, so they cannot disagree about
    // a price. With a base cost of 3 and a surcharge of 1, a side needs 4 morale points.
    return g->skill->cost + generals()->getGeneralPowerInfo(side)->extraCost;
}

// The guided card step's card while the tutorial runs it; -1 otherwise.
int guidedCard() {
    // The index is zero-based like cards_, so a parameter of "2" means the third card. A missing
    // step, one for another window, another type or an empty parameter list all end in -1, which
    // callers read as no restriction.
    if (!game::guide::GuideManager::getInstance()->isStart()) return -1;
    const GuideConfig* step = config()->getGuideConfig(game::Game::getInstance()->getGuide());
    if (step == nullptr || step->windowId != toInt(WindowId::ZhanDou) ||
        step->type != kGuidedCardStep || step->params.empty())
        return -1;
    return utils::lexical_int_cast(step->params[0]);
}

// The result can be null, and each caller tests it before use: a missing animation must not stop
// the skill itself.
battlefield::bullet::Effect* makeEffect(const EffectData& data) {
    return battlefield::bullet::Effect::create(&data);
}

// The height is read when the move starts, so a slide changes x alone and one helper serves the
// panels, the alarm and the area stage.
void moveToX(engine::Node* node, float seconds, float x) {
    node->runAction(engine::MoveTo::create(seconds, {x, node->getPositionY()}));
}

// Where the area pictures of `count` stand on their stage.
const engine::Point* areaPositions(int count) {
    // Offsets are relative to the stage, so the pictures travel with it when it slides. Any count
    // other than 1 or 2 gets the table of three, so the caller must not ask for more than three.
    static constexpr engine::Point one[] = {{-8, 0}};
    static constexpr engine::Point two[] = {{-38, 22}, {29, -21}};
    static constexpr engine::Point three[] = {{30, 25}, {-81, 6}, {1, -48}};
    return count == 1 ? one : count == 2 ? two : three;
}

}  // namespace

// Looks up the layout's card widgets and reports failure once for all of them. Nested parts such
// as "halo" are looked up although the result is dropped: later code fetches them by name and
// casts without a null test, so their presence has to be established here.
bool ZhanDou::bindCards(Private::WidgetBinder& bind) {
    for (int i = 0; i < kCards; ++i) {
        const std::string n = std::to_string(i + 1);
        cards_[i] = bind.need<engine::Widget>(("general_icon" + n).c_str());
        if (cards_[i] != nullptr)
            for (const char* part : {"icon", "border", "halo"})
                bind.need<engine::ImageView>(part, cards_[i]);
        costs_[i] = bind.need<engine::Widget>(("general_need" + n).c_str());
        if (costs_[i] != nullptr) {
            bind.need<engine::AtlasText>("txt", costs_[i]);
            bind.need<engine::LoadingBar>("bar", costs_[i]);
        }
    }
    vipLock_ = bind.need<engine::Widget>("vip_lock");
    bottom3_ = bind.need<engine::Widget>("bottom3");
    skillPanel_ = bind.need<engine::Widget>("bg_skill_discribe");
    if (skillPanel_ != nullptr) {
        bind.need<engine::BitmapText>("skill_name", skillPanel_);
        bind.need<engine::BitmapText>("skill_content", skillPanel_);
        bind.need<engine::Widget>("txt_playerAction", skillPanel_);
    }
    historyTemplate_ = bind.need<engine::Widget>("bg_skill_history");
    if (historyTemplate_ != nullptr) {
        bind.need<engine::ImageView>("icon", historyTemplate_);
        bind.need<engine::BitmapText>("skill_name", historyTemplate_);
    }
    areaStage_ = bind.need<engine::Widget>("bg_effect");
    ownSkill_ = bind.need<engine::Widget>("own_skill");
    enemySkill_ = bind.need<engine::Widget>("enemy_skill");
    for (int k = 0; k < 2; ++k) {
        buffIcon_[k] = bind.need<engine::Widget>(("img_battlebuff_" + std::to_string(k)).c_str());
        if (buffIcon_[k] != nullptr)
            buffImage_[k] = bind.need<engine::ImageView>("img_icon", buffIcon_[k]);
    }
    buffPanel_ = bind.need<engine::Widget>("bg_battlebuff_des");
    if (buffPanel_ != nullptr) {
        bind.need<engine::ImageView>("img_name", buffPanel_);
        bind.need<engine::Text>("txt_des", buffPanel_);
    }
    // The null tests above let the lookups run to the end. Past this check the bound widgets are
    // used directly, so nothing may dereference them without a guard before it.
    if (!bind.ok()) return false;
    historyTemplate_->setVisible(false);
    // The peek is a second copy of the description panel, so a held card can be described without
    // disturbing the text or the running slide of the real one. It shares the panel's parent
    // height and z order and starts off to the right.
    peek_ = skillPanel_->clone();
    if (peek_ == nullptr) return false;
    getRoot()->addChild(peek_, skillPanel_->getZOrder());
    peek_->setPosition({kPeekStartX, skillPanel_->getPositionY()});
    for (int k = 0; k < 2; ++k) {
        // The tag is the side's index, and touchBattleBuff takes 0 for the player's own buff.
        buffImage_[k]->setTag(k);
        buffImage_[k]->addTouchEventListener(this, engine::handler(&ZhanDou::touchBattleBuff));
    }
    return true;
}

// Puts the movable parts back to rest for a new battle. Actions are stopped before positions are
// set, because a slide still running would overwrite the new x on its next frame.
void ZhanDou::resetCards() {
    skillPanel_->stopAllActions();
    skillPanel_->setPositionX(kPanelRestX);
    peek_->stopAllActions();
    areaStage_->stopAllActions();
    areaStage_->setPositionX(kAreaRestX);
    if (alarm_ != nullptr) alarm_->stopAllActions();
    demoTime_ = 0;
    demoStep_ = 1;
    historyFading_ = false;
    ownBuffShown_ = true;
}

// Listening creates or fetches the commanders, while the removal asks for an existing instance and
// does nothing without one. Closing the window therefore also works once the commanders are gone.
void ZhanDou::listenToGenerals(bool on) {
    if (on) {
        battlefield::BattleGeneral* g = generals();
        g->addEventListener(battlefield::BattleGeneral::SKILL_FOBID_EVENT, this,
                            engine::handler(&ZhanDou::onSkillFobid));
        g->addEventListener(battlefield::BattleGeneral::SKILL_SHOW_FIRE_EVENT, this,
                            engine::handler(&ZhanDou::showSkillFire));
    } else if (battlefield::BattleGeneral* g = battlefield::BattleGeneral::existingInstance()) {
        g->removeEventListener(battlefield::BattleGeneral::SKILL_FOBID_EVENT, this);
        g->removeEventListener(battlefield::BattleGeneral::SKILL_SHOW_FIRE_EVENT, this);
    }
}

// Releases what the cards hold when the battle is left. Each card's glow goes first, then its
// general pointer and its touch listener, so a late touch or refresh cannot reach a general that
// no longer exists.
void ZhanDou::dropCards() {
    scheduler()->unschedule(this, engine::handler(&ZhanDou::onGuideShowTick));
    for (int i = 0; i < kCards; ++i) {
        updateGenerCardInfo(i, false, false, false, true);
        cards_[i]->setUserData(nullptr);
        cards_[i]->addTouchEventListener(nullptr, nullptr);
    }
    // The entries leave the root before the list is cleared, since the list is the way to find
    // them. Removing them with cleanup also ends their pending fade and callback actions.
    for (engine::Widget* entry : history_) entry->removeFromParentAndCleanup(true);
    history_.clear();
    // A null node means clearing without the slide-out, so the pictures and their effects vanish
    // at once.
    showSkillFireCallback(nullptr);
    demoRunning_ = demoWaits_ = false;
}

// Compares widget identity; -1 tells the touch handler that the sender is not one of the cards.
int ZhanDou::cardIndex(engine::EngineObject* card) const {
    for (int i = 0; i < kCards; ++i)
        if (cards_[i] == card) return i;
    return -1;
}

// ---- cards ----

void ZhanDou::updateGeneral() {
    // Fills the slots from the battle plan. Without a map or plan the count is 0 and the three
    // cards are hidden; a plan of two generals shows cards 0 and 1 and hides card 2, and entries
    // past the third are ignored.
    const battlefield::BattlePlan* plan = map_ != nullptr ? map_->getBattlePlan() : nullptr;
    const size_t entries = plan != nullptr ? plan->generals.size() : 0;
    // The third slot shows either its lock or its normal base, one being hidden whenever the other
    // is shown. An unlock count of 3 opens it, and the tutorial battle opens it whatever the
    // count.
    const bool open3 = game::Game::getInstance()->getGeneralUnlock() > 2 ||
                       (map_ != nullptr && map_->isGuideBattle());
    (open3 ? vipLock_ : bottom3_)->setVisible(false);
    (open3 ? bottom3_ : vipLock_)->setVisible(true);
    for (int i = 0; i < kCards; ++i) {
        engine::Widget* card = cards_[i];
        if (static_cast<size_t>(i) < entries) {
            // The general pointer kept on the card is what the refresh methods read, so it is set
            // before the first drawing. If it is null, updateGenerCardInfo leaves the pictures
            // alone.
            card->setUserData(generals()->getGeneral(1, i, 100));
            card->setVisible(true);
            costs_[i]->setVisible(true);
            updateGenerCardInfo(i, false, false, true, false);
            card->setTouchEnabled(true);
            card->addTouchEventListener(this, engine::handler(&ZhanDou::touchGeneralEventNew));
        } else {
            costs_[i]->setVisible(false);
            card->setVisible(false);
            card->setTouchEnabled(false);
            // A null general makes refreshCards and updateCDCircle skip the hidden slot.
            card->setUserData(nullptr);
        }
    }
}

// Draws one card in one of three states: ready with a glow, pressed with a halo picture, or idle.
// Ready wins over pressed because it returns first. Refresh reloads the pictures and the cost
// beforehand, and dropEffect destroys the glow instead of hiding it for reuse.
void ZhanDou::updateGenerCardInfo(int index, bool ready, bool pressed, bool refresh,
                                  bool dropEffect) {
    if (index < 0 || index >= kCards) return;
    auto* g = static_cast<GeneralSet*>(cards_[index]->getUserData());
    // Dropping reads only the card: by then the battle may have freed its generals.
    if (!dropEffect && (g == nullptr || g->config == nullptr)) return;
    engine::Widget* card = cards_[index];
    auto* icon = static_cast<engine::ImageView*>(card->getChildByName("icon"));
    auto* border = static_cast<engine::ImageView*>(card->getChildByName("border"));
    auto* halo = static_cast<engine::ImageView*>(card->getChildByName("halo"));
    if (refresh) {
        if (g->skill != nullptr) {
            static_cast<engine::AtlasText*>(costs_[index]->getChildByName("txt"))
                ->setStringValue(std::to_string(g->skill->cost));
            // A waiting picture left by an earlier forbid skill would otherwise cover the freshly
            // drawn cost.
            if (engine::Node* wait = costs_[index]->getChildByTag(kWaitPictureTag))
                wait->setVisible(false);
        }
        icon->loadTexture(g->config->cardImage);
        border->loadTexture(
            "ui/common/mini_borderWar_" + std::to_string(g->config->quality) + ".png",
            engine::TextureType::Frame);
    }
    halo->setOpacity(255);
    // The glow is kept as the border's user object, so it is created once, then hidden and shown
    // again as readiness changes.
    auto* glow = static_cast<battlefield::bullet::Effect*>(border->getUserObject());
    if (ready) {
        card->setTouchEnabled(true);
        if (glow != nullptr) {
            // The refresh repeats while a card stays ready; leaving here keeps a running glow from
            // starting over each time.
            if (glow->isVisible()) return;
            glow->setVisible(true);
            glow->start(true);
            return;
        }
        const EffectData data{config()->getInteger(kReadyEffectKey), 0, 0};
        if (battlefield::bullet::Effect* made = makeEffect(data)) {
            border->addChild(made, 1);
            made->setAnchorPoint({0.5f, 0.5f});
            made->setPosition({4, 3});
            made->start(true);
            border->setUserObject(made);
        }
        // One rotation at a time: without a glow this runs on every ready drawing.
        halo->stopAllActions();
        halo->setRotation(720);
        halo->runAction(engine::RepeatForever::create(engine::RotateTo::create(8, 720)));
        return;
    }
    if (pressed) {
        halo->setVisible(true);
        halo->loadTexture("ui/ZhanDou/mini_bg2.png");
    } else {
        halo->setVisible(false);
    }
    // The glow is stopped before it is hidden, and its visibility is what the ready branch tests
    // to decide whether it must be restarted.
    if (glow != nullptr && glow->isVisible()) {
        glow->stop();
        glow->setVisible(false);
    }
    // After removal the user object is cleared as well. Otherwise the next ready drawing would
    // take the removed effect for a usable glow.
    if (dropEffect) {
        halo->stopAllActions();
        if (glow != nullptr) {
            glow->removeFromParentAndCleanup(true);
            border->setUserObject(nullptr);
        }
    }
}

void ZhanDou::refreshCards() {
    // Redraws the cards from the player's morale, cooldowns and effects. A card is ready when
    // morale covers the full cost, the cooldown is below zero and no effect of it is still
    // running; a cooldown of exactly 0 still counts as cooling.
    const battlefield::GeneralPowerInfo* power = generals()->getGeneralPowerInfo(1);
    for (int i = 0; i < kCards; ++i) {
        auto* g = static_cast<GeneralSet*>(cards_[i]->getUserData());
        if (g == nullptr || g->config == nullptr || g->skill == nullptr) continue;
        if (power->point >= costOf(g, 1) && g->coolDown < 0 && !g->inEffect) {
            updateGenerCardInfo(i, true, false, false, false);
            // Readiness is also the trigger of the guided tutorial step, which pauses the battle
            // the first time its card can be fired.
            onGuideGeneralSkill(i);
        } else {
            updateGenerCardInfo(i, false, false, false, false);
        }
    }
}

void ZhanDou::updateCDCircle() {
    for (int i = 0; i < kCards; ++i) {
        auto* g = static_cast<GeneralSet*>(cards_[i]->getUserData());
        if (g == nullptr || g->config == nullptr || g->skill == nullptr) continue;
        // The full time shrinks with the skill level. With a base of 20, an add of 0.5 and level
        // 10 it is 15, so 7.5 seconds left fill the bar to 50 percent. A full time of zero or less
        // gives 0 instead of a division by zero.
        const float left = g->coolDown;
        const float full =
            g->skill->coolDown.base - g->skill->coolDown.add * static_cast<float>(g->skillLevel);
        const int percent = left <= 0 || full <= 0 ? 0 : static_cast<int>(left / full * 100);
        static_cast<engine::LoadingBar*>(costs_[i]->getChildByName("bar"))->setPercent(percent);
    }
}

// Handles a card from press to release. The skill fires on release, so a player can slide off the
// card to cancel. The checks at the top apply to each phase of the touch, and the general and
// morale are fetched anew each time because both can change while the finger is down.
void ZhanDou::touchGeneralEventNew(engine::EngineObject* sender, engine::TouchEventType type) {
    const int index = cardIndex(sender);
    if (index < 0 || map_ == nullptr || !touchAllowed_) return;
    // During the demonstration the cards answer in the moments when it waits for the player.
    if (demoRunning_ && !demoWaits_) return;
    // The guided step pauses the map for its own card.
    const bool guided = guideCardShown_ && guidedCard() == index;
    // A paused battle refuses cards, with two exceptions that are themselves paused on purpose:
    // the demonstration waiting for a tap and the guided step's own card.
    if (!demoWaits_ && map_->isPause() && !guided) return;
    if (!checkGuideGeneral(index)) return;
    battlefield::BattleGeneral* commanders = generals();
    GeneralSet* g = commanders->getGeneral(1, index, 100);
    battlefield::GeneralPowerInfo* power = commanders->getGeneralPowerInfo(1);
    engine::Widget* card = cards_[index];
    const auto peekAway = [this] { moveToX(peek_, kPeekSeconds, kPanelRestX); };
    switch (type) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
            if (g == nullptr || g->skill == nullptr) return;
            // Morale alone decides between pressing and reading: an affordable card is enlarged,
            // any other slides in its description. Cooldown and target are checked at release,
            // when they matter.
            if (g->config != nullptr && power->point >= costOf(g, 1)) {
                // Withdraws permission for the regular redraw, which would replace the pressed
                // look while the finger is down. Release and cancel give it back.
                cardRefreshAllowed_ = false;
                card->setScale(kPressedScale);
                updateGenerCardInfo(index, false, true, true, false);
            } else {
                showCheckSkillInfo(g);
            }
            return;
        case engine::TouchEventType::Ended: {
            // Whatever the release does, the cards go on showing readiness.
            cardRefreshAllowed_ = true;
            WindowManager::getInstance()->close(WindowId::XinShouYinDao);
            // The peek belongs to a held card, so it slides away on release whether or not the
            // skill goes off.
            peekAway();
            if (g == nullptr || g->config == nullptr || g->skill == nullptr) return;
            const int cost = costOf(g, 1);
            // Remembered before demoWaits_ is cleared below, because the rest of the release still
            // has to know that the demonstration asked for it.
            const bool forced = demoWaits_;
            // This is the usual end of a peek: the card was too expensive, so releasing it does
            // nothing more. A demonstration tap goes on regardless of morale.
            if (!forced && power->point < cost) return;
            card->setScale(1.0f);
            demoWaits_ = false;
            onGuideSkill(index);
            // Without a target the release ends before payment, so the player loses no morale.
            if (!commanders->hasTarget(g)) {
                controls::toast(text(kNoTargetText));
                return;
            }
            // A card still cooling down or still in effect is refused before payment, even in the
            // demonstration, which is excused from the morale test alone.
            if ((!forced && power->point < cost) || g->coolDown >= 0 || g->inEffect) {
                controls::toast(text(kNotEnoughText));
                return;
            }
            // The clamp matters for a demonstration tap, which may cost more than there is: 2
            // points against a cost of 5 leave 0, not -3. An ordinary release has already passed
            // the morale test.
            power->point = std::max(0, power->point - cost);
            updatePower();
            if (g->config->value14 > 0)
                assert::SoundEngine::getInstance()->play(g->config->value14);
            // The running general is set before the area is chosen, in the same order as for the
            // enemy and in the demonstration.
            commanders->setRunningGeneral(1, index);
            // The last argument is the demonstration's step, or -1 for an ordinary cast. The step
            // advances right after the call, before the result is examined, so a forbidden attempt
            // still moves the script on.
            const int r = commanders->chooseSkillArea(g, nullptr, forced ? demoStep_ : -1);
            if (forced) ++demoStep_;
            // -1: an enemy forbid took the attempt; the morale stays spent.
            if (r == -1) return;
            showSkillInfo(g);
            // A forbid skill has no immediate target picture to fire; its card shows a waiting
            // mark until onSkillFobid reports that it was used.
            if (r == kForbidKind) setGenerCardWait(index, true);
            return;
        }
        case engine::TouchEventType::Canceled:
            // A cancelled press spends nothing and fires nothing; it takes back the peek or the
            // enlarged card.
            peekAway();
            cardRefreshAllowed_ = true;
            if (g != nullptr && g->config != nullptr && g->skill != nullptr &&
                power->point >= costOf(g, 1)) {
                card->setScale(1.0f);
                updateGenerCardInfo(index, true, false, false, false);
            }
            return;
        default: return;
    }
}

// ---- the skill description ----

void ZhanDou::fillSkillPanel(engine::Widget* panel, GeneralSet* g, bool action) {
    // The description is built in two calls: the inner one takes the skill and its level, and the
    // outer one turns that result into the displayed text. The skill must not be null, which both
    // callers check. The peek passes action as false, so the player-action hint stays off there.
    utils::ConfigManager* c = config();
    static_cast<engine::BitmapText*>(panel->getChildByName("skill_content"))
        ->setText(c->getSkillDescribe(c->getSkillDescribe(g->skill, g->skillLevel)));
    static_cast<engine::BitmapText*>(panel->getChildByName("skill_name"))
        ->setText(text(g->skill->name));
    panel->getChildByName("txt_playerAction")
        ->setVisible(action && g->skill->kind == kPlayerActionKind);
}

void ZhanDou::showSkillInfo(GeneralSet* g) {
    if (g == nullptr || g->skill == nullptr) return;
    fillSkillPanel(skillPanel_, g, true);
    // The peek is put away at once, not slid, so that two descriptions never stand in the same
    // place.
    peek_->stopAllActions();
    peek_->setPositionX(kPanelRestX);
    // The alarm takes 0.2 s to slide in, so a wait no longer than that gives it no time to be
    // read.
    if (alarm_ != nullptr && generals()->getWaitTime() > 0.2f) {
        alarm_->stopAllActions();
        alarm_->setVisible(true);
        moveToX(alarm_, 0.2f, kAlarmShownX);
    }
    // Ends an earlier description's sequence. Its pending hide would otherwise pull away the new
    // text too soon. The new one slides in for 0.3 s, stays 3 s and is hidden from 3.3 s on.
    skillPanel_->stopAllActions();
    skillPanel_->runAction(engine::Sequence::create(
        engine::MoveTo::create(kPanelInSeconds, {kPanelShownX, skillPanel_->getPositionY()}),
        engine::DelayTime::create(kPanelStaySeconds),
        engine::CallFuncN::create(this, engine::handler(&ZhanDou::hideSkillInfo))));
    if (g->skill->kind == kAreaKind) showSkillEffectLeftArea(g->skill, g->skillLevel);
    createOneSkillHistory(1, g->skill);
}

void ZhanDou::hideSkillInfo(engine::Node*) {
    // Both slides begin wherever the widgets stand, so the alarm can be sent off even if it was
    // not shown this time.
    moveToX(skillPanel_, kPanelOutSeconds, kPanelRestX);
    if (alarm_ != nullptr) moveToX(alarm_, kPanelOutSeconds, kAlarmRestX);
}

void ZhanDou::showCheckSkillInfo(GeneralSet* g) {
    if (g == nullptr || g->skill == nullptr) return;
    // Anything left of the rest position means the real panel is shown or still moving, and the
    // peek would land on top of it at the same x.
    if (skillPanel_->getPositionX() < kPanelRestX) return;
    peek_->stopAllActions();
    peek_->setPositionX(kPanelRestX);
    fillSkillPanel(peek_, g, false);
    moveToX(peek_, kPeekSeconds, kPanelShownX);
}

// ---- the area pictures ----

void ZhanDou::showSkillEffectLeftArea(SkillConfig* skill, int level) {
    // The last skill's pictures are removed and the stage is put back to its start without a
    // slide, so a second area skill in quick succession does not mix with the first.
    showSkillFireCallback(nullptr);
    areaStage_->stopAllActions();
    areaStage_->setPositionX(kAreaRestX);
    int count = 1;
    // The skill's level picks the number of pictures in thirds of its top level. With a maxLevel
    // of 30 the step is 10: levels below 10 give one, 10 to 19 give two and 20 or more give three.
    // The division drops the remainder.
    if (skill->multiImage >= 1) {
        const int step = skill->maxLevel / 3;
        count = level < step ? 1 : level < 2 * step ? 2 : 3;
    }
    const engine::Point* at = areaPositions(count);
    for (int k = 0; k < count; ++k) {
        engine::ImageView* picture = engine::ImageView::create();
        if (picture == nullptr) continue;
        picture->loadTexture(skill->castImage);
        picture->setPosition(at[k]);
        areaStage_->addChild(picture);
        areaImages_.push_back(picture);
        if (battlefield::bullet::Effect* effect = makeEffect(skill->castEffect)) {
            // The effect's own offset is added to the picture's place, so its drawing lines up
            // with the picture.
            const engine::Point& off = effect->getOffPoint();
            effect->setPosition({at[k].x + off.x, at[k].y + off.y});
            effect->setAnchorPoint({0.5f, 0.5f});
            effect->setVisible(false);
            areaStage_->addChild(effect);
            // This link lets showSkillFire and the cleanup find an effect through its picture; a
            // picture without one is passed over.
            picture->setUserObject(effect);
            // Listening to the first effect is enough, as its end clears the whole set. A callback
            // on each would run the cleanup again for pictures already gone.
            if (k == 0) effect->bind(this, engine::handler(&ZhanDou::showSkillFireCallback));
        }
    }
    engine::Action* in =
        engine::MoveTo::create(kAreaSeconds, {kAreaShownX, areaStage_->getPositionY()});
    // In the tutorial battle the effects start by themselves 0.1 s after the 0.3 s slide.
    // Elsewhere the stage just slides in, and the commanders' fire event starts them.
    if (map_ != nullptr && map_->isGuideBattle())
        areaStage_->runAction(engine::Sequence::create(
            in, engine::DelayTime::create(0.1f),
            engine::CallFuncN::create(this, engine::handler(&ZhanDou::onAreaShown))));
    else
        areaStage_->runAction(in);
}

void ZhanDou::onAreaShown(engine::Node*) { showSkillFire(nullptr); }

// Reached from the commanders' event or from the end of the tutorial's slide, with the argument
// unused in both cases. It does nothing when no pictures are up.
void ZhanDou::showSkillFire(engine::EngineObject*) {
    for (engine::Widget* picture : areaImages_)
        if (auto* effect = static_cast<battlefield::bullet::Effect*>(picture->getUserObject())) {
            effect->setVisible(true);
            effect->start(false);
        }
}

// Clears the area pictures. A real node means the first effect has finished and the stage slides
// out; null means a caller just wants the pictures gone.
void ZhanDou::showSkillFireCallback(engine::Node* node) {
    if (node != nullptr) moveToX(areaStage_, kAreaSeconds, kAreaRestX);
    for (engine::Widget* picture : areaImages_) {
        // The effect is a child of the stage, not of the picture, so removing the picture would
        // leave it behind. It is stopped and removed through the link first.
        if (auto* effect = static_cast<battlefield::bullet::Effect*>(picture->getUserObject())) {
            effect->stop();
            effect->removeFromParentAndCleanup(true);
        }
        picture->setUserObject(nullptr);
        picture->removeFromParentAndCleanup(true);
    }
    areaImages_.clear();
}

// ---- forbid skills ----

void ZhanDou::setGenerCardWait(int index, bool wait) {
    // Shows or resolves the waiting mark of a forbid skill. With wait set, the mark pops up on the
    // card's cost; without it, the mark shakes and then hands over to the large counter animation.
    // The picture and effect are made on first use and kept on the cost widget.
    if (index < 0 || index >= kCards) return;
    auto* g = static_cast<GeneralSet*>(cards_[index]->getUserData());
    if (g == nullptr || g->skill == nullptr) return;
    engine::Widget* cost = costs_[index];
    engine::Node* picture = cost->getChildByTag(kWaitPictureTag);
    if (picture == nullptr) {
        engine::ImageView* made = engine::ImageView::create();
        if (made == nullptr) return;
        made->loadTexture(g->skill->castImage);
        // The shake's end callback receives the picture alone, so the cost widget is stored here
        // to tell it where the large image should start.
        made->setUserData(cost);
        made->setTag(kWaitPictureTag);
        cost->addChild(made, 102);
        picture = made;
    }
    picture->setVisible(true);
    picture->setScale(1);
    auto* effect = static_cast<battlefield::bullet::Effect*>(cost->getUserObject());
    if (effect == nullptr) {
        effect = makeEffect(g->skill->castEffect);
        if (effect != nullptr) {
            effect->bind(this, engine::handler(&ZhanDou::onSkillFobidEffectEnd));
            effect->setAnchorPoint({0.5f, 0.5f});
            effect->setPosition(effect->getOffPoint());
            cost->addChild(effect, 101);
            cost->setUserObject(effect);
        }
    }
    // Switching from waiting to used must not leave the pop-up still scaling underneath the shake.
    picture->stopAllActions();
    if (wait) {
        if (effect != nullptr) {
            effect->setVisible(true);
            effect->start(false);
        }
        // The picture starts at size zero and waits 0.26 s for the effect to lead, then overshoots
        // to 1.45, dips to 0.65 and settles at 1.0, which takes 0.56 s in all.
        picture->setScale(0);
        picture->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.26f), engine::ScaleTo::create(0.1f, 1.45f),
            engine::ScaleTo::create(0.1f, 0.65f), engine::ScaleTo::create(0.1f, 1.0f)));
        return;
    }
    // Five turns of 0.1 s swing the picture and bring it back to 0 degrees, so it is upright when
    // it is next reused.
    if (effect != nullptr) effect->setVisible(false);
    picture->runAction(engine::Sequence::create(
        engine::RotateTo::create(0.1f, 5), engine::RotateTo::create(0.1f, -5),
        engine::RotateTo::create(0.1f, 5), engine::RotateTo::create(0.1f, -5),
        engine::RotateTo::create(0.1f, 0),
        engine::CallFuncN::create(this, engine::handler(&ZhanDou::onSkillFobidImgEnd))));
}

// Second stage of the player's counter: the mark disappears and the large image grows from the
// same spot on the card.
void ZhanDou::onSkillFobidImgEnd(engine::Node* picture) {
    picture->setVisible(false);
    auto* cost = static_cast<engine::Node*>(picture->getUserData());
    forbidSkillEffect(false, cost != nullptr ? cost->getPosition() : kScreenCentre);
}

// The effect is hidden rather than removed, because the cost widget keeps it for the next wait.
void ZhanDou::onSkillFobidEffectEnd(engine::Node* effect) {
    static_cast<battlefield::bullet::Effect*>(effect)->stop();
    effect->setVisible(false);
}

void ZhanDou::onSkillFobid(engine::EngineObject* object) {
    auto* value = dynamic_cast<engine::Integer*>(object);
    if (value == nullptr || value->getValue() < 0) return;
    // One integer carries both parts: 21 means side 2, slot 1. The forbid itself belongs to the
    // opposite side, so 3 - side turns this into the player's general in slot 1, whose effect has
    // now ended.
    const int side = value->getValue() / 10, entry = value->getValue() % 10;
    // Only the three slots exist.
    if (entry >= kCards) return;
    if (GeneralSet* g = generals()->getGeneral(3 - side, entry, 100)) g->inEffect = false;
    // When the player's forbid strikes, the battle pauses for the show: 0.5 s of shaking, 0.25 s
    // of growth, 2 s of standing and 0.1 s of shrinking, until removeCard lets it run again. The
    // enemy's forbid is shown from the centre without a pause.
    if (side == 2) {
        if (map_ != nullptr) map_->pause();
        setGenerCardWait(entry, false);
    } else {
        forbidSkillEffect(true, kScreenCentre);
    }
}

void ZhanDou::forbidSkillEffect(bool enemy, engine::Point point) {
    engine::Widget* image = enemy ? enemySkill_ : ownSkill_;
    // The image is reused for each forbid, so a former run is stopped before its scale and
    // position are reset. Size and movement run together and finish after 0.25 s, when showLight
    // takes over.
    image->stopAllActions();
    image->setScale(0);
    image->setPosition(point);
    image->setVisible(true);
    image->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(0.25f, kScreenCentre),
                              engine::ScaleTo::create(0.25f, 1.0f)),
        engine::CallFuncN::create(this, engine::handler(&ZhanDou::showLight))));
}

void ZhanDou::showLight(engine::Node* image) {
    if (engine::ImageView* wait = engine::ImageView::create()) {
        wait->loadTexture("battle/icon_fanzhi.png");
        // removeCard looks the picture up by this name.
        wait->setName("imgWait");
        wait->setOpacity(0);
        wait->setPosition({0, 240});
        image->addChild(wait, 2);
        wait->runAction(engine::Spawn::create(
            engine::EaseElasticOut::create(engine::MoveTo::create(0.25f, {0, 130})),
            engine::FadeIn::create(0.2f)));
    }
    // Two lights stand at equal distances below and above the image's origin. Each frees itself
    // through lightEffectCallBack when it ends, and one that cannot be made is skipped.
    for (float y : {-137.0f, 137.0f}) {
        battlefield::bullet::Effect* light = makeEffect({kLightEffect, 0, 0});
        if (light == nullptr) continue;
        light->setAnchorPoint({0.5f, 0.5f});
        light->setPosition({0, y});
        image->addChild(light);
        light->bind(this, engine::handler(&ZhanDou::lightEffectCallBack));
        light->start(false);
    }
    // This sequence, not the lights, times the end of the show: removeCard follows after 2.1 s.
    image->runAction(engine::Sequence::create(
        engine::DelayTime::create(2.0f), engine::ScaleTo::create(0.1f, 0),
        engine::CallFuncN::create(this, engine::handler(&ZhanDou::removeCard))));
}

void ZhanDou::lightEffectCallBack(engine::Node* effect) {
    effect->removeFromParentAndCleanup(true);
}

void ZhanDou::removeCard(engine::Node* image) {
    // Moves the shrunken image out of the picture; forbidSkillEffect sets its position again
    // before the next use.
    image->setPositionY(1000);
    // The enemy's animation did not pause the map, so it must not resume it either; a pause set
    // for another reason would be lost.
    if (image != ownSkill_) return;
    if (map_ != nullptr) map_->play();
    if (engine::Node* wait = image->getChildByName("imgWait")) {
        wait->stopAllActions();
        wait->removeFromParentAndCleanup(true);
    }
}

// ---- the skill history ----

void ZhanDou::createOneSkillHistory(int side, SkillConfig* skill) {
    // Adds a line for a skill just used. The entry enters from the right at its slot, and the
    // moves after that belong to moveFinishCallback and the expiry chain.
    if (skill == nullptr) return;
    engine::Widget* entry = historyTemplate_->clone();
    if (entry == nullptr) return;
    entry->setVisible(true);
    static_cast<engine::ImageView*>(entry->getChildByName("icon"))
        ->loadTexture(side == 1 ? "ui/zhandou/alert_self.png" : "ui/zhandou/alert_enemy.png");
    static_cast<engine::BitmapText*>(entry->getChildByName("skill_name"))
        ->setText(text(skill->name));
    getRoot()->addChild(entry, kHistoryZ);
    history_.push_back(entry);
    // Counted after the insertion, so the first entry gets slot 1 at y 560, the second slot 2 at
    // 505, each 55 lower than the last.
    const int n = static_cast<int>(history_.size());
    // The first entry starts the expiry chain.
    entry->setTag(n == 1 ? 1 : 0);
    const float y = kHistoryTop - kHistoryStep * static_cast<float>(n);
    entry->setPosition({kHistoryStartX, y});
    entry->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.05f, {kHistoryX, y}),
        engine::CallFuncN::create(this, engine::handler(&ZhanDou::moveFinishCallback))));
}

void ZhanDou::moveFinishCallback(engine::Node* entry) {
    // Settles a new entry in its slot. While an older one is fading it is still counted, so the
    // newcomer goes one slot higher: with three in the list it takes 505, the second slot, not
    // 450.
    const float c = static_cast<float>(history_.size());
    const engine::Point to{
        kHistoryX, kHistoryTop - kHistoryStep * c + kHistoryStep * (historyFading_ ? 1 : 0)};
    if (entry->getTag() == 1)
        entry->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.1f, to), engine::DelayTime::create(kFirstHistorySeconds),
            engine::CallFuncN::create(this,
                                      engine::handler(&ZhanDou::skillHistoryDisappearCallback))));
    else
        entry->runAction(engine::MoveTo::create(0.1f, to));
}

void ZhanDou::skillHistoryDisappearCallback(engine::Node* entry) {
    // The flag covers the 0.3 s of fading, during which entries arriving must aim for the slot
    // they will have afterwards.
    historyFading_ = true;
    entry->runAction(engine::Sequence::create(
        engine::FadeOut::create(0.3f),
        engine::CallFuncN::create(this, engine::handler(&ZhanDou::removeHistory))));
    // Everything moves up one slot together: index 1 goes to 560, the first slot, while the fading
    // entry at index 0 drifts to 615. The 0.25 s move is over before the fade ends. An entry still
    // sliding in is left out, as moveFinishCallback will place it.
    for (size_t i = 0; i < history_.size(); ++i) {
        engine::Widget* e = history_[i];
        // The newest may still be sliding in.
        if (i + 1 == history_.size() && e->getPositionX() != kHistoryX) break;
        e->runAction(engine::MoveTo::create(
            0.25f, {kHistoryX, kHistoryTop - kHistoryStep * static_cast<float>(i)}));
    }
}

void ZhanDou::removeHistory(engine::Node* entry) {
    // The list lets go of the entry before it leaves the root, since the removal may destroy it.
    const auto at = std::find(history_.begin(), history_.end(), entry);
    if (at != history_.end()) history_.erase(at);
    entry->removeFromParentAndCleanup(true);
    historyFading_ = false;
    // The chain continues with the oldest entry left, so one entry expires at a time. When the
    // list is empty the chain ends, and the next entry created is the first again and restarts it.
    if (!history_.empty()) fadeHistory(history_.front(), kNextHistorySeconds);
}

void ZhanDou::fadeHistory(engine::Node* entry, float delay) {
    entry->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::CallFuncN::create(this, engine::handler(&ZhanDou::skillHistoryDisappearCallback))));
}

// ---- the enemy's generals ----

void ZhanDou::dealGainstGeneral() {
    // Makes at most one enemy attempt per call, with the general under the cursor. If that general
    // lacks morale or is cooling down, the cursor stays and the enemy saves up for it instead of
    // trying a cheaper one.
    battlefield::BattleGeneral* commanders = generals();
    const int n = commanders->getGainstGeneralSize();
    if (demoRunning_ || map_ == nullptr || map_->getGameConfig() == nullptr || n == 0) return;
    // The cursor may be out of range for this battle's generals; it then starts again at the
    // first.
    if (enemyCursor_ >= n || enemyCursor_ < 0) enemyCursor_ = 0;
    GeneralSet* g = commanders->getGeneral(2, enemyCursor_, 100);
    if (g == nullptr || g->skill == nullptr) return;
    // A general whose effect still runs cannot act, so it goes to the back of the queue and the
    // next one gets the following attempt.
    if (g->inEffect) {
        resetSkillQueue(g);
        return;
    }
    battlefield::GeneralPowerInfo* power = commanders->getGeneralPowerInfo(2);
    const int cost = costOf(g, 2);
    if (g->coolDown < 0 && power->point >= cost && !demoWaits_) {
        // Paid before the attempt, as for the player: a result of -1 costs the morale too and just
        // leaves no history line. The test above keeps the points from falling below zero.
        power->point -= cost;
        commanders->setRunningGeneral(2, enemyCursor_);
        if (commanders->chooseSkillArea(g, nullptr, -1) != -1) createOneSkillHistory(2, g->skill);
        resetSkillQueue(g);
    }
}

// Gives the general under the cursor a new place in the queue, then steps to the next one. The
// queue holds indices as text, with the current general at its front.
void ZhanDou::resetSkillQueue(GeneralSet* g) {
    battlefield::BattleGeneral* commanders = generals();
    const int count = static_cast<int>(enemyQueue_.size());
    const int n = commanders->getGainstGeneralSize();
    const std::string cursor = std::to_string(enemyCursor_);
    if (g->inEffect) {
        enemyQueue_.push_back(cursor);
    } else {
        bool placed = false;
        // Walks back from the end over at most n entries and inserts behind the first that is
        // ready or has a shorter cooldown. With queue 0, 1, 2, cooldown 10 for general 0, 5 for 1
        // and 15 for 2, the queue becomes 0, 1, 0, 2.
        for (int i = count; i >= count - n + 1 && i >= 1; --i) {
            const GeneralSet* o = commanders->getGeneral(
                2, utils::lexical_int_cast(enemyQueue_[static_cast<size_t>(i - 1)]), 100);
            if (o != nullptr && (o->coolDown < 0 || g->coolDown > o->coolDown)) {
                enemyQueue_.insert(enemyQueue_.begin() + i, cursor);
                placed = true;
                break;
            }
        }
        // With a cooldown no longer than those compared, the general goes right behind the front
        // and so is next again. The min keeps the position valid when the queue is empty.
        if (!placed) enemyQueue_.insert(enemyQueue_.begin() + std::min(1, count), cursor);
    }
    // The second entry is the next to act, and dropping the front then makes it the first. In the
    // example the cursor becomes 1 and the queue 1, 0, 2. One entry was inserted above, so the
    // erase has something to remove even if the queue was empty; a single entry leaves the cursor
    // as it is.
    if (enemyQueue_.size() >= 2) enemyCursor_ = utils::lexical_int_cast(enemyQueue_[1]);
    enemyQueue_.erase(enemyQueue_.begin());
}

// ---- the battle buff ----

void ZhanDou::updateBattleBuff() {
    // Everything is hidden and unlinked first, so each early return below leaves no buff from a
    // previous battle that could be seen or touched.
    buffPanel_->setVisible(false);
    for (int k = 0; k < 2; ++k) {
        buffIcon_[k]->setVisible(false);
        buffImage_[k]->setTouchEnabled(false);
        buffImage_[k]->setUserData(nullptr);
    }
    if (map_ == nullptr) return;
    const game::plan::Plan* plan =
        game::plan::PlanManager::getInstance()->getBattlePlan(map_->getBattleType());
    const int id = plan != nullptr ? plan->buffId : 0;
    BattleBuffConfig* buff = id > 0 ? config()->getBattleBuffCfg(id) : nullptr;
    if (buff == nullptr) return;
    auto* image = static_cast<engine::ImageView*>(buffImage_[0]);
    // The configuration is kept on the picture itself: touchBattleBuff ignores a picture without
    // one, and showBattleBuffMsg reads the name and text from it.
    image->setUserData(buff);
    image->loadTexture("ui/icon/battlebuff/" + std::to_string(id) + "_btn.png");
    buffIcon_[0]->setVisible(true);
    image->setTouchEnabled(true);
}

void ZhanDou::touchBattleBuff(engine::EngineObject* sender, engine::TouchEventType type) {
    auto* icon = dynamic_cast<engine::Widget*>(sender);
    if (icon == nullptr || icon->getUserData() == nullptr) return;
    // Set before the message is shown, because showBattleBuffMsg chooses the panel's side and the
    // buff's data by it.
    ownBuffShown_ = icon->getTag() == 0;
    if (type == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
        showBattleBuffMsg(true);
        icon->setColor(kGrey);
    } else if (type == engine::TouchEventType::Ended || type == engine::TouchEventType::Canceled) {
        // Release and cancel are treated alike, so the panel closes and the icon gets its colour
        // back even when the finger slides off.
        showBattleBuffMsg(false);
        icon->setColor(kWhite);
    }
}

void ZhanDou::showBattleBuffMsg(bool show) {
    // A quick tap can start the hiding while the showing still runs; without the stop both would
    // change the opacity and scale at once.
    buffPanel_->stopAllActions();
    if (!show) {
        buffPanel_->runAction(engine::Sequence::create(engine::FadeOut::create(0.1f),
                                                       engine::ScaleTo::create(0.1f, 0.01f)));
        return;
    }
    buffPanel_->setVisible(true);
    // Starts transparent and tiny, whatever an interrupted hide left behind. The fade and the
    // growth then run one after the other for 0.1 s each.
    buffPanel_->setOpacity(0);
    buffPanel_->setScale(0.01f);
    buffPanel_->setPositionX(ownBuffShown_ ? kOwnBuffX : kOtherBuffX);
    if (auto* buff =
            static_cast<BattleBuffConfig*>(buffImage_[ownBuffShown_ ? 0 : 1]->getUserData())) {
        static_cast<engine::ImageView*>(buffPanel_->getChildByName("img_name"))
            ->loadTexture("ui/icon/battlebuff/" + std::to_string(buff->id) + "_name_small.png");
        static_cast<engine::Text*>(buffPanel_->getChildByName("txt_des"))
            ->setText(text(buff->text4));
    }
    buffPanel_->runAction(engine::Sequence::create(engine::FadeIn::create(0.1f),
                                                   engine::ScaleTo::create(0.1f, 1.0f)));
}

// ---- the tutorial ----

void ZhanDou::onGuideBtnEnable(bool enable) {
    // The shown mark is cleared with each change, so a guided step may present its card afresh.
    touchAllowed_ = enable;
    guideCardShown_ = false;
}

bool ZhanDou::checkGuideGeneral(int index) const {
    const int card = guidedCard();
    return card < 0 || card == index;
}

// Presents the guided card when it first becomes ready. refreshCards calls this for each ready
// card on each pass; the shown flag and the index test let it through once, for the right card.
void ZhanDou::onGuideGeneralSkill(int index) {
    if (guideCardShown_ || map_ == nullptr || guidedCard() != index) return;
    map_->pause();
    // Both flags are set before the tutorial window is opened, so the card can be tapped on the
    // paused map even if the method leaves early below.
    touchAllowed_ = true;
    guideCardShown_ = true;
    const int step = game::Game::getInstance()->getGuide();
    if (!ui::window::open<XinShouYinDao>(step, nullptr, nullptr)) return;
    auto* g = static_cast<GeneralSet*>(cards_[index]->getUserData());
    if (XinShouYinDao::instance == nullptr || g == nullptr) return;
    const engine::Size win = engine::Director::instance()->getWinSize();
    // The card's place is a share of its parent, scaled here to the window. In a window of 1280 by
    // 720, a share of 0.25 and 0.1 gives 320 and 72, and the hand's end point lies 252 higher, at
    // 324.
    const engine::Point percent = cards_[index]->getPositionPercent();
    const engine::Point from{win.width * percent.x, win.height * percent.y};
    XinShouYinDao::instance->addHand(
        game::general::GeneralManager::getInstance()->getGeneralSkillReleaseIcon(g->id), from,
        {from.x, from.y + win.height * 0.35f});
}

void ZhanDou::onGuideSkill(int index) {
    if (!guideCardShown_ || guidedCard() != index) return;
    // Cleared before the step is reported done, so a following step does not find its card already
    // marked as shown.
    guideCardShown_ = false;
    game::guide::GuideManager::getInstance()->dealGuideDone();
}

void ZhanDou::showGuideGame() {
    // Starts the scripted demonstration from its first step, in the tutorial battle alone. While
    // it runs, dealGainstGeneral makes no attempts and the script decides when the enemy acts.
    if (map_ == nullptr || !map_->isGuideBattle()) return;
    demoRunning_ = true;
    demoTime_ = 0;
    demoStep_ = 1;
    scheduler()->schedule(this, engine::handler(&ZhanDou::onGuideShowTick), kTickSeconds, false);
}

void ZhanDou::onGuideShowTick(float dt) {
    // Time stands still while the map is paused, so the rows' times count battle time, and a long
    // dialogue does not make later steps fall due at once.
    if (!demoRunning_ || map_ == nullptr || map_->isPause()) return;
    demoTime_ += dt;
    const GuideGameShow* row = config()->getGameShowConfig(demoStep_);
    // A missing row past the highest step means the script has been played to its end.
    if (row == nullptr) {
        if (demoStep_ > config()->getShowConfigMaxStep()) {
            scheduler()->unschedule(this, engine::handler(&ZhanDou::onGuideShowTick));
            // Over: the cards and the enemy act again.
            demoRunning_ = false;
        }
        return;
    }
    if (demoWaits_ || row->time > demoTime_) return;
    // Each step freezes the battle first. What resumes it depends on the kind: the dialogue's
    // callback for 1, the cast itself for 2 where it is made at once.
    map_->pause();
    switch (row->kind) {
        case 2: onGuideShowSkill(row->param); break;
        case 3:
            // The step number is not advanced here: the tap on the card does that in
            // touchGeneralEventNew, and until then this flag holds the script at the same row.
            demoWaits_ = true;
            ui::window::open<XinShouYinDao>(row->param, nullptr, nullptr);
            break;
        case 1:
            // The dialogue needs the current step number, so it is advanced after the call.
            ui::window::open<DuiHua>(demoStep_, 4, static_cast<engine::EngineObject*>(this),
                                     engine::handler(&ZhanDou::onGuideChatCallBack));
            ++demoStep_;
            break;
        default: break;
    }
}

// Casts a skill for either side by the general's id. The player's list is searched first, so an id
// present on both sides is played as the player's.
void ZhanDou::onGuideShowSkill(int generalId) {
    battlefield::BattleGeneral* commanders = generals();
    int side = 0, index = -1;
    for (int s : {1, 2}) {
        const std::vector<GeneralSet*>& list = commanders->getGeneralList(s);
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k]->id == generalId) {
                side = s;
                index = static_cast<int>(k);
                break;
            }
        if (index >= 0) break;
    }
    if (index < 0) {
        // Neither side has it: the demonstration moves on.
        ++demoStep_;
        map_->play();
        return;
    }
    GeneralSet* g = commanders->getGeneral(side, index, 100);
    if (side == 1) {
        battlefield::GeneralPowerInfo* power = commanders->getGeneralPowerInfo(1);
        // The script casts without asking whether the morale suffices, hence the clamp at zero.
        // The enemy's morale is not touched here.
        if (g->skill != nullptr) power->point = std::max(0, power->point - costOf(g, 1));
        updatePower();
    } else {
        // The cursor follows the scripted cast, so the enemy's ordinary play later goes on from
        // this general.
        enemyCursor_ = index;
    }
    commanders->setRunningGeneral(side, index);
    engine::Sprite* pointer = nullptr;
    const int r = commanders->chooseSkillArea(g, &pointer, demoStep_);
    // Advanced after the step was passed to the cast and before the result is tested, so a
    // forbidden cast is not repeated on the next tick.
    ++demoStep_;
    if (r == -1) return;
    if (side == 1) {
        showSkillInfo(g);
        if (r == kForbidKind) setGenerCardWait(index, true);
    } else {
        createOneSkillHistory(2, g->skill);
    }
    // The tick paused the map before this cast. A skill that takes effect at once lets it run
    // again here; for the others the pause is kept.
    if (battlefield::BattleGeneral::castAtOnce(r)) map_->play();
}

void ZhanDou::onGuideChatCallBack() {
    if (map_ != nullptr) map_->play();
}

}  // namespace ui::window
