/*
 * Runs the battle preparation window, from the data that post copies to the start of the battle or
 * the return to the window before. onEnter sets up buttons, map and listeners for the window type,
 * and onExit takes them down and stores the plan. A start runs through startSequence and goAhead,
 * for a campaign also through the energy check and the cost animation, to onActionEndStartGame.
 * Conquest, robbery and hard battles then wait for the server's reply in onServerStart; other
 * battles begin at once. active_ blocks the buttons during a start or a save, and restore gives
 * them back when a start fails.
 */
#include "ui/window/prewar/zhan_qian.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "battlefield/battle_type.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/hard_manager.h"
#include "game/battles/pve_over_data.h"
#include "game/battles/rob_manager.h"
#include "game/energy/energy_manager.h"
#include "game/general/general_manager.h"
#include "game/guide/guide_manager.h"
#include "game/plan/plan_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "game/root/record_id.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_mini_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "ui/window/battle_transitions.h"
#include "ui/window/general_choice.h"
#include "ui/window/listeners.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/config/unit_tables.h"

namespace ui::window::prewar {
namespace {

namespace proto = net::protocol::game;
namespace BattleType = battlefield::BattleType;

constexpr int kPvpStartSound = 15;
constexpr int kCampaignStartSound = 16;
constexpr int kEnergy = 1;  // AlertBuy's energy purchase
constexpr int kOneButton = 1;
constexpr int kTwoButtons = 2;
constexpr int kGuideEnergyStep = 5;
// The cost panel waits at x 1380 and slides left to 1210 while the energy is counted down.
constexpr float kCostHiddenX = 1380;
constexpr float kCostShownX = 1210;
constexpr int kMaxShownEnemyGenerals = 3;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
game::plan::PlanManager* plans() { return game::plan::PlanManager::getInstance(); }
game::guide::GuideManager* guide() { return game::guide::GuideManager::getInstance(); }
game::Game* gameRoot() { return game::Game::getInstance(); }
WindowManager* windows() { return WindowManager::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

// The listener table stores the addresses of these two functions, so building it does not create
// either singleton during static initialisation.
engine::NotificationCenter* windowCentre() { return WindowManager::getInstance(); }
engine::NotificationCenter* gameCentre() { return net::GameClient::getInstance(); }

// onEnter and onExit pass this same table, so an event added here is both listened to and dropped.
// The three server events share one handler, which tells them apart by awaitedStart_ and the
// message's type.
const Private::Listener kListeners[] = {
    {&windowCentre, WindowManager::CLOSE_WINDOW_EVENT, engine::handler(&ZhanQian::onEventWinClose)},
    {&windowCentre, WindowManager::OPEN_WINDOW_EVENT, engine::handler(&ZhanQian::onEventWinOpen)},
    {&gameCentre, "SMSG_OnStartConquest", engine::handler(&ZhanQian::onServerStart)},
    {&gameCentre, "SMSG_OnRobberyStart", engine::handler(&ZhanQian::onServerStart)},
    {&gameCentre, "SMSG_OnStartHard", engine::handler(&ZhanQian::onServerStart)},
};

template <class Reply>
bool resultOf(engine::EngineObject* message, int& result) {
    // The result is written only when the message has the expected type. The return value tells a
    // foreign message from a reply whose result is 0.
    const auto* reply = dynamic_cast<const Reply*>(message);
    if (reply) result = reply->result;
    return reply != nullptr;
}

// The battle types that wait for the server's start reply: whether the
// message is that type's reply, and its result.
bool startReplyResult(int battleType, engine::EngineObject* message, int& result) {
    switch (battleType) {
        case BattleType::Conquest: return resultOf<proto::OnStartConquest>(message, result);
        case BattleType::Robbery: return resultOf<proto::OnRobberyStart>(message, result);
        case BattleType::Hard: return resultOf<proto::OnStartHard>(message, result);
        default: return false;
    }
}

// Some labels are bound as plain widgets, so either text class is accepted here. Null or another
// class of widget fails both casts and is left alone.
void setLabel(engine::Widget* label, const std::string& value) {
    if (auto* t = dynamic_cast<engine::Text*>(label))
        t->setText(value);
    else if (auto* b = dynamic_cast<engine::BitmapText*>(label))
        b->setText(value);
}

// A text that does not begin with a number reads as 0.
int labelValue(const engine::Text* label) { return std::atoi(label->getStringValue().c_str()); }

void toast(const char* key) { controls::toast(text(key)); }

void banner(const char* key) {
    // The string is a temporary, so the pointer handed over is valid only until open returns.
    windows()->open<const char*>(WindowId::SucceedAlert, text(key).c_str());
}

// These types work on a stored plan: they show the change button, and closing them goes through
// the save banner.
bool isEditor(int winType) {
    return winType == ZhanQianWinType::AttackPlan || winType == ZhanQianWinType::DefencePlan;
}

// Null for a battle type without a manager of its own; updateMsgShow then finds no enemy record
// and stops before the enemy's figures.
const game::battles::BattleManager* modeManager(int battleType) {
    switch (battleType) {
        case BattleType::Conquest: return game::battles::ConquestManager::getInstance();
        case BattleType::Robbery: return game::battles::RobManager::getInstance();
        case BattleType::Hard: return game::battles::HardManager::getInstance();
        default: return nullptr;
    }
}

}  // namespace

ZhanQian* ZhanQian::create() { return Private::createWindow<ZhanQian>(); }

ZhanQian::~ZhanQian() = default;

bool ZhanQian::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    mask_ = bind.need<engine::Widget>("panel_mask");
    engine::Widget* bg = bind.need<engine::Widget>("img_bg");
    engine::Widget* closeBg = bind.need<engine::Widget>("close_bg");
    close_ = bind.need<engine::Button>("btn_close", closeBg);
    help_ = bind.need<engine::Button>("btn_msg", closeBg);
    change_ = bind.need<engine::Button>("btn_change");
    changeText_ = bind.need<engine::ImageView>("txt", change_);
    changeBg_ = bind.need<engine::Widget>("bg_btn");
    start_ = bind.need<engine::Button>("btn_start", bg);
    bind.need<engine::Widget>("start_bg", bg);
    startLight_ = bind.need<engine::Widget>("start_light", bg);
    generalLayer_ = bind.need<engine::Widget>("layer_general", bg);
    vipLock_ = bind.need<engine::Widget>("vip_lock", generalLayer_);
    std::array<engine::Widget*, kGeneralSlots> slots{};
    for (int i = 0; i < kGeneralSlots; ++i)
        slots[i] = bind.need<engine::Widget>(("img_general" + std::to_string(i + 1)).c_str(),
                                             generalLayer_);
    engine::Widget* msg = bind.need<engine::Widget>("layer_msg", bg);
    against_ = bind.need<engine::Widget>("img_against", msg);
    enemyPower_ = bind.need<engine::Widget>("txt_vspowerValue", against_);
    power_ = bind.need<engine::Widget>("txt_powerValue", msg);
    captain_ = bind.need<engine::Text>("txt_captain", msg);
    enemyPanel_ = bind.need<engine::Widget>("msg_general");
    engine::Widget* infoTemplate = bind.need<engine::Widget>("general_info");
    // showEnemyGenerals looks these parts up again by name in each clone and uses them, so a
    // layout that lacks one has to fail here.
    if (infoTemplate) {
        bind.need<engine::Widget>("skill_name", infoTemplate);
        bind.need<engine::Text>("txt_genSkill", infoTemplate);
        engine::Widget* ring = bind.need<engine::ImageView>("general_ring", infoTemplate);
        bind.need<engine::ImageView>("general_head", ring);
    }
    powerCost_ = bind.need<engine::Widget>("bg_powerCost");
    have_ = bind.need<engine::Text>("txt_have", powerCost_);
    need_ = bind.need<engine::Text>("txt_need", powerCost_);
    // Every name is asked for before this one check. Below it the slots, the template and the
    // panels are used without null tests, so no use of a bound widget belongs above it.
    if (!bind.ok()) return false;

