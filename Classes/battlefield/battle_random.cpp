/*
 * Passes the battle's draws and seeding to the C library's one process-wide 48-bit generator.
 */
#include "battlefield/battle_random.h"

#include <cstdlib>

namespace battlefield {

long BattleRandom::next() { return lrand48(); }

long BattleRandom::below(long n) { return n > 0 ? next() % n : 0; }

void BattleRandom::seed(long value) { srand48(value); }

}  // namespace battlefield
