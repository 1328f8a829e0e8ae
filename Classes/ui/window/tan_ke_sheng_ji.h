// ui::window::TanKeShengJi (window 6): the tank upgrade screen. It shows one
// tank, owned or not, through four page objects over regions of its one
// layout: the level page (picture, name, power, level bar and the button
// that upgrades or unlocks the tank, the skill area), the property panel
// and the component page (shown with it) and the map page (page 3). Around
// them: the money bar, the page buttons, help and close.
//
//   ui::window::open<TanKeShengJi>(tankId);
//
// It keeps the tank id only; every page looks the tank up when it draws or
// acts. While on the stage it hears the close of other windows (window 7
// redraws it, a toast gives touches back), the skill unlock's answer and
// rises of industry (the icon pulses).
#pragma once

#include <span>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/listening.h"
#include "ui/window_ids.h"

namespace engine {
class BitmapText;
class Button;
class ImageView;
class Widget;
}  // namespace engine

namespace ui::window {

class TanKeShengJiCompnent;
class TanKeShengJiMap;
class TanKeShengJiMsg;
class TanKeShengJiUpgrade;

class TanKeShengJi : public Private::BaseWindow_1<int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::TanKeShengJi;
    static constexpr const char* FILE_NAME = "ui/TanKeShengJi.json";
    static constexpr const char* HELP_KEY = "tankejiemian";
    static constexpr const char* GLOW_SHEET = "ui/effect/peijianguang";
    static constexpr const char* TANK_TITLE = "ui/TanKeShengJi/txt_title_tank.png";
    static constexpr const char* MAP_TITLE = "ui/TanKeShengJi/txt_title_map.png";
    static constexpr const char* COUNTRY_PICTURE = "ui/icon/country/upgrade_bg_%d.png";
    // Page buttons: the page is the tag less 1000.
    static constexpr int kPageTagBase = 1000;
    static constexpr int kLevelPage = 1;
    static constexpr int kMapPage = 3;
    // The industry icon's pulse: three times up by a tenth and back.
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseSeconds = 0.05f;
    static constexpr float kPulsePeriod = 0.9f;
    static constexpr int kPulses = 3;
    static inline TanKeShengJi* instance = nullptr;

    static TanKeShengJi* create();
    ~TanKeShengJi() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_1::post;
    bool post(int tankId) override;

    int getTankId() const { return tankId_; }
    // Redraws the level page, the property panel, the component page and the
    // money bar.
    void onUpgrade();
    void updateUserInfo();
    void updateSkillInfo();
    bool getTouchEnable() const { return touchEnabled_; }
    void setTouchEnable(bool on) { touchEnabled_ = on; }
    int getPage() const { return page_; }
    bool isHelpShown() const { return helpShown_; }
    void hideInfo();

    TanKeShengJiUpgrade* getUpgradePage() const { return upgrade_.get(); }
    TanKeShengJiCompnent* getCompnentPage() const { return compnent_.get(); }
    TanKeShengJiMap* getMapPage() const { return map_.get(); }

private:
    static std::span<const Private::Listening> events();
    void onUpdatePage();
    void bindButtons(bool on);
    void onBtnClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnChoose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onShowInfo(engine::EngineObject* sender, engine::TouchEventType kind);
    void onIndustryUpdate(engine::EngineObject*);
    void onOkCallBack(engine::EngineObject* window);
    void onUnlockSkillCallback(engine::EngineObject* message);

    // In the root's tree.
    engine::ImageView* country_ = nullptr;
    engine::ImageView* title_ = nullptr;
    engine::Retained<TanKeShengJiMsg> msg_;
    engine::Retained<TanKeShengJiUpgrade> upgrade_;
    engine::Retained<TanKeShengJiMap> map_;
    engine::Retained<TanKeShengJiCompnent> compnent_;
    engine::Button* help_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Button* levelButton_ = nullptr;
    engine::Button* mapButton_ = nullptr;
    engine::BitmapText* coin_ = nullptr;
    engine::BitmapText* cash_ = nullptr;
    engine::BitmapText* industry_ = nullptr;
    engine::ImageView* industryIcon_ = nullptr;
    int tankId_ = 0;
    bool touchEnabled_ = false;
    int page_ = kLevelPage;
    bool helpShown_ = false;
};

}  // namespace ui::window