    preTankSet_.reset(PreTankSet::create(getRoot()));
    if (!preTankSet_) return false;

    // Each slot gets one card in layout order, so the index in cards_ is also the index of the
    // general in the plan.
    for (engine::Widget* slot : slots) {
        controls::GeneralMiniCard* card = controls::GeneralMiniCard::create();
        if (!card) return false;
        card->reset();
        card->showDownBorder();
        slot->addChild(card);
        card->setTouchEnabled(true);
        cards_.push_back(card);
        heldCards_.emplace_back(card);
    }
    for (int j = 0; j < kGeneralSlots; ++j) {
        engine::Widget* info = infoTemplate->clone();
        // The clones stack downwards 105 apart: the first stands at y -95, the second at -200.
        info->setPosition({115, -95 - 105.f * static_cast<float>(j)});
        enemyPanel_->addChild(info);
        enemyInfos_.push_back(info);
    }
    captain_->setVisible(false);
    return true;
}

// The data must point to a PrewarData. It is copied, so the caller may pass a local, as
// onBtnChange does. Clearing closeAfterSave_ keeps a close put off in an earlier opening from
// taking effect in this one.
bool ZhanQian::post(void* data) {
    if (data == nullptr) return false;
    prewarData_ = *static_cast<const PrewarData*>(data);
    closeAfterSave_ = false;
    return true;
}

void ZhanQian::onEnter() {
    BaseWindow::onEnter();
    powerCost_->setPositionX(kCostHiddenX);
    powerCost_->setVisible(false);
    // The mask takes the touches while the window is set up. Types without the opening slide
    // release it at the end of this method; for the others the touches come back when the slide
    // ends.
    mask_->setTouchEnabled(true);

    close_->addTouchEventListener(this, engine::handler(&ZhanQian::onCloseTouch));
    help_->addTouchEventListener(this, engine::handler(&ZhanQian::onShowInfo));
    start_->addTouchEventListener(this, engine::handler(&ZhanQian::onStartTouch));
    change_->addTouchEventListener(this, engine::handler(&ZhanQian::onBtnChange));
    for (controls::GeneralMiniCard* card : cards_)
        card->addTouchEventListener(this, engine::handler(&ZhanQian::onCardTouch));
    getRoot()->setColor(controls::kWhite);
    close_->setColor(controls::kWhite);
    // Both values belong to one opening. An old awaitedStart_ would let a late reply start a
    // battle in this one, and updatePlanShow below fills maxCaptain_ again.
    maxCaptain_ = 0;
    awaitedStart_ = 0;

    const int type = prewarData_.winType;
    const bool editor = isEditor(type);
    changeBg_->setVisible(editor);
    change_->setVisible(editor);
    change_->setTouchEnabled(editor);
    if (editor)
        changeText_->loadTexture(type == ZhanQianWinType::AttackPlan
                                     ? "ui/ZhanQian/txt_change_def.png"
                                     : "ui/ZhanQian/txt_change_atk.png",
                                 engine::TextureType::Frame);
    active_ = true;

    // This is the same test by which startSequence chooses: from gameId 1 the button starts a
    // battle, below that it only saves.
    const char* startImage =
        prewarData_.gameId > 0 ? "ui/ZhanQian/start.png" : "ui/ZhanQian/btn_save.png";
    start_->loadTextures(startImage, startImage, "", engine::TextureType::Frame);
    startLight_->stopAllActions();
    startLight_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(0.7f))));
    // A press stops the pulse and changes the scale, so both are reset before the loop begins
    // again. One round waits 3 s, then grows and shrinks in 0.15 s each.
    start_->stopAllActions();
    start_->setScale(1.0f);
    start_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(3.0f), engine::ScaleTo::create(0.15f, 1.1f),
        engine::ScaleTo::create(0.15f, 1.0f))));
    generalLayer_->setVisible(true);

    // The map has to be bound before the first drawing, because updateShow returns to the own view
    // only with a bound window. updatePlanShow draws the own figures; the full updateMsgShow after
    // it adds the enemy's power and generals.
    preTankSet_->bind(this);
    updatePlanShow();
    updateMsgShow(true);

    // Only a PvP attack is timed. pvpTimer_ records that the tick is scheduled, so both goAhead
    // and onExit can call stopPvpTimer.
    if (type == ZhanQianWinType::PvpAttack) {
        pvpElapsed_ = 0;
        pvpWarningStage_ = 0;
        pvpTimer_ = true;
        scheduler()->schedule(this, engine::handler(&ZhanQian::onPVPTick), 1.0f);
    }
    Private::listen(this, kListeners);

    // These three types have an enemy to present, so they open with the slide from the enemy side
    // to the own side.
    if (type == ZhanQianWinType::Campaign || type == ZhanQianWinType::PvpAttack ||
        type == ZhanQianWinType::ModeBattle)
        preTankSet_->showAgainst();
    else
        mask_->setTouchEnabled(false);
    if (windows()->isOpen(WindowId::JiaZai)) windows()->close(WindowId::JiaZai);
}

