/*
 * Draws a general's small slot from widgets created once in init; afterwards the textures, texts,
 * positions, visibility and actions of those widgets change with the card's state. reset is the
 * common base: it stops the running animations and clears config_ and unlockConfig_. setLock
 * leaves the slot's unlock row in unlockConfig_, without which onBtnUnlock does nothing. A
 * purchase runs from onBtnUnlock through the confirmation window to onUnlockCallBack, which has
 * the game object unlock the slot and then asks the window showing the slots to redraw them.
 */
#include "ui/controls/general_mini_card.h"

#include <string>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "game/guide/guide_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/general_slot_hooks.h"
#include "ui/window_manager.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"
#include "utils/string_helpers.h"

namespace ui::controls {

namespace {

using engine::TextureType;

constexpr const char* kEmptyBorder = "ui/common/mini_borderWar_1.png";
constexpr const char* kNobody = "ui/icon/general/nobody.png";
constexpr const char* kLockPicture = "ui/zhandou/generalLock.png";
constexpr const char* kUnlockLight = "ui/icon/general/img_unlockLight.png";
constexpr const char* kSignUnlock = "ui/icon/general/txt_unlock.png";
constexpr const char* kSignSet = "ui/icon/general/txt_set.png";
constexpr float kPortraitY = 18;
constexpr float kLockY = -26;
constexpr float kLockRaisedY = -14;
constexpr engine::Color3 kLockTextColour{140, 28, 40};
// Unlock configuration entries.
constexpr int kNeedLevel = 0, kMoneyType = 1, kPrice = 2;
// The slot whose purchase also needs a VIP level.
constexpr int kThirdSlotAfter = 2;
constexpr int kConfirmTwoButtons = 2;

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// The icon of a price's currency; null for other currencies.
const ResourceLook* priceLook(int moneyType) {
    switch (static_cast<MoneyType>(moneyType)) {
        case MoneyType::Cash: return &lookOf(Resource::Cash);
        case MoneyType::Coin: return &lookOf(Resource::Coin);
        default: return nullptr;
    }
}

const char* currencyNameKey(int moneyType) {
    switch (static_cast<MoneyType>(moneyType)) {
        case MoneyType::Cash: return "CashName";
        case MoneyType::Coin: return "CoinName";
        default: return "";
    }
}

int vipLevel() {
    const game::role::RoleManager::VipData* vip =
        game::role::RoleManager::getInstance()->getVipDataPtr();
    return vip && vip->vip ? vip->vip->level : 0;
}

engine::ImageView* picture(const char* name, TextureType type) {
    engine::ImageView* view = engine::ImageView::create();
    if (view && name) view->loadTexture(name, type);
    return view;
}

}  // namespace

GeneralMiniCard* GeneralMiniCard::create() {
    auto* card = new GeneralMiniCard();
    if (!card->init()) {
        card->release();
        return nullptr;
    }
    card->autorelease();
    return card;
}

// Turns an offset from the card's centre, (66, 64), into a child position: the morale icon's (48,
// 49) becomes (114, 113).
void GeneralMiniCard::place(engine::Node* part, float x, float y, int z) {
    part->setPosition(kWidth / 2 + x, kHeight / 2 + y);
    addChild(part, z);
}

bool GeneralMiniCard::init() {
    if (!engine::Widget::init()) return false;
    ignoreContentAdaptWithSize(false);
    setSize(engine::Size(kWidth, kHeight));

    background_ = picture("ui/common/skillBg2.png", TextureType::Frame);
    border_ = picture(kEmptyBorder, TextureType::Frame);
    portrait_ = picture(nullptr, TextureType::File);
    unlockLight_ = picture(nullptr, TextureType::File);
    moraleIcon_ = picture("ui/common/sIcon.png", TextureType::Frame);
    name_ = engine::BitmapText::create();
    cost_ = engine::AtlasText::create();
    priceHolder_ = engine::Button::create();
    price_ = engine::AtlasText::create();
    currencyIcon_ = picture(nullptr, TextureType::Frame);
    lockText_ = engine::BitmapText::create();
    sign_ = picture(nullptr, TextureType::File);
    lowerBorder_ = picture("ui/zhandou/card_down.png", TextureType::File);
    for (engine::ImageView*& arrow : arrows_)
        arrow = picture("ui/icon/general/img_arrow.png", TextureType::File);
    if (!background_ || !border_ || !portrait_ || !unlockLight_ || !moraleIcon_ || !name_ ||
        !cost_ || !priceHolder_ || !price_ || !currencyIcon_ || !lockText_ || !sign_ ||
        !lowerBorder_ || !arrows_[0] || !arrows_[1] || !arrows_[2])
        return false;

    place(background_, 0, 0);
    place(border_, 0, 0);
    place(portrait_, 0, kPortraitY);
    place(unlockLight_, 0, -43);
    place(moraleIcon_, 48, 49);
    name_->setFntFile("ui/font/jjmc.fnt");
    place(name_, 0, -45);
    cost_->setProperty("0", "ui/font/shiqi.png", 18, 26, '0');
    place(cost_, 46, 46);
    priceHolder_->loadTextures("ui/common/point.png", "ui/common/point.png", "",
                               TextureType::Frame);
    price_->setProperty("0", "ui/font/money.png", 12, 18, '0');
    // The price and its icon are children of the holder, so their positions are relative to it and
    // not to the card, and hiding the holder hides both.
    price_->setPosition(-12, 0);
    priceHolder_->addChild(price_);
    currencyIcon_->setScale(0.7f);
    currencyIcon_->setPosition(40, 0);
    priceHolder_->addChild(currencyIcon_);
    priceHolder_->setTouchEnabled(false);
    place(priceHolder_, 0, -5);
    lockText_->setFntFile("ui/font/rwmc_side.fnt");
    lockText_->setColor(kLockTextColour);
    lockText_->setScale(0.9f);
    place(lockText_, 0, 5, 100);
    const float arrowY[3] = {-10, -20, -30};
    for (int i = 0; i < 3; ++i) place(arrows_[i], 0, arrowY[i]);
    place(sign_, 0, 20);
    place(lowerBorder_, 0, -43, -2);
    lowerBorder_->setVisible(false);
    reset();
    return true;
}

void GeneralMiniCard::showBorder(int quality) {
    border_->loadTexture("ui/common/mini_borderWar_" + std::to_string(quality) + ".png",
                         TextureType::Frame);
}

// The base the other states are drawn on. Actions are stopped before positions and scale are set,
// because setLock and showSetEffect run theirs for ever: one left running would go on moving the
// portrait or pile up with the next one on the same part. The sign's scale is put back to 1 since
// its pulse may have been stopped halfway.
void GeneralMiniCard::reset() {
    background_->setVisible(true);
    border_->setVisible(true);
    border_->loadTexture(kEmptyBorder, TextureType::Frame);
    portrait_->stopAllActions();
    portrait_->setPosition(kWidth / 2, kHeight / 2 + kPortraitY);
    portrait_->loadTexture(kNobody);
    portrait_->setVisible(true);
    name_->setText(" ");
    cost_->setVisible(false);
    moraleIcon_->setVisible(false);
    unlockLight_->stopAllActions();
    unlockLight_->setVisible(false);
    sign_->stopAllActions();
    sign_->setScale(1);
    sign_->setVisible(false);
    for (engine::ImageView* arrow : arrows_) {
        arrow->stopAllActions();
        arrow->setVisible(false);
    }
    lockText_->setVisible(false);
    priceHolder_->setVisible(false);
    config_ = nullptr;
    unlockConfig_ = nullptr;
}

// The reset comes before the lookup, so an id with no record, or a record with no configuration
// row, leaves the empty card and not the previous general.
void GeneralMiniCard::updateInfo(game::RecordId generalId, bool useSkillName) {
    reset();
    const game::general::GeneralManager::GeneralData* general =
        game::general::GeneralManager::getInstance()->getGeneralData(generalId);
    if (!general || !general->config) return;
    GeneralConfig* row = general->config;
    config_ = row;
    showBorder(row->quality);
    portrait_->loadTexture(row->miniImage);
    portrait_->setVisible(true);
    cost_->setVisible(true);
    moraleIcon_->setVisible(true);
    // The skill's name needs both the request and a row that has a skill; otherwise the general's
    // own name is shown. Without a skill the cost reads 0.
    name_->setText(useSkillName && row->skill ? text(row->skill->name) : text(row->name));
    cost_->setStringValue(std::to_string(row->skill ? row->skill->cost : 0));
}

// Unlike updateInfo this does not reset, so the card is expected to come from reset: the cost and
// morale icon hidden there stay hidden. A null row changes nothing.
void GeneralMiniCard::updateInfoNotSelf(GeneralConfig* row) {
    if (!row) return;
    config_ = row;
    showBorder(row->quality);
    portrait_->loadTexture(row->miniImage);
    portrait_->setVisible(true);
    name_->setText(text(row->name));
}

void GeneralMiniCard::updateInfoNotSelf(GeneralSet& set) {
    if (set.config) updateInfoNotSelf(set.config);
}

// There are three outcomes: a slot without an unlock row keeps a still lock, a level too low adds
// the needed level as text, and otherwise the slot is offered with its price. The border and
// background hidden here come back with the next reset.
void GeneralMiniCard::setLock(int slot) {
    reset();
    portrait_->setPositionY(kHeight / 2 + kLockY);
    portrait_->loadTexture(kLockPicture);
    border_->setVisible(false);
    background_->setVisible(false);

    unlockConfig_ = utils::ConfigManager::getInstance()->getGenPortUnlockCfg(slot);
    if (!unlockConfig_) return;
    game::Game* game = game::Game::getInstance();
    const int needLevel = unlockConfig_[kNeedLevel];
    if (static_cast<int64_t>(game->getLevel()) < needLevel) {
        std::string lock = text("LevelLimit_Need");
        StringReplace(lock, "_", std::to_string(needLevel));
        StringReplace(lock, ";", "\n");
        lockText_->setText(lock);
        lockText_->setVisible(true);
        price_->setVisible(false);
        currencyIcon_->setVisible(false);
        return;
    }

    sign_->loadTexture(kSignUnlock);
    sign_->setVisible(true);
    const float x = portrait_->getPositionX();
    // One round lasts 0.8 + 0.2 + 0.8 + 2.0 = 3.8 seconds: the lock rises from 38 to 50,
    // fontAnimation pulses the sign for 0.1 + 0.1 seconds during the short pause, then the lock
    // sinks and rests. The light below uses the same four lengths, so a change to one sequence
    // alone lets the two drift apart.
    portrait_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(0.8f, engine::Point(x, kHeight / 2 + kLockRaisedY)),
        engine::CallFunc::create(this, engine::handler(&GeneralMiniCard::fontAnimation)),
        engine::DelayTime::create(0.2f),
        engine::MoveTo::create(0.8f, engine::Point(x, kHeight / 2 + kLockY)),
        engine::DelayTime::create(2.0f))));
    unlockLight_->loadTexture(kUnlockLight);
    unlockLight_->setVisible(true);
    unlockLight_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(0.8f), engine::DelayTime::create(0.2f),
                                 engine::FadeOut::create(0.8f), engine::DelayTime::create(2.0f))));

    lockText_->setVisible(false);
    priceHolder_->setVisible(true);
    // The level branch above hides these two one by one, while reset hides just their holder, so a
    // card that was locked by level earlier needs them shown again here.
    price_->setVisible(true);
    currencyIcon_->setVisible(true);
    const int moneyType = unlockConfig_[kMoneyType];
    const int amount = unlockConfig_[kPrice];
    price_->setStringValue(std::to_string(amount));
    if (const ResourceLook* look = priceLook(moneyType)) {
        currencyIcon_->loadTexture(look->icon, TextureType::Frame);
        price_->setColor(look->color);
    }
    // This comes after the currency's own colour so that a price the player cannot pay overrides
    // it.
    if (!game->checkMoney(static_cast<MoneyType>(moneyType), nonNegative(amount)))
        price_->setColor(kUnaffordable);
}

