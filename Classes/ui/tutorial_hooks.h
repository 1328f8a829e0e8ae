// What the tutorial asks of four screens. Each screen implements its hook:
//   - the battle HUD (ZhanDou, 16) stops or restarts its general cards'
//     touches during a drag step (GuideButtons);
//   - the task-completion popup (RenWuWanCheng, 35) tells the kind it was
//     opened with (WinTypeSource: 4 a mission finished, 5 a level-up);
//   - the main panel (13) is the target of the tutorial dialogue (28), whose
//     end opens the name window (DialogueOwner: a window, so that its callback
//     is an engine handler);
//   - the battle-preparation window (ZhanQian, 14) marks its tank grid's next
//     drag target when a tap step before a drag step on it is done
//     (GuideTargetSign).
#pragma once

#include "ui/base_window.h"

namespace ui::window::Private {

class GuideButtons {
public:
    virtual ~GuideButtons() = default;
    virtual void onGuideBtnEnable(bool enable) = 0;
};

class WinTypeSource {
public:
    virtual ~WinTypeSource() = default;
    virtual int getWinType() const = 0;
};

class DialogueOwner : public BaseWindow {
public:
    virtual void onXinShouDuiHuaCallback() = 0;
};

class GuideTargetSign {
public:
    virtual ~GuideTargetSign() = default;
    virtual void addGuideTargetSign() = 0;
};

}  // namespace ui::window::Private
