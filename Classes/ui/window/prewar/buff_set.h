// ui::window::prewar::BuffSet: the battle-buff panel of the battle
// preparation (window 14), made by the tank grid panel on the window's
// layout and bound with it. It shows the plan's battle buff, or an empty
// slot with three arrows lighting one after another; its button opens the
// buff choice (window 85). Shown with the own view of a battle; the button
// is offered from the player level "LineupUnlock" on. The plan editors show
// no buff panel.
//
// The panel keeps the buff id of the plan, looked up again whenever the plan
// exists; without a plan the last one stays.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"

struct BattleBuffConfig;

namespace engine {
class ImageView;
class Layout;
class Widget;
}  // namespace engine

namespace ui::window::prewar {

class PreTankSet;
class ZhanQian;

class BuffSet : public engine::EngineObject, private boost::noncopyable {
public:
    static constexpr int kArrows = 3;
    static constexpr float kArrowFade = 0.4f;
    // Each arrow's wait before and after its fades, so that one cycle is
    // 1.2 s and the arrows light in turn.
    static constexpr float kArrowLead[kArrows] = {0.0f, 0.2f, 0.4f};
    static constexpr float kArrowTrail[kArrows] = {0.4f, 0.2f, 0.0f};

    // The widgets under "img_bg"/"msg_buff"; null when the layout lacks one.
    static BuffSet* create(engine::Layout* root);

    void bind(ZhanQian* window, PreTankSet* grid);
    void unBind();
    // The editors change nothing; otherwise "msg_buff" visible = own, the
    // button by the player's level.
    void show(bool own);
    // The editors hide the panel and its button; otherwise the plan's buff
    // or the empty slot.
    void updateBuffShow();

    // "img_btnBg": the buff choice (window 85) with the window and grid.
    void onBtnSet(engine::EngineObject* sender, engine::TouchEventType kind);

    // The buff shown; null for none.
    const BattleBuffConfig* getBuff() const;
    engine::Widget* getArrow(int i) const { return arrows_[i]; }

private:
    BuffSet() = default;
    bool editing() const;

    ZhanQian* window_ = nullptr;  // borrowed while bound
    PreTankSet* grid_ = nullptr;
    int winType_ = 0;
    int buffId_ = 0;
    engine::Widget* panel_ = nullptr;  // in the window's tree
    engine::Widget* button_ = nullptr;
    engine::Widget* lock_ = nullptr;
    engine::ImageView* icon_ = nullptr;
    engine::ImageView* name_ = nullptr;
    engine::Widget* set_ = nullptr;
    engine::Widget* arrows_[kArrows] = {};
};

}  // namespace ui::window::prewar
