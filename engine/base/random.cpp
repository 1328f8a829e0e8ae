/*
 * Feeds one seed to both C library generators, making their sequences repeatable.
 */
#include "engine/base/random.h"

#include <cstdlib>

namespace engine {

void seedRandom(unsigned seed) {
    std::srand(seed);
    srand48(static_cast<long>(seed));
}

}  // namespace engine
