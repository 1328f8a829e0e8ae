/*
 * Runs the panel in which a stage is looked over and then started or raided. updateInfo fills it
 * from the stage's table row and the player's record, show hangs it under the owner's parent and
 * slides it in, and clean takes it off again. Because clean also empties the slots, updateInfo has
 * to run before each show. The start button hands over to the owner, while raids go through the
 * pve manager, whose result code picks the next dialog or message. Purchases answer through the
 * onAlert callbacks, which rely on the mission and run count kept here.
 */
#include "ui/window/bei_zhan.h"

#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/guide/guide_manager.h"
#include "game/pve/pve_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_mini_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/stage_tables.h"

namespace ui::window {
namespace {

constexpr engine::Color3 kExhaustedTint{255, 0, 0};
// The bag kind of the raid coupons.
constexpr int kCouponBag = 10;
// updateInfo takes this off a boss stage's id to name the title picture: 10005 uses 5.png.
constexpr int kHardOffset = 10000;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
game::pve::PveManager* pve() { return game::pve::PveManager::getInstance(); }
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

// The looked-up text is a temporary that lives until open returns, so its pointer is good for just
// that long.
void toast(const char* key, bool sound = true) {
    ui::WindowManager::getInstance()->open<const char*, bool>(ui::WindowId::Notification,
                                                              text(key).c_str(), sound);
}

// A button that takes touch is white; one that does not is grey.
void offer(engine::Widget* button, bool on) {
    button->setTouchEnabled(on);
    button->setColor(on ? controls::kWhite : controls::kPressedGrey);
}

}  // namespace

// A failed init gives back the reference from new. A good panel is handed over autoreleased, so a
// caller that wants to keep it must retain it.
BeiZhan* BeiZhan::create(engine::Widget* layout, MissionPanelOwner* owner) {
    auto* root = dynamic_cast<engine::Layout*>(layout);
    if (!root || !owner) return nullptr;
    auto* panel = new BeiZhan();
    if (!panel->init(root, owner)) {
        panel->release();
        return nullptr;
    }
    return engine::autoreleased(panel);
}

BeiZhan::~BeiZhan() {
    // init sets root_ after its last chance to fail, so an unset root_ means that the widgets
    // clean works on may be missing.
    if (root_) clean();
}

bool BeiZhan::init(engine::Layout* root, MissionPanelOwner* owner) {
    Private::WidgetBinder bind(root, FILE_NAME);
    bg_ = bind.need<engine::ImageView>("bg");
    back_ = bind.need<engine::Button>("btn_back", bg_);
    start_ = bind.need<engine::Button>("btn_start", bg_);
    light_ = bind.need<engine::Widget>("light", start_);
    description_ = bind.need<engine::Text>("txt_des", bg_);
    energy_ = bind.need<engine::Text>("txt_energy", bg_);
    title_ = bind.need<engine::ImageView>("img_title", bg_);
    for (int k = 0; k < 5; ++k)
        stars_[k] = bind.need<engine::ImageView>(("star_" + std::to_string(k + 1)).c_str(), bg_);
    raid_ = bind.need<engine::Widget>("img_raid", bg_);
    coupons_ = bind.need<engine::Text>("txt_raidNum", raid_);
    raidOnce_ = bind.need<engine::Button>("btn_raid", raid_);
    raidMax_ = bind.need<engine::Button>("btn_raidMax", raid_);
    maxRuns_ = bind.need<engine::Text>("txt_max", raidMax_);
    bossBg_ = bind.need<engine::ImageView>("img_bossNumBg", bg_);
    bossTries_ = bind.need<engine::BitmapText>("font_num", bossBg_);
    reset_ = bind.need<engine::Button>("btn_reset", bossBg_);
    expRow_ = bind.need<engine::Widget>("img_exp", bg_);
    engine::Text* expAdd = bind.need<engine::Text>("txtadd", expRow_);
    expNum_ = bind.need<engine::Text>("num", expRow_);
    coinRow_ = bind.need<engine::Widget>("img_coin", bg_);
    engine::Text* coinAdd = bind.need<engine::Text>("txtadd", coinRow_);
    coinNum_ = bind.need<engine::Text>("num", coinRow_);
    energyIcon_ = bind.need<engine::Widget>("img_energy", bg_);
    tankScroll_ = bind.need<engine::ScrollView>("scroll_tank", bg_);
    moreTanks_ = bind.need<engine::Widget>("img_left", bg_);
    generalLayer_ = bind.need<engine::Widget>("layer_general", bg_);
    // The layout counts from 1: drops_[0] is drop1 and generals_[0] is bg1.
    for (int k = 0; k < kSlots; ++k) {
        const std::string n = std::to_string(k + 1);
        drops_[k] = bind.need<engine::Widget>(("drop" + n).c_str(), bg_);
        generals_[k] = bind.need<engine::Widget>(("bg" + n).c_str(), generalLayer_);
    }
    if (!tips_.bind(bind, bg_)) return false;
    expAdd->setColor(kExpTint);
    expNum_->setColor(kExpTint);
    coinAdd->setColor(kCoinTint);
    coinNum_->setColor(kCoinTint);
    root_.reset(root);
    owner_ = owner;
    // The resting place that attach slides to and onBtnCancel measures from, read before a slide
    // has moved the root.
    home_ = root->getPosition();
    for (engine::Widget* w :
         {static_cast<engine::Widget*>(bg_), static_cast<engine::Widget*>(back_),
          static_cast<engine::Widget*>(start_)})
        w->setTouchEnabled(true);
    // Each raid button carries its number of runs: one here, while updateInfo sets the other's.
    // onBtnRaid reads it back and can so serve both.
    raidOnce_->setUserData(reinterpret_cast<void*>(intptr_t{1}));
    return true;
}

// Also runs after a bought reset, so it first clears the last fill and sets the buttons anew. The
// row in the player's record wins over the table's, and without a record the stars count as 0.
// With no row from either, it stops after the raid buttons.
void BeiZhan::updateInfo(int mission) {
    mission_ = mission;
    clearFill();
    const GameConfig* stage = config()->getGameCfg(mission);
    int stars = 0;
    const game::pve::PveManager::PveData* record = pve()->createPveData(mission);
    if (record) {
        if (record->config) stage = record->config;
        stars = record->stars;
    }
    offer(reset_, false);
    // Raiding needs at least one star; a stage without one hides the whole raid box.
    raid_->setVisible(stars >= 1);
    offer(raidOnce_, stars >= 1);
    offer(raidMax_, stars >= 1);
    if (!stage) return;

    // The count for the larger raid: RaidMax for a plain stage, the tries left for a boss.
    int runs = config()->getInteger("RaidMax");
    int number = stage->id;
    bossBg_->setVisible(stage->isBoss);
    if (stage->isBoss) {
        number = stage->id - kHardOffset;
        const int tries = record ? record->bossTimes : 0;
        const int most = config()->getInteger("BossPveTimesMax");
        runs = tries;
        bossTries_->setText(std::to_string(tries) + "/" + std::to_string(most));
        bossTries_->setColor(controls::kWhite);
        // If 5 tries are the most, 3 left make the larger raid stand for 3 runs. At 1 it would
        // equal the single raid, so it is turned off and its label shows 5. At 0 the single raid
        // goes too, the count turns red and the reset button comes on.
        if (tries <= 1) {
            runs = most;
            offer(raidMax_, false);
        }
        if (tries < 1) {
            bossTries_->setColor(kExhaustedTint);
            offer(reset_, true);
            offer(raidOnce_, false);
        }
    }
    description_->setText(text(stage->text15.c_str()));
    // A short reward list shows 0.
    expNum_->setText(std::to_string(stage->list26.empty() ? 0 : stage->list26[0]));
    // The coins are the fifth entry, so this list must have at least five.
    coinNum_->setText(std::to_string(stage->list17.size() < 5 ? 0 : stage->list17[4]));
    tips_.hideGeneral();
    tips_.hideTool();
    raidMax_->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(runs)));
    maxRuns_->setText(std::to_string(runs));
    coupons_->setText(std::to_string(game::bag::BagManager::getInstance()->getNum(
        kCouponBag, config()->getInteger("RaidCouponID"))));
    title_->loadTexture("ui/icon/gameTitle/" + std::to_string(number) + ".png");
    energy_->setText(std::to_string(stage->energy));
    // With 3 stars, the first three pictures use star2.png and the last two star1.png.
    for (int k = 0; k < 5; ++k)
        stars_[k]->loadTexture(k < stars ? "ui/common/star2.png" : "ui/common/star1.png",
                               engine::TextureType::Frame);
    fillDrops(*stage);
    fillGenerals(*stage);
    fillTanks(*stage);
}

