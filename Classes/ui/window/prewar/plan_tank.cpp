/*
 * Fills a horizontal list with the player's tanks and turns a tap on one into a placement on the
 * grid. updateTankListShow() collects tank ids, updateTankView() starts a fill, and
 * onLoadTankTick() adds the buttons over later ticks. A touch runs from onClickTank() through a
 * short flight to onTankMoveToEnd(), which adds the tank to the grid and refreshes the buttons.
 * checkTankFull() and checkListFull() read the grid's current list, so counts and refusals follow
 * the same rules. bind() has to come before filling or touching, and unBind() stops the ticks and
 * the flight before it drops the window and grid.
 */
#include "ui/window/prewar/plan_tank.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "battlefield/battle_records.h"
#include "battlefield/battle_type.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/battles/conquest_manager.h"
#include "game/guide/guide_manager.h"
#include "game/plan/plan_manager.h"
#include "game/tank/tank_manager.h"
#include "ui/controls/feedback.h"
#include "ui/prewar_data.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "ui/window/prewar/pre_tank_set.h"
#include "ui/window/prewar/zhan_qian.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace ui::window::prewar {
namespace {

using engine::TextureType;
namespace BattleType = battlefield::BattleType;

constexpr engine::Color3 kGrey{166, 166, 166};
constexpr engine::Color3 kWhite{255, 255, 255};
constexpr engine::Color3 kBlack{0, 0, 0};
constexpr engine::Color3 kCountColour{37, 33, 32};
// The property codes in kInfoRows go up to 14 and are used as indices; showTankInfo() demands this
// many values before it reads any.
constexpr int kInfoValues = 30;

utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
game::tank::TankManager* roster() { return game::tank::TankManager::getInstance(); }
engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }
void toast(const char* key) { controls::toast(text(key)); }

// Touch is switched off so that pictures laid over a tank button leave the touch to the button
// beneath.
engine::ImageView* picture(const std::string& name, TextureType type = TextureType::File) {
    engine::ImageView* image = engine::ImageView::create(name, type);
    image->setTouchEnabled(false);
    return image;
}

// Puts `node` with its anchor at `point`, measured from the centre of a
// parent of size `parent`.
void placeFromCentre(engine::Node* node, const engine::Size& parent, engine::Point anchor,
                     engine::Point point) {
    node->setAnchorPoint(anchor);
    node->setPosition({parent.width / 2 + point.x, parent.height / 2 + point.y});
}

engine::Text* label(const std::string& value, float size) {
    engine::Text* t = engine::Text::create();
    t->setFontSize(size);
    t->setText(value);
    return t;
}

std::string formatValue(float value, float scale, bool percent) {
    char buffer[64];
    const double shown = static_cast<double>(value) * static_cast<double>(scale);
    if (percent)
        std::snprintf(buffer, sizeof buffer, "%.1f%%", shown);
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", shown);
    return buffer;
}

// createTankBtn() stores the config id as the button's tag, so the sender must be such a button.
int tankIdOf(const engine::EngineObject* sender) {
    return static_cast<const engine::Node*>(sender)->getTag();
}

}  // namespace

// Row image, value label, property code, scale, shown as a percentage.
const std::array<PlanTank::InfoRow, 13> PlanTank::kInfoRows{{
    {"img_atk", "txt_atk_v", 0, 1, false},
    {"img_atkSpeed", "txt_atkSpeed_v", 9, 1, false},
    {"img_hp", "txt_hp_v", 2, 0.1f, false},
    {"img_def", "txt_def_v", 1, 1, false},
    {"img_speed", "txt_speed_v", 3, 1, false},
    {"img_atkRange", "txt_atkRange_v", 4, 1, false},
    {"img_aim", "txt_aim_v", 8, 100, true},
    {"img_damageRange", "txt_damageRange_v", 14, 1, false},
    {"img_gunSpeed", "txt_gunSpeed_v", 11, 1, false},
    {"img_critical", "txt_base", 12, 100, true},
    {"img_piercing", "txt_base", 7, 100, true},
    {"img_jump", "txt_base", 13, 100, true},
    {"img_rotationSpeed", "txt_base", 10, 1, false},
}};

