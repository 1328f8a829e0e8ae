// ui::window::ZhanYiLieBiao (window 42): the campaign's chapter list, a strip
// of chapter cards (ZhangJie), one per row of the chapter table in table
// order. A reachable card opens the chapter map; a claimable money box opens
// the chapter reward (window 52). The argument of the open has no effect.
//
//   ui::window::open<ZhanYiLieBiao>(1);
//
// Every open builds the cards anew, each on its own tree of "ui/ZhangJie.json";
// leaving the screen frees them.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window/zhang_jie.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ScrollView;
}  // namespace engine

namespace ui::window {

class ZhanYiLieBiao : public Private::BaseWindow_1<int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ZhanYiLieBiao;
    static constexpr const char* FILE_NAME = "ui/ZhanYiLieBiao.json";
    static inline ZhanYiLieBiao* instance = nullptr;
    static constexpr float kCardStep = 345;
    static constexpr float kCardY = 38;
    static constexpr float kSlideDistance = 900;
    static constexpr float kSlideTime = 0.2f;
    // The tutorial's number of a card touch.
    static constexpr int kCardButton = 1;

    static ZhanYiLieBiao* create() { return Private::createWindow<ZhanYiLieBiao>(); }
    ~ZhanYiLieBiao() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    using BaseWindow_1::post;
    bool post(int unused) override;
    void onEnter() override;
    void onExit() override;

    // The highest chapter the progress reaches: the chapter of the progress
    // stage, or the highest chapter of the table when the stage has no row
    // (none yet, or past the last one).
    static int calcMaxChapter();

    // A card was touched: every window closes and the chapter map opens.
    void onTouchChapter(int chapter);

    const std::vector<engine::Retained<ZhangJie>>& getCards() const { return cards_; }
    int getMaxChapter() const { return maxChapter_; }

private:
    void onClose(engine::EngineObject* sender, engine::TouchEventType kind);
    void clearCards();

    int maxChapter_ = 0;
    std::vector<engine::Retained<ZhangJie>> cards_;
    engine::ScrollView* scroll_ = nullptr;  // in the root's tree
    engine::Button* close_ = nullptr;       // in the root's tree
    engine::Point scrollHome_;
};

}  // namespace ui::window
