// ui::window::TanKeShengJiUpgrade: the level page of the tank upgrade screen
// ("panel_upgrade"). It draws the tank in one of three cases: at its maximum
// level (the button leaves the screen), owned below it (the button opens
// the upgrade confirmation, window 7, whose OK upgrades), or not owned (the
// price, and the button opens the unlock confirmation, window 5, when the
// tank can be unlocked; otherwise the conditions panel). The skill area
// shows the feature as not yet available.
//
// While bound (bind/clean, and show(true)/show(false)) it hears the server's
// unlock answer: window 5 closes, window 48 announces the tank, and the
// screen redraws.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/window/tan_ke_sheng_ji_page.h"

struct TankConfig;

namespace engine {
class BitmapText;
class Button;
class ImageView;
class LoadingBar;
class Text;
}  // namespace engine

namespace ui::window {

class TanKeShengJiUpgrade : public Private::TankPage {
public:
    static constexpr const char* PANEL = "panel_upgrade";
    static constexpr const char* UPGRADE_BUTTON = "ui/TanKeShengJi/btn_upgrade.png";
    static constexpr const char* MAX_BUTTON = "ui/TanKeShengJi/btn_up_max.png";
    static constexpr const char* SHORT_BUTTON = "ui/TanKeShengJi/btn_red2.png";
    static constexpr const char* LOCKED_BUTTON = "ui/TanKeShengJi/btn_cantunlock.png";
    static constexpr const char* MAX_LIGHT = "ui/TanKeShengJi/btn_light.png";
    static constexpr const char* LIGHT = "ui/TanKeShengJi/btn_light2.png";
    static constexpr const char* MAX_CAPTION = "ui/TanKeShengJi/yanfa_txt.png";
    static constexpr const char* UPGRADE_CAPTION = "ui/ShengJiQueRen/txt_shengji.png";
    static constexpr const char* UNLOCK_CAPTION = "ui/TanKeShengJi/txt_jiesuo.png";
    static constexpr const char* OWNED_FRAME = "ui/common/tankbg_0001.png";
    static constexpr const char* NOT_OWNED_FRAME = "ui/common/tankbg_0002.png";
    static constexpr const char* HIGHLIGHT_FRAME = "ui/common/tankbg_0003.png";
    static constexpr engine::Color3 kLockedPicture{140, 140, 140};
    // Button user data: 1 at the maximum level, 0 otherwise.
    static constexpr int kAtMaximum = 1;
    // Skill button user data.
    static constexpr int kSkillUnlock = 1;
    static constexpr int kSkillRefresh = 0;
    // Tutorial buttons of window 6.
    static constexpr int kGuideUpgrade = 4;
    static constexpr int kGuideUnlock = 6;

    TanKeShengJiUpgrade(engine::Layout* root, TanKeShengJi* owner);

    void bind();
    void clean();
    void show(bool on) override;

    void onUpCallBack();
    void onUnlockCallback(engine::EngineObject* object);

    bool isButtonActive() const { return buttonActive_; }
    bool isOwned() const { return owned_; }

private:
    void redraw() override;
    void updateLevelView();
    void updateSkill();
    void showPrice(const TankConfig& config);
    void showConditions(const TankConfig& config);
    void listenUnlock(bool on);
    void onBtnUpgrade(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnSkill(engine::EngineObject* sender, engine::TouchEventType kind);

    engine::ImageView* picture_ = nullptr;
    engine::ImageView* frame_ = nullptr;
    engine::ImageView* lock_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Text* power_ = nullptr;
    engine::Text* nameBig_ = nullptr;
    engine::ImageView* typeIcon_ = nullptr;
    engine::Widget* powerIcon_ = nullptr;
    engine::Button* button_ = nullptr;
    engine::LoadingBar* bar_ = nullptr;
    engine::Text* levelNum_ = nullptr;
    engine::Text* level_ = nullptr;
    engine::Widget* costBg_ = nullptr;
    engine::ImageView* caption_ = nullptr;
    engine::ImageView* costIcon_ = nullptr;
    engine::BitmapText* cost_ = nullptr;
    engine::ImageView* light_ = nullptr;
    engine::ImageView* buttonCaption_ = nullptr;
    engine::Widget* condition_ = nullptr;
    engine::Text* conditionLevel_ = nullptr;
    engine::Widget* levelOk_ = nullptr;
    engine::Widget* previousOk_ = nullptr;
    engine::Text* skillContent_ = nullptr;
    engine::Widget* skillLock1_ = nullptr;
    engine::Text* skillLock2_ = nullptr;
    engine::Widget* skillNum_ = nullptr;
    engine::Widget* line_ = nullptr;
    engine::Widget* skillLock_ = nullptr;
    engine::Widget* skillLockBg_ = nullptr;
    engine::Button* skillUnlock_ = nullptr;
    engine::Button* skillRefresh_ = nullptr;
    engine::Widget* skillBg_ = nullptr;
    bool owned_ = false;
    bool buttonActive_ = false;
};

}  // namespace ui::window
