/*
 * Shows a percent value directly or steps towards a target on a timer, and both ways end in show,
 * which also fits the cap to the fill. setPercent with roll stores the target and starts the
 * ticks; update moves the value until it matches and then unschedules itself. stopRoll jumps to
 * the same target.
 */
#include "ui/controls/c_loading_bar.h"

#include <algorithm>

namespace ui::controls {

namespace {

constexpr int kCapInset = 3;

}  // namespace

CLoadingBar* CLoadingBar::create() { return engine::initialized(new CLoadingBar); }

engine::Widget* CLoadingBar::createCloneInstance() { return create(); }

void CLoadingBar::setPercent(int p, bool roll) {
    if (!roll) {
        show(p);
        return;
    }
    // The bar shows 0 to 100, so a target outside would never be reached.
    targetPercent_ = std::clamp(p, 0, 100);
    rolling_ = true;
    // Scheduling again keeps the running tick's phase.
    schedule(engine::handler(&CLoadingBar::update), kTickSeconds);
}

void CLoadingBar::stopRoll() {
    if (!rolling_) return;
    unschedule(engine::handler(&CLoadingBar::update));
    rolling_ = false;
    show(targetPercent_);
}

void CLoadingBar::update(float) {
    int value = getPercent();
    if (value == targetPercent_) {
        unschedule(engine::handler(&CLoadingBar::update));
        rolling_ = false;
    } else {
        const int step = std::max(deltaPercent_, 1);
        // From 79 with step 4 and target 80, min(83, 80) gives 80, so a step cannot overshoot.
        value = value < targetPercent_ ? std::min(value + step, targetPercent_)
                                       : std::max(value - step, targetPercent_);
    }
    show(value);
}

void CLoadingBar::show(int p) {
    engine::LoadingBar::setPercent(p);
    auto* cap = static_cast<engine::Node*>(getUserData());
    if (cap == nullptr) return;
    const int percent = getPercent();
    const float barX = static_cast<float>(static_cast<int>(getPositionX()));
    const float barWidth = getSize().width;
    const float capWidth = cap->getContentSize().width;
    const float fill = static_cast<float>(percent) / 100 * barWidth;
    // A cap 20 wide is hidden while the fill is under 10, and at a fill of 15 it is scaled to
    // 0.75.
    if (percent > kHiddenCapAbove || capWidth / 2 > fill) {
        cap->setVisible(false);
        return;
    }
    cap->setVisible(true);
    cap->setScaleX(fill < capWidth ? fill / capWidth : 1);
    // Distance of the fill's end from the bar's middle: 200 wide at 75 % gives 100 * 25 / 50 = 50,
    // and below 50 % it is negative.
    const float offset = barWidth / 2 * static_cast<float>(percent - 50) / 50;
    const float x = getDirection() == engine::LoadingBarDirection::Left ? barX + kCapInset + offset
                                                                        : barX - kCapInset - offset;
    cap->setPositionX(static_cast<float>(static_cast<int>(x)));
}

}  // namespace ui::controls
