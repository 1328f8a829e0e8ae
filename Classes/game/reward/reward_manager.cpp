#include "game/reward/reward_manager.h"

#include <cmath>
#include <string>

#include "net/protocol/records.h"
#include "utils/lexical_cast.h"

namespace game::reward {
namespace {

// "inf", "nan" and numbers beyond float are no multiplier either.
float ratioOf(const std::string& text) {
    const float value = utils::lexical_float_cast(text);
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

void RewardManager::update(const net::protocol::game::GlobalConfigData& config) {
    ratios_ = {ratioOf(config.ratio1), ratioOf(config.pvpRatio), ratioOf(config.ratio3),
               ratioOf(config.ratio4), ratioOf(config.ratio5)};
}

}  // namespace game::reward
