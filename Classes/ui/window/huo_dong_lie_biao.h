// ui::window::HuoDongLieBiao (window 61): the activity catalogue.
//
//   ui::WindowManager::getInstance()->open(WindowId::HuoDongLieBiao);
//
// One row per describe-table entry, made once when the window is built, each
// showing its title picture; the chosen row shows its description picture
// at its scale beside the list. Every open chooses the first row; the index
// of the chosen row outlives closing.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class ScrollView;
class Widget;
}  // namespace engine

namespace ui::window {

class HuoDongLieBiao : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::HuoDongLieBiao;
    static constexpr const char* FILE_NAME = "ui/HuoDongLieBiao.json";
    static inline HuoDongLieBiao* instance = nullptr;
    static constexpr float kRowHeight = 72;
    static constexpr float kRowX = 145;
    static constexpr float kRowCentre = 33;
    static constexpr float kListWidth = 290;
    // Up to this height the rows fit the list, which then stays put.
    static constexpr float kFixedUpTo = 529;
    static constexpr float kFixedHeight = 530;

    static HuoDongLieBiao* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    bool post() override;
    void onEnter() override;
    void onExit() override;

    void choose(int index);
    // The chosen row's index; -1 before the first choice.
    int getChosen() const { return chosen_; }
    const std::vector<engine::Widget*>& getRows() const { return rows_; }

private:
    void layOutRows();
    void onTouchRow(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);

    int chosen_ = -1;
    std::vector<engine::Widget*> rows_;  // in the list, which owns them

    engine::Widget* panel_ = nullptr;  // widgets in the root's tree
    engine::Button* close_ = nullptr;
    engine::ScrollView* list_ = nullptr;
    engine::ImageView* picture_ = nullptr;
    engine::Widget* template_ = nullptr;
};

}  // namespace ui::window
