/*
 * Builds and runs one chapter card: it binds the widgets of a layout, paints them from a chapter
 * row and the player's progress, and turns touches into actions. create gives a card that is bound
 * but blank; updateData must follow before a touch can open anything, since both handlers check
 * config_. A touch on the card is passed to the owning list, while a touch on the money box claims
 * the reward here and then opens the reward window. cleanup cuts both listeners and the link to
 * the list, and the card is not drawn again after it.
 */
#include "ui/window/zhang_jie.h"

#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/pve/pve_manager.h"
#include "game/root/game.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "ui/window/zhan_yi_lie_biao.h"
#include "ui/window/zhang_jie_ling_jiang.h"
#include "ui/window_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/string_helpers.h"

namespace ui::window {
namespace {

constexpr int kPressSound = 4;
constexpr engine::Color3 kBlack{0, 0, 0};

}  // namespace

ZhangJie* ZhangJie::create(engine::Widget* layout, ZhanYiLieBiao* owner) {
    // A null layout fails the cast too, so it also ends in a null card.
    auto* root = dynamic_cast<engine::Layout*>(layout);
    if (!root) return nullptr;
    auto* card = new ZhangJie();
    if (!card->init(root, owner)) {
        // The new object starts with one reference, which a failed init has to give back. On
        // success autoreleased takes it over, so a caller that wants to keep the card must retain
        // it.
        card->release();
        return nullptr;
    }
    return engine::autoreleased(card);
}

bool ZhangJie::init(engine::Layout* root, ZhanYiLieBiao* owner) {
    Private::WidgetBinder bind(root, FILE_NAME);
    bg_ = bind.need<engine::ImageView>("bg");
    engine::Widget* top = bind.need<engine::ImageView>("top_bg", bg_);
    name_ = bind.need<engine::ImageView>("img_name", top);
    number_ = bind.need<engine::AtlasText>("txt_num", top);
    engine::Widget* middle = bind.need<engine::ImageView>("middle_bg", bg_);
    country_ = bind.need<engine::ImageView>("img_country", middle);
    picture_ = bind.need<engine::ImageView>("img_icon", middle);
    engine::Widget* box = bind.need<engine::ImageView>("bg_star1", bg_);
    star_ = bind.need<engine::ImageView>("star1", box);
    have_ = bind.need<engine::Text>("txt_have", star_);
    max_ = bind.need<engine::Text>("txt_max", star_);
    dot_ = bind.need<engine::Text>("txt_dot", star_);
    box_ = bind.need<engine::Button>("btn1", box);
    light_ = bind.need<engine::ImageView>("light1", box);
    claimed_ = bind.need<engine::ImageView>("lingqu1", box);
    lock_ = bind.need<engine::ImageView>("lock");
    unlock_ = bind.need<engine::Text>("txt_unlock", lock_);
    // A missing widget shows up here, before any bound pointer is used and before root_ is kept,
    // so a failed card leaves no listener on the tree.
    if (!bind.ok()) return false;
    root_.reset(root);
    owner_ = owner;
    root->addTouchEventListener(this, engine::handler(&ZhangJie::onTouchChapter));
    // The outlined copies made in updateData show these texts.
    for (engine::Text* text : {have_, max_, dot_}) text->setVisible(false);
    box_->addTouchEventListener(this, engine::handler(&ZhangJie::onTouchReward));
    return true;
}

void ZhangJie::updateData(const ChapterConfig* config, int maxChapter) {
    if (!config) return;
    config_ = config;
    const std::string id = std::to_string(config->id);
    name_->loadTexture("ui/icon/Chapter/" + id + ".png");
    // Pads to two digits: 9 gives "09" and 10 gives "10".
    number_->setStringValue(config->id <= 9 ? "0" + id : id);
    country_->loadTexture("ui/icon/country/country_icon_" + std::to_string(config->country) +
                          ".png");
    picture_->loadTexture(config->cardImage);

    game::pve::PveManager* pve = game::pve::PveManager::getInstance();
    const int stars = pve->getChapterStarById(config->id);
    const int status = pve->getChapterMoneyStatus(config->id);
    // Each redraw starts with all three box states hidden and the light stopped, so a card that
    // goes from claimable to claimed keeps no old widget, and repeated redraws do not pile up
    // rotations.
    box_->setVisible(false);
    box_->setTouchEnabled(false);
    star_->setVisible(false);
    light_->stopAllActions();
    light_->setVisible(false);
    claimed_->setVisible(false);
    if (status == 1) {
        box_->setVisible(true);
        box_->setTouchEnabled(true);
        light_->setVisible(true);
        light_->runAction(
            engine::RepeatForever::create(engine::RotateTo::create(kLightTime, kLightTurn)));
    } else if (status == 2) {
        claimed_->setVisible(true);
    } else {
        // The counts are written only in this state; their labels lie under star_, which stays
        // hidden in the other two.
        star_->setVisible(true);
        have_->setText(std::to_string(stars));
        max_->setText(std::to_string(config->boxStars));
    }

    const int level = static_cast<int>(game::Game::getInstance()->getLevel());
    const bool levelShort = config->needLevel > level;
    // Either limit locks the card. With maxChapter 5 and level 20, chapter 4 needing level 25 is
    // locked by level, and chapter 6 needing level 10 is locked by progress.
    locked_ = config->id > maxChapter || levelShort;
    bg_->setColor(locked_ ? kLockedBg : kWhite);
    country_->setColor(locked_ ? kLockedPicture : kWhite);
    picture_->setColor(locked_ ? kLockedPicture : kWhite);
    have_->setColor(locked_ ? kLockedHaveColor : kHaveColor);
    max_->setColor(locked_ ? kLockedBg : kWhite);
    dot_->setColor(locked_ ? kLockedBg : kWhite);
    lock_->setColor(kWhite);
    lock_->setVisible(locked_);
    root_->setTouchEnabled(!locked_);
    // Only a level that is too low is explained; a card locked by progress alone shows the lock
    // without text. The "_" in the language string marks the place of the needed level.
    if (locked_ && levelShort) {
        std::string text = assert::LangHelper::getInstance()->getString("LevelLimit");
        StringReplace(text, "_", std::to_string(config->needLevel));
        unlock_->setText(text);
        unlock_->setVisible(true);
    } else {
        unlock_->setVisible(false);
    }

    // Comes last because the call gets only the label, an outline colour and a size, so text and
    // colour must already be set.
    for (engine::Text* text : {have_, max_, dot_}) StrokeLabel::addStrock(text, kBlack, 1);
}

void ZhangJie::cleanup() {
    if (!root_) return;
    // The listeners go first, while the tree still holds the button; removeAllChildren then drops
    // the widgets the raw pointers refer to.
    box_->addTouchEventListener(nullptr, nullptr);
    root_->addTouchEventListener(nullptr, nullptr);
    light_->stopAllActions();
    root_->removeAllChildren();
    root_->removeFromParent();
    owner_ = nullptr;
}

void ZhangJie::onTouchChapter(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
    } else if (kind == engine::TouchEventType::Ended && owner_ && config_ && !locked_) {
        // The list frees this card while it closes.
        engine::Retained<ZhangJie> hold(this);
        owner_->onTouchChapter(config_->id);
    }
}

