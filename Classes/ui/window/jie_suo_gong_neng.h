// ui::window::JieSuoGongNeng (window 81): the features a level-up unlocks,
// announced one after the other with the feature's icon, a line of text and
// a burst of stars. A tap moves on to the next feature (from the second one
// on only 1.3 s after it started); after the last the window closes and the
// tutorial looks at the main panel again.
//
//   ui::window::open<JieSuoGongNeng>(std::string("ShopUnlock;PVPUnlock"));
//
// Each key is the language key of the feature's name; a key the icon table
// does not know shows icon 0. An empty list closes the window on the frame
// after it opens.
#pragma once

#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class BitmapText;
class ImageView;
class Layout;
}  // namespace engine

namespace ui::window {

class JieSuoGongNeng : public Private::BaseWindow_1<std::string>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JieSuoGongNeng;
    static constexpr const char* FILE_NAME = "ui/JieSuoGongNeng.json";
    static constexpr const char* TEXT_KEY = "Function_Unlock";
    static constexpr const char* ICON_PREFIX = "ui/icon/function/function_";
    static constexpr int kSound = 23;
    static constexpr int kMaxStars = 10;
    static constexpr float kBusySeconds = 1.3f;
    static constexpr float kTextDrop = 300;
    static inline JieSuoGongNeng* instance = nullptr;

    static JieSuoGongNeng* create();
    // The icon number of an unlock key (0 for a key the table lacks).
    static int iconOf(const std::string& key);

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_1::post;
    bool post(std::string keys) override;

    // Shows the key on show, or closes after the last.
    void showKey();
    const std::vector<std::string>& getKeys() const { return keys_; }
    size_t getIndex() const { return index_; }
    bool isBusy() const { return busy_; }
    const std::vector<engine::ImageView*>& getStars() const { return stars_; }

private:
    void onTap(engine::EngineObject* sender, engine::TouchEventType kind);
    void clearBusy() { busy_ = false; }

    std::vector<std::string> keys_;
    size_t index_ = 0;
    bool busy_ = false;

    // In the root's tree.
    engine::Layout* panel_ = nullptr;
    engine::BitmapText* text_ = nullptr;
    engine::ImageView* light_ = nullptr;
    engine::ImageView* icon_ = nullptr;
    std::vector<engine::ImageView*> stars_;  // the stars the layout has, in index order
    std::vector<engine::Point> starHomes_;
    engine::Point textHome_;
};

}  // namespace ui::window
