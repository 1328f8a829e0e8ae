/*
 * Shows the coins and cash of a chapter's money box and pays them out with an icon flight. post
 * loads the amounts, onEnter starts the opening bounce, and the button launches the icons and
 * marks the credit as owed. settle is the one place that pays: it runs when the flight ends, on
 * leaving, on a new post and on destruction, and owed_ makes sure that only the first of these
 * credits.
 */
#include "ui/window/zhang_jie_ling_jiang.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/widget_binder.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window {
namespace {

constexpr int kPressSound = 4;
constexpr float kIconScale = 0.8f;
constexpr engine::Color3 kPressedTint{166, 166, 166};
constexpr engine::Color3 kReleasedTint{255, 255, 255};

const ChapterConfig* chapterRow(int id) {
    return utils::ConfigManager::getInstance()->getChapterConfig(id);
}

}  // namespace

ZhangJieLingJiang::~ZhangJieLingJiang() { settle(); }

bool ZhangJieLingJiang::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    plate_ = bind.need<engine::ImageView>("img_bg");
    rewardText_ = bind.need<engine::ImageView>("img_txt_reward", plate_);
    coinText_ = bind.need<engine::AtlasText>("txt_coin", rewardText_);
    cashText_ = bind.need<engine::AtlasText>("txt_cash", rewardText_);
    coinIcon_ = bind.need<engine::ImageView>("img_coin", rewardText_);
    cashIcon_ = bind.need<engine::ImageView>("img_cash", rewardText_);
    boxIcon_ = bind.need<engine::ImageView>("img_icon", plate_);
    keyText_ = bind.need<engine::ImageView>("img_txtkey", plate_);
    light_ = bind.need<engine::ImageView>("img_light");
    ok_ = bind.need<engine::Button>("btn_ok", plate_);
    return bind.ok();
}

bool ZhangJieLingJiang::post(int chapter, int type) {
    // Must come before the amounts are overwritten, because a flight still running from an earlier
    // post is paid from the old coin_ and cash_.
    settle();
    chapter_ = chapter;
    type_ = type;
    // Zeroed before the row lookup, so a missing row or another type cannot leave the amounts of
    // an earlier box behind.
    coin_ = cash_ = 0;
    const ChapterConfig* row = chapterRow(chapter);
    if (!row) return true;
    getRoot()->setBackgroundColorOpacity(kBackgroundOpacity);
    keyText_->setVisible(false);
    rewardText_->setVisible(false);
    if (type == kMoneyBox) {
        coin_ = row->boxCoin;
        cash_ = row->boxCash;
        coinText_->setStringValue(std::to_string(coin_));
        cashText_->setStringValue(std::to_string(cash_));
        boxIcon_->loadTexture(kBoxFrame, engine::TextureType::Frame);
        rewardText_->setVisible(true);
    }
    // Start size for the bounce in onEnter. A post without a row returns earlier and leaves the
    // plate's scale alone.
    plate_->setScale(0.01f);
    return true;
}

void ZhangJieLingJiang::onEnter() {
    ok_->setColor(kReleasedTint);
    ok_->setTouchEnabled(true);
    ok_->addTouchEventListener(this, engine::handler(&ZhangJieLingJiang::onButton));
    // The plate overshoots to 1.05, dips to 0.97 and rests at 1 after 0.42 seconds in all.
    plate_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
    light_->runAction(engine::RepeatForever::create(engine::RotateTo::create(12, 720)));
    BaseWindow::onEnter();
}

void ZhangJieLingJiang::onExit() {
    ok_->addTouchEventListener(nullptr, nullptr);
    light_->stopAllActions();
    // Cut short: what the flight owes is credited now.
    settle();
    BaseWindow::onExit();
}

