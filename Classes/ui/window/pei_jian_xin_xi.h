// ui::window::PeiJianXinXi (window 57): the component of one slot, with its
// properties against the tank and two ways to take it out: "btn2" destroys
// it, "btn1" keeps it in the bag for the removal price (behind the VIP level
// of "UnsetComponentNeedVip"). Each asks the confirm dialog first.
//
//   ui::window::open<PeiJianXinXi>(tankId, slot, this, engine::handler(&X::onInfo));
//
// The opener is held from post to onExit and called there once with the
// result flag, only when the removal succeeded (1). Posted for a slot without
// a component it shows none, and its buttons reach only the tank manager's
// refusal.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/component_props.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"

namespace engine {
class BitmapText;
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace engine

namespace ui::controls {
class ToolItemIcon;
}

namespace ui::window {

class PeiJianXinXi
    : public Private::BaseWindow_4<int, int, engine::EngineObject*, engine::IntHandler>,
      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::PeiJianXinXi;
    static constexpr const char* FILE_NAME = "ui/PeiJianXinXi.json";
    static constexpr const char* VIP_KEY = "UnsetComponentNeedVip";
    static inline PeiJianXinXi* instance = nullptr;
    // Removal modes, the buttons' user data.
    static constexpr int kDestroy = 1;
    static constexpr int kKeep = 2;
    static constexpr float kLeaveSeconds = 0.05f;
    static constexpr int kGuideClosed = 0;

    static PeiJianXinXi* create();
    ~PeiJianXinXi() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_4::post;
    bool post(int tankId, int slot, engine::EngineObject* target,
              engine::IntHandler callback) override;

    int getResult() const { return result_; }
    int getTankId() const { return tankId_; }
    int getRecordId() const { return recordId_; }

    void onCallback(bool ok);

private:
    void bindHandlers(bool on);
    void onBtnOK(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCancel(engine::EngineObject* sender, engine::TouchEventType kind);
    void leave();
    void finishLeave();

    Private::HeldCallback<engine::IntHandler> callback_;
    int tankId_ = 0;
    int slot_ = 0;
    int result_ = 0;
    int mode_ = 0;
    int recordId_ = 0;
    int configId_ = 0;
    bool leaving_ = false;
    // In the root's tree.
    engine::Widget* background_ = nullptr;
    engine::Button* close_ = nullptr;
    engine::Button* keep_ = nullptr;
    engine::Button* destroy_ = nullptr;
    engine::ImageView* priceIcon_ = nullptr;
    engine::Widget* price_ = nullptr;
    controls::ToolItemIcon* icon_ = nullptr;
    engine::Text* name_ = nullptr;
    Private::ComponentProps props_;
};

}  // namespace ui::window
