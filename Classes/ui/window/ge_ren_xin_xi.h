// ui::window::GeRenXinXi (window 66): the player's profile card: name
// (outlined), level, PvE power, PvP rank, ladder icon and border frame, and
// the frame picker over the frames the player owns. The picker sits out of
// sight at y kHiddenY while closed; its confirm button applies the frame
// last touched (kept as its id, since the picker's icons are rebuilt on
// every open) and tells the server. The faction button is a toast and the
// list button adds ten placeholder labels per press.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class GeRenXinXi : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::GeRenXinXi;
    static constexpr const char* FILE_NAME = "ui/GeRenXinXi.json";
    static inline GeRenXinXi* instance = nullptr;

    static constexpr float kHiddenY = 2000;
    // Picker cells: 140 wide, 50 apart, the first centred at x 70.
    static constexpr float kCellWidth = 140;
    static constexpr float kCellGap = 50;
    static constexpr float kCurrentScale = 0.5f;
    static constexpr float kOtherScale = 0.4f;
    static constexpr float kPressedScale = 0.55f;
    static constexpr int kPlaceholderLabels = 10;
    static constexpr float kListHeight = 500;
    static constexpr int kCloseSound = 5;
    static constexpr int kButtonSound = 4;
    static constexpr engine::Color3 kWhite{255, 255, 255};
    static constexpr engine::Color3 kGrey{166, 166, 166};

    static GeRenXinXi* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    bool post() override;
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    void initSideView();
    void addOneFactionText(int index);

    // The picker's icons, in frame-list order.
    const std::vector<engine::Widget*>& getFrameIcons() const { return icons_; }
    // The frame of the icon touched last; none before the first touch.
    const std::optional<int>& getTouchedFrame() const { return touchedFrame_; }

    // "ui/icon/pvpBorder/img_side<id>.png".
    static std::string framePicture(int id);

private:
    void onTouchClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchList(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchFaction(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchChange1(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchChangeLayer(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchLayer(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchSelectIcon(engine::EngineObject* sender, engine::TouchEventType kind);
    void closePicker();

    std::optional<int> touchedFrame_;
    std::vector<engine::Widget*> icons_;  // in the picker's tree

    engine::Layout* card_ = nullptr;        // in the root's tree
    engine::Layout* page_ = nullptr;        // in the root's tree
    engine::ScrollView* list_ = nullptr;    // in the root's tree
    engine::Button* close_ = nullptr;       // in the root's tree
    engine::Button* listButton_ = nullptr;  // in the root's tree
    engine::Button* faction_ = nullptr;     // in the root's tree
    engine::Button* change_ = nullptr;      // in the root's tree
    engine::Widget* portrait_ = nullptr;    // in the root's tree
    engine::ImageView* ladder_ = nullptr;   // in the root's tree
    engine::ImageView* side_ = nullptr;     // in the root's tree
    engine::Text* name_ = nullptr;          // in the root's tree
    engine::AtlasText* level_ = nullptr;    // in the root's tree
    engine::AtlasText* power_ = nullptr;    // in the root's tree
    engine::AtlasText* rank_ = nullptr;     // in the root's tree
    engine::Layout* layer_ = nullptr;       // in the root's tree
    engine::Button* confirm_ = nullptr;     // in the root's tree
    engine::ScrollView* picker_ = nullptr;  // in the root's tree
};

}  // namespace ui::window
