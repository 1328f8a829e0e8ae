/*
 * Draws one component slot and carries out what a touch on it asks for. The id stored in the
 * tank's slot drives both: negative means locked, 0 means open and empty, above 0 means a
 * component is installed. updateData() resets the widgets and shows the matching state, and
 * onBtnAdd() reads the id anew and opens the matching dialog. The dialog answers into one of three
 * callbacks, which report the outcome and ask the page to refresh. The page pointer may be null by
 * then, so the callbacks check it.
 */
#include "ui/window/tan_ke_sheng_ji_pro.h"

#include <cstdio>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/assets/animation.h"
#include "engine/core/action.h"
#include "engine/draw/sprite.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/numbered_frames.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/alert.h"
#include "ui/window/an_zhuang_pei_jian.h"
#include "ui/window/pei_jian_xin_xi.h"
#include "ui/window/succeed_alert.h"
#include "ui/window/tan_ke_sheng_ji.h"
#include "ui/window/tan_ke_sheng_ji_compnent.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/string_helpers.h"

namespace ui::window {

namespace {

using game::tank::TankManager;

constexpr const char* kGateKey = "TankComponentUpgradeUnlock";
constexpr const char* kGlowPrefix = "peijianguang";

// What unlockComponent's answers show beside the success.
struct Answer {
    int result;
    const char* key;
};
// The success is handled before this table is searched, and a result that is not listed shows no
// message.
constexpr Answer kUnlockAnswers[] = {
    {TankManager::SLOT_UNLOCK_MONEY_SHORT, "Source_Not_Enouth"},
    {TankManager::SLOT_UNLOCK_NONE, "DataError"},
};

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

TankManager* tanks() { return TankManager::getInstance(); }

game::guide::GuideManager* guides() { return game::guide::GuideManager::getInstance(); }

// The language key naming a money type in a price text; null for none.
const char* moneyName(int moneyType) {
    switch (static_cast<MoneyType>(moneyType)) {
        case MoneyType::Coin: return "CoinName";
        case MoneyType::Industry: return "IndustryName";
        case MoneyType::Cash: return "CashName";
        default: return nullptr;
    }
}

// The cost widget is bound as a plain Widget, so its real class is found here. A widget of neither
// class is left unchanged.
void setLabel(engine::Widget* label, const std::string& value) {
    if (auto* bitmap = dynamic_cast<engine::BitmapText*>(label))
        bitmap->setText(value);
    else if (auto* plain = dynamic_cast<engine::Text*>(label))
        plain->setText(value);
}

// Each call makes a new action, since every arrow's sequence needs its own.
engine::Action* fadeIn() { return engine::FadeIn::create(TanKeShengJiPro::kArrowStep); }
engine::Action* fadeOut() { return engine::FadeOut::create(TanKeShengJiPro::kArrowStep); }
engine::Action* pause(float seconds) { return engine::DelayTime::create(seconds); }

}  // namespace

TanKeShengJiPro::TanKeShengJiPro(engine::ImageView* image, TanKeShengJiCompnent* page)
    : page_(page), image_(image) {
    Private::WidgetBinder bind(image, TanKeShengJi::FILE_NAME);
    set_ = bind.need<engine::Widget>("img_set", image);
    for (int i = 0; i < 3; ++i) {
        // The layout counts from 1 and the array from 0: arrow1 goes to arrows_[0], arrow3 to
        // arrows_[2].
        const std::string name = "arrow" + std::to_string(i + 1);
        arrows_[i] = bind.need<engine::Widget>(name.c_str(), set_);
    }
    look_ = bind.need<engine::Widget>("img_look", image);
    num_ = bind.need<engine::Widget>("num", image);
    icon_ = bind.need<engine::ImageView>("img_imponentIcon", image);
    priceIcon_ = bind.need<engine::ImageView>("icon", image);
    cost_ = bind.need<engine::Widget>("txt_cost", priceIcon_);
    lock_ = bind.need<engine::Widget>("img_lock", image);
    built_ = bind.ok();
    // The lines below use the bound widgets, which may be null after a failed bind.
    if (!built_) return;
    priceIcon_->setZOrder(kPriceIconZ);
    cost_->setColor(controls::kUnaffordable);
}

// Uses image_ and this slot as the touch target, so clean() has to run before the slot goes away
// while its image stays in the tree.
void TanKeShengJiPro::bind() {
    image_->addTouchEventListener(this, engine::handler(&TanKeShengJiPro::onBtnAdd));
}

void TanKeShengJiPro::clean() { image_->addTouchEventListener(nullptr, nullptr); }

void TanKeShengJiPro::btnVisable(bool on) { image_->setTouchEnabled(on); }

bool TanKeShengJiPro::isGlowing() const { return glow_ && glow_->isVisible(); }

// Everything is put back to a blank, untouchable slot first, because the same object is redrawn
// for different tanks and states. The branches below then switch on just what their state needs.
void TanKeShengJiPro::updateData(int tankId, int index) {
    tankId_ = tankId;
    index_ = index;
    // Stays -1 for a tank not owned or an index without a slot.
    componentId_ = -1;
    for (engine::Widget* hidden : {set_, lock_, static_cast<engine::Widget*>(priceIcon_), look_})
        hidden->setVisible(false);
    num_->setVisible(true);
    for (engine::Widget* arrow : arrows_) arrow->stopAllActions();
    image_->setTouchEnabled(false);
    showEffect(false);
    icon_->loadTexture(EMPTY_ICON, engine::TextureType::Frame);
    // A filled slot adds a new quality frame at each draw, so the earlier one must go or frames
    // would pile up.
    icon_->removeAllChildren();
    const char* background = BACKGROUND;

    if (const TankManager::TankData* tank = tanks()->getTankDataById(tankId)) {
        const size_t slots = tank->config ? tank->config->upgradeCosts.size() : 0;
        // The negative test comes before the casts, which would turn -1 into a huge number. The
        // configuration sets how many slots the tank has, and the record's own size guards the
        // access below.
        if (index < 0 || static_cast<size_t>(index) >= slots ||
            static_cast<size_t>(index) >= tank->slots.size()) {
            background = NO_SLOT_BACKGROUND;
            num_->setVisible(false);
        } else {
            const TankManager::ComponentSet& slot = tank->slots[index];
            componentId_ = slot.id;
            if (slot.id < 0) {
                // Slots open from left to right. With ids 5, 0, -1, -1 the slot at index 2 shows
                // the price, because its neighbour's 0 counts as open, and the slot at index 3
                // shows the lock. Index 0 has no neighbour, so it is tested first.
                if (index == 0 || tank->slots[index - 1].id >= 0)
                    showPrice();
                else
                    lock_->setVisible(true);
            } else if (slot.id == 0) {
                set_->setVisible(true);
                image_->setTouchEnabled(true);
                beckon();
            } else if (slot.config) {
                char frame[64];
                // The component's grade picks the picture: grade 3 gives
                // "ui/icon/quality/quality_3.png".
                std::snprintf(frame, sizeof frame, QUALITY_FRAME, slot.config->grade);
                icon_->addChild(engine::ImageView::create(frame), kQualityZ);
                icon_->loadTexture(slot.config->icon);
                look_->setVisible(true);
                image_->setTouchEnabled(true);
                showEffect(true);
            }
        }
    } else {
        // Without a record there are no slot ids to read, so each configured slot shows the lock
        // and none shows a price.
        const TankConfig* config = utils::ConfigManager::getInstance()->getTankCfg(tankId);
        const size_t slots = config ? config->upgradeCosts.size() : 0;
        if (index >= 0 && static_cast<size_t>(index) < slots) {
            lock_->setVisible(true);
        } else {
            background = NO_SLOT_BACKGROUND;
            num_->setVisible(false);
        }
    }
    image_->loadTexture(background);
}

// The price is asked for the tank and not for a slot, which fits a screen that offers one slot at
// a time.
void TanKeShengJiPro::showPrice() {
    priceIcon_->setVisible(true);
    image_->setTouchEnabled(true);
    int type = 0;
    int amount = 0;
    tanks()->getComponentUnlockCost(tankId_, type, amount);
    setLabel(cost_, std::to_string(amount));
    // A money type without a look of its own falls back to the coin's icon and the unaffordable
    // colour.
    const controls::ResourceLook* look = controls::moneyLook(type);
    const controls::ResourceLook& coin = controls::lookOf(controls::Resource::Coin);
    priceIcon_->loadTexture(look ? look->icon : coin.icon, engine::TextureType::Frame);
    cost_->setColor(look ? look->color : controls::kUnaffordable);
}

// The three loops each last three steps, 1.2 seconds, so they stay in phase for as long as they
// run. Their fades start at 0, 0.2 and 0.4 seconds, which makes the arrows light up one after
// another. A change to one pause must keep the total equal.
void TanKeShengJiPro::beckon() {
    for (engine::Widget* arrow : arrows_) arrow->setOpacity(0);
    const float step = kArrowStep;
    arrows_[0]->runAction(engine::RepeatForever::create(
        engine::Sequence::create({fadeIn(), fadeOut(), pause(step)})));
    arrows_[1]->runAction(engine::RepeatForever::create(
        engine::Sequence::create({pause(step / 2), fadeIn(), fadeOut(), pause(step / 2)})));
    arrows_[2]->runAction(engine::RepeatForever::create(
        engine::Sequence::create({pause(step), fadeIn(), fadeOut()})));
}

void TanKeShengJiPro::showEffect(bool on) {
    // The glow is made the first time a component is shown and then reused. Hiding a glow that was
    // never made needs no work.
    if (!glow_) {
        if (!on) return;
        char first[64];
        std::snprintf(first, sizeof first, GLOW_FRAME, 1);
        glow_ = engine::Sprite::createWithSpriteFrameName(first);
        if (!glow_) return;
        image_->addChild(glow_, kGlowZ);
        glowFrames_ = numberedFrames(kGlowPrefix, 1, kGlowFrames);
    }
    // Stopping first keeps a second loop from running beside the old one when a filled slot is
    // redrawn.
    glow_->stopAllActions();
    glow_->setVisible(on);
    if (!on || glowFrames_.empty()) return;
    glow_->runAction(engine::RepeatForever::create(engine::Animate::create(
        engine::Animation::createWithSpriteFrames(glowFrames_, kFrameSeconds))));
}

// The unlock gate and the page check come before the touch phase is looked at, so a blocked slot
// does not even play the press sound.
void TanKeShengJiPro::onBtnAdd(engine::EngineObject*, engine::TouchEventType kind) {
    const int gate = utils::ConfigManager::getInstance()->getInteger(kGateKey);
    if (!game::Game::getInstance()->checkFunctionLimit(gate)) return;
    if (!page_ || !page_->isVisable()) return;
    if (kind == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
        return;
    }
    if (kind != engine::TouchEventType::Ended) return;
    // The tank as it is now: a slot drawn before an update acts on what it shows
    // only while the tank still has it.
    const TankManager::TankData* tank = tanks()->getTankDataById(tankId_);
    // The bound on the index protects the slot access below.
    if (!tank || index_ < 0 || index_ >= TanKeShengJiCompnent::kSlots) return;
    const int component = tank->slots[index_].id;
    const int window = toInt(TanKeShengJi::WINDOW_ID);
    engine::EngineObject* self = this;
    if (component < 0) {
        guides()->onWindowBtn(window, kGuideOpen);
        // The price is asked again at the touch, so the dialog does not rely on the amount drawn
        // earlier.
        int type = 0;
        int amount = 0;
        tanks()->getComponentUnlockCost(tankId_, type, amount);
        std::string price = std::to_string(amount);
        // The number and the money's name are joined and put in place of "_" in the notice.
        // Without a name the bare number is used.
        if (const char* name = moneyName(type)) price += text(name);
        std::string notice = text("UnlockTankCompNotice");
        StringReplace(notice, "_", price);
        ui::window::open<Alert>(notice.c_str(), Alert::kTwoButtons, self,
                                engine::handler(&TanKeShengJiPro::onIsUnlockCallBack));
    } else if (component == 0) {
        guides()->onWindowBtn(window, kGuideInstall);
        ui::window::open<AnZhuangPeiJian>(tankId_, index_, self,
                                          engine::handler(&TanKeShengJiPro::onSetupCallback));
    } else {
        guides()->onWindowBtn(window, kGuideShow);
        ui::window::open<PeiJianXinXi>(tankId_, index_, self,
                                       engine::handler(&TanKeShengJiPro::onInfoCallback));
    }
}

// The manager gets the tank id and no slot index, so it decides which slot opens.
void TanKeShengJiPro::onIsUnlockCallBack(bool ok) {
    if (!ok) return;
    const int result = tanks()->unlockComponent(tankId_);
    if (result == TankManager::SLOT_UNLOCK_SENT) {
        ui::window::open<SucceedAlert>(text("ComponentUnlockOk").c_str());
        // The page may have been detached while the dialog was open; the success message is shown
        // either way.
        if (page_) {
            page_->update();
            page_->updateMoney();
        }
        return;
    }
    for (const Answer& answer : kUnlockAnswers)
        if (answer.result == result) controls::toast(text(answer.key));
}

void TanKeShengJiPro::onSetupCallback(int result) {
    // Any answer other than 1 leaves the slot and the page untouched.
    if (result != 1) return;
    // The guide hears first of the button in the install window, then of this screen as the open
    // window, and after that the message opens.
    guides()->onWindowBtn(toInt(AnZhuangPeiJian::WINDOW_ID), AnZhuangPeiJian::kGuideInstalled);
    guides()->onWindowOpen(WindowManager::getInstance()->getWindow(TanKeShengJi::WINDOW_ID));
    ui::window::open<SucceedAlert>(text("ComponentSetupOk").c_str());
    if (page_) page_->updateMsg();
}

void TanKeShengJiPro::onInfoCallback(int result) {
    if (result != 1) return;
    ui::window::open<SucceedAlert>(text("ComponentUnsetOk").c_str());
    if (page_) page_->updateMsg();
}

}  // namespace ui::window