// The slots belong to the layout and are used again for each stage, so each one first loses its
// touch and its old data. Drops beyond kSlots are not shown.
void BeiZhan::fillDrops(const GameConfig& stage) {
    for (int k = 0; k < kSlots; ++k) {
        engine::Widget* slot = drops_[k];
        const bool listed = static_cast<size_t>(k) < stage.drops.size();
        slot->setVisible(listed);
        slot->setTouchEnabled(false);
        slot->setUserData(nullptr);
        if (!listed) continue;
        // A drop without its item row keeps its slot, empty.
        ToolConfig* tool = config()->getToolCfg(stage.drops[static_cast<size_t>(k)].id);
        if (!tool) continue;
        controls::ToolItemIcon* icon = controls::ToolItemIcon::create();
        icon->updateInfo(tool, 0, false, false);
        slot->addChild(icon, 1);
        slot->setSize(icon->getSize());
        slot->setTouchEnabled(true);
        // onBtnToolInfo reads the table row from here. A slot without one holds null and takes no
        // touch.
        slot->setUserData(tool);
        slot->addTouchEventListener(this, engine::handler(&BeiZhan::onBtnToolInfo));
    }
}

// Unlike a drop slot, a slot without a general stays visible and merely takes no touch. The card
// becomes the slot's user object, which is where clearFill and onBtnGenInfo find it.
void BeiZhan::fillGenerals(const GameConfig& stage) {
    for (int k = 0; k < kSlots; ++k) {
        engine::Widget* slot = generals_[k];
        slot->setUserObject(nullptr);
        slot->setTouchEnabled(false);
        if (static_cast<size_t>(k) >= stage.enemyGenerals.size()) continue;
        GeneralSet entry = stage.enemyGenerals[static_cast<size_t>(k)];
        if (!entry.config) continue;  // no row: no card
        controls::GeneralMiniCard* card = controls::GeneralMiniCard::create();
        if (!card) continue;
        card->reset();
        card->updateInfoNotSelf(entry);
        card->setScale(0.8f);
        card->setPositionY(-12);
        // The card keeps the entry's place in the stage's list; the entry is
        // looked up again when its tooltip opens.
        card->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(k)));
        slot->addChild(card);
        slot->setUserObject(card);
        slot->setTouchEnabled(true);
        slot->addTouchEventListener(this, engine::handler(&BeiZhan::onBtnGenInfo));
    }
}

