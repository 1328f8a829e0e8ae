// ui::controls::CLoadingBar: a percent bar that shows a value at once or
// rolls to it, one step per 0.01 s tick, with an optional cap picture kept
// at the end of the fill.
//
//   auto* bar = ui::controls::CLoadingBar::create();
//   bar->loadTexture("ui/common/exp_bar.png");
//   bar->setUserData(capWidget);   // optional; a sibling of the bar
//   bar->setDeltaPercent(4);
//   bar->setPercent(80, true);     // rolls from what it shows now
//
// The cap is the widget in the bar's user data, not owned by the bar and in
// the same parent. It is hidden above 97 % and while half its width exceeds
// the fill, narrowed to the fill while the fill is narrower than it, and
// placed at the fill's end for either fill direction. Rolling again while
// rolling only moves the target; the ticks stop at the target.
//
// Engine thread only.
#pragma once

#include "engine/ui/loading_bar.h"

namespace ui::controls {

class CLoadingBar : public engine::LoadingBar {
public:
    static constexpr float kTickSeconds = 0.01f;
    static constexpr int kHiddenCapAbove = 97;

    // Autoreleased; null on failure.
    static CLoadingBar* create();

    using engine::LoadingBar::setPercent;
    // roll false: shows p at once (and places the cap); true: rolls to p.
    void setPercent(int p, bool roll);
    // The step of a tick (2 unless set); a step below 1 moves by 1.
    void setDeltaPercent(int delta) { deltaPercent_ = delta; }
    int getDeltaPercent() const { return deltaPercent_; }
    int getTargetPercent() const { return targetPercent_; }
    // Shows the target at once when rolling; otherwise nothing.
    void stopRoll();
    bool isRoll() const { return rolling_; }

    // The tick while rolling.
    void update(float dt) override;

protected:
    engine::Widget* createCloneInstance() override;

private:
    CLoadingBar() = default;
    // Shows p and places the cap.
    void show(int p);

    int targetPercent_ = 0;
    int deltaPercent_ = 2;
    bool rolling_ = false;
};

}  // namespace ui::controls
