// Seeded random numbers. The system draws from the C library generators
// (rand for screens, the 48-bit family for battles); the engine itself never
// draws, so it cannot disturb a battle trace.
#pragma once

namespace engine {

// Seeds both srand and srand48.
void seedRandom(unsigned seed);

}  // namespace engine