// The scroll area is 200 wide per tank, so six tanks make 1200. The mark for more appears from the
// fifth tank on.
void BeiZhan::fillTanks(const GameConfig& stage) {
    const size_t n = stage.enemyTanks.size();
    tankScroll_->setInnerContainerSize(
        {static_cast<float>(n) * 200, tankScroll_->getSize().height});
    moreTanks_->setVisible(n > 4);
    for (size_t k = 0; k < n; ++k)
        createTankBtn(stage.enemyTanks[k].id, stage.enemyTanks[k].level,
                      kTankStep * static_cast<float>(k) + kTankFirstX);
}

// x comes from the tank's place in the list, so a button that cannot be made leaves a gap and the
// others keep their places. tankButtons_ records what was added, for clearFill to take off.
void BeiZhan::createTankBtn(int tank, int level, float x) {
    engine::ImageView* button = controls::createEnemyTankButton(tank, level, kTankLevelTint);
    if (!button) return;
    button->setPosition({x, kTankY});
    tankScroll_->addChild(button);
    tankButtons_.emplace_back(button);
}

// Runs before a new fill and when the panel goes. With nothing filled it finds nothing to remove.
void BeiZhan::clearFill() {
    for (const engine::Retained<engine::ImageView>& button : tankButtons_)
        button->removeFromParent();
    tankButtons_.clear();
    for (engine::Widget* slot : drops_) slot->removeAllChildren();
    for (engine::Widget* slot : generals_) {
        // The card alone is removed, so children that the layout may have given the slot stay. The
        // user object is the way to the card and is therefore cleared last.
        if (auto* card = dynamic_cast<engine::Node*>(slot->getUserObject())) {
            card->removeFromParent();
            slot->addTouchEventListener(nullptr, nullptr);
        }
        slot->setUserObject(nullptr);
    }
}

