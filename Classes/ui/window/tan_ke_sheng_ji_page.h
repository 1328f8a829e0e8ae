// A page of the tank upgrade screen (window 6): one region of the screen's
// layout, driven by its own object. show() sets its panel visible or hidden;
// update() redraws it only while the owner is set and the panel is visible.
// A page keeps no tank record: it asks the owner for the tank id and looks
// the tank up when it draws or acts.
#pragma once

#include "engine/base/object.h"

namespace battlefield {
struct TankData;
}

namespace engine {
class Layout;
class Widget;
}  // namespace engine

namespace ui::window {

class TanKeShengJi;

namespace Private {

class TankPage : public engine::EngineObject {
public:
    virtual void show(bool on);
    void update();
    // Whether the layout had every widget the page needs.
    bool isBuilt() const { return built_; }
    engine::Widget* getPanel() const { return panel_; }

protected:
    TankPage(engine::Layout* root, TanKeShengJi* owner) : root_(root), owner_(owner) {}
    virtual void redraw() {}
    int tankId() const;
    // The owner's tank as the player owns it, or, for a tank not owned, a
    // level-1 record in `unowned` (its slots locked when asked); null when
    // the tank has no configuration. Valid during one redraw.
    const battlefield::TankData* shownTank(battlefield::TankData& unowned, bool lockSlots) const;

    engine::Layout* root_;  // the owner's root, alive as long as the owner
    TanKeShengJi* owner_;   // holds the page
    engine::Widget* panel_ = nullptr;
    bool built_ = false;
};

}  // namespace Private
}  // namespace ui::window
