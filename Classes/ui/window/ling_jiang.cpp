/*
 * Shows a queue of rewards one page at a time. Both post() forms fill rewards_ and call start(),
 * which resets page_ and draws the first page; showPage() then dresses the same few widgets for
 * the reward at page_. A tap on ok_ shrinks panel_, and the end of that shrink calls nextPage(),
 * which draws the following page or closes the window. rewards_ must hold at least one entry
 * before start() runs, because showPage() indexes it without a check. onExit() stops the
 * animations and empties the queue.
 */
#include "ui/window/ling_jiang.h"

#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "net/protocol/codes.h"
#include "ui/controls/general_card.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window {

namespace {

using engine::TextureType;
using net::protocol::game::RewardTypeCode;

// Stands in icon_ when the page has no picture of its own, so the last page's picture does not
// stay behind the card.
constexpr const char* kEmpty = "ui/common/point.png";

// How a page shows an amount of coin, cash or energy.
struct AmountLook {
    // Loaded as a plain file, unlike currency, which needs TextureType::Frame.
    const char* picture;
    engine::Color3 color;
    const char* currency;  // a sprite-sheet frame
};
// clang-format off
constexpr AmountLook kAmountLooks[] = {
    {"ui/icon/reward/reward_01.png", {183, 200, 183}, "ui/common/aa_0001.png"},
    {"ui/icon/reward/reward_02.png", {251, 218, 138}, "ui/common/aa_0002.png"},
    {"ui/icon/reward/reward_03.png", {255, 255, 255}, "ui/common/icon_food.png"},
};
// clang-format on

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// Type 1 and unknown types share the default badge, so a new tank type still gets a picture.
const char* unitBadge(int tankType) {
    switch (tankType) {
        case 2: return "ui/icon/tankIcon/B_0002.png";
        case 3: return "ui/icon/tankIcon/B_0003.png";
        default: return "ui/icon/tankIcon/B_0001.png";
    }
}

engine::ImageView* addImage(engine::Node* parent, const char* name, TextureType type,
                            engine::Point anchor, engine::Point at) {
    engine::ImageView* image = engine::ImageView::create(name, type);
    image->setAnchorPoint(anchor);
    image->setPosition(at);
    parent->addChild(image);
    return image;
}

// The list form's one credit; tanks and generals are shown only.
void credit(const IdValueNum& reward) {
    // Must come before the cast below: as a 32-bit unsigned, -5 would turn into a credit of
    // 4294967291.
    if (reward.value <= 0) return;
    const auto amount = static_cast<unsigned>(reward.value);
    switch (RewardTypeCode(reward.id).code()) {
        case RewardTypeCode::COIN: game::Game::getInstance()->addCoin(amount); break;
        case RewardTypeCode::CASH: game::Game::getInstance()->addCash(amount); break;
        case RewardTypeCode::ENERGY: game::Game::getInstance()->addEnergy(amount); break;
        case RewardTypeCode::TOOL:
            if (reward.num > 0)
                game::bag::BagManager::getInstance()->addItem(reward.value, reward.num);
            break;
        case RewardTypeCode::EXP:
            game::role::RoleManager::getInstance()->addExperience(reward.value);
            break;
        default: break;
    }
}

}  // namespace

LingJiang* LingJiang::create() { return Private::createWindow<LingJiang>(); }

bool LingJiang::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("img_bg");
    ok_ = bind.need<engine::Button>("btn_ok", panel_);
    icon_ = bind.need<engine::ImageView>("img_icon", panel_);
    light_ = bind.need<engine::ImageView>("img_light", panel_);
    amount_ = bind.need<engine::Text>("txt_reward", panel_);
    currency_ = bind.need<engine::ImageView>("img_reward", panel_);
    engine::Text* unused = bind.need<engine::Text>("txt_1", panel_);
    hint_ = bind.need<engine::Text>("txt_2", panel_);
    name_ = bind.need<engine::Text>("txt_3", panel_);
    // The widgets are used only past this check, so a layout the binder rejects fails the init
    // before a pointer is followed.
    if (!bind.ok()) return false;
    unused->setVisible(false);
    ok_->addTouchEventListener(this, engine::handler(&LingJiang::onOk));
    return true;
}

bool LingJiang::post(int materialId, const char* hint) {
    const MaterialConfig* box = utils::ConfigManager::getInstance()->getMaterialConfig(materialId);
    if (!box || box->rewards.empty()) return false;
    // A copy, since the config's own list is const and onExit() clears rewards_.
    rewards_ = box->rewards;
    start(hint);
    return true;
}

// Shows first and credits after. The loop has to walk rewards_, because the parameter was moved
// from. Crediting happens here and not in showPage(), so closing before the last page loses
// nothing and turning pages pays nothing twice.
bool LingJiang::post(int, const char* hint, std::vector<IdValueNum> rewards) {
    if (rewards.empty()) return false;
    rewards_ = std::move(rewards);
    start(hint);
    for (const IdValueNum& reward : rewards_) credit(reward);
    return true;
}

void LingJiang::start(const char* hint) {
    page_ = 0;
    hint_->setText(hint ? hint : "");
    showPage();
}