PlanTank* PlanTank::create(engine::Layout* root) {
    Private::WidgetBinder bind(root, ZhanQian::FILE_NAME);
    engine::Widget* bg = bind.need<engine::Widget>("img_bg");
    engine::Widget* layer = bind.need<engine::Widget>("layer_tank", bg);
    auto* scroll = bind.need<engine::ScrollView>("scroll_tank", layer);
    engine::Widget* country = bind.need<engine::Widget>("btn_country", layer);
    engine::Widget* bar = bind.need<engine::Widget>("layer_btn", layer);
    // The loop is skipped without its parent bar. The array then holds nulls, but bind.ok() is
    // tested before anything reads it.
    std::array<engine::CheckBox*, kFilters> boxes{};
    for (int i = 0; i < kFilters && bar; ++i)
        boxes[static_cast<size_t>(i)] =
            bind.need<engine::CheckBox>(("cbk_" + std::to_string(i)).c_str(), bar);
    engine::Widget* left = bind.need<engine::Widget>("img_left", layer);
    engine::Widget* right = bind.need<engine::Widget>("img_right", layer);
    auto* flying = bind.need<engine::ImageView>("img_tank", layer);
    engine::Widget* info = bind.need<engine::Widget>("info_bg", layer);
    auto* name = bind.need<engine::Text>("txt_name", info);
    std::array<InfoWidgets, 13> rows{};
    std::array<engine::ImageView*, 13> icons{};
    for (size_t k = 0; k < kInfoRows.size() && info; ++k) {
        engine::Widget* row = bind.need<engine::Widget>(kInfoRows[k].image, info);
        if (!row) continue;
        rows[k].value = bind.need<engine::Text>(kInfoRows[k].value, row);
        rows[k].add = bind.need<engine::Text>("txt_add", row);
        rows[k].addNum = bind.need<engine::Text>("txt_addNum", row);
        icons[k] = bind.need<engine::ImageView>("img_icon", row);
    }
    if (!bind.ok()) return nullptr;

    auto* list = new PlanTank();
    list->autorelease();
    list->layerTank_ = layer;
    list->scroll_ = scroll;
    list->countryButton_ = country;
    list->filterBar_ = bar;
    list->boxes_ = boxes;
    // bind() moves the boxes to close gaps, so the layout's own place of the first box is kept as
    // the starting point for every later bind.
    list->firstBoxAt_ = boxes[0]->getPosition();
    list->left_ = left;
    list->right_ = right;
    list->flyingTank_ = flying;
    list->info_ = info;
    list->name_ = name;
    list->infoWidgets_ = rows;
    scroll->setBounceEnabled(true);
    info->setVisible(true);
    name->setVisible(false);
    // Each icon file is named after the property code rather than the row number, so the second
    // row, with code 9, loads "9.png".
    for (size_t k = 0; k < kInfoRows.size(); ++k)
        icons[k]->loadTexture("ui/icon/affectProIcon/" + std::to_string(kInfoRows[k].code) +
                              ".png");
    return list;
}

// The scheduler holds the list while its ticks run, so none is left here.
PlanTank::~PlanTank() = default;

bool PlanTank::conquest() const {
    return window_ && window_->getBattleType() == BattleType::Conquest;
}