// Takes back what onEnter and a started cost animation set up. The countdown and the actions on
// the cost panel end in callbacks that go on towards a battle, so both are stopped before the
// window goes.
void ZhanQian::onExit() {
    stopPvpTimer();
    scheduler()->unschedule(this, engine::handler(&ZhanQian::onPowerCost));
    Private::unlisten(this, kListeners);
    startLight_->stopAllActions();
    start_->stopAllActions();
    powerCost_->stopAllActions();
    close_->addTouchEventListener(nullptr, nullptr);
    help_->addTouchEventListener(nullptr, nullptr);
    start_->addTouchEventListener(nullptr, nullptr);
    generalLayer_->addTouchEventListener(nullptr, nullptr);
    change_->addTouchEventListener(nullptr, nullptr);
    active_ = false;
    hideInfo();
    for (controls::GeneralMiniCard* card : cards_) card->addTouchEventListener(nullptr, nullptr);
    preTankSet_->unBind();
    pvpWarningStage_ = 0;
    awaitedStart_ = 0;
    // This exit writes the plan for every window type, so the ordinary close needs no save of its
    // own.
    plans()->savePlanToDataBase(prewarData_.planChoosed, prewarData_.usesPvePlans());
    BaseWindow::onExit();
}

// ---- drawing ----

void ZhanQian::updatePlanShow() {
    updateGeneralShow();
    preTankSet_->updateShow(prewarData_.usesPvePlans());
}

// Draws each slot as a general, as open for a choice, or as locked. With two slots unlocked, the
// third shown and one general in the plan, slot 0 shows the general, slot 1 the set effect and
// slot 2 the lock for slot number 3.
void ZhanQian::updateGeneralShow() {
    const game::plan::Plan* plan =
        plans()->getPlan(prewarData_.planChoosed, prewarData_.usesPvePlans());
    const int unlocked = gameRoot()->getGeneralUnlock();
    game::general::GeneralManager* generals = game::general::GeneralManager::getInstance();
    for (int i = 0; i < kGeneralSlots; ++i) {
        controls::GeneralMiniCard* card = cards_[static_cast<size_t>(i)];
        // The third slot has a rule of its own. While it is not shown, the loop is left with break
        // and not return, so that the power and captain figures below are still refreshed.
        if (i == 2) {
            if (!Private::thirdSlotShown()) {
                card->setVisible(false);
                card->setTouchEnabled(false);
                break;
            }
            card->setTouchEnabled(true);
            card->setVisible(true);
            vipLock_->setVisible(false);
        }
        // An id in the plan counts only while the general manager has a record for it; otherwise
        // the slot is drawn as if it were empty.
        const bool hasGeneral = plan && static_cast<size_t>(i) < plan->generals.size() &&
                                generals->getGeneralData(plan->generals[static_cast<size_t>(i)]);
        if (hasGeneral)
            card->updateInfo(plan->generals[static_cast<size_t>(i)], false);
        else if (i < unlocked)
            card->showSetEffect();
        else
            card->setLock(i + 1);
    }
    // A change of the own generals does not touch the enemy, so only the own figures are drawn
    // again.
    updateMsgShow(false);
}

