// ui::window::ShengJiQueRen (window 7): the upgrade confirmation. It shows
// what one level more gives, before and after: of the tank itself (type 4:
// level, hit points, defence and attack, with the money and the material it
// costs and where the material drops) or of the component in slot 0 to 3.
// OK calls the opener back, before the dialog closes; the opener upgrades.
//
//   ui::window::open<ShengJiQueRen>(UpgradeTypeCode::TankLevel, tankId, this,
//                                   engine::handler(&Page::onUpCallBack));
//
// The opener is held from the post until the dialog leaves the screen. A
// type outside 0 to 4 is refused; a tank or slot without record or
// configuration leaves the dialog's widgets as they were.
#pragma once

#include <string>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window/held_callback.h"
#include "ui/window/upgrade_type_code.h"
#include "ui/window_ids.h"

namespace engine {
class BitmapText;
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace engine

namespace ui::controls {
class DropLevels;
}

namespace ui::window {

class ShengJiQueRen : public Private::BaseWindow_4<UpgradeTypeCode, int, engine::EngineObject*,
                                                   engine::VoidHandler>,
                      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ShengJiQueRen;
    static constexpr const char* FILE_NAME = "ui/ShengJiQueRen.json";
    static constexpr const char* TANK_TITLE = "ui/ShengJiQueRen/txt_tank_upgrade.png";
    static constexpr const char* COMPONENT_TITLE = "ui/ShengJiQueRen/txt_com_upgrade.png";
    static constexpr const char* OK_PICTURE = "ui/common/upgradebtn.png";
    static constexpr const char* SHORT_PICTURE = "ui/TanKeShengJi/btn_red1.png";
    static constexpr const char* QUALITY_PICTURE = "ui/icon/quality/quality_";
    static constexpr float kSlide = 220.0f;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kLeaveSeconds = 0.1f;
    static constexpr float kPanelHomeX = 640.0f;
    static constexpr float kParkedY = -2000.0f;
    static constexpr int kListShownZ = 100;
    static constexpr int kListBehindZ = -2;
    static constexpr int kRows = 3;
    static inline ShengJiQueRen* instance = nullptr;

    static ShengJiQueRen* create();
    ~ShengJiQueRen() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_4::post;
    bool post(UpgradeTypeCode type, int id, engine::EngineObject* target,
              engine::VoidHandler callback) override;

    // A component property's value as its row writes it.
    static std::string componentValue(int property, float value, int row);

    bool isListShown() const { return listShown_; }
    bool isMoving() const { return moving_; }
    controls::DropLevels* getDropList() const { return list_; }

private:
    struct Row {
        engine::Text* name = nullptr;
        engine::Text* before = nullptr;
        engine::Text* after = nullptr;
        engine::Widget* arrow = nullptr;
        void show(bool on) const;
        void fill(const std::string& label, const std::string& was, const std::string& will) const;
    };

    void showTank();
    void showComponent(int slot);
    void showList(engine::EngineObject* sender, engine::TouchEventType kind);
    void slide();
    void moveFinish();
    void leave();
    void bindHandlers(bool on);
    void onBtnOK(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCancel(engine::EngineObject* sender, engine::TouchEventType kind);
    void closeOrSlideBack();

    Private::HeldCallback<engine::VoidHandler> callback_;
    int type_ = -1;
    int tankId_ = 0;
    int toolId_ = 0;
    bool listShown_ = false;
    bool moving_ = false;
    bool leaving_ = false;
    controls::DropLevels* list_ = nullptr;  // held while it exists
    // In the root's tree.
    engine::Widget* panel_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Button* ok_ = nullptr;
    engine::ImageView* title_ = nullptr;
    engine::ImageView* tankIcon_ = nullptr;
    engine::ImageView* typeIcon_ = nullptr;
    engine::Text* tankName_ = nullptr;
    engine::Text* tankLevel_ = nullptr;
    engine::Widget* componentBox_ = nullptr;
    engine::ImageView* componentIcon_ = nullptr;
    engine::Text* componentName_ = nullptr;
    engine::Text* level_ = nullptr;
    engine::Text* nextLevel_ = nullptr;
    Row rows_[kRows];
    engine::Widget* material_ = nullptr;
    engine::ImageView* toolIcon_ = nullptr;
    engine::Button* add_ = nullptr;
    engine::BitmapText* needed_ = nullptr;
    engine::BitmapText* held_ = nullptr;
    engine::ImageView* moneyIcon_ = nullptr;
    engine::BitmapText* money_ = nullptr;
};

}  // namespace ui::window
