// Numbered frame animations: the cached sprite frames "<prefix>%04d.png" of
// a run of numbers, as the movie clip, the action sprite and the battle's
// buildings play them, each frame shown kFrameSeconds.
#pragma once

#include <string>
#include <vector>

namespace engine {
class SpriteFrame;
}

namespace ui {

inline constexpr float kFrameSeconds = 0.041666668f;  // 1/24 s

// The frames numbered first, first + 1, ... (count many) that the
// sprite-frame cache knows, in that order; missing numbers are skipped.
// Borrowed from the cache.
std::vector<engine::SpriteFrame*> numberedFrames(const std::string& prefix, int first, int count);

}  // namespace ui
