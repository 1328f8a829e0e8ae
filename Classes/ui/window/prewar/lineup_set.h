// ui::window::prewar::LineupSet: the formation panel of the battle
// preparation (window 14), made by the tank grid panel on the window's
// layout and bound with it. It shows the plan's formation (picture, name,
// up to three bonuses at the player's formation level) and, per tank type,
// the tanks placed on the edited side against the formation's slots. The
// panel stays hidden whatever its show() is told, so its buttons never take
// a touch; its texts and counts are kept current all the same.
//
// The panel keeps the formation id of the plan, looked up again whenever the
// plan exists; without a plan the last one stays.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"

struct LineupConfig;

namespace engine {
class BitmapText;
class Button;
class ImageView;
class Layout;
class Widget;
}  // namespace engine

namespace ui::window::prewar {

class PreTankSet;
class ZhanQian;

class LineupSet : public engine::EngineObject, private boost::noncopyable {
public:
    static constexpr int kTankTypes = 3;
    static constexpr const char* kNoPicture = "ui/icon/lineup/lineup_00.png";
    static constexpr const char* kNoName = "ui/icon/lineup/lineup_name_00.png";

    // The widgets under "img_bg"/"bg_btnLineup"; null when the layout lacks one.
    static LineupSet* create(engine::Layout* root);

    void bind(ZhanQian* window, PreTankSet* grid);
    void unBind();
    // "bg_btnLineup" hidden, its buttons untouchable, whatever `own` says.
    void show(bool own);
    // The plan's formation: pictures, bonus lines and quotas.
    void updateCurLineupInfo();
    // "placed/slots" per tank type; hidden without a formation.
    void updateTankLeftNum();

    // "btn_lineup": the formation choice (window 83) with the window and grid.
    void onBtnLineup(engine::EngineObject* sender, engine::TouchEventType kind);
    // "btn_reset": without a formation the edited side is emptied; the plan
    // is then deployed again along its formation and sent.
    void onBtnReset(engine::EngineObject* sender, engine::TouchEventType kind);

    bool isBound() const { return window_ != nullptr; }
    // The formation shown; null for none.
    const LineupConfig* getLineup() const;

private:
    LineupSet() = default;

    ZhanQian* window_ = nullptr;  // borrowed while bound
    PreTankSet* grid_ = nullptr;
    int winType_ = 0;
    int lineupId_ = 0;
    engine::Widget* background_ = nullptr;  // in the window's tree
    engine::Button* lineupButton_ = nullptr;
    engine::Button* resetButton_ = nullptr;
    engine::ImageView* nameImage_ = nullptr;
    engine::ImageView* propBg_ = nullptr;
    engine::Widget* tankBg_ = nullptr;
    engine::BitmapText* quotaLabels_[kTankTypes] = {};
};

}  // namespace ui::window::prewar
