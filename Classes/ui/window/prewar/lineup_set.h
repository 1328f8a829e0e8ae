// ui::window::prewar::LineupSet: the formation panel of the battle
// preparation (window 14), made by the tank grid panel on the window's
// layout and bound with it. The panel stays hidden whatever its show()
// is told, so its buttons never take a touch.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"

namespace engine {
class Button;
class Layout;
class Widget;
}  // namespace engine

namespace ui::window::prewar {

class PreTankSet;
class ZhanQian;

class LineupSet : public engine::EngineObject, private boost::noncopyable {
public:
    // The widgets under "img_bg"/"bg_btnLineup"; null when the layout lacks one.
    static LineupSet* create(engine::Layout* root);

    void bind(ZhanQian* window, PreTankSet* grid);
    void unBind();
    // "bg_btnLineup" hidden, its buttons untouchable, whatever `own` says.
    void show(bool own);

    bool isBound() const { return window_ != nullptr; }

private:
    LineupSet() = default;

    ZhanQian* window_ = nullptr;  // borrowed while bound
    PreTankSet* grid_ = nullptr;
    int winType_ = 0;
    engine::Widget* background_ = nullptr;  // in the window's tree
    engine::Button* lineupButton_ = nullptr;
    engine::Button* resetButton_ = nullptr;
};

}  // namespace ui::window::prewar
