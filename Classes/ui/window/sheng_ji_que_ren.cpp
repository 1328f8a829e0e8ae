/*
 * Asks the player to confirm raising a tank or one of its components by a level, with the values
 * before and after side by side. post picks showTank or showComponent, which fill the same panel;
 * the later values come from a copy of the tank with the level raised, run through the same
 * getTankShowProps as the real one. The upgrade itself is left to the callback given to post, run
 * on OK. For a tank, the add button slides a list for the needed material in and out, tracked by
 * moving_ and listShown_. Every way out goes through leave, and onExit puts panel, list and flags
 * back for the next opening.
 */
#include "ui/window/sheng_ji_que_ren.h"

#include <cstdio>
#include <vector>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "game/tank/tank_manager.h"
#include "ui/controls/drop_levels.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "ui/window/country_confirm.h"
#include "ui/window/jie_suo_cheng_gong.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"

namespace ui::window {

namespace {

using game::tank::TankManager;

constexpr engine::Color3 kBlack{0, 0, 0};
// Highest code post accepts. The codes below it double as indices into the tank's component slots.
constexpr int kLastType = static_cast<int>(UpgradeTypeCode::TankLevel);
// Display properties of the tank's three rows: hit points (shown a tenth),
// defence, attack.
constexpr int kHitPoints = 2;
constexpr int kDefence = 1;
constexpr int kAttack = 0;
constexpr float kHitPointsShown = 10.0f;

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// The pattern must hold exactly one floating-point conversion, since only one value is passed. A
// result longer than 63 characters is cut off.
std::string format(const char* pattern, float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, static_cast<double>(value));
    return buffer;
}

std::string propName(int property) {
    return utils::ConfigManager::getInstance()->getTankPropName(
               static_cast<PropTypeCode>(property)) +
           ":";
}

TankManager* tanks() { return TankManager::getInstance(); }

// A copy of the tank for its values after the upgrade.
TankManager::TankData nextOf(const TankManager::TankData& tank) {
    // Works on a local copy, so raising a level for the preview leaves the player's tank as it is.
    // The levels start out unchanged; the caller raises just the one being upgraded.
    TankManager::TankData next;
    next.id = 0;
    next.userId = game::Game::getInstance()->getUserId();
    next.tankId = tank.tankId;
    next.config = tank.config;
    next.skill = tank.skill;
    next.slots = tank.slots;
    next.level = tank.level;
    return next;
}

}  // namespace

void ShengJiQueRen::Row::show(bool on) const {
    // The list needs a single element type, hence the casts of the text pointers to Widget.
    for (engine::Widget* widget :
         {static_cast<engine::Widget*>(name), static_cast<engine::Widget*>(before),
          static_cast<engine::Widget*>(after), arrow})
        widget->setVisible(on);
}

void ShengJiQueRen::Row::fill(const std::string& label, const std::string& was,
                              const std::string& will) const {
    // showComponent hides the rows before filling them, so filling has to bring a row back.
    show(true);
    name->setText(label);
    before->setText(was);
    after->setText(will);
}

// Writes a property the way its kind is read. The row matters too: some properties are percentages
// only in the first row and plain numbers in the others.
std::string ShengJiQueRen::componentValue(int property, float value, int row) {
    switch (property) {
        case 7:   // pierce
        case 8:   // aim
        case 12:  // hit
        case 13:  // jump
            // These are stored as fractions: 0.125 is shown as "12.5%".
            return format("%.1f%%", value * 100.0f);
        default: break;
    }
    if (row == 0 && property == 16) return format("%.0f%%", value);
    // Stored with 100 as the base, so only the part above it is shown: 120 becomes "20%" in the
    // first row, but "120" in a later one.
    if (row == 0 && property >= 17 && property <= 24) return format("%.0f%%", value - 100.0f);
    return format("%.0f", value);
}

ShengJiQueRen* ShengJiQueRen::create() { return Private::createWindow<ShengJiQueRen>(); }

