// ui::window::TanKeShengJiPro: one of the four component slots of the tank
// upgrade screen, over its slot image. A redraw shows the slot locked (the
// opening price on the first slot that can be opened, the lock on later
// ones), empty (three arrows beckoning) or holding a component (its quality
// frame, icon and a looping glow); slots beyond the tank's slot count and
// slots of a tank not owned take no touch.
//
// A touch (gated by the component unlock level) opens the slot through the
// confirm dialog, installs through window 58 or shows the component through
// window 57. The slot keeps the tank id, its index and the component record
// id it drew, and reads the tank again whenever it acts.
#pragma once

#include <vector>

#include "engine/base/handlers.h"
#include "engine/base/object.h"

namespace engine {
class ImageView;
class Sprite;
class SpriteFrame;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class TanKeShengJiCompnent;

class TanKeShengJiPro : public engine::EngineObject {
public:
    static constexpr const char* BACKGROUND = "ui/TanKeShengJi/bg_comp.png";
    static constexpr const char* NO_SLOT_BACKGROUND = "ui/TanKeShengJi/bg_comp3.png";
    static constexpr const char* EMPTY_ICON = "ui/common/point.png";
    static constexpr const char* QUALITY_FRAME = "ui/icon/quality/quality_%d.png";
    static constexpr const char* GLOW_FRAME = "peijianguang%04d.png";
    static constexpr int kGlowFrames = 23;
    static constexpr int kGlowZ = 100;
    static constexpr int kQualityZ = -2;
    static constexpr int kPriceIconZ = 2;
    static constexpr float kArrowStep = 0.4f;
    // Tutorial buttons of window 6.
    static constexpr int kGuideOpen = 7;
    static constexpr int kGuideInstall = 8;
    static constexpr int kGuideShow = 9;

    // Null fields when the slot image lacks a widget; see isBuilt.
    TanKeShengJiPro(engine::ImageView* image, TanKeShengJiCompnent* page);

    bool isBuilt() const { return built_; }
    // The page is going: a dialog still holding the slot answers into nothing.
    void detach() { page_ = nullptr; }
    void bind();
    void clean();
    void updateData(int tankId, int index);

    engine::ImageView* getImgView() const { return image_; }
    int getIndex() const { return index_; }
    int getComponentId() const { return componentId_; }
    void btnVisable(bool on);
    bool isGlowing() const;
    engine::Sprite* getGlow() const { return glow_; }
    void onUpCallBack() {}

    void onIsUnlockCallBack(bool ok);
    void onSetupCallback(int result);
    void onInfoCallback(int result);

private:
    void onBtnAdd(engine::EngineObject* sender, engine::TouchEventType kind);
    void showEffect(bool on);
    void showPrice();
    void beckon();

    TanKeShengJiCompnent* page_;  // owns the slot; null once it is gone
    engine::ImageView* image_;    // in the owner's tree
    engine::Widget* set_ = nullptr;
    engine::Widget* arrows_[3] = {};
    engine::Widget* look_ = nullptr;
    engine::Widget* num_ = nullptr;
    engine::ImageView* icon_ = nullptr;
    engine::ImageView* priceIcon_ = nullptr;
    engine::Widget* cost_ = nullptr;
    engine::Widget* lock_ = nullptr;
    engine::Sprite* glow_ = nullptr;  // a child of the slot image, once made
    std::vector<engine::SpriteFrame*> glowFrames_;
    int tankId_ = 0;
    int index_ = 0;
    int componentId_ = -1;
    bool built_ = false;
};

}  // namespace ui::window
