/*
 * Leads from the opening dialogue into the tutorial battle. onEnter either opens the dialogue and
 * waits, or queues the battle start as an action on the root. In the first case onDialogueEnd
 * enables touch and the next finished tap starts the battle; both ways end in startTutorialBattle.
 */
#include "ui/window/guo_chang_dong_hua.h"

#include "engine/core/action.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/dui_hua.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window {

namespace {

int tutorialBattle() {
    return utils::ConfigManager::getInstance()->getInteger(GuoChangDongHua::TUTORIAL_BATTLE_KEY);
}

}  // namespace

GuoChangDongHua* GuoChangDongHua::create() { return Private::createWindow<GuoChangDongHua>(); }

bool GuoChangDongHua::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    hint_ = bind.need<engine::Text>("txt_temp");
    return bind.ok();
}

void GuoChangDongHua::onEnter() {
    BaseWindow::onEnter();
    getRoot()->addTouchEventListener(this, engine::handler(&GuoChangDongHua::onTap));
    const int stage = tutorialBattle();
    const GameConfig* game = utils::ConfigManager::getInstance()->getGameCfg(stage);
    if (!game || game->preDialogue.empty()) {
        // With touch off, a tap cannot start the battle before the queued action does, so it
        // starts once.
        getRoot()->setTouchEnabled(false);
        getRoot()->runAction(
            engine::CallFunc::create(this, engine::handler(&GuoChangDongHua::startTutorialBattle)));
        return;
    }
    ui::window::open<DuiHua>(stage, 1, this, engine::handler(&GuoChangDongHua::onDialogueEnd));
    hint_->setVisible(false);
    // Taps stay blocked while the dialogue is up; onDialogueEnd lifts this.
    getRoot()->setTouchEnabled(false);
}

void GuoChangDongHua::onDialogueEnd() { getRoot()->setTouchEnabled(true); }

void GuoChangDongHua::onTap(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Ended) startTutorialBattle();
}

// Tutorial progress is settled before the battle starts, because startBattle is the last call that
// may rely on this window. The battle id is read from the configuration and not from a member.
void GuoChangDongHua::startTutorialBattle() {
    // The battle start frees this window: held until this returns, and not
    // read after the start.
    const engine::Retained<engine::EngineObject> hold(this);
    close();
    getRoot()->setTouchEnabled(false);
    game::guide::GuideManager::getInstance()->dealGuideDone();
    WindowManager::getInstance()->startBattle(kTutorialBattle, tutorialBattle(), nullptr);
}

void GuoChangDongHua::onExit() {
    getRoot()->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

}  // namespace ui::window
