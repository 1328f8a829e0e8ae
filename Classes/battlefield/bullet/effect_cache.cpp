#include "battlefield/bullet/effect_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assert/resource_manager.h"
#include "engine/assets/sprite_frame.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "utils/config/config_manager.h"
#include "utils/config/unit_tables.h"

namespace battlefield::bullet {
namespace {

// Frame numbers are written with four digits: a run longer than that is a
// broken row, not ten thousand lookups.
constexpr std::int64_t kMostFrames = 10000;

// Up to 1 a fraction of the frame, above 1 a pixel position on it.
float anchorFraction(float value, float extent) {
    return value > 1 && extent > 0 ? value / extent : value;
}

// The frames of the row's run that exist, in play order; an autoreleased
// array, empty when none does.
engine::Array* collectFrames(const EffectConfig& config) {
    engine::Array* frames = engine::Array::create();
    const std::int64_t first = config.frames.first;
    const std::int64_t last = config.frames.second;
    const std::int64_t count = std::llabs(last - first) + 1;
    if (count > kMostFrames) {
        engine::log("Effect %d: frame run %lld to %lld is too long", config.id,
                    static_cast<long long>(first), static_cast<long long>(last));
        return frames;
    }
    const int step = first > last ? -1 : 1;
    assert::ResourceManager* assets = assert::ResourceManager::getInstance();
    std::string name;
    for (std::int64_t k = 0; k < count; ++k) {
        char number[32];
        std::snprintf(number, sizeof number, "%04lld.png",
                      static_cast<long long>(first + k * step));
        name.assign(config.framePrefix).append(number);
        if (engine::SpriteFrame* frame = assets->getSpriteFrame(name.c_str()))
            frames->addObject(frame);
    }
    return frames;
}

// Everything an effect of the row needs; no frames when it cannot play.
EffectCache::Entry resolve(int effectId) {
    EffectCache::Entry entry;
    const EffectConfig* config = utils::ConfigManager::getInstance()->getEffectCfg(effectId);
    if (config == nullptr ||
        !assert::ResourceManager::getInstance()->loadSpriteFramesByPath(config->sheetName))
        return entry;
    engine::Array* frames = collectFrames(*config);
    if (frames->count() == 0) return entry;
    const auto* first = static_cast<engine::SpriteFrame*>(frames->objectAtIndex(0));
    entry.config = config;
    entry.frames = frames;
    entry.frames->retain();
    entry.size = first->getOriginalSize();
    entry.anchor.x = anchorFraction(config->anchor.x, entry.size.width);
    entry.anchor.y =
        config->anchor.y > 0 ? anchorFraction(config->anchor.y, entry.size.height) : 0.5f;
    return entry;
}

}  // namespace

EffectCache::~EffectCache() {
    assert::ResourceManager::removePurgeListener(this);
    clear();
}

bool EffectCache::init() {
    assert::ResourceManager::addPurgeListener(this, [this] { clear(); });
    return Of::init();
}

const EffectCache::Entry* EffectCache::find(int effectId) {
    if (effectId <= 0) return nullptr;
    auto [it, added] = entries_.try_emplace(effectId);
    if (added) it->second = resolve(effectId);
    return it->second.frames != nullptr ? &it->second : nullptr;
}

void EffectCache::clear() {
    // Taken out first: releasing a frame list must not meet a half-cleared map.
    std::unordered_map<int, Entry> entries;
    entries.swap(entries_);
    for (auto& [id, entry] : entries)
        if (entry.frames != nullptr) entry.frames->release();
}

}  // namespace battlefield::bullet
