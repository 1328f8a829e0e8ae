/*
 * Runs a strip of picture entries that slides in when the window enters and leads on to other
 * windows. init finds the widgets, post sizes the strip and hooks the open entry, and onEnter
 * starts the slide. A touched entry carries its number as user data; onSelectActivity looks that
 * number up in kTargets, asks the level gate and then swaps this window for the target.
 */
#include "ui/window/fu_ben.h"

#include <cstdint>
#include <string>

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"

namespace ui::window {
namespace {

// The window an entry leads to and the key of the level that opens it.
struct Target {
    int entry;
    WindowId window;
    const char* gate;
};
constexpr Target kTargets[] = {
    {FuBen::kConquestEntry, WindowId::LunPan, "ConquestUnlock"},
    {FuBen::kHardEntry, WindowId::ShanJiZhan, "HardUnlock"},
};

}  // namespace

bool FuBen::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    // Must be found before the entries, since they are looked up inside it.
    scroll_ = bind.need<engine::ScrollView>("scroll");
    for (int i = 0; i < kEntries; ++i)
        entries_[i] = bind.need<engine::ImageView>(("bg_" + std::to_string(i)).c_str(), scroll_);
    close_ = bind.need<engine::Button>("btn_close");
    return bind.ok();
}

bool FuBen::post() {
    const auto n = static_cast<float>(scroll_->getChildrenCount());
    scroll_->setPositionX(kStripStartX);
    // Entries count as 400 wide each, with half of that, 200, outside the first and last centre:
    // four children give 400 + 3 * 400 = 1600. The width follows the children in the layout, not
    // kEntries.
    scroll_->setInnerContainerSize({2 * 200 + (n - 1) * 400, scroll_->getSize().height});
    // Emptied first so that a second run does not list the open entry twice.
    active_.clear();
    for (int i = 0; i < kEntries; ++i) {
        engine::ImageView* entry = entries_[i];
        if (i == 0) {
            // The number itself is stored in the pointer, so nothing is allocated and the pointer
            // must not be dereferenced.
            entry->setUserData(reinterpret_cast<void*>(intptr_t{kConquestEntry}));
            entry->setTouchEnabled(true);
            entry->addTouchEventListener(this, engine::handler(&FuBen::onSelectActivity));
            active_.push_back(entry);
        } else {
            entry->setColor(kInactiveTint);
        }
    }
    return true;
}

void FuBen::onEnter() {
    close_->addTouchEventListener(this, engine::handler(&FuBen::onBtnClose));
    // A slide still running would compete with the new one for the position. The new one waits 0.3
    // s, then takes 0.2 s from the x set in post() to 0.
    scroll_->stopAllActions();
    scroll_->runAction(engine::Sequence::create(engine::DelayTime::create(kSlideDelay),
                                                engine::MoveTo::create(kSlideTime, {0, 0})));
    BaseWindow::onEnter();
}

void FuBen::onExit() {
    for (engine::ImageView* entry : entries_) {
        entry->setTouchEnabled(false);
        entry->addTouchEventListener(nullptr, nullptr);
    }
    scroll_->stopAllActions();
    close_->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

void FuBen::onSelectActivity(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const auto entry = static_cast<int>(
        reinterpret_cast<intptr_t>(static_cast<engine::Widget*>(sender)->getUserData()));
    for (const Target& target : kTargets) {
        if (target.entry != entry) continue;
        // The gate shows its own toast when the level is short.
        if (!game::Game::getInstance()->checkFunctionLimit(
                utils::ConfigManager::getInstance()->getInteger(target.gate)))
            return;
        game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kEntryButton);
        WindowManager* windows = WindowManager::getInstance();
        // From here on only locals and the constant table are read, no member of the window being
        // closed.
        windows->close(WINDOW_ID);
        windows->open(target.window);
        return;
    }
}

void FuBen::onBtnClose(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    assert::SoundEngine::getInstance()->playByFunctionId(controls::kCloseSound);
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WINDOW_ID), kCloseButton);
    WindowManager::getInstance()->close(WINDOW_ID);
}

}  // namespace ui::window
