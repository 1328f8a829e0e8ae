// ui::window::JieMianJieShao (window 71): a screen's help pages. One
// UIInfoDataCfg row names the pages (tutorial step rows reused for their
// pointer, panel position and text); mode 1 shows one page at a time with a
// bobbing pointer, a progress label and a next button, mode 2 all texts at
// once as a list.
//
//   ui::window::open<JieMianJieShao>("tankeshu", this, engine::handler(&Screen::hideInfo));
//
// The window never closes itself: the last next press, and any close button
// (already when a finger moves on it), call the opener's callback, which
// closes it. The target is held while the window is shown. A help key
// without a row is refused; a page id of 0, or one without a step row, keeps
// the previous page on show and still counts.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/guide_pointer.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"

struct UIInfoData;

namespace engine {
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
}  // namespace engine

namespace ui::window {

class JieMianJieShao
    : public Private::BaseWindow_3<const char*, engine::EngineObject*, engine::VoidHandler>,
      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JieMianJieShao;
    static constexpr const char* FILE_NAME = "ui/JieMianJieShao.json";
    static inline JieMianJieShao* instance = nullptr;
    static constexpr int kOnePage = 1;
    static constexpr int kList = 2;
    static constexpr float kOffScreenY = 1000;
    static constexpr float kListY = 360;
    static constexpr float kPageFadeSeconds = 0.4f;
    static constexpr float kListFontSize = 20;
    static constexpr float kListMargin = 10;
    static constexpr float kListSpacing = 5;
    static constexpr float kListPopSeconds = 0.2f;

    static JieMianJieShao* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_3::post;
    bool post(const char* helpKey, engine::EngineObject* target,
              engine::VoidHandler callback) override;

    int getPageIndex() const { return page_; }

private:
    void show();
    void showPage(int index);
    void buildList();
    void onNext(engine::EngineObject* sender, engine::TouchEventType kind);
    void onClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void bindButtons(bool on);

    UIInfoData* info_ = nullptr;  // owned by the configuration
    int page_ = 0;
    Private::HeldCallback<> callback_;

    // In the root's tree.
    engine::Layout* pagePanel_ = nullptr;
    engine::Button* next_ = nullptr;
    engine::Text* text_ = nullptr;
    engine::Text* progress_ = nullptr;
    engine::Button* pageClose_ = nullptr;
    engine::ImageView* pointer_ = nullptr;
    Private::GuideArrows arrows_{};
    engine::Layout* listPanel_ = nullptr;
    engine::Button* listClose_ = nullptr;
    engine::ScrollView* list_ = nullptr;
};

}  // namespace ui::window