void ZhangJieLingJiang::onButton(engine::EngineObject*, engine::TouchEventType kind) {
    switch (kind) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
            ok_->setColor(kPressedTint);
            return;
        case engine::TouchEventType::Canceled: ok_->setColor(kReleasedTint); return;
        case engine::TouchEventType::Moved: return;
        case engine::TouchEventType::Ended: break;
    }
    ok_->setColor(kReleasedTint);
    // owed_ is already true during a flight, so a further touch cannot launch a second one.
    if (type_ != kMoneyBox || owed_) return;
    ok_->setTouchEnabled(false);
    if (!chapterRow(chapter_)) {
        // Without a row there is nothing to pay: the plate shrinks and the window closes, with
        // owed_ still false.
        plate_->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.1f, 0.0f),
            engine::CallFunc::create(this, engine::handler(&ZhangJieLingJiang::close))));
        return;
    }
    float longest = 0;
    // Both calls pass on the running maximum, so longest ends as the time the last icon of either
    // kind lands. They come before the plate shrinks, since the icons start from the positions of
    // widgets on it.
    longest = fly(game::FlyIconCode::Coin, coin_, kCoinFrame, coinIcon_, kCoinTarget, longest);
    longest = fly(game::FlyIconCode::Cash, cash_, kCashFrame, cashIcon_, kCashTarget, longest);
    // Set before the check below, because onShowMoneyEnd credits only what is owed, even when no
    // icon flies.
    owed_ = true;
    plate_->runAction(engine::ScaleTo::create(0.2f, 0.0f));
    getRoot()->setBackgroundColorOpacity(0);
    if (longest <= 0) {
        onShowMoneyEnd();
        return;
    }
    getRoot()->runAction(engine::Sequence::create(
        engine::DelayTime::create(longest),
        engine::CallFunc::create(this, engine::handler(&ZhangJieLingJiang::onShowMoneyEnd))));
}

float ZhangJieLingJiang::fly(game::FlyIconCode kind, int amount, const char* frame,
                             engine::Widget* from, const engine::Point& target, float longest) {
    if (amount <= 0) return longest;
    const int count = game::Game::getFlyIconNum(kind, amount);
    // The world position is used as a position in the root, which matches while the root sits
    // unscaled at the world's origin.
    const engine::Point start = from->getParent()->convertToWorldSpace(from->getPosition());
    for (int i = 0; i < count; ++i) {
        engine::ImageView* icon = engine::ImageView::create();
        icon->loadTexture(frame, engine::TextureType::Frame);
        icon->setScale(kIconScale);
        // Icons hang on the root and not on the plate, which would shrink them away with it.
        getRoot()->addChild(icon, kIconZOrder);
        icons_.emplace_back(icon);
        // Each icon starts 0 to 49 units off on both axes, so the icons do not lie on top of each
        // other.
        const float dx = static_cast<float>(std::rand() % 50);
        const float dy = static_cast<float>(std::rand() % 50);
        icon->setPosition({start.x + dx, start.y + dy});
        // A flight lasts 1 to 1.4 seconds after a wait of 0 to 0.198. A duration of 1.3 with a
        // wait of 0.1 raises longest to 1.4 if it was lower.
        const float duration = 1 + static_cast<float>(std::rand() % 5) / 10;
        const float wait = static_cast<float>(std::rand() % 100) * 0.002f;
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(wait),
            engine::Spawn::create(
                engine::EaseSineInOut::create(engine::MoveTo::create(duration, target)),
                engine::FadeOut::create(duration))));
        longest = std::max(longest, duration + wait);
    }
    return longest;
}

void ZhangJieLingJiang::onShowMoneyEnd() {
    // Paid before closing; the settle in onExit then finds nothing owed.
    settle();
    close();
}

void ZhangJieLingJiang::settle() {
    for (const engine::Retained<engine::ImageView>& icon : icons_) {
        icon->stopAllActions();
        icon->removeAllChildren();
        icon->removeFromParent();
    }
    icons_.clear();
    if (!owed_) return;
    // Cleared before the credit, so any later call only removes icons.
    owed_ = false;
    game::Game* game = game::Game::getInstance();
    // The check also keeps a negative amount from turning into a huge unsigned one.
    if (coin_ > 0) game->addCoin(static_cast<unsigned>(coin_));
    if (cash_ > 0) game->addCash(static_cast<unsigned>(cash_));
}

}  // namespace ui::window
