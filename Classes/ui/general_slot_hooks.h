// What the general mini card asks of the two screens that show the plan's
// general slots, once a slot has been bought: each screen implements its
// hook and redraws its slots.
//   - the general deployment (JiangJunBuShu, 17): updateUnlockState;
//   - the battle preparation (ZhanQian, 14): updateGeneralShow.
#pragma once

namespace ui::window::Private {

class UnlockStateOwner {
public:
    virtual ~UnlockStateOwner() = default;
    virtual void updateUnlockState() = 0;
};

class GeneralShowOwner {
public:
    virtual ~GeneralShowOwner() = default;
    virtual void updateGeneralShow() = 0;
};

}  // namespace ui::window::Private