void GeneralMiniCard::fontAnimation() {
    sign_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f),
                                              engine::ScaleTo::create(0.1f, 1.0f)));
}

void GeneralMiniCard::showSetEffect() {
    reset();
    sign_->loadTexture(kSignSet);
    sign_->setVisible(true);
    for (engine::ImageView* arrow : arrows_) {
        // The second and third arrow wait before their first fade-in and would stand fully visible
        // in that time if they did not start transparent.
        arrow->setOpacity(0);
        arrow->setVisible(true);
    }
    // The arrows share a round of 1.2 seconds but begin to fade in at 0, 0.2 and 0.4, which makes
    // the blink run down the card. The waits before and after the fades are split so that each
    // sequence still adds up to 1.2; unequal sums would break the wave after a few rounds.
    arrows_[0]->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(0.4f), engine::FadeOut::create(0.4f),
                                 engine::DelayTime::create(0.4f))));
    arrows_[1]->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(0.2f), engine::FadeIn::create(0.4f),
                                 engine::FadeOut::create(0.4f), engine::DelayTime::create(0.2f))));
    arrows_[2]->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(0.4f), engine::FadeIn::create(0.4f),
                                 engine::FadeOut::create(0.4f))));
}

// reset does not touch this picture, so once shown it stays through later changes of state.
void GeneralMiniCard::showDownBorder() { lowerBorder_->setVisible(true); }