// Resets the filter and the touch state but fills nothing; the buttons come with
// updateTankListShow(true). `window` must not be null. The hold timer's tick runs for the whole
// time the list is bound and returns at once while no button is held.
void PlanTank::bind(ZhanQian* window, PreTankSet* grid) {
    window_ = window;
    grid_ = grid;
    typeFilter_ = 0;
    winType_ = window->getWinType();
    holding_ = false;
    holdTime_ = 0;
    pickOnRelease_ = true;
    flying_ = false;
    pressed_ = false;
    scheduler()->schedule(this, engine::handler(&PlanTank::tickTouch), kTick);
    info_->setPositionX(kInfoHiddenX);
    countryButton_->addTouchEventListener(this, engine::handler(&PlanTank::onOpenCountry));

    // Offered boxes are packed from the left, since `at` moves on by 117 for those alone. A player
    // with tanks of types 1 and 3 sees boxes 0, 1 and 3 at offsets 0, 117 and 234, with box 2
    // hidden. Box 0 stands for all types and is offered even to an empty roster.
    engine::Point at = firstBoxAt_;
    for (int i = 0; i < kFilters; ++i) {
        engine::CheckBox* box = boxes_[static_cast<size_t>(i)];
        const bool offered = i == 0 || roster()->haveTankByType(i);
        box->setVisible(offered);
        box->setTouchEnabled(offered);
        if (!offered) {
            box->addEventListener(nullptr, nullptr);
            continue;
        }
        box->setTag(i);
        box->addEventListener(this, engine::handler(&PlanTank::onBtnCountry));
        box->setSelectedState(false);
        box->setPosition(at);
        at.x += kFilterStep;
    }
    // The box of the current filter is selected and takes no touch, a state that onBtnCountry()
    // hands on from box to box.
    boxes_[0]->setSelectedState(true);
    boxes_[0]->setTouchEnabled(false);
}

void PlanTank::unBind() {
    // Both ticks are taken off the scheduler, since either would otherwise go on calling into an
    // unbound list.
    scheduler()->unschedule(this, engine::handler(&PlanTank::tickTouch));
    scheduler()->unschedule(this, engine::handler(&PlanTank::onLoadTankTick));
    countryButton_->addTouchEventListener(nullptr, nullptr);
    for (engine::CheckBox* box : boxes_) box->addEventListener(nullptr, nullptr);
    // Stopping the actions also drops the callback at the end of the flight, so a tank still in
    // the air is not placed.
    flyingTank_->stopAllActions();
    flyingTank_->setVisible(false);
    window_ = nullptr;
    grid_ = nullptr;
    clearTanks();
    tanks_.clear();
    holding_ = false;
    flying_ = false;
    filling_ = false;
}

// ---- filling ----

void PlanTank::updateTankListShow(bool show) {
    // Hiding empties tanks_, and a fill still running notices that on its next tick and ends
    // itself.
    tanks_.clear();
    if (!show) {
        clearTanks();
        return;
    }
    for (const game::tank::TankManager::TankData* tank : roster()->getTankDataList())
        if (tank) tanks_.push_back(tank->tankId);
    if (conquest() && tanks_.size() >= 2) {
        const game::battles::ConquestManager* run = game::battles::ConquestManager::getInstance();
        // Tanks used once rank with unused ones, while those used twice or more go behind them.
        // Tanks with 2, 0 and 1 uses therefore end up in the order 0, 1, 2.
        auto key = [run](int tankId) {
            const int used = run->getTankUsedNum(tankId);
            return used == 1 ? 0 : used;
        };
        // This exchange sort does not keep the order of equal keys: A and B with two uses each,
        // followed by an unused C, come out as C, B, A.
        for (size_t i = 0; i < tanks_.size(); ++i)
            for (size_t j = i + 1; j < tanks_.size(); ++j)
                if (key(tanks_[j]) < key(tanks_[i])) std::swap(tanks_[i], tanks_[j]);
    }
    updateTankView(typeFilter_);
}

void PlanTank::updateTankView(int filter) {
    if (!window_ || !grid_) return;
    if (!countryButton_->isVisible()) {
        countryButton_->setVisible(true);
        filterBar_->setVisible(true);
    }
    // A negative filter rebuilds the buttons under the current type. The old buttons, the counter
    // and the cursor are reset before the tick is scheduled, so a call in the middle of a fill
    // starts over from the first tank.
    if (filter >= 0) typeFilter_ = filter;
    clearTanks();
    shownCount_ = 0;
    // Worked out once per fill and used for the colour of every button made in it; later changes
    // reach the buttons through updateTankStatus().
    listFull_ = checkListFull();
    fillCursor_ = 0;
    filling_ = true;
    scheduler()->schedule(this, engine::handler(&PlanTank::onLoadTankTick), kTick);
}

