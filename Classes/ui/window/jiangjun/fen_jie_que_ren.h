// ui::window::jiangjun::FenJieQueRen (window 10): confirms the decomposition
// of a general into soldier experience.
//
//   ui::window::open<FenJieQueRen>(generalRecordId);
//
// Shows the general's level, name and yield; "btn_get" dismisses it through
// the general manager and the dialog stays open, "btn_cancel" closes. The
// dialog keeps the record id and looks the general up when it acts: a second
// "btn_get" finds no general and does nothing. A general the manager does
// not know (or without its row) leaves the previous content.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "game/root/record_id.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class Button;
class Text;
}  // namespace engine

namespace ui::window::jiangjun {

class FenJieQueRen : public Private::BaseWindow_1<game::RecordId>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::FenJieQueRen;
    static constexpr const char* FILE_NAME = "ui/JiangJunFenJieQueRen.json";
    static constexpr const char* kCodePage = "gb2312";
    static inline FenJieQueRen* instance = nullptr;

    static FenJieQueRen* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    using BaseWindow_1::post;
    bool post(game::RecordId generalId) override;

    game::RecordId getGeneralId() const { return generalId_; }

    // The soldier experience a general of that quality yields.
    static int yieldOf(int quality) { return (quality + 1) * 100; }

private:
    void onButton(engine::EngineObject* sender, engine::TouchEventType kind);

    game::RecordId generalId_ = 0;
    engine::Text* level_ = nullptr;  // widgets in the root's tree
    engine::Text* name_ = nullptr;
    engine::AtlasText* getNum_ = nullptr;
    engine::Button* get_ = nullptr;
    engine::Button* cancel_ = nullptr;
};

}  // namespace ui::window::jiangjun