// Without the full flag only the plan's power and captain figures are drawn. With it, the enemy's
// power and generals are gathered from the source that fits the window type and handed to
// showEnemyGenerals.
void ZhanQian::updateMsgShow(bool full) {
    against_->setVisible(prewarData_.gameId > 0);
    game::plan::Plan* plan = plans()->getPlan(prewarData_.planChoosed, prewarData_.usesPvePlans());
    if (!plan) return;
    setLabel(power_, std::to_string(plans()->getPlanPower(plan)));
    // The limit is kept because startSequence compares the plan's captain value with it. It
    // depends on the plan, so this method has to run after the plan changes and before a start.
    maxCaptain_ = plans()->getPlanMaxCaptain(plan);
    captain_->setText(std::to_string(plans()->getPlanCaptain(plan)) + "/" +
                      std::to_string(maxCaptain_));
    StrokeLabel::addStrock(captain_, {0, 0, 0}, 1.0f);
    if (!full) return;

    std::vector<EnemyGeneral> enemy;
    const int type = prewarData_.winType;
    if (type == ZhanQianWinType::PvpAttack || type == ZhanQianWinType::DefencePlan) {
        // The defence editor has no opponent, so it ends here with its own figures drawn.
        if (type != ZhanQianWinType::PvpAttack) return;
        game::pvp::PvpManager* pvp = game::pvp::PvpManager::getInstance();
        setLabel(enemyPower_, std::to_string(pvp->getPower()));
        // Without opponent data the list stays empty, and showEnemyGenerals then hides every
        // entry.
        if (const auto* opponent = pvp->getPvpData())
            for (const auto& general : opponent->generals)
                enemy.push_back({general.configId, general.skillLevel});
    } else if (type == ZhanQianWinType::ModeBattle) {
        const game::battles::BattleManager* mode = modeManager(prewarData_.battleType);
        const game::battles::BattleManager::EnemyData* record =
            mode ? mode->getEnemyData() : nullptr;
        if (!record) return;
        setLabel(enemyPower_, std::to_string(record->power));
        for (const game::general::GeneralManager::GeneralData* general : record->generals)
            if (general) enemy.push_back({general->generalId, general->skillLevel});
    } else {
        const GameConfig* stage =
            prewarData_.gameId > 0 ? config()->getGameCfg(prewarData_.gameId) : nullptr;
        if (!stage) return;
        setLabel(enemyPower_, std::to_string(plans()->getGainstPowerByGame(stage)));
        for (const GeneralSet& set : stage->enemyGenerals)
            enemy.push_back({set.id, set.skillLevel});
    }
    showEnemyGenerals(enemy);
}

// Fills the clones made in init by index. With two generals the first two are shown and the rest
// hidden.
void ZhanQian::showEnemyGenerals(const std::vector<EnemyGeneral>& generals) {
    for (size_t j = 0; j < enemyInfos_.size(); ++j) {
        engine::Widget* info = enemyInfos_[j];
        const GeneralConfig* row =
            j < generals.size() && static_cast<int>(j) < kMaxShownEnemyGenerals
                ? config()->getGeneralCfg(generals[j].configId)
                : nullptr;
        // A general without configuration is not shown, so no earlier
        // opening's general stays in its place.
        if (!row) {
            info->setVisible(false);
            continue;
        }
        // Every clone carries the same widget names, so the search is rooted at this one.
        Private::WidgetBinder find(info, FILE_NAME);
        SkillConfig* skill = row->skill;
        // A general without a skill gets empty texts, since the clone may still hold those of an
        // earlier opening.
        setLabel(find.need<engine::Widget>("skill_name"), skill ? text(skill->name.c_str()) : "");
        find.need<engine::Text>("txt_genSkill")
            ->setText(skill ? config()->getSkillDescribe(skill, generals[j].skillLevel) : "");
        auto* ring = find.need<engine::ImageView>("general_ring");
        ring->loadTexture("ui/common/mini_borderWar_" + std::to_string(row->quality) + ".png",
                          engine::TextureType::Frame);
        find.need<engine::ImageView>("general_head", ring)->loadTexture(row->miniImage);
        info->setVisible(true);
    }
}

// Switches the parts around the map between the own and the enemy view. The own view always hides
// the enemy's panel and tank icons; the enemy view shows them only when there is a battle, so the
// editors never open them.
void ZhanQian::showGeneral(bool own) {
    generalLayer_->setVisible(own);
    preTankSet_->showHand(prewarData_.gameId < 0 ? false : own);
    if (own) {
        enemyPanel_->setVisible(false);
        preTankSet_->showEnemyTankIcon(false);
    } else if (prewarData_.gameId > 0) {
        enemyPanel_->setVisible(true);
        preTankSet_->showEnemyTankIcon(true);
    }
}

void ZhanQian::addMask(bool on) { mask_->setTouchEnabled(on); }