void PlanTank::onLoadTankTick(float) {
    // The list was emptied after the fill began, or the roster had nothing to show. The inner
    // width is left as it was.
    if (tanks_.empty()) {
        filling_ = false;
        scheduler()->unschedule(this, engine::handler(&PlanTank::onLoadTankTick));
        return;
    }
    // Reached one tick after the last id was handled, when the number of buttons is known and the
    // scroll area can be sized: three buttons ask for 750.
    if (fillCursor_ >= tanks_.size()) {
        filling_ = false;
        scheduler()->unschedule(this, engine::handler(&PlanTank::onLoadTankTick));
        innerWidth_ = kInnerStep * static_cast<float>(shownCount_);
        scroll_->setInnerContainerSize({innerWidth_, scroll_->getSize().height});
        scroll_->scrollToLeft(0.2f, true);
        return;
    }
    // The cursor moves on even when the tank is filtered out or has no configuration, so such an
    // id uses up a tick without stalling the fill.
    const int tankId = tanks_[fillCursor_++];
    const TankConfig* cfg = config()->getTankCfg(tankId);
    if (!cfg || (typeFilter_ != 0 && cfg->type != typeFilter_)) return;
    bool captainOver = false;
    const int left = checkTankFull(tankId, captainOver);
    // Positions follow the number of buttons shown, not the cursor, so skipped tanks leave no gap.
    // The third button sits at 121 + 2 * 242 = 605.
    const engine::Point at{kFirstButtonX + kButtonStep * static_cast<float>(shownCount_), kButtonY};
    if (engine::ImageView* button = createTankBtn(tankId, at, listFull_, left)) {
        scroll_->addChild(button, kButtonZ);
        buttons_.push_back(button);
        ++shownCount_;
    }
}