ShengJiQueRen::~ShengJiQueRen() {
    // Gives back the reference taken in slide, if onExit has not already done so and cleared the
    // pointer.
    if (list_) list_->release();
}

bool ShengJiQueRen::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    // Several names, such as img_bg and img_icon, occur more than once in the layout, so those
    // lookups pass the parent that tells them apart.
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("img_bg");
    close_ = bind.need<engine::Button>("btn_close", panel_);
    ok_ = bind.need<engine::Button>("btn_ok", panel_);
    title_ =
        bind.need<engine::ImageView>("title_txt", bind.need<engine::Widget>("title_bg", panel_));
    tankIcon_ = bind.need<engine::ImageView>("img_tank_icon", panel_);
    typeIcon_ = bind.need<engine::ImageView>("img_sicon", tankIcon_);
    tankName_ = bind.need<engine::Text>("txt_tankName", tankIcon_);
    tankLevel_ = bind.need<engine::Text>("txt_level", tankIcon_);
    componentBox_ = bind.need<engine::Widget>("img_icon", panel_);
    componentIcon_ = bind.need<engine::ImageView>("img_icon", componentBox_);
    componentName_ = bind.need<engine::Text>("txt_name", componentBox_);
    level_ = bind.need<engine::Text>("txt_lv", panel_);
    nextLevel_ = bind.need<engine::Text>("txt_lv_num", panel_);
    const char* rowNames[kRows][4] = {
        {"txt_prop1_name", "txt_prop1", "txt_prop_num1", "txt_jiantou2"},
        {"txt_prop2_name", "txt_prop2", "txt_prop_num2", "txt_jiantou3"},
        {"txt_prop3_name", "txt_prop3", "txt_prop_num3", "txt_jiantou4"}};
    for (int i = 0; i < kRows; ++i)
        rows_[i] = {bind.need<engine::Text>(rowNames[i][0], panel_),
                    bind.need<engine::Text>(rowNames[i][1], panel_),
                    bind.need<engine::Text>(rowNames[i][2], panel_),
                    bind.need<engine::Widget>(rowNames[i][3], panel_)};
    material_ = bind.need<engine::Widget>("img_needTool", panel_);
    engine::Widget* materialBg = bind.need<engine::Widget>("img_bg", material_);
    toolIcon_ = bind.need<engine::ImageView>("icon", materialBg);
    add_ = bind.need<engine::Button>("btn_add", materialBg);
    needed_ = bind.need<engine::BitmapText>("txt_max", materialBg);
    held_ = bind.need<engine::BitmapText>("txt_cur", materialBg);
    engine::Widget* moneyBg =
        bind.need<engine::Widget>("img_bg", bind.need<engine::Widget>("img_needMoney", panel_));
    moneyIcon_ = bind.need<engine::ImageView>("icon", moneyBg);
    money_ = bind.need<engine::BitmapText>("txt_num", moneyBg);
    // Checked once for all lookups, before any of the bound widgets is used here.
    if (!bind.ok()) return false;
    // The root takes touches only between a successful post and onExit.
    getRoot()->setTouchEnabled(false);
    panel_->setTouchEnabled(true);
    tankLevel_->setVisible(false);
    tankName_->setVisible(false);
    add_->addTouchEventListener(this, engine::handler(&ShengJiQueRen::showList));
    return true;
}

bool ShengJiQueRen::post(UpgradeTypeCode type, int id, engine::EngineObject* target,
                         engine::VoidHandler callback) {
    // An unknown code drops any callback still held and returns false before the dialog's state is
    // touched.
    const int code = static_cast<int>(type);
    if (code < 0 || code > kLastType) {
        callback_.clear();
        return false;
    }
    type_ = code;
    tankId_ = id;
    leaving_ = false;
    callback_.set(target, callback);
    // Undoes the lock onBtnOK sets on its first press, so that a reused dialog can be confirmed
    // again.
    ok_->setTouchEnabled(true);
    panel_->setVisible(true);
    if (type == UpgradeTypeCode::TankLevel)
        showTank();
    else
        showComponent(code);
    getRoot()->setTouchEnabled(true);
    return true;
}