void BeiZhan::show() { attach(true); }

// Shows the panel without the boss, reward, energy and description parts and without a reset
// listener; the string is not read. updateInfo has to come first, since for a boss stage it makes
// bossBg_ visible again.
void BeiZhan::show(const std::string&) {
    // Without this test, a call while the panel is up would hide parts that show() had put on the
    // screen.
    if (root_->getParent()) return;
    attach(false);
    for (engine::Widget* part :
         {static_cast<engine::Widget*>(bossBg_), expRow_, coinRow_, energyIcon_,
          static_cast<engine::Widget*>(energy_), static_cast<engine::Widget*>(description_)})
        part->setVisible(false);
}

// Does nothing while the root has a parent, so showing a panel twice does not restart its slide.
void BeiZhan::attach(bool bindReset) {
    if (root_->getParent()) return;
    owner_->panelParent()->addChild(root_.get(), kZOrder);
    back_->addTouchEventListener(this, engine::handler(&BeiZhan::onBtnCancel));
    start_->addTouchEventListener(this, engine::handler(&BeiZhan::onBtnOK));
    raidOnce_->addTouchEventListener(this, engine::handler(&BeiZhan::onBtnRaid));
    raidMax_->addTouchEventListener(this, engine::handler(&BeiZhan::onBtnRaid));
    if (bindReset) reset_->addTouchEventListener(this, engine::handler(&BeiZhan::onBtnReset));
    // A touch outside the panel's frame backs out.
    root_->addTouchEventListener(this, engine::handler(&BeiZhan::onBtnCancel));
    // Actions left on the root are stopped before it jumps to the start of the slide, as two moves
    // at once would pull it both ways.
    root_->stopAllActions();
    root_->setPosition({home_.x, home_.y + kSlide});
    root_->runAction(engine::MoveTo::create(kSlideTime, home_));
    light_->stopAllActions();
    // One pulse takes 1.7 seconds, 1.0 in and 0.7 out, and repeats until clean stops it.
    light_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(0.7f))));
}

// Undoes attach at the end of the slide out, before a campaign battle, after a sent raid and in
// the destructor. The root may be off the screen by then, so its parent is asked first. root_
// keeps the root, which can be shown again.
void BeiZhan::clean() {
    back_->addTouchEventListener(nullptr, nullptr);
    start_->addTouchEventListener(nullptr, nullptr);
    raidOnce_->addTouchEventListener(nullptr, nullptr);
    raidMax_->addTouchEventListener(nullptr, nullptr);
    reset_->addTouchEventListener(nullptr, nullptr);
    root_->addTouchEventListener(nullptr, nullptr);
    root_->stopAllActions();
    light_->stopAllActions();
    clearFill();
    if (root_->getParent()) root_->removeFromParent();
}