// Builds one list button as a picture with its decorations as children, all placed from the
// button's centre. `left` may be 0 or negative, which shows the full sign instead of a number. The
// result has no parent yet; the caller adds it to the scroll list and to buttons_.
engine::ImageView* PlanTank::createTankBtn(int tankId, engine::Point at, bool grey, int left) {
    TankConfig* cfg = config()->getTankCfg(tankId);
    if (!cfg) return nullptr;
    engine::ImageView* button = engine::ImageView::create(cfg->icon);
    button->setName("btnTank_" + std::to_string(cfg->id));
    // The tag is how a touch and updateTankStatus() get back from a button to its tank.
    button->setTag(cfg->id);
    button->setUserData(cfg);
    button->setTouchEnabled(true);
    button->setPosition(at);
    button->addTouchEventListener(this, engine::handler(&PlanTank::onClickTank));
    const engine::Size size = button->getSize();
    const float w = size.width;
    const float h = size.height;

    const bool special = cfg->kind == 1;
    engine::ImageView* border = special ? picture("ui/common/tankbg_0003.png", TextureType::Frame)
                                        : picture("ui/icon/tankBorder/tankBorder_unlock" +
                                                  std::to_string(cfg->lifeBarStyle) + ".png");
    border->setName("border");
    placeFromCentre(border, size, {0.5f, 0.5f}, {0, 0});
    button->addChild(border);

    engine::Text* name = label(text(cfg->name.c_str()), 20);
    const float nameHeight = name->getSize().height;
    // With the anchor at the lower left, this puts the name's left edge 6 in from the button's
    // side and its top 6 below the upper edge.
    placeFromCentre(name, size, {0, 0}, {6 - w / 2, h / 2 - nameHeight - 6});
    button->addChild(name);
    StrokeLabel::addStrock(name, kBlack, 2);
    name->setVisible(false);

    engine::ImageView* badge = picture("ui/common/levelBg.png", TextureType::Frame);
    const engine::Size b = badge->getSize();
    placeFromCentre(badge, size, {0.5f, 0.5f}, {w / 2 - b.width / 2 - 2, h / 2 - b.height / 2 - 1});
    button->addChild(badge);

    const game::tank::TankManager::TankData* data = roster()->getTankDataById(tankId);
    engine::Text* level = label("Lv." + std::to_string(data ? data->level : 0), 18);
    // Uses the name's height, not the level's own, so both texts stand on nearly the same line
    // near the top.
    placeFromCentre(level, size, {1, 0}, {w / 2 - 4, h / 2 - nameHeight - 4});
    button->addChild(level);
    StrokeLabel::addStrock(level, kBlack, 1);
    level->setVisible(false);

    // Type 1 has no case of its own and shares the last icon with any type other than 2 and 3.
    const char* typeIcon = cfg->type == 2   ? "ui/icon/tankIcon/B_0002.png"
                           : cfg->type == 3 ? "ui/icon/tankIcon/B_0003.png"
                                            : "ui/icon/tankIcon/B_0001.png";
    engine::ImageView* type = picture(typeIcon);
    placeFromCentre(type, size, {0, 0}, {3 - w / 2, 4 - h / 2});
    button->addChild(type);

    engine::ImageView* highlight = picture("ui/ZhanQian/d_001.png");
    placeFromCentre(highlight, size, {0.5f, 0.5f}, {0, 0});
    highlight->setVisible(false);
    button->addChild(highlight, 0, kHighlightTag);

    engine::ImageView* countBg = picture("ui/misc/bg_count.png");
    placeFromCentre(countBg, size, {1, 0}, {w / 2 - 2, 2 - h / 2});
    button->addChild(countBg, 0, kCountBgTag);
    engine::Text* count = label("x" + std::to_string(left), 22);
    count->setColor(kCountColour);
    count->setAnchorPoint({1, 0});
    count->setPosition(countBg->getPosition() + engine::Point{-5, 3});
    button->addChild(count, 0, kCountTag);
    // Has to come after the count and its background are attached, because setCount() finds both
    // by tag.
    if (left < 1) setCount(button, left);

    if (conquest()) {
        // The two bars meet at mid-height on the button's right edge, one standing above the
        // middle and one hanging below. Unused tanks show both blue, one use turns the upper bar
        // red, and two uses turn both red and lay the spent sign over the button.
        const int used = game::battles::ConquestManager::getInstance()->getTankUsedNum(tankId);
        const char* upper = used >= 1 ? "ui/misc/tankbarred.png" : "ui/misc/tankbarblue.png";
        const char* lower =
            used >= kConquestUses ? "ui/misc/tankbarred.png" : "ui/misc/tankbarblue.png";
        engine::ImageView* first = picture(upper);
        placeFromCentre(first, size, {0, 0}, {w / 2, 0});
        first->setName("bar_0");
        button->addChild(first);
        engine::ImageView* second = picture(lower);
        placeFromCentre(second, size, {0, 1}, {w / 2, 0});
        second->setName("bar_1");
        button->addChild(second);
        if (used >= kConquestUses) {
            engine::ImageView* spent = picture("ui/misc/tanknocont.png");
            placeFromCentre(spent, size, {0.5f, 0.5f}, {0, 0});
            spent->setName("bar_spent");
            button->addChild(spent, 100);
        }
    }
    if (grey) button->setColor(kGrey);
    return button;
}

void PlanTank::setCount(engine::ImageView* button, int left) {
    engine::Node* countBg = button->getChildByTag(kCountBgTag);
    auto* count = static_cast<engine::Text*>(button->getChildByTag(kCountTag));
    // The full sign and the count exclude each other. The sign is added only if it is not there
    // yet, so repeated refreshes do not stack copies.
    if (left > 0) {
        button->removeChildByTag(kFullTag, true);
        countBg->setVisible(true);
        count->setVisible(true);
        count->setText("x" + std::to_string(left));
        return;
    }
    if (!button->getChildByTag(kFullTag)) {
        engine::ImageView* full = picture("ui/ZhanQian/isfull.png");
        placeFromCentre(full, button->getSize(), {0.5f, 0.5f}, {0, 0});
        button->addChild(full, 0, kFullTag);
    }
    countBg->setVisible(false);
    count->setVisible(false);
}

