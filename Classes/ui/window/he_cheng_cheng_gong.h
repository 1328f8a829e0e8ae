// ui::window::HeChengChengGong (window 80): what a combine made. Kind 6 (a
// component from its fragments) shows the bag's new component, its name in
// the colour of its quality and its properties growing in one by one; kind
// 3 (a general from his fragments) turns up the general's card. Touches wait
// until the reveal has ended.
//
//   ui::WindowManager::getInstance()->open<int, game::RecordId>(
//       ui::WindowId::HeChengChengGong, 6, componentRecordId);
//
// A record the bag or the general list does not hold leaves the popup
// unfilled.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "game/root/record_id.h"
#include "ui/base_window.h"
#include "ui/controls/general_card.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class Text;
class Widget;
}  // namespace engine

namespace ui::controls {
class ToolItemIcon;
}

namespace ui::window {

class HeChengChengGong : public Private::BaseWindow_2<int, game::RecordId>,
                         private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::HeChengChengGong;
    static constexpr const char* FILE_NAME = "ui/HeChengChengGong.json";
    static inline HeChengChengGong* instance = nullptr;
    // The name's colour by quality 1 to 5.
    static constexpr engine::Color3 kStarColor[5] = {
        {31, 163, 93}, {72, 119, 229}, {138, 83, 166}, {254, 148, 0}, {210, 32, 53}};

    static HeChengChengGong* create() { return Private::createWindow<HeChengChengGong>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_2::post;
    bool post(int kind, game::RecordId id) override;

    bool isReady() const { return ready_; }
    int getKind() const { return kind_; }
    game::RecordId getId() const { return id_; }
    controls::GeneralCard* getCard() const { return card_.get(); }
    controls::ToolItemIcon* getIcon() const { return icon_; }

private:
    void onEnterEnd();
    void onReady();
    void onTouch(engine::EngineObject* sender, engine::TouchEventType kind);

    int kind_ = 0;
    game::RecordId id_ = 0;
    bool ready_ = false;
    bool leaving_ = false;
    engine::Retained<controls::GeneralCard> card_;

    // In the root's tree.
    engine::Widget* panel_ = nullptr;
    engine::Button* ok_ = nullptr;
    engine::Widget* iconHolder_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Widget* propPanel_ = nullptr;
    engine::Text* props_[3] = {};
    engine::Widget* general_ = nullptr;
    controls::ToolItemIcon* icon_ = nullptr;
};

}  // namespace ui::window