void ZhanQian::addGuideTargetSign() { preTankSet_->addGuideTargetSign(); }

// ---- buttons ----

void ZhanQian::onCloseTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!active_) return;
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    const int type = prewarData_.winType;
    // A defence plan that fails the check keeps its editor open, and nothing is saved or closed.
    if (type == ZhanQianWinType::DefencePlan && !plans()->checkPVPPlanOk()) {
        toast("PlanTank_Empty");
        return;
    }
    if (isEditor(type)) {
        // An editor closes in two steps: the save opens a banner, and onEventWinClose finishes the
        // close when that banner goes. The flag is set first because showSaveBanner clears it
        // again when the save fails.
        closeAfterSave_ = true;
        showSaveBanner();
        return;
    }
    guide()->onWindowBtn(getTag(), kCloseButton);
    onCloseWindow();
}

// A negative result means the save failed; the window then stays open and usable.
void ZhanQian::showSaveBanner() {
    if (plans()->savePlanToDataBase(prewarData_.planChoosed, prewarData_.usesPvePlans()) < 0) {
        closeAfterSave_ = false;
        toast("DataError");
        return;
    }
    // Input stays off while the banner is open; onEventWinClose turns it on again when the banner
    // closes.
    active_ = false;
    banner("Save_Success");
}

void ZhanQian::onShowInfo(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    // A second press closes the explanation instead of opening it again.
    if (infoShown_) {
        hideInfo();
        return;
    }
    infoShown_ = true;
    const char* key = prewarData_.winType == ZhanQianWinType::AttackPlan ? "zhanqianzhunbei_self"
                      : prewarData_.winType == ZhanQianWinType::DefencePlan
                          ? "zhanqianzhunbei_enemy"
                          : nullptr;
    if (key)
        windows()->open<const char*, engine::EngineObject*, engine::VoidHandler>(
            WindowId::JieMianJieShao, key, this, engine::handler(&ZhanQian::hideInfo));
}

void ZhanQian::hideInfo() {
    if (!infoShown_) return;
    // The flag is cleared before the close, so if the info window calls back into this method, the
    // call ends at the guard above.
    infoShown_ = false;
    windows()->close(WindowId::JieMianJieShao);
}

void ZhanQian::onBtnChange(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!active_ || !isEditor(prewarData_.winType)) return;
    if (!controls::pressFeedback(sender, kind)) return;
    guide()->onWindowBtn(getTag(), kChangeButton);
    // The same window is closed and opened again for the other plan. Its data is built in a local
    // before the close, because post overwrites prewarData_ on the way in.
    PrewarData other = PrewarData::switchedEditor(prewarData_);
    close();
    windows()->open<void*>(WindowId::ZhanQian, &other);
}

void ZhanQian::onCardTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    // showGeneral hides the general layer in the enemy view, so card touches are dropped there.
    if (!active_ || !generalLayer_->isVisible()) return;
    // onEnter adds this handler to the cards alone, which is what makes the static cast valid.
    // Another sender would need a check.
    auto* card = static_cast<controls::GeneralMiniCard*>(sender);
    if (!controls::pressFeedback(sender, kind)) return;
    // A locked card reports its own button to the guide and leads to its unlock handler, never to
    // the choice of generals.
    if (card->isLock()) {
        guide()->onWindowBtn(getTag(), kLockedCardButton);
        card->onBtnUnlock(card, kind);
        return;
    }
    onSetGeneralTouch();
}

// The two windows bring their result back in different ways. The defence plan's window reports
// nothing, so onEventWinClose redraws when it closes; the other one hands the chosen ids to
// generalCallBack.
void ZhanQian::onSetGeneralTouch() {
    guide()->onWindowBtn(getTag(), kGeneralButton);
    if (prewarData_.winType == ZhanQianWinType::DefencePlan) {
        windows()->open(WindowId::JiNengPeiZhi);
        return;
    }
    windows()->open<int, engine::EngineObject*, engine::IdListHandler>(
        WindowId::JiangJunBuShu, prewarData_.planChoosed, this,
        engine::handler(&ZhanQian::generalCallBack));
}

void ZhanQian::generalCallBack(std::vector<unsigned long> ids) {
    guide()->onWindowOpen(this);
    std::vector<game::RecordId> records(ids.begin(), ids.end());
    // The choice is saved before the redraw, since both drawing calls below read the plan back
    // from the manager.
    plans()->savePlanGeneral(prewarData_.planChoosed, records, prewarData_.usesPvePlans());
    updateGeneralShow();
    preTankSet_->updateShow(prewarData_.usesPvePlans());
}

// ---- leaving without a battle ----

void ZhanQian::sendPvpCancel() {
    // No opponent, nobody to tell.
    if (const auto* opponent = game::pvp::PvpManager::getInstance()->getPvpData())
        net::GameClient::getInstance()->sendPvpCancel(game::recordIdText(opponent->id));
}

