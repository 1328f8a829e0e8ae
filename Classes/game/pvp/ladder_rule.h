// The ladder's star rule, in one place: the booking of a battle
// (PvpManager::finish, addStar) and the result window's prediction both read
// it, so what the window shows is what is booked.
#pragma once

namespace game::pvp {

struct LadderOutcome {
    bool hasStep = false;     // the level has a ladder row; without one nothing changes
    int gain = 0;             // stars won (1 or 2) or lost (-1, or 0 where none can be lost)
    int level = 0;            // the step after
    int stars = 0;            // the stars after
    bool secondStar = false;  // a two-star gain that stays within the step: both are shown
};

// The outcome of a stars change of `delta` on (level, stars): a rise to the
// step's stars starts the next step at 1 (the top step, or a next step
// without a row, stays full); a fall below 0 starts the previous step at 1,
// or stays at 0 on the lowest; a step that cannot lose stars ignores a loss.
LadderOutcome ladderStep(int level, int stars, int delta);

// The outcome of a battle: a win with the streak it makes (streak + 1)
// reaching "ContinuStarScore" is worth two stars, else one; a loss takes
// one where the step allows it.
LadderOutcome ladderOutcome(int level, int stars, int streak, bool won);

}  // namespace game::pvp
