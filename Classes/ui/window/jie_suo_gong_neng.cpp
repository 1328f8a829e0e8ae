/*
 * Splits a string of unlock keys into a queue and plays one animated announcement per key. post
 * fills keys_ and rewinds index_, onEnter starts the first announcement, and each accepted tap
 * advances index_, fades the panel out and calls showKey again, which closes the window once the
 * queue is used up. busy_ links the two: a tap sets it, and an action on the panel clears it 1.3 s
 * after the next announcement began. The first key starts with busy_ false, so it can be skipped
 * at once.
 */
#include "ui/window/jie_suo_gong_neng.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/role/role_manager.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"

namespace ui::window {

namespace {

// The first match in this order.
constexpr std::pair<std::string_view, int> kIcons[] = {
    {"GeneralLotteryGoldUnlock", 6},
    {"TankComponentUpgradeUnlock", 0},
    {"PVPUnlock", 5},
    {"GiveUpUnlock", 3},
    {"GeneralLotteryUnlock", 6},
    {"FriendUnlock", 3},
    {"PrepareUnlock", 0},
    {"TankUnlock", 0},
    {"JunTuanTaskUnlock", 1},
    {"DailyTaskUnlock", 1},
    {"GeneralListUnlock", 6},
    {"SoldierWinUnlock", 6},
    {"JunTuanUnlock", 6},
    {"ShopUnlock", 4},
    {"BagUnlock", 3},
    {"FuBenUnlock", 7},
    {"ReputationUnlock", 1},
    {"ConquestUnlock", 2},
    {"RobberyUnlock", 7},
    {"AddPower", 4},
    {"AddCoin", 4},
    {"AddCash", 4},
};

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// Every "_" of the template replaced by `name` (the name itself not rescanned).
std::string withName(const std::string& pattern, const std::string& name) {
    std::string out;
    for (char c : pattern)
        if (c == '_')
            out += name;
        else
            out += c;
    return out;
}

}  // namespace

JieSuoGongNeng* JieSuoGongNeng::create() { return Private::createWindow<JieSuoGongNeng>(); }

int JieSuoGongNeng::iconOf(const std::string& key) {
    // Compares whole keys, so "GeneralLotteryGoldUnlock" cannot be taken for
    // "GeneralLotteryUnlock". The fallback 0 is also the icon of some listed keys, so a result of
    // 0 does not tell whether the key was found.
    for (const auto& [name, icon] : kIcons)
        if (key == name) return icon;
    return 0;
}

bool JieSuoGongNeng::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Layout>("img_bg");
    text_ = bind.need<engine::BitmapText>("font_content", panel_);
    light_ = bind.need<engine::ImageView>("img_light", panel_);
    icon_ = bind.need<engine::ImageView>("img_icon", panel_);
    if (!bind.ok()) return false;
    // Taken once, before showKey moves the text. Reading it later could catch the label in
    // mid-flight and shift its resting place.
    textHome_ = text_->getPosition();
    for (int i = 0; i < kMaxStars; ++i)
        if (auto* star =
                bind.optional<engine::ImageView>(("star_" + std::to_string(i)).c_str(), panel_)) {
            // A number the layout lacks is skipped, and both lists grow together, so stars_[i] and
            // starHomes_[i] belong to the same star even when the numbering has gaps.
            stars_.push_back(star);
            starHomes_.push_back(star->getPosition());
        }
    return true;
}

bool JieSuoGongNeng::post(std::string keys) {
    keys_.clear();
    size_t start = 0;
    while (start <= keys.size()) {
        // Without a further ';' find gives npos, which min cuts to the string's length; start then
        // becomes length + 1 and the loop ends. Empty pieces are dropped: "A;;B" gives A and B,
        // and an empty string gives no keys.
        const size_t end = std::min(keys.find(';', start), keys.size());
        if (end > start) keys_.push_back(keys.substr(start, end - start));
        start = end + 1;
    }
    index_ = 0;
    busy_ = false;
    return true;
}

void JieSuoGongNeng::onEnter() {
    BaseWindow::onEnter();
    game::role::RoleManager::getInstance()->showNewFunc();
    getRoot()->addTouchEventListener(this, engine::handler(&JieSuoGongNeng::onTap));
    if (keys_.empty()) {
        // Nothing to announce: leave at once, but not from inside the open.
        getRoot()->runAction(
            engine::CallFunc::create(this, engine::handler(&JieSuoGongNeng::close)));
        return;
    }
    showKey();
}

