// ui::window::ShuaXinJiNeng (window 55): re-rolls a tank's skill. A draw
// from one of the tank's two skill pools is paid and sent; the rolling text
// runs through the pool, each step a little slower, until the server's
// answer lands (from step 15 on), then shows the drawn skill beside the
// tank's current one: OK keeps the new skill, Cancel the old one (the price
// stays spent).
//
//   ui::window::open<ShuaXinJiNeng>(tankId, owner);   // owner: window 6
//
// States: choice (draw buttons and "panel" touchable) -> rolling (nothing
// acts) -> result (OK and Cancel) -> back to the choice on Cancel, or closed
// on OK or "panel". An error answer, or a skill without its row, ends the
// roll in the choice state. The owner is held until the window leaves the
// screen.
#pragma once

#include <span>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/controls/resource_looks.h"
#include "ui/window/listening.h"
#include "ui/window_ids.h"

struct SkillConfig;
struct SkillPoolConfig;

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class ShuaXinJiNeng : public Private::BaseWindow_2<int, engine::EngineObject*>,
                      private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ShuaXinJiNeng;
    static constexpr const char* FILE_NAME = "ui/ShuaXinJiNeng.json";
    static constexpr const char* PROMPT_KEY = "TankLotterySkillTxt";
    static constexpr const char* COIN_PICTURE = "ui/common/aa_0001.png";
    static constexpr const char* INDUSTRY_PICTURE = "ui/common/aa_0003.png";
    static constexpr engine::Color3 kCoinColour = controls::kCoinText;
    static constexpr engine::Color3 kIndustryColour{251, 218, 138};
    static constexpr float kBoxRaise = 140.0f;
    static constexpr float kRollOffset = 30.0f;
    static constexpr float kPanelAway = 1000.0f;
    static constexpr float kStepSeconds = 0.01f;
    static constexpr float kFirstSeconds = 0.1f;
    // The drawn skill lands from the step after this one.
    static constexpr int kRollSteps = 14;
    static constexpr int kPools = 2;
    static inline ShuaXinJiNeng* instance = nullptr;

    static ShuaXinJiNeng* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_2::post;
    bool post(int tankId, engine::EngineObject* owner) override;
    void onBgOut() {}

    // A step's move in seconds.
    static float stepSeconds(int step) {
        return static_cast<float>(step) * kStepSeconds + kFirstSeconds;
    }

    bool isReady() const { return ready_; }
    int getStep() const { return step_; }
    int getDrawnSkill() const { return drawnSkill_; }
    bool isRolling() const { return rolling_; }

private:
    static std::span<const Private::Listening> events();
    void onBtnLottery(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnOK(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBtnCancel(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCallback(engine::EngineObject* message);
    void lotteryScorll();
    void showResult();
    void showChoice();
    void leave();
    void bindHandlers(bool on);

    int tankId_ = 0;
    engine::Retained<engine::EngineObject> owner_;
    bool ready_ = false;
    const SkillPoolConfig* pools_[kPools] = {};
    engine::Point panelHome_;
    engine::Point boxHome_;
    engine::Point textHome_;
    int pool_ = -1;
    int step_ = 0;
    int skillIndex_ = -1;
    int drawnSkill_ = 0;
    bool finished_ = false;
    bool rolling_ = false;
    bool failed_ = false;
    bool leaving_ = false;
    // In the root's tree.
    engine::Widget* panel_ = nullptr;
    engine::Widget* dialog_ = nullptr;
    engine::Button* draws_[kPools] = {};
    engine::Text* prices_[kPools] = {};
    engine::ImageView* moneyIcons_[kPools] = {};
    engine::Text* rollingText_ = nullptr;
    engine::Widget* box_ = nullptr;
    engine::Button* ok_ = nullptr;
    engine::Button* cancel_ = nullptr;
    engine::Text* current_ = nullptr;
};

}  // namespace ui::window
