/*
 * Lists the stages a tool drops from, with each one's energy cost, and leads from a row to its
 * stage. init binds the layout's widgets, reset shows the energy numbers and arms the buy button,
 * and initPopList fills the rows. A row's user data points at its stage config, and that pointer
 * is what the colouring and the touch handler work from. An energy update rewrites the number and
 * recolours the costs.
 */
#include "ui/controls/drop_levels.h"

#include <string>

#include "assert/lang_helper.h"
#include "engine/base/log.h"
#include "engine/base/notification.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/energy/energy_manager.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/controls/tool_item_icon.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/stage_tables.h"

namespace ui::controls {

namespace {

constexpr const char* kHardIcon = "ui/ShengJiQueRen/kunnan_icon.png";
constexpr const char* kNormalIcon = "ui/ShengJiQueRen/putong_icon.png";

// Null for a null row and for a row without a stage, so callers test the result.
const GameConfig* stageOf(engine::Widget* row) {
    return row ? static_cast<const GameConfig*>(row->getUserData()) : nullptr;
}

unsigned currentEnergy() { return game::energy::EnergyManager::getInstance()->getEnergy(); }

// The sign is tested first because a cost of -1 cast to unsigned would be huge; a cost of 0 or
// less always passes. Cost 5 passes at energy 5, not at 4.
bool affordable(const GameConfig* stage) {
    return stage->energy <= 0 || currentEnergy() >= static_cast<unsigned>(stage->energy);
}

}  // namespace

DropLevels* DropLevels::create() {
    auto* list = new DropLevels();
    if (!list->init()) {
        list->release();
        return nullptr;
    }
    list->autorelease();
    return list;
}

DropLevels::~DropLevels() {
    // The game client outlives the windows that hold this list; at shut-down
    // it may be gone already, and then nothing listens any more.
    if (listening_) {
        if (net::GameClient* client = net::GameClient::existingInstance())
            client->removeObserver(this, game::Game::ENERGY_UPDATE);
    }
    if (root_) root_->release();
}

bool DropLevels::init() {
    if (!engine::Widget::init()) return false;
    auto* root =
        dynamic_cast<engine::Layout*>(engine::LayoutReader::instance().widgetFromFile(FILE_NAME));
    if (!root) {
        engine::log("layout %s: no layout root", FILE_NAME);
        return false;
    }
    root_ = root;
    // This reference is separate from the one the child list holds and is released in the
    // destructor, which also covers an init that fails further down.
    root_->retain();
    addChild(root_);

    ui::window::Private::WidgetBinder parts(root_, FILE_NAME);
    panel_ = parts.need<engine::Widget>("img_bg_pop");
    iconHolder_ = parts.need<engine::Widget>("icon_pop");
    list_ = parts.need<engine::ScrollView>("scroll_list");
    mark_ = parts.need<engine::Widget>("mark", list_);
    engine::Widget* energyBg = parts.need<engine::Widget>("img_bg_energy");
    energy_ = parts.need<engine::AtlasText>("txt_cur_pop", energyBg);
    maxEnergy_ = parts.need<engine::AtlasText>("txt_max_pop", energyBg);
    buyEnergy_ = parts.need<engine::Button>("btn_add_energy");
    for (int i = 0; i < kRows; ++i) {
        const std::string n = std::to_string(i + 1);
        Row& row = rows_[i];
        row.row = parts.need<engine::Widget>(("stage_" + n).c_str(), list_);
        row.name = parts.need<engine::Text>(("stage_name" + n).c_str(), row.row);
        row.cost = parts.need<engine::AtlasText>(("cost_power" + n).c_str(), row.row);
        row.kind = parts.need<engine::ImageView>(("kind_icon" + n).c_str(), row.row);
    }
    // Asked once after the lookups, so a layout lacking a needed part fails as a whole and create
    // returns null.
    if (!parts.ok()) return false;
    panel_->setTouchEnabled(false);
    return true;
}

void DropLevels::reset() {
    buyEnergy_->addTouchEventListener(this, engine::handler(&DropLevels::onTouchBuyEnergy));
    showEnergy();
    maxEnergy_->setStringValue(
        std::to_string(game::energy::EnergyManager::getInstance()->getMaxEnergy()));
}

void DropLevels::showEnergy() { energy_->setStringValue(std::to_string(currentEnergy())); }

void DropLevels::initPopList(ToolConfig* tool) {
    // A set icon means the list is filled already: a second tool is ignored.
    if (!tool || icon_) return;
    icon_ = ToolItemIcon::create();
    if (!icon_) return;
    icon_->updateInfo(tool, 0, false, false);
    iconHolder_->addChild(icon_);
    mark_->setPosition(0, 0);

    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (int i = 0; i < kRows; ++i) {
        Row& row = rows_[i];
        // Rows past the end of dropStages get id 0, which like an id without a config hides the
        // row: with two stages, only the first two rows can show.
        const int id = i < static_cast<int>(tool->dropStages.size()) ? tool->dropStages[i] : 0;
        GameConfig* stage = id != 0 ? config->getGameCfg(id) : nullptr;
        if (!stage) {
            // Clearing the pointer makes stageOf return null, so colourCosts passes over the row.
            row.row->setUserData(nullptr);
            row.row->setVisible(false);
            row.row->setTouchEnabled(false);
            continue;
        }
        row.name->setText(assert::LangHelper::getInstance()->getString(stage->name.c_str()));
        row.cost->setStringValue(std::to_string(stage->energy));
        row.kind->loadTexture(stage->isBoss ? kHardIcon : kNormalIcon, engine::TextureType::Frame);
        row.row->setUserData(stage);
        row.row->setVisible(true);
        row.row->setTouchEnabled(true);
        row.row->addTouchEventListener(this, engine::handler(&DropLevels::selectStage));
    }
    colourCosts();
}

void DropLevels::colourCosts() {
    for (const Row& row : rows_)
        if (const GameConfig* stage = stageOf(row.row))
            row.cost->setColor(affordable(stage) ? kWhite : kUnaffordable);
}

void DropLevels::onTouchBuyEnergy(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!pressFeedback(sender, kind)) return;
    game::Game::getInstance()->eventCentre()->addObserver(
        this, engine::handler(&DropLevels::onEnergyUpdate), game::Game::ENERGY_UPDATE);
    // Tells the destructor that there is an observer to remove.
    listening_ = true;
    ui::WindowManager::getInstance()->open(ui::WindowId::Shop);
}

