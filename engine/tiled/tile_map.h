// Tiled maps: the subset of the TMX format that the battle's maps use, as the
// Tiled editor saves them (fixed size, isometric or orthogonal, tilesets
// embedded or in a .tsx file, layer data as CSV or base64, raw, zlib or gzip).
//
// The map file, and each .tsx it names, is read through the XML path (the XML
// hook, then ordinary files) and parsed with TinyXML-2. A .tsx is looked up
// relative to the map's folder, an image relative to the file that names it.
// What the subset does not read (versions, ids, counts, classes, tints,
// opacity, offsets, property types, editor settings) is ignored; image layers
// and groups are skipped (a group's tile layers too, logged once).
//
// Node rules:
//   - content size, isometric: ((W + H) * tw / 2, (W + H) * th / 2);
//     orthogonal: (W * tw, H * th);
//   - each tile layer is a child of the map, z = tag = its index among the
//     tile layers in file order;
//   - each tile with a GID > 0 is a Sprite child of its layer, anchor (0, 0),
//     content size the tileset's tile size, placed (isometric) at
//     (tw / 2 * (W + i - j - 1), th / 2 * (2H - i - j - 2)) or (orthogonal)
//     at (i * tw, (H - 1 - j) * th), i the column from the left, j the row
//     from the top. The four flag bits of each GID are masked off; a GID that
//     no tileset holds is an empty cell. A missing tileset image is logged
//     and the sprites go without a texture, as do those of an image named
//     outside the map's path (logged); a tileset image without width and
//     height holds no tile (logged). Bytes after a complete zlib or gzip
//     stream are ignored with one line;
//   - each object (rectangles only; points, ellipses, polygons, polylines,
//     texts and tile objects are skipped) is a Dictionary of Strings: "name",
//     "x", "y", "width", "height" (absent: "" and "0"), then its properties
//     (the value attribute, else the element's text), which replace a
//     standard key of the same name. "y" counts upward from the bottom:
//     H * th - y - height.
// Tile layers and object groups are looked up apart, so both may bear the
// same name.
//
// A map that cannot be read gives null and one "engine: " line: malformed
// XML, missing or non-numeric sizes, W x H above 65 536, layers holding more
// than 524 288 tiles together, a tileset file named by an absolute path or
// climbing (with "..") out of the map's path, layer data of another
// length than W x H (CSV values, decoded or inflated bytes), bad base64, an
// unknown encoding or compression (zstd, XML tile data), a tileset file that
// cannot be read, an infinite map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/base/values.h"
#include "engine/core/node.h"

namespace engine {

class Sprite;

enum class MapOrientation { Orthogonal, Isometric };

class TileLayer : public Node {
public:
    static constexpr uint32_t kFlagBits = 0xF0000000u;

    const std::string& getLayerName() const { return layerName_; }
    // In tiles.
    Size getLayerSize() const;
    // The sprite of the cell, or null for an empty cell, a cell outside the
    // layer, or a sprite no longer in this layer.
    Sprite* tileAt(int i, int j) const;
    // The GID without its flag bits; 0 for an empty cell or outside.
    uint32_t getTileGIDAt(int i, int j) const;

private:
    friend class TileMap;
    friend struct TmxBuilder;
    TileLayer() = default;

    std::string layerName_;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> gids_;
    std::vector<Retained<Sprite>> tiles_;
};

class ObjectGroup : public EngineObject {
public:
    const std::string& getGroupName() const { return name_; }
    // Dictionaries of Strings, in file order.
    Array* getObjects() const { return objects_.get(); }
    // The first object with the name, or null.
    Dictionary* objectNamed(const std::string& name) const;

private:
    friend struct TmxBuilder;
    ObjectGroup();

    std::string name_;
    Retained<Array> objects_;
};

class TileMap : public Node {
public:
    // Autoreleased, or null (one log line) when the map cannot be read.
    static TileMap* create(const std::string& file);

    // In tiles.
    const Size& getMapSize() const { return mapSize_; }
    // In map units.
    const Size& getTileSize() const { return tileSize_; }
    MapOrientation getOrientation() const { return orientation_; }
    // The first tile layer with the name, or null.
    TileLayer* layerNamed(const std::string& name) const;
    // The first object group with the name, or null.
    ObjectGroup* objectGroupNamed(const std::string& name) const;
    // ObjectGroups, in file order.
    Array* getObjectGroups() const { return groups_.get(); }

private:
    friend struct TmxBuilder;
    TileMap();

    Size mapSize_;
    Size tileSize_;
    MapOrientation orientation_ = MapOrientation::Isometric;
    std::vector<Retained<TileLayer>> layers_;  // in file order
    Retained<Array> groups_;
};

}  // namespace engine