void ShengJiQueRen::showTank() {
    tankIcon_->setVisible(true);
    componentBox_->setVisible(false);
    title_->loadTexture(TANK_TITLE, engine::TextureType::Frame);
    const TankManager::TankData* tank = tanks()->getTankDataById(tankId_);
    if (!tank || !tank->config) return;
    const TankConfig& config = *tank->config;
    const int level = tank->level;
    int moneyType = 0, amount = 0, toolId = 0, toolCount = 0;
    tanks()->getUpgradeCost(tankId_, moneyType, amount, toolId, toolCount);
    // Cleared by either shortage, material or money, and read once both are checked to choose the
    // button's picture.
    bool affordable = true;

    const ToolConfig* tool = utils::ConfigManager::getInstance()->getToolCfg(toolId);
    // Stays 0 when the upgrade needs no material. The add button is then disabled as well, so the
    // list is not opened for a missing tool.
    toolId_ = 0;
    if (toolCount > 0 && tool) {
        material_->setVisible(true);
        toolIcon_->loadTexture(tool->icon);
        toolIcon_->removeAllChildren();
        needed_->setText(std::to_string(toolCount));
        const int have = game::bag::BagManager::getInstance()->getNum(tool->type.value(), tool->id);
        held_->setText(std::to_string(have));
        add_->setTouchEnabled(true);
        toolId_ = tool->id;
        // Holding exactly the needed count is enough: 5 of 5 stays white, 4 of 5 takes the
        // unaffordable colour.
        const bool enough = have >= toolCount;
        held_->setColor(enough ? controls::kWhite : controls::kUnaffordable);
        affordable = enough;
    } else {
        material_->setVisible(false);
        add_->setTouchEnabled(false);
    }

    money_->setText(std::to_string(amount));
    const auto money = static_cast<MoneyType>(moneyType);
    // Only cash and coin have a look here; another money type keeps the icon and colour already
    // set.
    if (money == MoneyType::Cash || money == MoneyType::Coin) {
        const controls::ResourceLook& look = controls::lookOf(
            money == MoneyType::Cash ? controls::Resource::Cash : controls::Resource::Coin);
        moneyIcon_->loadTexture(look.icon, engine::TextureType::Frame);
        money_->setColor(look.color);
    }
    // Must come after the normal colour is set, as it paints over it when the player is short.
    if (!game::Game::getInstance()->checkMoney(money, nonNegative(amount))) {
        money_->setColor(controls::kUnaffordable);
        affordable = false;
    }
    // A shortage changes only the picture. The button stays touchable and OK still runs the
    // callback, so the opener has to deal with a player who cannot pay.
    const char* picture = affordable ? OK_PICTURE : SHORT_PICTURE;
    ok_->loadTextureNormal(picture, engine::TextureType::Frame);
    ok_->loadTexturePressed(picture, engine::TextureType::Frame);

    tankIcon_->loadTexture(config.icon);
    tankName_->setText(text(config.name));
    typeIcon_->loadTexture(JieSuoChengGong::typeSign(config.type));
    level_->setText(std::to_string(level));
    nextLevel_->setText(std::to_string(level + 1));
    tankLevel_->setText("Lv." + std::to_string(level));
    StrokeLabel::addStrock(tankLevel_, kBlack, 1.0f);
    StrokeLabel::addStrock(tankName_, kBlack, 2.0f);

    const std::vector<float> before = tanks()->getTankShowProps(tank);
    TankManager::TankData next = nextOf(*tank);
    // Only the tank's level goes up; the component levels stay, so the difference shown comes from
    // the tank alone.
    next.level = level + 1;
    const std::vector<float> after = tanks()->getTankShowProps(&next);
    // kHitPoints is the largest index read below, so at least three values make all three rows
    // valid. With fewer, the rows are hidden and a toast reports it.
    if (before.size() <= kHitPoints || after.size() <= kHitPoints) {
        for (const Row& row : rows_) row.show(false);
        controls::toast(text("DataError"));
        return;
    }
    const int shown[kRows] = {kHitPoints, kDefence, kAttack};
    for (int i = 0; i < kRows; ++i) {
        const int p = shown[i];
        // Hit points are divided by ten for display: 2500 reads "250". Defence and attack are
        // shown as they are.
        const float scale = p == kHitPoints ? kHitPointsShown : 1.0f;
        rows_[i].fill(propName(p), format("%.0f", before[size_t(p)] / scale),
                      format("%.0f", after[size_t(p)] / scale));
    }
}

