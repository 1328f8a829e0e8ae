// BattleRandom: where every random draw of a battle comes from.
//
// The battle draws from one stream, the C library's 48-bit generator
// (lrand48), through this class and nothing else: placement of
// reinforcements, targets and sounds, craters, skill triggers, reloads, air
// strikes and bombardments, and the damage rolls. A battle therefore
// replays exactly from the stream's seed and the frame step, as long as
// nothing else draws from lrand48 while it runs (the engine never does;
// screens draw from rand).
//
// Seeding: the game seeds the stream once at start-up (the asset helper,
// from the wall time), so two real battles differ. A test seeds a battle
// through the testkit's harness (Harness::seedRandom seeds srand48 too), the
// host with seed() and its --seed, right before runWithMap.
//
// Engine thread only.
#pragma once

namespace battlefield {

class BattleRandom {
public:
    // The stream's next value, 0 to 2^31 - 1.
    static long next();
    // A draw below n: the next value modulo n; 0, without a draw, when n is
    // 0 or below.
    static long below(long n);
    // Seeds the stream (srand48): the draws that follow are the same for
    // the same seed.
    static void seed(long value);
};

}  // namespace battlefield