void DropLevels::onEnergyUpdate(engine::EngineObject*) {
    showEnergy();
    colourCosts();
}

void DropLevels::selectStage(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!pressFeedback(sender, kind)) return;
    auto* row = dynamic_cast<engine::Widget*>(sender);
    if (!row) return;
    // The mark moves before the checks, so a row whose stage is refused below is still marked.
    mark_->setPosition(row->getPosition());
    const GameConfig* stage = stageOf(row);
    if (!stage) return;
    if (!affordable(stage)) return;
    const game::Game* game = game::Game::getInstance();
    // Boss stages need an id below the hard mission id, others an id up to and including the
    // mission id: with both at 5, boss stage 4 and non-boss stage 5 are open, boss stage 5 is not.
    // The sign test keeps a negative id from becoming a large unsigned one.
    const bool open =
        stage->isBoss
            ? stage->id >= 0 && static_cast<unsigned>(stage->id) < game->getHardMissionId()
            : stage->id >= 0 && static_cast<unsigned>(stage->id) <= game->getMissionId();
    if (!open) {
        toast(assert::LangHelper::getInstance()->getString("MissionNotEnough"));
        return;
    }
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    // Closing the windows may free this list, so from here on only the local pointers are used,
    // and stage came from the config manager, not from a widget.
    windows->closeAll();
    windows->open(ui::WindowId::ZhanYi, stage->chapter, false, stage->id);
}

}  // namespace ui::controls
