/*
 * Fills a cell from a configuration row, a resource amount or a reward, and builds the marks drawn
 * over tank pictures. A fill sets the cell's type, loads the cell's own picture and then adds the
 * other parts as children around its centre, with the z value deciding what covers what.
 * updateInfoWithReward only chooses among the other fills. The member pointers refer to children
 * of the cell, so they hold only until reset, which removes the children and clears the pointers
 * together. The tank cell and the enemy tank button share addTankMarks.
 */
#include "ui/controls/tool_item_icon.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "assert/lang_helper.h"
#include "engine/ui/text.h"
#include "ui/controls/general_card.h"
#include "ui/controls/general_mini_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/stroke_label.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"

namespace ui::controls {

namespace {

using engine::TextureType;
using net::protocol::game::BagTypeCode;

// The amount kinds of items: picture, the amount's colour and the four
// thresholds of its quality.
struct AmountKind {
    BagTypeCode kind;
    Resource look;
    const char* picture;  // null: the resource's own icon
    // Lower bounds of qualities 2 to 5, in rising order; amountQuality relies on that order
    // because it stops at the first threshold above the amount.
    std::array<int, 4> thresholds;
};

constexpr std::array<AmountKind, 7> kAmountKinds = {{
    {BagTypeCode::CASH, Resource::Cash, "ui/ShouChongLi/icon_morecash.png", {50, 100, 300, 500}},
    {BagTypeCode::COIN,
     Resource::Coin,
     "ui/ShouChongLi/icon_morecoin.png",
     {50000, 200000, 500000, 1000000}},
    {BagTypeCode::ENERGY, Resource::Energy, nullptr, {10, 20, 30, 50}},
    {BagTypeCode::EXP, Resource::Experience, nullptr, {100, 500, 1000, 2000}},
    {BagTypeCode::OIL, Resource::Robbery, nullptr, {3, 5, 10, 20}},
    {BagTypeCode::INDUSTRY, Resource::Industry, nullptr, {50, 100, 300, 500}},
    // PvP lottery tickets: a picture of their own in the cash colour.
    {BagTypeCode::PVP_MONEY, Resource::Cash, "ui/misc/icon_pvpLot.png", {1, 10, 20, 50}},
}};
constexpr int kTopQuality = 5;

// Null means that the kind is not a resource amount; callers use this both to find the look and to
// tell amounts from other items.
const AmountKind* amountKindOf(BagTypeCode kind) {
    for (const AmountKind& row : kAmountKinds)
        if (row.kind == kind) return &row;
    return nullptr;
}

// Either way the result names a sprite frame, so callers load it with TextureType::Frame.
const char* pictureOf(const AmountKind& row) {
    return row.picture ? row.picture : lookOf(row.look).icon;
}

std::string qualityFrame(int quality) {
    return "ui/icon/quality/quality_" + std::to_string(quality) + ".png";
}
std::string sideFrame(int quality) {
    return "ui/icon/quality/side" + std::to_string(quality) + ".png";
}

constexpr const char* kPvpFrame = "ui/PVPStart/bgDef.png";
constexpr const char* kCellBackground = "ui/junTuanBeiBao/obj_bg.png";
constexpr const char* kValueFont = "ui/font/number2.fnt";
constexpr float kValueY = -32;
constexpr float kValueScale = 0.7f;
constexpr float kPictureMargin = 14;

// The tank's name shows through its black outline only.
void outlineName(engine::Text* name) {
    // The plain label is hidden only when an outline was made; otherwise it stays visible and the
    // name is still readable.
    if (StrokeLabel::addStrock(name, engine::Color3{0, 0, 0}, 2)) name->setVisible(false);
}

}  // namespace

ToolItemIcon* ToolItemIcon::create() {
    auto* cell = new ToolItemIcon();
    if (!cell->init()) {
        // The cell is not autoreleased yet, so a failed init has to give up the reference from new
        // here.
        cell->release();
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// The first threshold above the amount decides. For 200000 coins, 50000 and 200000 are not above
// it but 500000 is, at index 2, so the quality is 3; from 1000000 on no threshold is left and it
// is 5.
int ToolItemIcon::amountQuality(BagTypeCode kind, int amount) {
    const AmountKind* row = amountKindOf(kind);
    if (!row) return kTopQuality;
    for (int i = 0; i < 4; ++i)
        if (amount < row->thresholds[i]) return i + 1;
    return kTopQuality;
}

// The division drops the remainder: 10000 stays "10000", 10999 becomes "10K" and 1500000 becomes
// "1500K".
std::string ToolItemIcon::shortAmount(int amount) {
    return amount > 10000 ? std::to_string(amount / 1000) + "K" : std::to_string(amount);
}

// The cell's size is read at the moment of the call and the part does not follow later changes, so
// a fill must give the cell its final size before it places anything.
void ToolItemIcon::place(engine::Node* part, float x, float y, int z) {
    const engine::Size size = getSize();
    part->setPosition(size.width / 2 + x, size.height / 2 + y);
    addChild(part, z);
}

// A picture that cannot be made gives null and adds nothing, so the result has to be checked
// before use.
engine::ImageView* ToolItemIcon::addPicture(const std::string& name, TextureType type, float x,
                                            float y, int z) {
    engine::ImageView* view = engine::ImageView::create(name, type);
    if (view) place(view, x, y, z);
    return view;
}

void ToolItemIcon::addValueLabel(BagTypeCode kind, int amount, int z) {
    value_ = engine::BitmapText::create();
    if (!value_) return;
    value_->setFntFile(kValueFont);
    value_->setText(shortAmount(amount));
    value_->setScale(kValueScale);
    // A kind without a row keeps the label's default colour.
    if (const AmountKind* row = amountKindOf(kind)) value_->setColor(lookOf(row->look).color);
    place(value_, 0, kValueY, z);
}

// The layers from back to front are: background -2, item picture 2, side frame 3, amount and
// corner picture 4, new sign 5, selection 10, count badge 11. The tool is kept as a bare pointer,
// and a null one is stored too, so getToolCfg then returns null.
void ToolItemIcon::updateInfo(ToolConfig* tool, int count, bool withBg, bool withSigns) {
    type_ = kTypeItem;
    tool_ = tool;
    if (!tool) return;
    // For an item of a general, value is the general's configuration id. The call changes the type
    // to kTypeGeneral, while tool_ still names the item; count, background and signs are not used.
    if (tool->type == BagTypeCode::GENERAL) {
        updateInfoWithGeneral(tool->value);
        return;
    }
    // A PvP border has one fixed frame in place of the quality frame, and for the same reason gets
    // no side frame.
    const bool pvpItem = tool->type == BagTypeCode::PVP_BORDER;
    loadTexture(pvpItem ? kPvpFrame : qualityFrame(tool->quality));
    if (withBg) addPicture(kCellBackground, TextureType::File, 0, 0, -2);
    picture_ = addPicture(tool->icon, TextureType::File, 0, 0, 2);
    if (!pvpItem) addPicture(sideFrame(tool->quality), TextureType::File, 0, 0, 3);

    if (tool->type == BagTypeCode::GENERAL_DEBRIS && picture_) {
        // A general's card as an item: fitted into the cell. A picture
        // without a size is left as it is.
        const engine::Size cell = getSize();
        // The smaller of the two ratios keeps the proportions and fits both sides. With a 100 x
        // 100 cell and a 200 x 160 picture they are 86 / 200 = 0.43 and 86 / 160 = 0.5375, so the
        // scale is 0.43. A picture no larger than the cell is not scaled.
        const engine::Size shown = picture_->getSize();
        if (shown.width > 0 && shown.height > 0 &&
            (cell.width < shown.width || cell.height < shown.height))
            picture_->setScale(std::min((cell.width - kPictureMargin) / shown.width,
                                        (cell.height - kPictureMargin) / shown.height));
    }
    // For an amount item, value is the amount itself. The picture loaded from the tool's icon
    // above is replaced by the one shared by all cells of that resource.
    if (const AmountKind* row = amountKindOf(tool->type)) {
        addValueLabel(tool->type, tool->value, 4);
        if (picture_) picture_->loadTexture(pictureOf(*row), TextureType::Frame);
    }

    // The badge is made for a single item as well, only hidden, so that updateItemNum can show it
    // later without building anything.
    badge_ = addPicture("ui/junTuanBeiBao/number_bg.png", TextureType::Frame, 45, 50, 11);
    badgeNumber_ = engine::AtlasText::create();
    if (badge_ && badgeNumber_) {
        badgeNumber_->setProperty(std::to_string(count), "ui/font/money.png", 12, 18, '0');
        const engine::Size size = badge_->getSize();
        badgeNumber_->setPosition(size.width / 2, size.height / 2);
        // As a child of the badge, the number is shown and hidden along with it.
        badge_->addChild(badgeNumber_);
        badge_->setVisible(count >= 2);
    }

    // Both signs start hidden and wait for setNew and setSelected. In a fresh or reset cell filled
    // without signs the pointers stay null and those two calls do nothing.
    if (withSigns) {
        newSign_ = addPicture("ui/common/new_bg.png", TextureType::Frame, 0, -30, 5);
        if (newSign_) {
            newSign_->setName("btn_new_bg");
            engine::ImageView* text =
                engine::ImageView::create("ui/common/text_new.png", TextureType::Frame);
            if (text) {
                const engine::Size size = newSign_->getSize();
                text->setPosition(size.width / 2, size.height / 2);
                newSign_->addChild(text);
            }
            newSign_->setVisible(false);
        }
        selectedSign_ = addPicture("ui/junTuanBeiBao/obj_choose.png", TextureType::File, 0, 0, 10);
        if (selectedSign_) selectedSign_->setVisible(false);
    }
    if (!tool->cornerImage.empty()) addPicture(tool->cornerImage, TextureType::File, 35, -42, 4);
}

// The component's grade takes the place of a tool's quality. Only the selection sign is made, so
// in a fresh or reset cell setNew and updateItemNum have no effect, and getToolCfg gives null.
void ToolItemIcon::updateInfoWithComp(TankComponentConfig* component, bool withBg) {
    type_ = kTypeItem;
    if (!component) return;
    loadTexture(qualityFrame(component->grade));
    if (withBg) addPicture(kCellBackground, TextureType::File, 0, 0, -2);
    picture_ = addPicture(component->icon, TextureType::File, 0, 0, 0);
    addPicture(sideFrame(component->grade), TextureType::File, 0, 0, 2);
    selectedSign_ = addPicture("ui/junTuanBeiBao/obj_choose.png", TextureType::Frame, 0, 0, 10);
    if (selectedSign_) selectedSign_->setVisible(false);
}

// The frame follows the amount: 120 cash lies below 300 but not below 100, so it gets quality 3.
// The side frame is number 0 whatever the quality. A kind without a row gets the frame of quality
// 5 and its number, but no picture.
void ToolItemIcon::updateInfoWithProp(BagTypeCode kind, int amount, bool withBg) {
    type_ = kTypeItem;
    loadTexture(qualityFrame(amountQuality(kind, amount)));
    if (withBg) addPicture(kCellBackground, TextureType::File, 0, 0, -2);
    if (const AmountKind* row = amountKindOf(kind))
        picture_ = addPicture(pictureOf(*row), TextureType::Frame, 0, 0, 2);
    addPicture(sideFrame(0), TextureType::File, 0, 0, 3);
    addValueLabel(kind, amount, 3);
}

void ToolItemIcon::updateInfoWithGeneral(int generalConfigId) {
    type_ = kTypeGeneral;
    GeneralConfig* row = utils::ConfigManager::getInstance()->getGeneralCfg(generalConfigId);
    if (!row) return;
    loadTexture(kEmptyCell, TextureType::Frame);
    ignoreContentAdaptWithSize(false);
    GeneralMiniCard* card = GeneralMiniCard::create();
    if (!card) return;
    card->reset();
    card->updateInfoNotSelf(row);
    // The size comes from the card, as the cell's own picture is only the empty one, and must be
    // set before place works out the centre.
    setSize(card->getSize());
    place(card, 0, -20, 0);
}

// What value means depends on the type: an amount for coin, cash, energy and experience, a
// configuration id for the rest. num is read only for a tool, as its count.
bool ToolItemIcon::updateInfoWithReward(const IdValueNum& cell, bool itemsAsCards) {
    using net::protocol::game::RewardTypeCode;
    const utils::ConfigManager* config = utils::ConfigManager::getInstance();
    switch (rewardTypeOf(cell).code()) {
        case RewardTypeCode::COIN:
            updateInfoWithProp(BagTypeCode::COIN, cell.value, false);
            return true;
        case RewardTypeCode::CASH:
            updateInfoWithProp(BagTypeCode::CASH, cell.value, false);
            return true;
        case RewardTypeCode::ENERGY:
            updateInfoWithProp(BagTypeCode::ENERGY, cell.value, false);
            return true;
        case RewardTypeCode::EXP:
            updateInfoWithProp(BagTypeCode::EXP, cell.value, false);
            return true;
        case RewardTypeCode::TANK:
            // Checked here because updateInfoWithTank returns nothing and would change the type
            // before finding that the row is missing.
            if (!config->getTankCfg(cell.value)) return false;
            updateInfoWithTank(cell.value);
            return true;
        case RewardTypeCode::GENERAL: return updateInfoWithGeneralCard(cell.value);
        case RewardTypeCode::TOOL: {
            ToolConfig* tool = config->getToolCfg(cell.value);
            if (!tool) return false;
            // Shown as a card, the item leaves no trace in the cell: neither tool_ nor the count
            // badge is set, and value serves as the id of the general or tank.
            if (itemsAsCards && tool->type == BagTypeCode::GENERAL)
                return updateInfoWithGeneralCard(tool->value);
            if (itemsAsCards && tool->type == BagTypeCode::TANK) {
                if (!config->getTankCfg(tool->value)) return false;
                updateInfoWithTank(tool->value);
                return true;
            }
            updateInfo(tool, cell.num, false, false);
            return true;
        }
        default: return false;
    }
}

bool ToolItemIcon::updateInfoWithGeneralCard(int generalConfigId) {
    type_ = kTypeGeneral;
    // The row is looked up before the picture is replaced, so an unknown id leaves the picture as
    // it was.
    if (!utils::ConfigManager::getInstance()->getGeneralCfg(generalConfigId)) return false;
    loadTexture(kEmptyCell, TextureType::Frame);
    ignoreContentAdaptWithSize(false);
    GeneralCard* card = GeneralCard::create();
    if (!card) return false;
    card->updateInfoNotSelfGen(generalConfigId, false, false);
    card->setTouchEnabled(false);
    card->showLotteryCardInfo();
    setSize(card->getSize());
    place(card, 0, 0, 0);
    return true;
}

void ToolItemIcon::updateInfoWithTank(int tankConfigId) {
    type_ = kTypeTank;
    const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(tankConfigId);
    if (!tank) return;
    loadTexture(tank->icon);
    // Taken before the cell is resized to its background: the marks are spread over the tank
    // picture's own size, while their centre is that of the resized cell.
    const engine::Size picture = getSize();
    const float w = picture.width, h = picture.height;

    engine::ImageView* background = engine::ImageView::create(
        tank->kind == 1 ? "ui/common/tankbg_0003.png" : "ui/common/tankbg_0001.png",
        TextureType::Frame);
    // The cell takes the background's size; the parts are placed from its centre.
    ignoreContentAdaptWithSize(false);
    if (background) setSize(background->getSize());
    if (background) place(background, 0, 0, 0);

    // A tank shown as a thing to own has no level of its own here, so the marks get a fixed "1" in
    // the cash colour.
    addTankMarks(this, {getSize().width / 2, getSize().height / 2}, w, h, *tank, "1",
                 lookOf(Resource::Cash).color);
}

engine::Text* addTankMarks(engine::Widget* on, engine::Point centre, float w, float h,
                           const TankConfig& tank, const std::string& level,
                           engine::Color3 levelColour) {
    auto put = [&](engine::Node* part, float x, float y) {
        part->setPosition(centre.x + x, centre.y + y);
        on->addChild(part, 0);
    };
    engine::Text* name = engine::Text::create();
    if (name) {
        name->setAnchorPoint(engine::Point(0, 0));
        name->setFontSize(20);
        name->setText(assert::LangHelper::getInstance()->getString(tank.name.c_str()));
        // With the anchor at the lower left corner, the name starts 6 from the left edge and ends
        // 6 below the top. For h = 120 and a label 24 high, y is 60 - 24 - 6 = 30. The text must
        // be set before its height is read.
        put(name, 6 - w / 2, h / 2 - name->getSize().height - 6);
        outlineName(name);
    }

    engine::ImageView* info = engine::ImageView::create("battle/info_bg.png");
    float infoX = 0, infoY = 0;
    if (info) {
        info->setScale(1.2f);
        // getSize leaves the scale out, hence the 1.2 in both lines. A 40 x 30 plate on a 200 x
        // 120 picture gets x = 100 - 24 - 2 = 74 and y = 60 - 18 - 1 = 41, which puts the star at
        // (52, 45).
        const engine::Size size = info->getSize();
        infoX = w / 2 - size.width / 2 * 1.2f - 2;
        infoY = h / 2 - size.height / 2 * 1.2f - 1;
        put(info, infoX, infoY);
    }
    // Without the plate the offsets are still 0, so the star, level and stage are placed near the
    // centre.
    const float starX = infoX - 22, starY = infoY + 4;
    if (engine::ImageView* star = engine::ImageView::create("battle/info_starRed.png"))
        put(star, starX, starY);

    if (engine::Text* levelLabel = engine::Text::create()) {
        levelLabel->setFontSize(20);
        levelLabel->setText(level);
        levelLabel->setColor(levelColour);
        put(levelLabel, infoX, infoY);
    }
    if (engine::Text* stage = engine::Text::create()) {
        stage->setFontSize(20);
        // Stages count from 0 in the row and from 1 on the screen.
        stage->setText(assert::LangHelper::getInstance()->getString("TankStageWar") +
                       std::to_string(tank.stage + 1));
        put(stage, starX, starY - 2);
    }

    // Types other than 2 and 3 share the first icon.
    const char* classPicture = tank.type == 2   ? "ui/icon/tankIcon/B_0002.png"
                               : tank.type == 3 ? "ui/icon/tankIcon/B_0003.png"
                                                : "ui/icon/tankIcon/B_0001.png";
    if (engine::ImageView* kind = engine::ImageView::create(classPicture)) {
        kind->setAnchorPoint(engine::Point(0, 0));
        put(kind, 3 - w / 2, 4 - h / 2);
    }
    return name;
}

void ToolItemIcon::setSelected(bool selected) {
    if (selectedSign_) selectedSign_->setVisible(selected);
}

void ToolItemIcon::setNew(bool isNew) {
    if (newSign_) newSign_->setVisible(isNew);
}

// Does nothing in a cell whose fill made no badge, such as one showing a component, a general or a
// tank.
void ToolItemIcon::updateItemNum(int n) {
    if (!badge_) return;
    badge_->setVisible(n >= 2);
    if (badgeNumber_ && n >= 2) badgeNumber_->setStringValue(std::to_string(n));
}

int ToolItemIcon::getNum() const {
    if (!badge_ || !badgeNumber_) return 0;
    return std::atoi(badgeNumber_->getStringValue().c_str());
}

// The pointers are cleared with the children they refer to; one left behind would make a later
// setNew, setSelected or updateItemNum touch a removed node.
void ToolItemIcon::reset() {
    removeAllChildrenWithCleanup(true);
    loadTexture(kEmptyCell, TextureType::Frame);
    tool_ = nullptr;
    newSign_ = nullptr;
    selectedSign_ = nullptr;
    badge_ = nullptr;
    badgeNumber_ = nullptr;
    value_ = nullptr;
    picture_ = nullptr;
}

engine::ImageView* createEnemyTankButton(int tankId, int level, engine::Color3 levelColour) {
    const TankConfig* row = utils::ConfigManager::getInstance()->getTankCfg(tankId);
    if (!row || level <= 0) return nullptr;
    engine::ImageView* button = engine::ImageView::create(row->icon);
    if (!button) return nullptr;
    button->setScale(0.85f);
    // The size is the unscaled one, which is right for placing children: they live in the button's
    // space and shrink with it to 0.85.
    const engine::Size size = button->getSize();
    const engine::Point centre{size.width / 2, size.height / 2};
    engine::ImageView* frame =
        row->kind == 1
            ? engine::ImageView::create("ui/common/tankbg_0003.png", engine::TextureType::Frame)
            : engine::ImageView::create("ui/icon/tankBorder/tankBorder_unlock" +
                                        std::to_string(row->lifeBarStyle) + ".png");
    if (frame) {
        frame->setPosition(centre);
        button->addChild(frame, 0);
    }
    // The label itself is hidden here in any case, whether or not addTankMarks could give it an
    // outline.
    if (engine::Text* name = addTankMarks(button, centre, size.width, size.height, *row,
                                          std::to_string(level), levelColour))
        name->setVisible(false);
    return button;
}

}  // namespace ui::controls
