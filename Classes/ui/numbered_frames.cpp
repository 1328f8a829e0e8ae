/*
 * Maps a prefix and a number range to the frames found in the frame cache.
 */
#include "ui/numbered_frames.h"

#include <cstdio>

#include "engine/assets/frame_cache.h"

namespace ui {

std::vector<engine::SpriteFrame*> numberedFrames(const std::string& prefix, int first, int count) {
    std::vector<engine::SpriteFrame*> list;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    for (int k = 0; k < count; ++k) {
        char name[256];
        // Prefix "run_" and number 7 ask for "run_0007.png"; a count of 0 gives an empty list.
        std::snprintf(name, sizeof name, "%s%04d.png", prefix.c_str(), first + k);
        if (engine::SpriteFrame* frame = cache.spriteFrameByName(name)) list.push_back(frame);
    }
    return list;
}

}  // namespace ui
