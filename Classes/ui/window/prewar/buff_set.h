// ui::window::prewar::BuffSet: the battle-buff panel of the battle
// preparation (window 14), made by the tank grid panel on the window's
// layout and bound with it. Shown with the own view of a battle; its button
// is offered from the player level "LineupUnlock" on. The plan editors
// show no buff panel.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"

namespace engine {
class Layout;
class Widget;
}  // namespace engine

namespace ui::window::prewar {

class PreTankSet;
class ZhanQian;

class BuffSet : public engine::EngineObject, private boost::noncopyable {
public:
    // The widgets under "img_bg"/"msg_buff"; null when the layout lacks one.
    static BuffSet* create(engine::Layout* root);

    void bind(ZhanQian* window, PreTankSet* grid);
    void unBind();
    // The editors change nothing; otherwise "msg_buff" visible = own, the
    // button by the player's level.
    void show(bool own);
    // The editors hide the panel and its button.
    void updateBuffShow();

private:
    BuffSet() = default;
    bool editing() const;

    ZhanQian* window_ = nullptr;  // borrowed while bound
    PreTankSet* grid_ = nullptr;
    int winType_ = 0;
    engine::Widget* panel_ = nullptr;  // in the window's tree
    engine::Widget* button_ = nullptr;
    engine::Widget* lock_ = nullptr;
};

}  // namespace ui::window::prewar