void ZhanQian::onCloseWindow() {
    // The copy keeps the return target fixed across close(), so nothing below depends on the
    // window's own data.
    const PrewarData data = prewarData_;
    close();
    switch (data.winType) {
        case ZhanQianWinType::Campaign:
            windows()->open<int, bool, int>(WindowId::ZhanYi, data.chapterId, data.focusCurrent,
                                            data.missionId);
            break;
        case ZhanQianWinType::PvpAttack:
            sendPvpCancel();
            windows()->open(WindowId::PVP);
            break;
        case ZhanQianWinType::ModeBattle:
            if (data.battleType == BattleType::Conquest) {
                windows()->open(WindowId::MainPanel);
                windows()->open(WindowId::LunPan);
            } else if (data.battleType == BattleType::Robbery) {
                windows()->open(WindowId::MainPanel);
                PveOverData over;
                over.stageId = 0;
                windows()->open<PveOverData>(WindowId::LueDuoZhan, over);
            } else if (data.battleType == BattleType::Hard) {
                windows()->open(WindowId::ShanJiZhan);
            }
            break;
        case ZhanQianWinType::AttackPlan:
        case ZhanQianWinType::DefencePlan:
            // A returnTarget of 1 leads to the main panel, any other value to the PvP window.
            windows()->open(data.returnTarget == 1 ? WindowId::MainPanel : WindowId::PVP);
            break;
        default: break;
    }
}

// ---- the start ----

void ZhanQian::onStartTouch(engine::EngineObject*, engine::TouchEventType kind) {
    if (!active_) return;
    switch (kind) {
        case engine::TouchEventType::Began:
            // The endless pulse also scales the button and would work against the press animation,
            // so it is stopped first. It begins again at the next onEnter.
            start_->stopAllActions();
            start_->runAction(engine::ScaleTo::create(0.05f, 1.1f));
            return;
        case engine::TouchEventType::Canceled:
            start_->runAction(engine::ScaleTo::create(0.05f, 1.0f));
            return;
        case engine::TouchEventType::Ended:
            start_->runAction(engine::ScaleTo::create(0.05f, 1.0f));
            startSequence();
            return;
        default: return;
    }
}

// Runs the checks that the player can still answer. A failed one shows a toast and leaves the
// window active, so nothing has to be undone.
void ZhanQian::startSequence() {
    const int type = prewarData_.winType;
    if (type == ZhanQianWinType::Campaign)
        assert::SoundEngine::getInstance()->playByFunctionId(kCampaignStartSound);
    else if (type == ZhanQianWinType::PvpAttack)
        assert::SoundEngine::getInstance()->playByFunctionId(kPvpStartSound);
    if (prewarData_.gameId < 1) {
        showSaveBanner();
        return;
    }
    const game::plan::Plan* plan = plans()->getPlan(prewarData_.planChoosed, true);
    // The limit was stored when the figures were last drawn. A plan with captain value 120 against
    // a limit of 100 is refused here; one with exactly 100 passes.
    if (plan && plans()->getPlanCaptain(plan) > maxCaptain_) {
        toast("PlanTank_CaptainLimit2");
        return;
    }
    if (!plan || plan->tankSets.empty()) {
        toast("No_Set_Tank");
        return;
    }
    const int battle = prewarData_.battleType;
    // The player is asked about unused tanks only when the list has room and a tank is left over,
    // and never for conquest or hard battles. The answer comes back in startGame.
    if (battle != BattleType::Conquest && battle != BattleType::Hard &&
        !preTankSet_->isTankListFull() && preTankSet_->isTankLeft()) {
        windows()->open<const char*, int, engine::EngineObject*, engine::BoolHandler>(
            WindowId::Alert, text("Left_Tank").c_str(), kTwoButtons, this,
            engine::handler(&ZhanQian::startGame));
        return;
    }
    goAhead();
}

// The plan is read again, because the alert may have stood open since startSequence checked it.
void ZhanQian::goAhead() {
    const game::plan::Plan* plan = plans()->getPlan(prewarData_.planChoosed, true);
    if (!plan) {
        toast("No_Set_Tank");
        return;
    }
    for (const game::plan::PlanTankSet& set : plan->tankSets)
        if (set.tankId < 1) {
            toast("No_Set_Tank");
            return;
        }
    // Input is off from here, so every later path that does not reach a battle has to call
    // restore().
    active_ = false;
    // From here on the start goes ahead: the preparation has no time limit.
    stopPvpTimer();
    guide()->onWindowBtn(getTag(), kStartButton);
    // Only a campaign costs the energy checked below; the other types go straight to the last
    // step.
    if (prewarData_.winType != ZhanQianWinType::Campaign) {
        onActionEndStartGame();
        return;
    }
    const GameConfig* stage = config()->getGameCfg(prewarData_.gameId);
    if (!stage) {
        toast("DataError");
        restore();
        return;
    }
    // A negative cost is raised to 0 before the cast, since -1 would become the largest unsigned
    // value and no player could pay it.
    if (game::energy::EnergyManager::getInstance()->checkEnergy(
            static_cast<unsigned>(std::max(0, stage->energy)))) {
        showPowerAction();
        return;
    }
    windows()->open<int, int, bool, engine::EngineObject*, engine::BoolHandler>(
        WindowId::AlertBuy, kEnergy, 0, true, this,
        engine::handler(&ZhanQian::onAlertEnergyCallback));
}

void ZhanQian::startGame(bool go) {
    // The alert's answer counts only while the window is active, so a late yes cannot begin a
    // second start.
    if (!go || !active_) return;
    goAhead();
}