void ZhangJie::onTouchReward(engine::EngineObject*, engine::TouchEventType kind) {
    switch (kind) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(kPressSound);
            box_->setColor(kPressedTint);
            break;
        case engine::TouchEventType::Canceled: box_->setColor(kWhite); break;
        case engine::TouchEventType::Moved: break;
        case engine::TouchEventType::Ended:
            box_->setColor(kWhite);
            // The tag comes from the layout, so a button tagged otherwise gives press feedback but
            // claims nothing.
            if (box_->getTag() != kMoneyBox || !config_) break;
            if (game::pve::PveManager::getInstance()->getChapterRewardMoney(config_->id)) {
                engine::Retained<ZhangJie> hold(this);
                // The chapter number is copied and the card held before the window opens, so the
                // rest does not depend on the list keeping the card.
                const int chapter = config_->id;
                // The box is switched off as soon as the claim succeeds, without waiting for a
                // redraw, so a second touch cannot claim again.
                showClaimed();
                WindowManager::getInstance()->open(ZhangJieLingJiang::WINDOW_ID, chapter,
                                                   ZhangJieLingJiang::kMoneyBox);
            }
            break;
    }
}

void ZhangJie::showClaimed() {
    box_->setTouchEnabled(false);
    box_->setVisible(false);
    claimed_->setVisible(true);
    light_->stopAllActions();
    light_->setVisible(false);
}

}  // namespace ui::window