void PlanTank::updateTankStatus(int) {
    // The argument is not used: one placement can change other buttons too, as tanks of the same
    // type share the formation's slots and the whole list shares one limit.
    listFull_ = checkListFull();
    for (engine::ImageView* button : buttons_) {
        button->setColor(listFull_ ? kGrey : kWhite);
        bool captainOver = false;
        setCount(button, checkTankFull(button->getTag(), captainOver));
        // Gives touch back to the button that was switched off for its flight. Buttons with no
        // copies left stay touchable as well, so a long press still opens their information.
        button->setTouchEnabled(true);
    }
}

void PlanTank::releaseButton(engine::ImageView* button) {
    // Undoes what the press did to the button and hides the side marks that a drag brought up. The
    // running scale action is stopped first so that it cannot compete with the one back to 1.
    button->stopAllActions();
    button->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    if (engine::Node* highlight = button->getChildByTag(kHighlightTag))
        highlight->setVisible(false);
    left_->setVisible(false);
    right_->setVisible(false);
}

void PlanTank::hideInfo() {
    info_->stopAllActions();
    info_->runAction(engine::MoveTo::create(kInfoSlide, {kInfoHiddenX, info_->getPositionY()}));
    // Ending the hold here keeps tickTouch() from opening the panel after the finger has gone.
    holding_ = false;
    holdTime_ = 0;
}

void PlanTank::clearTanks() {
    for (engine::ImageView* button : buttons_) {
        button->removeAllChildren();
        button->removeFromParent();
    }
    // The pointers go together with the widgets, so updateTankStatus() never walks over removed
    // buttons.
    buttons_.clear();
    scroll_->removeAllChildren();
}

// ---- touches ----

void PlanTank::onClickTank(engine::EngineObject* sender, engine::TouchEventType kind) {
    // One touch runs from Began to Ended or Canceled, with pressed_ linking its events. The events
    // of a touch that began during a flight are ignored, which protects targetCell_ and
    // touchedTankId_ until the landing has used them.
    if (!window_ || !grid_) return;
    auto* button = static_cast<engine::ImageView*>(sender);
    switch (kind) {
        case engine::TouchEventType::Began:
            // The tank in flight has its cell; a second one waits for it to land.
            pressed_ = !flying_;
            if (!pressed_) return;
            touchedTankId_ = tankIdOf(sender);
            if (engine::Node* highlight = button->getChildByTag(kHighlightTag))
                highlight->setVisible(true);
            button->stopAllActions();
            button->runAction(engine::ScaleTo::create(0.1f, 1.05f));
            holding_ = true;
            holdTime_ = 0;
            return;
        case engine::TouchEventType::Moved:
            if (!pressed_) return;
            // Canceled and Ended hide these marks again through releaseButton().
            if (!left_->isVisible()) {
                left_->setVisible(true);
                right_->setVisible(true);
            }
            return;
        case engine::TouchEventType::Canceled:
            if (!pressed_) return;
            pressed_ = false;
            releaseButton(button);
            hideInfo();
            pickOnRelease_ = true;
            return;
        case engine::TouchEventType::Ended: break;
    }
    if (!pressed_) return;
    pressed_ = false;
    hideInfo();
    releaseButton(button);

    bool captainOver = false;
    // The rules are asked again on release, since the count drawn on the button is just a display.
    // A tank with no copies left is dropped without a message.
    const int left = checkTankFull(touchedTankId_, captainOver);
    if (left <= 0) {
        pickOnRelease_ = true;
        return;
    }
    // tickTouch() cleared the flag because this press became a long one. It is set again here so
    // that the next tap places a tank.
    if (!pickOnRelease_) {
        pickOnRelease_ = true;
        return;
    }
    // The remaining refusals each show a message: first the plan's total, then the conquest uses,
    // then the command cost, and last the lack of a free cell for this type.
    if (checkListFull()) return toast("PlanTank_TankIsFull");
    if (conquest() && game::battles::ConquestManager::getInstance()->getTankUsedNum(
                          touchedTankId_) >= kConquestUses)
        return toast("PlanTank_GameCountLimit");
    if (captainOver) return toast("PlanTank_CaptainLimit");
    const TankConfig* cfg = config()->getTankCfg(touchedTankId_);
    if (!cfg) return;
    assert::SoundEngine::getInstance()->playByFunctionId(kPlaceSound);
    const bool ownSide = winType_ != ZhanQianWinType::DefencePlan;
    // The cell is chosen now but filled on landing, so its index waits in targetCell_. A negative
    // index means that no cell was found.
    targetCell_ = grid_->getOneEmptyPosIdxWithType(cfg->type, ownSide);
    if (targetCell_ < 0) return toast("PlanTank_CaptainLimit");

    // The flying picture belongs to layer_tank, so the cell's place goes from the grid to world
    // coordinates and from there into that layer.
    const engine::Point target = layerTank_->convertToNodeSpace(
        grid_->convertGridPosToWorld(grid_->getGridPosition(targetCell_, ownSide), ownSide));
    engine::Point start = button->getPosition();
    // The button's position is relative to the scrolling inner container. Adding the container's
    // offset gives a point in the scroll view: a button at 605 with the container at -300 starts
    // from 305.
    start.x += scroll_->getInnerContainer()->getPositionX();
    start = layerTank_->convertToNodeSpace(scroll_->convertToWorldSpace(start));
    // Stays off until updateTankStatus() runs after the landing.
    button->setTouchEnabled(false);
    flyingTank_->loadTexture(cfg->planImage + (ownSide ? ".png" : "_1.png"));
    flyingTank_->setPosition(start);
    flyingTank_->setVisible(true);
    flyingTank_->setScale(cfg->trackScale);
    flyingTank_->stopAllActions();
    // Set before the sequence starts; onTankMoveToEnd() or unBind() clears it.
    flying_ = true;
    flyingTank_->runAction(engine::Sequence::create(
        engine::MoveTo::create(kFlightTime, target),
        engine::CallFunc::create(this, engine::handler(&PlanTank::onTankMoveToEnd))));
}

