// game::reward::RewardManager: the reward multipliers the server announces
// in its global configuration. Only the second, the PvP one, is read (the PvP
// result scales its PvP money with it); the other four are kept beside it.
// Each is 1.0 until the first configuration arrives; a text that is not a
// decimal number reads 0. Engine thread only.
#pragma once

#include <array>
#include <boost/noncopyable.hpp>

#include "engine/base/object.h"
#include "utils/singleton.h"

namespace net::protocol::game {
struct GlobalConfigData;
}  // namespace net::protocol::game

namespace game::reward {

class RewardManager : public engine::EngineObject,
                      public utils::Singleton::Of<RewardManager>,
                      private boost::noncopyable {
    friend class utils::Singleton::Of<RewardManager>;
    RewardManager() = default;

public:
    ~RewardManager() override = default;

    using engine::EngineObject::update;
    void update(const net::protocol::game::GlobalConfigData& config);
    float getPvpRatio() const { return ratios_[1]; }
    // All five, in the record's order.
    const std::array<float, 5>& getRatios() const { return ratios_; }

private:
    std::array<float, 5> ratios_{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace game::reward
