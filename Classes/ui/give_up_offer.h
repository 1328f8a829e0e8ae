// GiveUpOffer: what the root scene asks of the battle HUD window (ZhanDou) when
// the device's back key is pressed during a battle: offer the player to give
// up (a confirmation whose OK ends the battle as a surrender).
#pragma once

namespace ui::window::Private {

class GiveUpOffer {
public:
    virtual ~GiveUpOffer() = default;
    virtual void onGiveUp() = 0;
};

}  // namespace ui::window::Private