void JieSuoGongNeng::showKey() {
    if (index_ >= keys_.size()) {
        close();
        return;
    }
    const std::string& key = keys_[index_];
    // Drops what is left of the panel's earlier actions and undoes the tap's fade, which had
    // brought the opacity down to 0.
    panel_->stopAllActions();
    panel_->setOpacity(255);
    assert::SoundEngine::getInstance()->playByFunctionId(kSound);

    icon_->stopAllActions();
    icon_->loadTexture(ICON_PREFIX + std::to_string(iconOf(key)) + ".png");
    icon_->setOpacity(0);
    icon_->setScale(10.0f);
    icon_->runAction(
        engine::Spawn::create(engine::EaseSineIn::create(engine::FadeIn::create(0.4f)),
                              engine::EaseSineIn::create(engine::ScaleTo::create(0.4f, 1.0f))));

    text_->stopAllActions();
    // Two language lookups: the sentence template, then the feature's name, which takes the place
    // of each "_" in it.
    text_->setText(withName(text(TEXT_KEY), text(key)));
    text_->setPosition({textHome_.x, textHome_.y - kTextDrop});
    text_->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.35f),
        engine::EaseBackOut::create(engine::MoveTo::create(0.2f, textHome_))));

    light_->stopAllActions();
    light_->setOpacity(0);
    light_->setScale(6.0f);
    // The turning lasts 100 rounds of 10 s, far longer than the 0.4 s entrance, so it has to be
    // stopped by hand for the next key and on exit.
    light_->runAction(
        engine::Spawn::create(engine::EaseSineIn::create(engine::FadeIn::create(0.4f)),
                              engine::EaseSineIn::create(engine::ScaleTo::create(0.4f, 0.6f)),
                              engine::Repeat::create(engine::RotateBy::create(10.0f, 360), 100)));

    for (size_t i = 0; i < stars_.size(); ++i) {
        engine::ImageView* star = stars_[i];
        star->stopAllActions();
        star->setOpacity(0);
        star->setPosition({0, 0});
        // The random part is 0 to 0.299 s, so a star starts after 0.2 to 0.499 s. With its 0.8 s
        // flight it is done by 1.299 s, just inside kBusySeconds.
        const float wait = 0.2f + static_cast<float>(lrand48() % 300) / 1000.0f;
        star->runAction(engine::Sequence::create(
            engine::DelayTime::create(wait),
            engine::Spawn::create(
                engine::Sequence::create(engine::FadeIn::create(0.3f),
                                         engine::FadeOut::create(0.5f)),
                engine::EaseSineOut::create(engine::MoveTo::create(0.8f, starHomes_[i])),
                engine::RotateBy::create(0.8f, 360))));
    }

    panel_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kBusySeconds),
        engine::CallFunc::create(this, engine::handler(&JieSuoGongNeng::clearBusy))));
}

void JieSuoGongNeng::onTap(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended || busy_) return;
    // Set before the fade so that a second tap during its 0.2 s cannot advance index_ again and
    // skip a key.
    busy_ = true;
    ++index_;
    // Also cancels a pending clearBusy. If the first key is tapped at 1.2 s, that callback would
    // otherwise fire at 1.3 s, in the middle of the fade, and let another tap through.
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create(
        engine::FadeOut::create(0.2f),
        engine::CallFunc::create(this, engine::handler(&JieSuoGongNeng::showKey))));
}

void JieSuoGongNeng::onExit() {
    getRoot()->addTouchEventListener(nullptr, nullptr);
    // These actions hold callbacks into this window and the light's long rotation, so none may run
    // on after the exit.
    for (engine::Node* node :
         {static_cast<engine::Node*>(panel_), static_cast<engine::Node*>(text_),
          static_cast<engine::Node*>(light_), static_cast<engine::Node*>(icon_)})
        node->stopAllActions();
    for (engine::ImageView* star : stars_) star->stopAllActions();
    BaseWindow::onExit();
    WindowManager* windows = WindowManager::getInstance();
    game::guide::GuideManager::getInstance()->onWindowOpen(windows->getWindow(WindowId::MainPanel));
}

}  // namespace ui::window
