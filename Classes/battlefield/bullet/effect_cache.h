// EffectCache: what an effect id plays, resolved once for all its effects.
//
// The first effect of an id looks up its configuration row, loads its sprite
// sheet and collects the frames of its numbered run that exist ("%s%04d.png"
// of the prefix and each number, counting down when the run does); the
// cache keeps the row, the frames (retained), the first frame's untrimmed
// size and the anchor worked out from it. Later effects of the id take them
// from here, as does an id that cannot play (no row, no sheet, no frame):
// it is remembered as such and not looked up again.
//
// Everything is forgotten by clear(), which the battle's reset calls, and at
// the start of the asset layer's purgeCache(), so that the purge can drop
// the frames no effect still shows. Effects alive then keep their own
// reference to their frames.
//
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstddef>
#include <unordered_map>

#include "engine/base/geometry.h"
#include "utils/singleton.h"

struct EffectConfig;

namespace engine {
class Array;
}

namespace battlefield::bullet {

class EffectCache : public utils::Singleton::Of<EffectCache>, private boost::noncopyable {
    friend class utils::Singleton::Of<EffectCache>;
    EffectCache() = default;

public:
    // What one id plays. `frames` holds at least one sprite frame.
    struct Entry {
        const EffectConfig* config = nullptr;
        engine::Array* frames = nullptr;  // retained by the cache
        engine::Size size;                // the first frame's untrimmed size
        engine::Point anchor;
    };

    ~EffectCache() override;
    // Registers for the asset layer's purge.
    bool init() override;

    // The entry of an id greater than 0; null when the id has no
    // configuration row, its sheet does not load or none of its frames
    // exists. Valid until clear().
    const Entry* find(int effectId);
    // Releases every frame list and forgets every id.
    void clear();
    // Ids resolved, playable or not.
    std::size_t size() const { return entries_.size(); }

private:
    std::unordered_map<int, Entry> entries_;  // frames null: the id cannot play
};

}  // namespace battlefield::bullet
