// ui::window::pvp::JunXianJiangLi (window 45): the PvP rank rewards.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::JunXianJiangLi);
//
// One row per row of the rank-reward table, in table order, built once: the
// place badge, the title icon, the outlined title, and the cash when there
// is any. Each open lights the first row whose band holds the player's rank
// or step; the plate pops in as it enters and shrinks away on close.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Node;
class Widget;
}  // namespace engine

namespace ui::window::pvp {

class JunXianJiangLi : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JunXianJiangLi;
    static constexpr const char* FILE_NAME = "ui/JunXianJiangLi.json";
    static inline JunXianJiangLi* instance = nullptr;
    static constexpr int kCloseSound = 5;
    static constexpr const char* kLightName = "img_light";

    static JunXianJiangLi* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    bool post() override;
    void onEnter() override;
    void onExit() override;

    // The rows, in table order; each carries its row id as its tag.
    const std::vector<engine::Node*>& getRows() const { return rows_; }

private:
    void onClose(engine::EngineObject* sender, engine::TouchEventType type);

    engine::Widget* plate_ = nullptr;
    engine::Widget* close_ = nullptr;
    std::vector<engine::Node*> rows_;  // in the list's tree
};

}  // namespace ui::window::pvp