// Draws the page at page_, which must be below rewards_.size(). The widgets are reused from page
// to page, so both branches set the visibility of amount_, currency_ and name_ anew. An experience
// reward matches none of the card calls and leaves just the hint over the empty picture.
void LingJiang::showPage() {
    const IdValueNum& reward = rewards_[static_cast<std::size_t>(page_)];
    // Takes away the card that the previous tank, general or tool page hung here.
    icon_->removeAllChildren();
    const RewardTypeCode type(reward.id);
    const bool amount = type == RewardTypeCode::COIN || type == RewardTypeCode::CASH ||
                        type == RewardTypeCode::ENERGY;
    if (amount) {
        // The reward id is the row number, so the table has to stay in the order of the coin, cash
        // and energy codes.
        const AmountLook& look = kAmountLooks[reward.id];
        icon_->loadTexture(look.picture);
        name_->setVisible(false);
        amount_->setVisible(true);
        amount_->setText(std::to_string(reward.value));
        amount_->setColor(look.color);
        currency_->setVisible(true);
        currency_->loadTexture(look.currency, TextureType::Frame);
        // Puts the currency sign right behind the digits. The text must be set first, as its width
        // moves the sign: an amount at x 100 that is 60 wide puts it at 160.
        currency_->setPositionX(amount_->getPositionX() + amount_->getContentSize().width);
    } else {
        // Every other page shows its card (or nothing) on the empty picture.
        icon_->loadTexture(kEmpty, TextureType::Frame);
        amount_->setVisible(false);
        currency_->setVisible(false);
        name_->setVisible(false);
        if (type == RewardTypeCode::TANK) showTank(reward.value);
        if (type == RewardTypeCode::GENERAL) showGeneral(reward.value);
        if (type == RewardTypeCode::TOOL) showTool(reward.value, reward.num);
    }
    // Each page starts the spin again; without the stop, turns from earlier pages would add up and
    // the light would speed up. One turn in 10 s is 36 degrees a second.
    light_->stopAllActions();
    light_->runAction(
        engine::RepeatForever::create(engine::RotateBy::create(kLightTurnSeconds, 360)));
    // Starts almost at nothing, then overshoots to 1.05, dips to 0.97 and settles at 1 after 0.29
    // s.
    panel_->setScale(0.01f);
    panel_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.05f),
                                               engine::ScaleTo::create(0.08f, 0.97f),
                                               engine::ScaleTo::create(0.06f, 1.0f)));
}

// The general title is set before the lookup, so an unknown tank id still gives a titled page,
// only without a card.
void LingJiang::showTank(int tankId) {
    name_->setVisible(true);
    name_->setText(text("TxtTank"));
    const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(tankId);
    if (!tank) return;
    engine::ImageView* card = engine::ImageView::create(tank->icon);
    engine::Text* label = engine::Text::create();
    label->setFontSize(20);
    label->setText(text(tank->name));
    label->setAnchorPoint({0, 0});
    // With the anchor at the lower left corner, this keeps the label's top edge at 48 whatever its
    // height: a label 24 high sits at y 24, one 30 high at 18.
    label->setPosition({-93, 56 - label->getContentSize().height - 8});
    card->addChild(label);
    StrokeLabel::addStrock(label, {0, 0, 0}, 2);
    addImage(card, unitBadge(tank->type), TextureType::File, {0, 0}, {-95, -49});
    if (tank->kind == 1)
        addImage(card, "ui/misc/cashTank.png", TextureType::File, {1, 1}, {93, 49});
    card->addChild(engine::ImageView::create(
        tank->kind == 1 ? "ui/common/tankbg_0003.png" : "ui/common/tankbg_0001.png",
        TextureType::Frame));
    icon_->addChild(card);
}

// As with tanks, the title comes first and an unknown id leaves the page without a card. The card
// is for show, hence its touches are off.
void LingJiang::showGeneral(int generalId) {
    name_->setVisible(true);
    name_->setText(text("TxtGeneral"));
    if (!utils::ConfigManager::getInstance()->getGeneralCfg(generalId)) return;
    controls::GeneralCard* card = controls::GeneralCard::create();
    if (!card) return;
    card->setScale(0.8f);
    card->updateInfoNotSelfGen(generalId, false, false);
    card->setTouchEnabled(false);
    icon_->addChild(card);
    card->showLotteryCardInfo();
}

// Unlike the tank and general pages, the lookup comes first, so an unknown tool leaves the name
// hidden. A count of 5 appends "x5" to the name; a count of 1 appends nothing.
void LingJiang::showTool(int toolId, int count) {
    ToolConfig* tool = utils::ConfigManager::getInstance()->getToolCfg(toolId);
    if (!tool) return;
    name_->setVisible(true);
    name_->setText(text(tool->name) + (count > 1 ? "x" + std::to_string(count) : ""));
    controls::ToolItemIcon* cell = controls::ToolItemIcon::create();
    if (!cell) return;
    cell->updateInfo(tool, 0, false, false);
    icon_->addChild(cell);
}

// The page turns on release, not on press. A canceled touch only restores the tint, so sliding off
// the button keeps the page.
void LingJiang::onOk(engine::EngineObject*, engine::TouchEventType kind) {
    switch (kind) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
            ok_->setColor(kPressedTint);
            break;
        case engine::TouchEventType::Ended:
            ok_->setColor(kReleasedTint);
            // Taken at any time: a second quick tap runs its own shrink and
            // may skip a page.
            panel_->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0.1f, 0.0f),
                engine::CallFunc::create(this, engine::handler(&LingJiang::nextPage))));
            break;
        case engine::TouchEventType::Canceled: ok_->setColor(kReleasedTint); break;
        case engine::TouchEventType::Moved: break;
    }
}

// With two rewards the first call moves page_ to 1 and shows it; the second makes it 2, which is
// past the end, and closes the window.
void LingJiang::nextPage() {
    ++page_;
    if (page_ < static_cast<int>(rewards_.size()))
        showPage();
    else
        close();
}

void LingJiang::onExit() {
    // A shrink still running must not turn a page of the next open.
    panel_->stopAllActions();
    // The spin repeats forever and would not end by itself.
    light_->stopAllActions();
    rewards_.clear();
    BaseWindow::onExit();
}

JiangLi* JiangLi::create() { return Private::createWindow<JiangLi>(); }

}  // namespace ui::window
