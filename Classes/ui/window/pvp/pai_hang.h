// ui::window::pvp::PaiHang (window 31): the PvP ranking.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::PaiHang);
//
// One row per ranked player as the ranking manager holds them, from the top
// of the list: the place (a medal for the first three), the step icon, the
// outlined name and the value; the player's own row lit. It shows the
// player's name, step icon and place ("NoRange" without a place), and is
// rebuilt on each "Game::RANKING_UPDATE" while on the stage.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Node;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window::pvp {

class PaiHang : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::PaiHang;
    static constexpr const char* FILE_NAME = "ui/PaiHang.json";
    static inline PaiHang* instance = nullptr;
    static constexpr int kCloseSound = 5;
    static constexpr int kLightZ = 100;
    // At most this many rows start from the view's own top.
    static constexpr int kRowsFromTheTop = 4;

    static PaiHang* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    bool post() override;
    void onExit() override;

    // The rows shown, in list order.
    const std::vector<engine::Node*>& getRows() const { return rows_; }

private:
    void updateView();
    void removeRows();
    void onRankingUpdate(engine::EngineObject*);
    void onClose(engine::EngineObject* sender, engine::TouchEventType type);

    engine::Widget* close_ = nullptr;
    engine::ImageView* icon_ = nullptr;
    engine::Text* name_ = nullptr;
    engine::Text* place_ = nullptr;
    engine::ScrollView* list_ = nullptr;
    engine::Widget* nobody_ = nullptr;
    std::vector<engine::Node*> rows_;  // in the list's tree while shown
    bool listening_ = false;
};

}  // namespace ui::window::pvp
