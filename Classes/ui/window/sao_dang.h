// ui::window::SaoDang (window 65): the runs of a finished raid, one row each,
// staged one after another (a row grows in, its drops pop), then ready to
// close. The PvE manager opens it once the raid's results are stored.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::SaoDang);
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Node;
class ScrollView;
class Widget;
enum class TouchEventType;
}  // namespace engine

namespace ui::window {

class SaoDang : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::SaoDang;
    static constexpr const char* FILE_NAME = "ui/SaoDang.json";
    static inline SaoDang* instance = nullptr;
    static constexpr float kRowHeight = 200;
    static constexpr int kDropSlots = 3;

    static SaoDang* create() { return Private::createWindow<SaoDang>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    bool post() override;
    void onEnter() override;
    void onExit() override;

    bool isReady() const { return ready_; }
    // The rows shown so far, in run order.
    const std::vector<engine::Widget*>& getRows() const { return rows_; }

private:
    void onBgOut();
    void showRaidInfo();
    void onRaidInfoUp(engine::Node* row);
    void onBtnCancel(engine::EngineObject* sender, engine::TouchEventType kind);
    void onShrunk();

    bool ready_ = false;
    int shown_ = 0;
    std::vector<engine::Widget*> rows_;  // in scroll_'s tree

    engine::ImageView* bg_ = nullptr;  // widgets in the root's tree
    engine::Button* close_ = nullptr;
    engine::Widget* light_ = nullptr;
    engine::ScrollView* scroll_ = nullptr;
    engine::Widget* template_ = nullptr;
};

}  // namespace ui::window