void ZhanQian::onAlertEnergyCallback(bool bought) {
    if (!bought) {
        restore();
        return;
    }
    banner("Charge_OK");
    const GameConfig* stage = config()->getGameCfg(prewarData_.gameId);
    // The energy is checked again after the purchase, as one purchase need not cover the stage's
    // cost.
    if (stage && game::energy::EnergyManager::getInstance()->checkEnergy(
                     static_cast<unsigned>(std::max(0, stage->energy)))) {
        showPowerAction();
        return;
    }
    toast("Energy_Not_Enough");
    restore();
}

// True only when the player's current guide step has type 5 and belongs to this window; the cost
// animation then stops for the guide.
bool ZhanQian::guideStepOfType5() const {
    const GuideConfig* step = config()->getGuideConfig(gameRoot()->getGuide());
    return step && step->type == kGuideEnergyStep && step->windowId == getTag();
}

void ZhanQian::showPowerAction() {
    // The mask holds the touches back during the animation; onActionEndStartGame or restore
    // releases it.
    addMask(true);
    if (windows()->isOpen(WindowId::XinShouYinDao) && guideStepOfType5())
        windows()->close(WindowId::XinShouYinDao);
    const GameConfig* stage = config()->getGameCfg(prewarData_.gameId);
    // A stage without a cost has nothing to count down, so the animation is skipped.
    if (!stage || stage->energy <= 0) {
        onActionEndStartGame();
        return;
    }
    // The cost is shown as a negative number that climbs to 0: a cost of 6 begins as -6.
    need_->setText(std::to_string(-stage->energy));
    have_->setText(std::to_string(gameRoot()->getEnergy()));
    powerCost_->setVisible(true);
    powerCost_->stopAllActions();
    powerCost_->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(
            engine::MoveTo::create(0.3f, {kCostShownX, powerCost_->getPositionY()})),
        engine::DelayTime::create(0.3f),
        engine::CallFunc::create(this, engine::handler(&ZhanQian::powerMoveInEnd))));
}

void ZhanQian::powerMoveInEnd() {
    // With a fitting guide step the countdown waits until the guide calls powerGuideCallBack;
    // otherwise it begins at once.
    if (guideStepOfType5()) {
        windows()->open<int, engine::EngineObject*, engine::VoidHandler>(
            WindowId::XinShouYinDao, gameRoot()->getGuide(), this,
            engine::handler(&ZhanQian::powerGuideCallBack));
        return;
    }
    powerGuideCallBack();
}

void ZhanQian::powerGuideCallBack() {
    scheduler()->schedule(this, engine::handler(&ZhanQian::onPowerCost), kCostTick);
}

// The two labels are themselves the counters. With cost 6 and energy 50, six ticks move them from
// -6 and 50 to 0 and 44, and the seventh ends the countdown. The player's real energy is not
// touched here; onActionEndStartGame subtracts it.
void ZhanQian::onPowerCost(float) {
    int need = labelValue(need_);
    int have = labelValue(have_);
    if (windows()->isOpen(WindowId::XinShouYinDao)) windows()->close(WindowId::XinShouYinDao);
    if (need < 0) {
        need_->setText(std::to_string(need + 1));
        have_->setText(std::to_string(have - 1));
        return;
    }
    // The tick is removed before the panel slides out, or the next one would start the closing
    // actions again.
    scheduler()->unschedule(this, engine::handler(&ZhanQian::onPowerCost));
    powerCost_->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.3f),
        engine::MoveTo::create(0.1f, {kCostHiddenX, powerCost_->getPositionY()}),
        engine::DelayTime::create(0.2f),
        engine::CallFunc::create(this, engine::handler(&ZhanQian::onActionEndStartGame))));
}

void ZhanQian::onActionEndStartGame() {
    addMask(false);
    const int gameId = prewarData_.gameId;
    // A map that cannot carry the battle costs the player nothing.
    if (!battleMapFits(gameId)) {
        restore();
        return;
    }
    game::plan::Plan* plan = plans()->getPlan(prewarData_.planChoosed, true);
    net::GameClient* client = net::GameClient::getInstance();
    if (prewarData_.winType == ZhanQianWinType::Campaign) {
        const GameConfig* stage = config()->getGameCfg(gameId);
        if (!stage) {
            toast("DataError");
            restore();
            return;
        }
        // The energy leaves the local count only after the map and the stage have been checked,
        // directly before the server is told.
        gameRoot()->subEnergy(static_cast<unsigned>(std::max(0, stage->energy)));
        client->sendPveStart(std::to_string(gameId));
    }
    plans()->setChoosePvePlanId(prewarData_.planChoosed);
    const int battle = prewarData_.battleType;
    switch (battle) {
        case BattleType::Conquest:
            // The awaited type is set before the request goes out, because onServerStart ignores a
            // reply while nothing is awaited.
            awaitedStart_ = battle;
            client->sendStartConquest(plans()->getPlanTanks(plan, true, 0));
            return;
        case BattleType::Robbery: {
            game::battles::RobManager* rob = game::battles::RobManager::getInstance();
            const game::battles::RobManager::CompanyData* search = rob->getSearchData();
            if (!search || !search->config) {
                windows()->close(WindowId::JiaZai);
                toast("BattleError");
                restore();
                return;
            }
            // The robbery energy is only compared here. It is subtracted in onServerStart once the
            // server has accepted, so a refused start costs nothing.
            if (rob->getEnergyRobbery() < config()->getInteger("RobberyEnergyCost")) {
                toast("EnergyRob_Not_Enough");
                restore();
                return;
            }
            awaitedStart_ = battle;
            client->sendRobberyStart(game::recordIdText(search->ownerId));
            return;
        }
        case BattleType::Hard: {
            const GameConfig* stage = config()->getGameCfg(gameId);
            if (!stage) {
                toast("DataError");
                restore();
                return;
            }
            awaitedStart_ = battle;
            // The request names the stage by its row digest and not by the game id.
            client->sendStartHard(stage->rowDigest.text());
            return;
        }
        default:
            // The remaining battle types need no start reply, so the battle begins at once.
            preTankSet_->stopHandAnimation();
            windows()->startBattle(battle, gameId, plan);
            return;
    }
}

