#include "game/pvp/ladder_rule.h"

#include <cstdint>

#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace game::pvp {

LadderOutcome ladderStep(int level, int stars, int delta) {
    utils::ConfigManager* tables = utils::ConfigManager::getInstance();
    LadderOutcome out;
    out.level = level;
    out.stars = stars;
    const LadderConfig* step = tables->getLadderConfig(level);
    if (step == nullptr) return out;
    out.hasStep = true;
    if (delta < 0 && step->canLoseStar == 0) delta = 0;
    out.gain = delta;
    const int64_t after = int64_t{stars} + delta;
    out.secondStar = delta == 2 && after <= step->needStars;
    if (after >= step->needStars) {
        // A next step without a row is treated as the top: the step stays full.
        if (step->nextStep < 1 || tables->getLadderConfig(step->nextStep) == nullptr) {
            out.stars = step->needStars;
        } else {
            out.stars = 1;
            out.level = step->nextStep;
        }
    } else if (after < 0) {
        const int previous = tables->getPrevLadderId(level);
        // The lowest step has nowhere to fall: it keeps the step at 0 stars.
        if (previous == 0) {
            out.stars = 0;
        } else {
            out.stars = 1;
            out.level = previous;
        }
    } else {
        out.stars = static_cast<int>(after);
    }
    return out;
}

LadderOutcome ladderOutcome(int level, int stars, int streak, bool won) {
    int delta = -1;
    if (won) {
        const int64_t made = int64_t{streak} + 1;
        delta = made >= utils::ConfigManager::getInstance()->getInteger("ContinuStarScore") ? 2 : 1;
    }
    return ladderStep(level, stars, delta);
}

}  // namespace game::pvp