// The guide hears of the owner's window at once, though the panel still needs kSlideTime to leave.
// clean is the last step of the slide, so the listeners stay bound until then.
void BeiZhan::onBtnCancel(engine::EngineObject*, engine::TouchEventType kind) {
    // The panel's root backs out too; the feedback is always on "btn_back".
    if (!controls::pressFeedback(back_, kind, controls::kCloseSound)) return;
    game::guide::GuideManager* guide = game::guide::GuideManager::getInstance();
    guide->onWindowBtn(kGuideWindow, kBackButton);
    guide->onWindowOpen(owner_->panelWindow());
    // A second press during the slide drops the first sequence and starts a new one from where the
    // root is.
    root_->stopAllActions();
    root_->runAction(
        engine::Sequence::create(engine::MoveTo::create(kSlideTime, {home_.x, home_.y + kSlide}),
                                 engine::CallFunc::create(this, engine::handler(&BeiZhan::clean))));
}

void BeiZhan::onBtnOK(engine::EngineObject*, engine::TouchEventType kind) {
    if (!controls::pressFeedback(start_, kind, controls::kPressSound)) return;
    // Looked up now: the mission is kept, not its row.
    const GameConfig* stage = config()->getGameCfg(mission_);
    if (!stage) return;
    // The hard-stage screen starts its stage itself and keeps the panel.
    if (stage->chapter > kLastCampaignChapter) {
        owner_->startGame();
        return;
    }
    // The panel stays up for the reset offer, because a bought reset refreshes it in place.
    if (stage->isBoss && pve()->getPveBossLeftNum(mission_) < 1) {
        offerReset();
        return;
    }
    // Takes off the listeners and stops the endless light action before the owner starts the
    // stage.
    clean();
    owner_->startGame();
}

// Serves both raid buttons through the count each carries. The guide is told of the press even
// when the count is 0 and nothing is sent.
void BeiZhan::onBtnRaid(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* button = static_cast<engine::Button*>(sender);
    if (!controls::pressFeedback(button, kind, controls::kPressSound)) return;
    const int runs = static_cast<int>(reinterpret_cast<intptr_t>(button->getUserData()));
    game::guide::GuideManager::getInstance()->onWindowBtn(
        kGuideWindow, runs < 2 ? kRaidOnceButton : kRaidSeveralButton);
    if (runs <= 0) return;
    // Kept for onAlertRaidCallback, which repeats this request with true as the last argument once
    // the player has agreed to pay for coupons.
    runs_ = runs;
    const int code = pve()->raid(mission_, runs, false);
    using P = game::pve::PveManager;
    switch (code) {
        case P::RAID_SENT: raidSent(); break;
        case P::RAID_NOT_WON: toast("Raid_Error_Star"); break;
        case P::RAID_NO_VIP: toast("Raid_Error_Vip"); break;
        case P::RAID_NO_ATTEMPTS: offerReset(); break;
        // Here a shortage opens the energy purchase; the paid call in onAlertRaidCallback answers
        // the same code with the cash message.
        case P::RAID_SHORT:
            WindowManager::getInstance()
                ->open<int, int, bool, engine::EngineObject*, engine::BoolHandler>(
                    WindowId::AlertBuy, kBuyEnergy, 0, true, this,
                    engine::handler(&BeiZhan::onAlertEnergyCallback));
            break;
        default:
            // A positive code is the cash price of the missing coupons; the
            // others (no stage, no price) send and show nothing.
            if (code > 0) {
                // The dialog is given a number of coupons, so the total is divided by the price of
                // one: 30 at 10 each makes 3. A price of 0 gives 0 coupons instead of a division
                // by zero.
                const int each = config()->getInteger("RaidCouponCost");
                WindowManager::getInstance()
                    ->open<int, int, bool, engine::EngineObject*, engine::BoolHandler>(
                        WindowId::AlertBuy, kBuyCoupons, each > 0 ? code / each : 0, true, this,
                        engine::handler(&BeiZhan::onAlertRaidCallback));
            }
            break;
    }
}

