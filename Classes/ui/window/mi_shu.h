// ui::window::MiShu (window 37): the secretary girl slides in from the left
// and, once she has arrived, a close button appears.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
}  // namespace engine

namespace ui::window {

class MiShu : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::MiShu;
    static constexpr const char* FILE_NAME = "ui/MiShu.json";
    static inline MiShu* instance = nullptr;

    static MiShu* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    bool post() override;
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    void onGirlOut();
    void touchClose(engine::EngineObject* sender, engine::TouchEventType kind);

private:
    engine::ImageView* girl_ = nullptr;  // in the root's tree
    engine::Button* close_ = nullptr;    // in the root's tree
    engine::Point home_;
};

}  // namespace ui::window
