// ui::window::FuBen (window 79): the instance hub, a strip of four entries
// that slides in from the right. Only the first entry is open: it leads to
// the conquest wheel (72) once the player's level passes "ConquestUnlock";
// the others are greyed and take no touch.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::FuBen);
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class ScrollView;
enum class TouchEventType;
}  // namespace engine

namespace ui::window {

class FuBen : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::FuBen;
    static constexpr const char* FILE_NAME = "ui/FuBen.json";
    static inline FuBen* instance = nullptr;
    static constexpr int kEntries = 4;
    // What an entry's user data names.
    static constexpr int kConquestEntry = 0;
    static constexpr int kHardEntry = 1;
    // Tutorial button numbers of the hub.
    static constexpr int kCloseButton = 0;
    static constexpr int kEntryButton = 1;
    static constexpr engine::Color3 kInactiveTint{100, 100, 100};
    static constexpr float kStripStartX = 1500;
    static constexpr float kSlideDelay = 0.3f;
    static constexpr float kSlideTime = 0.2f;

    static FuBen* create() { return Private::createWindow<FuBen>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    bool post() override;
    void onEnter() override;
    void onExit() override;

    engine::ImageView* getEntry(int i) const { return entries_[i]; }
    const std::vector<engine::ImageView*>& getActive() const { return active_; }

private:
    void onSelectActivity(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnClose(engine::EngineObject* sender, engine::TouchEventType kind);

    engine::ScrollView* scroll_ = nullptr;  // widgets in the root's tree
    engine::ImageView* entries_[kEntries] = {};
    engine::Button* close_ = nullptr;
    std::vector<engine::ImageView*> active_;
};

}  // namespace ui::window
