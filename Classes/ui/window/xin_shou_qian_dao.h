// ui::window::XinShouQianDao (window 56): the new player's seven sign-in
// boxes, each labelled from its "SignInDay_<n>" text ("text;r,g,b" segments
// at "|"), the one due today turning its light. The button and every box
// take today's box; the window then closes, with the reward popup (23) when
// a box was credited.
//
//   ui::WindowManager::getInstance()->open(ui::WindowId::XinShouQianDao);
#pragma once

#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class XinShouQianDao : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::XinShouQianDao;
    static constexpr const char* FILE_NAME = "ui/XinShouQianDao.json";
    static inline XinShouQianDao* instance = nullptr;
    static constexpr int kBoxes = 7;
    static constexpr int kLabels = 4;
    static constexpr engine::Color3 kDoneTint{60, 60, 60};
    static constexpr float kBoxStep = 141;
    static constexpr float kBarTrim = 21;

    // One label's text and colour.
    struct Segment {
        std::string text;
        engine::Color3 color{255, 255, 255};
    };
    // "text;r,g,b|text;r,g,b|...": a segment without a colour keeps white; a
    // colour part that is not three numbers of 0 to 255 is ignored.
    static std::vector<Segment> parseSegments(const std::string& line);

    static XinShouQianDao* create() { return Private::createWindow<XinShouQianDao>(); }

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    void updateAll();

private:
    void onTake(engine::EngineObject* sender, engine::TouchEventType kind);

    struct Box {
        engine::ImageView* box = nullptr;
        engine::ImageView* light = nullptr;
        engine::ImageView* status = nullptr;
    };
    float barWidth_ = 0;
    // In the root's tree.
    engine::Button* signIn_ = nullptr;
    engine::ImageView* progress_ = nullptr;
    Box boxes_[kBoxes];
};

}  // namespace ui::window