// Shared by the first request and the paid one. The panel goes as soon as the raid is sent,
// without waiting for its result.
void BeiZhan::raidSent() {
    WindowManager::getInstance()->open<bool>(WindowId::JiaZai, false);
    clean();
}

// A purchase is reported and no more. The raid is not sent again, so the player has to press the
// button once more.
void BeiZhan::onAlertEnergyCallback(bool ok) {
    if (ok)
        WindowManager::getInstance()->open<const char*>(WindowId::SucceedAlert,
                                                        text("Charge_OK").c_str());
}

// Sends the raid again for the stored mission and run count. A refusal sends nothing and leaves
// the panel as it was.
void BeiZhan::onAlertRaidCallback(bool ok) {
    if (!ok) return;
    using P = game::pve::PveManager;
    switch (pve()->raid(mission_, runs_, true)) {
        case P::RAID_SENT: raidSent(); break;
        case P::RAID_SHORT: toast("Cash_Not_Enouth"); break;
        case P::RAID_NO_ATTEMPTS: toast("Pve_Boss_Need_Reset"); break;
        default: break;
    }
}

// Reached from the start button, from a raid without tries and from the reset button. The mission
// id takes the argument in which the coupon purchase passes its count.
void BeiZhan::offerReset() {
    WindowManager::getInstance()->open<int, int, bool, engine::EngineObject*, engine::BoolHandler>(
        WindowId::AlertBuy, kBuyBossReset, mission_, true, this,
        engine::handler(&BeiZhan::onAlertResetCallBack));
}

void BeiZhan::onAlertResetCallBack(bool ok) {
    if (!ok) return;
    // Reads the record again, so the tries, their colour and the raid buttons follow the new
    // count.
    updateInfo(mission_);
    toast("Reset_OK", false);
}

void BeiZhan::onBtnReset(engine::EngineObject*, engine::TouchEventType kind) {
    if (controls::pressFeedback(reset_, kind, controls::kPressSound)) offerReset();
}

// The tip shows while the slot is held: Began opens it and Ended hides it. The card gives an
// index, which is checked against the stage's list as it is now.
void BeiZhan::onBtnGenInfo(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* slot = static_cast<engine::Widget*>(sender);
    if (kind == engine::TouchEventType::Ended) return tips_.hideGeneral();
    if (kind != engine::TouchEventType::Began) return;
    auto* card = dynamic_cast<engine::Widget*>(slot->getUserObject());
    const GameConfig* stage = config()->getGameCfg(mission_);
    if (!card || !stage) return;
    const auto k = static_cast<size_t>(reinterpret_cast<intptr_t>(card->getUserData()));
    if (k >= stage->enemyGenerals.size()) return;
    // The slot's position is relative to the general layer, so the layer's own is added. A slot at
    // (100, 40) in a layer at (20, 30) puts the tip at (120, 135), which is 65 above the slot.
    const engine::Point layer = generalLayer_->getPosition();
    const GeneralSet& entry = stage->enemyGenerals[k];
    if (!entry.config) return;
    tips_.showGeneral(*entry.config, entry.skill, entry.skillLevel,
                      {slot->getPositionX() + layer.x, slot->getPositionY() + 65 + layer.y});
}

void BeiZhan::onBtnToolInfo(engine::EngineObject* sender, engine::TouchEventType kind) {
    auto* slot = static_cast<engine::Widget*>(sender);
    if (kind == engine::TouchEventType::Ended) return tips_.hideTool();
    if (kind != engine::TouchEventType::Began) return;
    const auto* tool = static_cast<const ToolConfig*>(slot->getUserData());
    if (!tool) return;
    // The drop slots lie directly on bg_, so no layer position is added here.
    tips_.showTool(*tool, {slot->getPositionX(), slot->getPositionY() + 50});
}

}  // namespace ui::window
