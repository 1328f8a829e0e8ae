// ui::window::LingJiang (window 23): the reward popup. One page per reward,
// each popping in; btn_ok shrinks the page away and shows the next, and
// closes the window after the last.
//
//   ui::WindowManager::getInstance()->open<int, const char*>(WindowId::LingJiang, box, hint);
//   ui::WindowManager::getInstance()->open<int, const char*, std::vector<IdValueNum>>(
//       WindowId::LingJiang, 0, hint, rewards);
//
// The material form shows a box the caller has credited already; the list
// form credits coin, cash, energy, tools and experience (amounts above 0)
// once, as page 0 shows, and shows tanks and generals only. Either refuses
// to open without a reward to show.
#pragma once

#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"
#include "utils/config/cells.h"

namespace engine {
class Button;
class ImageView;
class Text;
}  // namespace engine

namespace ui::window {

class LingJiang : public Private::BaseWindow_3<int, const char*, std::vector<IdValueNum>>,
                  private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::LingJiang;
    static constexpr const char* FILE_NAME = "ui/LingJiang.json";
    static inline LingJiang* instance = nullptr;
    static constexpr int kPressSound = 5;
    static constexpr float kLightTurnSeconds = 10.0f;
    static constexpr engine::Color3 kPressedTint{166, 166, 166};
    static constexpr engine::Color3 kReleasedTint{255, 255, 255};

    static LingJiang* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onExit() override;

    using BaseWindow_3::post;
    bool post(int materialId, const char* hint) override;
    bool post(int unused, const char* hint, std::vector<IdValueNum> rewards) override;

    int getPageIndex() const { return page_; }
    const std::vector<IdValueNum>& getRewards() const { return rewards_; }

private:
    void start(const char* hint);
    void showPage();
    void showTank(int tankId);
    void showGeneral(int generalId);
    void showTool(int toolId, int count);
    void onOk(engine::EngineObject* sender, engine::TouchEventType kind);
    void nextPage();

    std::vector<IdValueNum> rewards_;
    int page_ = 0;
    engine::ImageView* panel_ = nullptr;     // in the root's tree
    engine::Button* ok_ = nullptr;           // in the root's tree
    engine::ImageView* icon_ = nullptr;      // in the root's tree
    engine::ImageView* light_ = nullptr;     // in the root's tree
    engine::Text* amount_ = nullptr;         // in the root's tree
    engine::ImageView* currency_ = nullptr;  // in the root's tree
    engine::Text* hint_ = nullptr;           // in the root's tree
    engine::Text* name_ = nullptr;           // in the root's tree
};

// ui::window::JiangLi (window 21): registered, shows its layout and does
// nothing; no screen opens it.
class JiangLi : public Private::BaseWindow_1<int>, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::JiangLi;
    static constexpr const char* FILE_NAME = "ui/JiangLi.json";
    static inline JiangLi* instance = nullptr;

    static JiangLi* create();

    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    using BaseWindow_1::post;
    bool post(int) override { return true; }
};

}  // namespace ui::window