void PlanTank::onTankMoveToEnd() {
    // The flight's own state is cleared before the early return, so the list accepts touches again
    // even if nothing can be placed.
    flying_ = false;
    flyingTank_->setVisible(false);
    if (!window_ || !grid_) return;
    game::guide::GuideManager* guide = game::guide::GuideManager::getInstance();
    guide->onWindowBtn(window_->getTag(), kPlacedButton);
    guide->onWindowOpen(window_);
    // Tested a second time in case the guide calls above led to unBind(), which clears the
    // pointer.
    if (!grid_) return;
    // The tank is added first so that the refresh counts it.
    grid_->addTank(targetCell_, touchedTankId_);
    updateTankStatus(touchedTankId_);
}

void PlanTank::tickTouch(float dt) {
    if (!holding_) return;
    holdTime_ += dt;
    if (holdTime_ < kLongPress) return;
    // Turns the press into a long one: the release will place nothing, and dropping holding_ makes
    // the panel open once per press instead of on every further tick.
    pickOnRelease_ = false;
    holding_ = false;
    showTankInfo(touchedTankId_);
}

void PlanTank::showTankInfo(int tankId) {
    const game::tank::TankManager::TankData* tank = roster()->getTankDataById(tankId);
    if (!tank) return;
    const TankConfig* cfg = config()->getTankCfg(tank->tankId);
    if (!cfg) return;
    std::vector<float> base;
    std::vector<float> bonus;
    roster()->getTankShowPropsDepart(tank, base, bonus);
    // Guards the indexing by property code below; with shorter data the panel stays as it was.
    if (base.size() < kInfoValues || bonus.size() < kInfoValues) return;
    for (size_t k = 0; k < kInfoRows.size(); ++k) {
        const InfoRow& row = kInfoRows[k];
        const InfoWidgets& widgets = infoWidgets_[k];
        const auto code = static_cast<size_t>(row.code);
        widgets.value->setText(formatValue(base[code], row.scale, row.percent));
        // A bonus of zero or less hides both of its labels. A positive one is scaled and formatted
        // like the base value beside it.
        const bool more = bonus[code] > 0;
        widgets.add->setVisible(more);
        widgets.addNum->setVisible(more);
        if (more) widgets.addNum->setText(formatValue(bonus[code], row.scale, row.percent));
    }
    name_->setText(text(cfg->name.c_str()));
    StrokeLabel::addStrock(name_, kBlack, 2);
    // Stops a slide out that may still be running from hideInfo(), which would pull the panel the
    // other way.
    info_->stopAllActions();
    info_->runAction(engine::MoveTo::create(kInfoSlide, {0, info_->getPositionY()}));
}