// The slot is the upgrade type's code. post has already checked its range and sends the tank level
// elsewhere, so here it is below kLastType.
void ShengJiQueRen::showComponent(int slot) {
    tankIcon_->setVisible(false);
    componentBox_->setVisible(true);
    // Rows from an earlier component would otherwise stay when this one has fewer bonuses or the
    // tank is not found.
    for (const Row& row : rows_) row.show(false);
    title_->loadTexture(COMPONENT_TITLE, engine::TextureType::Frame);
    const TankManager::TankData* tank = tanks()->getTankDataById(tankId_);
    if (!tank) return;
    const TankManager::ComponentSet& set = tank->slots[size_t(slot)];
    if (!set.config) return;
    const TankComponentConfig& component = *set.config;
    const int level = set.level;
    const std::vector<float> before = tanks()->getTankShowProps(tank);
    TankManager::TankData next = nextOf(*tank);
    // Raises this slot alone; the tank's level and the other slots stay equal on both sides of the
    // comparison.
    next.slots[size_t(slot)].level = level + 1;
    const std::vector<float> after = tanks()->getTankShowProps(&next);

    componentIcon_->loadTexture(component.icon);
    // Takes off the quality picture of the previous component, which would otherwise pile up under
    // the icon.
    componentIcon_->removeAllChildren();
    engine::ImageView* quality = engine::ImageView::create(
        std::string(QUALITY_PICTURE) + std::to_string(component.grade) + ".png");
    if (quality) componentIcon_->addChild(quality, -2);
    componentName_->setText(text(component.name));
    level_->setText(std::to_string(level));
    nextLevel_->setText(std::to_string(level + 1));
    // Bonus i goes to row i, at most kRows of them. A skipped bonus leaves its row hidden; later
    // ones do not move up.
    for (size_t i = 0; i < component.addProps.size() && i < size_t(kRows); ++i) {
        const int p = component.addProps[i].property;
        // A bonus of the component's own has no display property.
        if (p < 0 || size_t(p) >= before.size() || size_t(p) >= after.size()) continue;
        const int row = static_cast<int>(i);
        rows_[i].fill(propName(p), componentValue(p, before[size_t(p)], row),
                      componentValue(p, after[size_t(p)], row));
    }
}

void ShengJiQueRen::showList(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
    slide();
}

void ShengJiQueRen::slide() {
    // The moves are relative, so a second slide started midway would leave panel and list away
    // from their places. moveFinish lifts the lock.
    if (moving_) return;
    if (!list_) {
        // Built on the first slide for the tool showTank stored, then reused until onExit. The
        // extra reference keeps list_ valid independently of its parent.
        list_ = controls::DropLevels::create();
        if (!list_) return;
        list_->retain();
        list_->reset();
        list_->initPopList(utils::ConfigManager::getInstance()->getToolCfg(toolId_));
        getRoot()->addChild(list_, kListShownZ);
    }
    // The list travels behind the panel in both directions; moveFinish brings it forward only once
    // it is fully out.
    list_->setZOrder(kListBehindZ);
    moving_ = true;
    // Attached to the list's sequence alone. The panel moves for the same kSlideSeconds, so one
    // callback ends both.
    engine::Action* done =
        engine::CallFunc::create(this, engine::handler(&ShengJiQueRen::moveFinish));
    if (listShown_) {
        panel_->runAction(engine::MoveBy::create(kSlideSeconds, {kSlide, 0}));
        list_->runAction(
            engine::Sequence::create(engine::MoveBy::create(kSlideSeconds, {-kSlide, 0}), done));
    } else {
        panel_->runAction(engine::MoveBy::create(kSlideSeconds, {-kSlide, 0}));
        // Brings the list back from kParkedY, where moveFinish puts it while hidden.
        list_->setPositionY(0);
        list_->runAction(
            engine::Sequence::create(engine::MoveBy::create(kSlideSeconds, {kSlide, 0}), done));
    }
}

