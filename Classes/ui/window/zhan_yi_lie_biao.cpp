/*
 * Shows the campaign's chapters as a row of cards in a scroll view and opens the map of the one
 * picked. post fills the row anew and gives each card the highest chapter reached; onEnter then
 * slides the row in from the side. Cards live from post to onExit, so the window needs a new post
 * before it is shown again.
 */
#include "ui/window/zhan_yi_lie_biao.h"

#include <algorithm>

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/scroll_view.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "ui/widget_binder.h"
#include "ui/window/zhang_jie.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window {
namespace {

constexpr int kCloseSound = 5;
constexpr engine::Color3 kPressedTint{166, 166, 166};
constexpr engine::Color3 kReleasedTint{255, 255, 255};

}  // namespace

ZhanYiLieBiao::~ZhanYiLieBiao() { clearCards(); }

bool ZhanYiLieBiao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    scroll_ = bind.need<engine::ScrollView>("scroll");
    close_ = bind.need<engine::Button>("btn_close");
    if (!bind.ok()) return false;
    // The resting place is saved here because onEnter shifts the scroll view and slides it back to
    // this point.
    scrollHome_ = scroll_->getPosition();
    return true;
}

// Takes the chapter of the player's current mission. If the mission is 0, or its stage or chapter
// has no config row, the highest chapter id in the table is returned instead: with chapters 1 to 8
// that gives 8.
int ZhanYiLieBiao::calcMaxChapter() {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    const int mission = static_cast<int>(game::Game::getInstance()->getMissionId());
    if (mission > 0) {
        if (const GameConfig* stage = config->getGameCfg(mission))
            if (const ChapterConfig* chapter = config->getChapterConfig(stage->chapter))
                return chapter->id;
    }
    int highest = 0;
    for (const ChapterConfig* chapter : config->getChapterCfgList())
        highest = std::max(highest, chapter->id);
    return highest;
}

bool ZhanYiLieBiao::post(int) {
    // Without this, a second post would add its cards on top of the first ones.
    clearCards();
    maxChapter_ = calcMaxChapter();
    const std::vector<ChapterConfig*> chapters =
        utils::ConfigManager::getInstance()->getChapterCfgList();
    const float count = static_cast<float>(chapters.size());
    scroll_->setInnerContainerSize({count * kCardStep - 30, scroll_->getSize().height});
    for (size_t k = 0; k < chapters.size(); ++k) {
        engine::Widget* tree = engine::LayoutReader::instance().widgetFromFile(ZhangJie::FILE_NAME);
        ZhangJie* card = ZhangJie::create(tree, this);
        // A card that fails leaves an empty slot: positions follow k, and the width was computed
        // from the full count.
        if (!card) continue;  // the reader or the card logged why
        card->updateData(chapters[k], maxChapter_);
        cards_.emplace_back(card);
        card->getRoot()->setPosition({static_cast<float>(k) * kCardStep, kCardY});
        scroll_->addChild(card->getRoot());
    }
    return true;
}

void ZhanYiLieBiao::onEnter() {
    BaseWindow::onEnter();
    close_->setColor(kReleasedTint);
    close_->addTouchEventListener(this, engine::handler(&ZhanYiLieBiao::onClose));
    // A slide cut short earlier is stopped first, so that it cannot pull against the new one.
    scroll_->stopAllActions();
    scroll_->setPosition({scrollHome_.x + kSlideDistance, scrollHome_.y});
    scroll_->runAction(engine::MoveTo::create(kSlideTime, scrollHome_));
}

void ZhanYiLieBiao::onExit() {
    close_->addTouchEventListener(nullptr, nullptr);
    clearCards();
    BaseWindow::onExit();
}

void ZhanYiLieBiao::clearCards() {
    // Each card is cleaned up while the list still holds it; clearing the list then releases it.
    // An empty list is fine, so the destructor may follow onExit.
    for (const engine::Retained<ZhangJie>& card : cards_) card->cleanup();
    cards_.clear();
}

// Closes on release, not on press. A cancelled touch only restores the colour.
void ZhanYiLieBiao::onClose(engine::EngineObject*, engine::TouchEventType kind) {
    switch (kind) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(kCloseSound);
            close_->setColor(kPressedTint);
            break;
        case engine::TouchEventType::Ended:
            close_->setColor(kReleasedTint);
            close();
            break;
        case engine::TouchEventType::Canceled: close_->setColor(kReleasedTint); break;
        case engine::TouchEventType::Moved: break;
    }
}

void ZhanYiLieBiao::onTouchChapter(int chapter) {
    WindowManager* windows = WindowManager::getInstance();
    // Closing comes before opening, or the new map would be closed as well. Mission 0 and focus
    // false let the map keep its stored view and scroll to the remembered stage, or to the highest
    // one if the chapter has changed.
    windows->closeAll();
    game::guide::GuideManager::getInstance()->onWindowBtn(getTag(), kCardButton);
    windows->open(WindowId::ZhanYi, chapter, false, 0);
}

}  // namespace ui::window