// The state is read from the portrait's height, not from a flag. reset puts it at 64 + 18 = 82 and
// setLock at 64 - 26 = 38, and the animation rises no higher than 64 - 14 = 50, so a locked card
// stays below 64 throughout. Both lock offsets must therefore stay negative and the portrait's own
// offset must not.
bool GeneralMiniCard::isLock() const { return portrait_->getPositionY() < kHeight / 2; }

// Tests level, VIP and money in that order; the first that fails shows its notice and ends the
// press. unlockConfig_ serves just as a mark that setLock found a row for this card, while the
// figures come from next.
void GeneralMiniCard::onBtnUnlock(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!pressFeedback(sender, kind)) return;
    game::Game* game = game::Game::getInstance();
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    const int unlocked = game->getGeneralUnlock();
    // Whichever card was touched, the slot bought is the next one.
    const int* next = config->getGenPortUnlockCfg(unlocked + 1);
    if (!next || !unlockConfig_) return;
    if (static_cast<int64_t>(game->getLevel()) < next[kNeedLevel]) {
        toastWith("LevelLimit", next[kNeedLevel]);
        return;
    }
    // With 2 slots open the purchase is for slot 3; buying slot 2 or slot 4 skips this check.
    if (unlocked == kThirdSlotAfter) {
        const int needVip = config->getInteger("UnlockThirdGeneral");
        if (vipLevel() < needVip) {
            toastWith("VIPLevelLimit", needVip);
            return;
        }
    }
    const auto moneyType = static_cast<MoneyType>(next[kMoneyType]);
    if (!game->checkMoney(moneyType, nonNegative(next[kPrice]))) {
        toast(text("Source_Not_Enouth"));
        return;
    }
    std::string question = text("UnlockGeneralNotice");
    StringReplace(question, "_",
                  std::to_string(next[kPrice]) + text(currencyNameKey(next[kMoneyType])));
    ui::WindowManager::getInstance()->open(ui::WindowId::Alert, question.c_str(),
                                           kConfirmTwoButtons,
                                           static_cast<engine::EngineObject*>(this),
                                           engine::handler(&GeneralMiniCard::onUnlockCallBack));
}

void GeneralMiniCard::onUnlockCallBack(bool yes) {
    if (!yes) return;
    if (!game::Game::getInstance()->onGenPortUnlock()) {
        toast(text("DataError"));
        return;
    }
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    if (windows->isOpen(ui::WindowId::JiangJunBuShu)) {
        // The window is reached through an interface: dynamic_cast gives null both for a null
        // window and for one that does not implement it, and the redraw is then left out.
        if (auto* owner = dynamic_cast<ui::window::Private::UnlockStateOwner*>(
                windows->getWindow(ui::WindowId::JiangJunBuShu)))
            owner->updateUnlockState();
        return;
    }
    ui::WindowManager::BaseWindow* prewar = windows->getWindow(ui::WindowId::ZhanQian);
    game::guide::GuideManager::getInstance()->onWindowOpen(prewar);
    if (auto* owner = dynamic_cast<ui::window::Private::GeneralShowOwner*>(prewar))
        owner->updateGeneralShow();
}

}  // namespace ui::controls