void PlanTank::onBtnCountry(engine::EngineObject* sender, engine::CheckEvent) {
    assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
    auto* box = static_cast<engine::CheckBox*>(sender);
    const int value = box->getTag();
    // The range check covers the index into boxes_, and choosing the current filter again changes
    // nothing.
    if (value == typeFilter_ || value < 0 || value >= kFilters) return;
    box->setTouchEnabled(false);
    // The old box must be looked up before updateTankView(), which overwrites typeFilter_.
    engine::CheckBox* old = boxes_[static_cast<size_t>(typeFilter_)];
    old->setSelectedState(false);
    old->setTouchEnabled(true);
    updateTankView(value);
}

void PlanTank::onOpenCountry(engine::EngineObject*, engine::TouchEventType) {}

// ---- rules ----

int PlanTank::checkTankFull(int tankId, bool& captainOver) const {
    // The result is the per-plan maximum less the placed copies, cut to 0 by the formation. With a
    // maximum of 3, one copy placed and two slots of its type, 2 copies are left; once a second
    // tank of that type stands, 2 slots are fewer than the 3 needed and the answer is 0. An
    // unknown tank or an unbound list also gives 0.
    captainOver = false;
    const TankConfig* cfg = config()->getTankCfg(tankId);
    if (!cfg || !window_ || !grid_) return 0;
    int left = cfg->planMax;
    int captainSum = 0;
    int sameType = 0;
    for (const game::plan::PlanTankSet& set : grid_->getTankInfoList()) {
        const TankConfig* placed = config()->getTankCfg(set.tankId);
        if (!placed) continue;
        captainSum += placed->captainCost;
        if (placed->id == cfg->id) --left;
        if (placed->type == cfg->type) ++sameType;
    }
    // Set apart from the result and before the returns below, so a caller may get copies left
    // together with a cost that is too high. The sum is widened to keep this last addition from
    // overflowing.
    captainOver = static_cast<long long>(cfg->captainCost) + captainSum > window_->getMaxCaptain();
    if (left <= 0) return left;
    game::plan::PlanManager* plans = game::plan::PlanManager::getInstance();
    // The defence side reads plan 1 with the flag false, whatever plan the window has chosen.
    const game::plan::Plan* plan = winType_ == ZhanQianWinType::DefencePlan
                                       ? plans->getPlan(1, false)
                                       : plans->getPlan(window_->getPlanChoosed(), true);
    // Without a plan, a formation id or its record, the type sets no limit and the copies alone
    // decide.
    if (!plan || plan->lineupId <= 0) return left;
    const LineupConfig* lineup = config()->getLineupConfig(plan->lineupId);
    if (!lineup) return left;
    int slots = 0;
    for (const LineupTankSetInfo& slot : lineup->cells)
        if (slot.tankType == cfg->type) ++slots;
    return slots < sameType + 1 ? 0 : left;
}

bool PlanTank::checkListFull() const {
    if (!grid_) return false;
    const auto& placed = grid_->getTankInfoList();
    // An empty plan is never full, even if the configured maximum is 0.
    if (placed.empty()) return false;
    return static_cast<long long>(placed.size()) >= config()->getInteger("TankSetMax");
}

bool PlanTank::isTankLeft() const {
    bool captainOver = false;
    // Walks all listed ids, including those the type filter hides or the fill has not reached. The
    // command cost is not considered, and an empty list gives false.
    for (int tankId : tanks_)
        if (checkTankFull(tankId, captainOver) > 0) return true;
    return false;
}

}  // namespace ui::window::prewar
