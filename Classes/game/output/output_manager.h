// game::output::OutPutManager: a coin production facility. Coins accumulate
// one step every "OutPutInterval" seconds at "StarOutPut" coins an hour per
// campaign star, up to "LevelUpperLimit" coins per player level, and are
// collected in one go. Nothing in the game creates or ticks it yet.
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"
#include "utils/singleton.h"

namespace net::protocol::game {
struct PlayerData;
}

namespace game::output {

class OutPutManager : public engine::EngineObject,
                      public utils::Singleton::Of<OutPutManager>,
                      private boost::noncopyable {
    friend class utils::Singleton::Of<OutPutManager>;
    OutPutManager();

public:
    ~OutPutManager() override;

    using engine::EngineObject::update;
    // The ceiling from the player data's level and the rate from `pveStars`,
    // the player's campaign stars (the stage records' getPveStars); the
    // production starts.
    void update(const net::protocol::game::PlayerData& data, unsigned pveStars);
    // The ceiling from the game root's level.
    void onLevelChange();
    // The rate from the campaign stars now.
    void onStarNumChange(unsigned pveStars);
    // Started and the game client is connected.
    bool isActivated() const;
    // One production step every interval while below the ceiling; the first
    // tick after the start already produces.
    void run_once(float dt);
    // Credits what accumulated as coins (nothing is sent); the amount.
    unsigned takeOutPut();

    unsigned getOutPut() const { return output_; }
    unsigned getMaxOutPut() const { return maxOutput_; }
    unsigned getOutPutPerHour() const { return outputPerHour_; }
    // Whole seconds to the next step.
    int getLeftTime() const;
    // The same, as minutes and the seconds left over.
    void getLeftTime(int& minutes, int& seconds) const;

private:
    unsigned outputInterval_ = 0;
    unsigned maxOutput_ = 0;
    unsigned outputPerHour_ = 0;
    unsigned output_ = 0;
    float leftTime_ = 0;
    bool activated_ = false;
};

}  // namespace game::output
