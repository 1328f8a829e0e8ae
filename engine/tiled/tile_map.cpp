/*
 * Answers lookups on a map that has already been built: cells by column and row, and layers,
 * object groups and objects by name. Cells lie row by row in two parallel arrays, at index j *
 * width + i. Name lookups scan in file order, so the first of several equal names wins, and a miss
 * gives null.
 */
#include "engine/tiled/tile_map.h"

#include "engine/draw/sprite.h"

namespace engine {

// ---- TileLayer ----

Size TileLayer::getLayerSize() const {
    return {static_cast<float>(width_), static_cast<float>(height_)};
}

Sprite* TileLayer::tileAt(int i, int j) const {
    if (i < 0 || j < 0 || i >= width_ || j >= height_) return nullptr;
    Sprite* tile = tiles_[static_cast<size_t>(j) * static_cast<size_t>(width_) + i].get();
    // The layer holds its own reference to the sprite, so the pointer outlives a removal; the
    // parent check hides such a sprite.
    return tile && tile->getParent() == this ? tile : nullptr;
}

uint32_t TileLayer::getTileGIDAt(int i, int j) const {
    if (i < 0 || j < 0 || i >= width_ || j >= height_) return 0;
    return gids_[static_cast<size_t>(j) * static_cast<size_t>(width_) + i];
}

// ---- ObjectGroup ----

ObjectGroup::ObjectGroup() : objects_(Array::create()) {}

Dictionary* ObjectGroup::objectNamed(const std::string& name) const {
    for (EngineObject* object : *objects_.get()) {
        auto* dict = static_cast<Dictionary*>(object);
        String* value = dict->valueForKey("name");
        if (value && value->getCString() == name) return dict;
    }
    return nullptr;
}

// ---- TileMap ----

TileMap::TileMap() : groups_(Array::create()) {}

TileLayer* TileMap::layerNamed(const std::string& name) const {
    for (const auto& layer : layers_)
        if (layer->getLayerName() == name) return layer.get();
    return nullptr;
}

ObjectGroup* TileMap::objectGroupNamed(const std::string& name) const {
    for (EngineObject* object : *groups_.get()) {
        auto* group = static_cast<ObjectGroup*>(object);
        if (group->getGroupName() == name) return group;
    }
    return nullptr;
}

}  // namespace engine
