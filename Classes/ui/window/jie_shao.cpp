/*
 * Pops in a picture and a guide figure, and keeps the close button out of reach until they have
 * arrived. post loads the picture and locks the button, onEnter starts two animations of equal
 * length, and each ends in onEnterEnd, which unlocks the button. Closing first settles the
 * tutorial step, if it is this window's own, and then closes the window.
 */
#include "ui/window/jie_shao.h"

#include <string>

#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"
#include "utils/lexical_cast.h"

namespace ui::window {

namespace {

constexpr int kOpenWindowStep = 3;

// Whether the current tutorial step is the one that opened window 62.
bool duringOwnStep() {
    const GuideConfig* step =
        utils::ConfigManager::getInstance()->getGuideConfig(game::Game::getInstance()->getGuide());
    // The test for empty parameters has to come before front(), which is undefined on an empty
    // container. A step of type 3 whose first parameter is "62" passes.
    return step && step->type == kOpenWindowStep && !step->params.empty() &&
           utils::lexical_int_cast(step->params.front()) == toInt(WindowId::JieShao);
}

}  // namespace

JieShao* JieShao::create() { return Private::createWindow<JieShao>(); }

bool JieShao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    picture_ = bind.need<engine::ImageView>("img_describe");
    girl_ = bind.need<engine::ImageView>("img_girl");
    close_ = bind.need<engine::Button>("btn_close");
    return bind.ok();
}

bool JieShao::post(int picture) {
    // The id becomes part of the file name: 4 loads "ui/icon/describe/describe_4.png".
    picture_->loadTexture(PICTURE_PREFIX + std::to_string(picture) + ".png");
    close_->setVisible(false);
    close_->setTouchEnabled(false);
    return true;
}

void JieShao::onEnter() {
    BaseWindow::onEnter();
    // Grows past full size, dips below it and settles at 1.0, in 0.2 + 0.08 + 0.06 = 0.34 seconds.
    // The figure below uses the same three times, sliding from x -200 to 160, back to 140 and to
    // rest at 150 with its y unchanged.
    picture_->setScale(0.01f);
    picture_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.05f), engine::ScaleTo::create(0.08f, 0.97f),
        engine::ScaleTo::create(0.06f, 1.0f),
        engine::CallFunc::create(this, engine::handler(&JieShao::onEnterEnd))));
    const float y = girl_->getPositionY();
    girl_->setPositionX(-200);
    girl_->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.2f, {160, y}), engine::MoveTo::create(0.08f, {140, y}),
        engine::MoveTo::create(0.06f, {150, y}),
        engine::CallFunc::create(this, engine::handler(&JieShao::onEnterEnd))));
}

// Runs once for each of the two animations; the second call sets the same state again.
void JieShao::onEnterEnd() {
    close_->setVisible(true);
    close_->setTouchEnabled(true);
    close_->addTouchEventListener(this, engine::handler(&JieShao::onBtnClose));
}

void JieShao::onBtnClose(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    if (duringOwnStep()) {
        game::guide::GuideManager* guide = game::guide::GuideManager::getInstance();
        guide->dealGuideDone();
        WindowManager* windows = WindowManager::getInstance();
        // The order is a priority. With both the tank tree and the main panel open, the tutorial
        // is handed the tank tree and the loop stops.
        for (WindowId below : {WindowId::ZhanDou, WindowId::TanKeJieSuo, WindowId::MainPanel})
            if (windows->isOpen(below)) {
                guide->onWindowOpen(windows->getWindow(below));
                break;
            }
    }
    close();
}

void JieShao::onExit() {
    close_->addTouchEventListener(nullptr, nullptr);
    // Stopping the animations also drops their closing calls to onEnterEnd, which would otherwise
    // bind the button again after the line above unbound it.
    picture_->stopAllActions();
    girl_->stopAllActions();
    BaseWindow::onExit();
}

}  // namespace ui::window