void ZhanQian::onServerStart(engine::EngineObject* message) {
    int result = 0;
    // Replies that arrive unasked, or that belong to another battle type, are dropped without
    // changing anything.
    if (awaitedStart_ == 0 || !startReplyResult(awaitedStart_, message, result)) return;
    // Cleared before the result is handled, so a repeated reply cannot start the battle twice.
    awaitedStart_ = 0;
    windows()->close(WindowId::JiaZai);
    if (result != 0) {
        toast("BattleError");
        restore();
        return;
    }
    if (prewarData_.battleType == BattleType::Robbery) {
        game::battles::RobManager* rob = game::battles::RobManager::getInstance();
        const int cost = config()->getInteger("RobberyEnergyCost");
        // The energy may have changed during the wait, so it is compared again before the
        // subtraction, which therefore cannot go below 0.
        if (rob->getEnergyRobbery() < cost) {
            toast("EnergyRob_Not_Enough");
            restore();
            return;
        }
        rob->setEnergyRobbery(rob->getEnergyRobbery() - cost);
    }
    windows()->startBattle(prewarData_.battleType, prewarData_.gameId,
                           plans()->getPlan(prewarData_.planChoosed, true));
}

// Undoes what goAhead and showPowerAction switched off, so the player can change the plan or press
// start again.
void ZhanQian::restore() {
    active_ = true;
    addMask(false);
}

// ---- the PvP preparation timer ----

void ZhanQian::onPVPTick(float dt) {
    // The stage number lets each alert open once: 0 waits for the warning, 1 for the stop, and at
    // 2 further ticks do nothing. The else means that one tick opens at most one alert, even after
    // a long frame.
    pvpElapsed_ += dt;
    if (pvpWarningStage_ == 0 && pvpElapsed_ > kPvpWarningAfter) {
        pvpWarningStage_ = 1;
        windows()->open<const char*, int, engine::EngineObject*, engine::BoolHandler>(
            WindowId::Alert, text("PvpPreWarWarning").c_str(), kOneButton, nullptr, nullptr);
    } else if (pvpWarningStage_ == 1 && pvpElapsed_ > kPvpStopAfter) {
        pvpWarningStage_ = 2;
        windows()->open<const char*, int, engine::EngineObject*, engine::BoolHandler>(
            WindowId::Alert, text("PvpPreWarStop").c_str(), kOneButton, this,
            engine::handler(&ZhanQian::warningCallBack));
    }
}

void ZhanQian::stopPvpTimer() {
    // The flag makes a second call harmless, for example from onExit after goAhead has already
    // stopped the timer.
    if (!pvpTimer_) return;
    pvpTimer_ = false;
    scheduler()->unschedule(this, engine::handler(&ZhanQian::onPVPTick));
}

// The alert has a single button, so its answer carries no choice: the opponent's side is cancelled
// and the PvP window comes back.
void ZhanQian::warningCallBack(bool) {
    sendPvpCancel();
    close();
    windows()->open(WindowId::PVP);
}

// ---- window events ----

void ZhanQian::onEventWinClose(engine::EngineObject* window) {
    auto* closed = dynamic_cast<Private::BaseWindow*>(window);
    if (!closed) return;
    // The defence plan's generals were chosen in that window, which has no callback here, so its
    // closing is the sign to redraw the plan.
    if (closed->getTag() == toInt(WindowId::JiNengPeiZhi) &&
        prewarData_.winType == ZhanQianWinType::DefencePlan) {
        updatePlanShow();
    } else if (closed->getTag() == toInt(WindowId::SucceedAlert)) {
        active_ = true;
        // Finishes the close that onCloseTouch put off until the save banner was gone. A save made
        // with the start button leaves the flag unset, and the editor stays open.
        if (closeAfterSave_) {
            closeAfterSave_ = false;
            guide()->onWindowBtn(getTag(), kCloseButton);
            onCloseWindow();
        }
    }
}

void ZhanQian::onEventWinOpen(engine::EngineObject* window) {
    auto* opened = dynamic_cast<Private::BaseWindow*>(window);
    // A guide overlay that opens during the opening slide is made invisible, but it stays open.
    if (opened && opened->getTag() == toInt(WindowId::XinShouYinDao) && preTankSet_->isActing())
        opened->getRoot()->setVisible(false);
}

}  // namespace ui::window::prewar