void ShengJiQueRen::moveFinish() {
    moving_ = false;
    // Flipped at the end of the move, so during a slide listShown_ still tells the state it
    // started from.
    listShown_ = !listShown_;
    if (listShown_)
        list_->setZOrder(kListShownZ);
    else
        list_->setPositionY(kParkedY);
}

void ShengJiQueRen::onBtnOK(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    // Locked before the callback runs, so a quick second press cannot confirm the upgrade twice.
    ok_->setTouchEnabled(false);
    callback_.call();
    leave();
}

void ShengJiQueRen::onBtnClose(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (controls::pressFeedback(sender, kind, controls::kCloseSound)) closeOrSlideBack();
}

void ShengJiQueRen::onCancel(engine::EngineObject*, engine::TouchEventType kind) {
    // Bound to both the root and the panel, so a tap on the panel's own background counts too.
    // Taps during a slide are ignored.
    if (kind == engine::TouchEventType::Ended && !moving_) closeOrSlideBack();
}

void ShengJiQueRen::closeOrSlideBack() {
    // With the list out, the first close only slides it back; the next one leaves the dialog.
    if (listShown_)
        slide();
    else
        leave();
}

void ShengJiQueRen::leave() {
    // OK, the close button and the background can all arrive here while the panel is shrinking;
    // only the first starts the animation and the close after it.
    if (leaving_) return;
    leaving_ = true;
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kLeaveSeconds, 0.0f),
        engine::CallFunc::create(this, engine::handler(&ShengJiQueRen::close))));
}

void ShengJiQueRen::bindHandlers(bool on) {
    // Switching off passes a null target and handler, which replaces the listeners set in onEnter.
    engine::EngineObject* target = on ? this : nullptr;
    ok_->addTouchEventListener(target, on ? engine::handler(&ShengJiQueRen::onBtnOK) : nullptr);
    close_->addTouchEventListener(target,
                                  on ? engine::handler(&ShengJiQueRen::onBtnClose) : nullptr);
    for (engine::Widget* background : {static_cast<engine::Widget*>(getRoot()), panel_})
        background->addTouchEventListener(target,
                                          on ? engine::handler(&ShengJiQueRen::onCancel) : nullptr);
}

void ShengJiQueRen::onEnter() {
    bindHandlers(true);
    BaseWindow::onEnter();
    // leave ends with the panel at scale 0, so a reopened dialog has to start from a set scale
    // before it pops in.
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    Private::popIn(panel_, Private::kConfirmPop);
}

void ShengJiQueRen::onExit() {
    BaseWindow::onExit();
    getRoot()->setTouchEnabled(false);
    bindHandlers(false);
    // Stopping the actions can cut a slide short before moveFinish runs, so the panel's position
    // and both flags are reset by hand.
    panel_->stopAllActions();
    panel_->setPositionX(kPanelHomeX);
    if (list_) {
        // Detached first, then the reference from slide is released. Clearing the pointer makes
        // the next slide build a new list for the tool of that time and keeps the destructor from
        // releasing twice.
        list_->removeFromParent();
        list_->release();
        list_ = nullptr;
    }
    listShown_ = false;
    moving_ = false;
    // The opener is let go once the dialog has left the screen.
    callback_.clear();
}

}  // namespace ui::window
