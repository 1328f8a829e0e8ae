// What a battle is fought on: the backgrounds behind the tiled map, the
// drawing layers inside it and the cell grid.
#include <string>

#include "battlefield/battle_map.h"
#include "battlefield/tank/base_tank.h"
#include "engine/assets/files.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/core/layer.h"
#include "engine/draw/render_texture.h"
#include "engine/draw/sprite.h"
#include "engine/tiled/tile_map.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace battlefield {

namespace {

// Pictures are drawn at twice their size, so the distance between two neighbours is a content size
// times this scale.
constexpr float kBackgroundScale = 2;
constexpr float kBackgroundX = -355;
constexpr float kBackgroundY = 800;
// The corner of the first picture that is cut away (texture pixels).
constexpr float kClearedCorner = 200;

const char* const kTrackPicture = "battle/tracks.png";
const char* const kCraterPicture = "battle/cartoon/crater.png";

// Builds the resource path: background 3, part 1 gives "battle/map/mapbg_3_1.png".
std::string backgroundPicture(int background, int part) {
    return "battle/map/mapbg_" + std::to_string(background) + "_" + std::to_string(part) + ".png";
}

// The zero anchor makes a sprite's position its lower left corner, which the sums in
// initBackgrounds rely on. Null when no sprite can be made.
engine::Sprite* backgroundSprite(engine::Texture* texture) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    if (sprite == nullptr) return nullptr;
    sprite->setAnchorPoint(engine::Point::Zero);
    sprite->setScale(kBackgroundScale);
    return sprite;
}

// The picture with its top-left corner made transparent, through an
// off-screen copy.
engine::Sprite* cutCornerSprite(engine::Texture* texture) {
    engine::RenderTexture* copy = engine::RenderTexture::create(
        static_cast<int>(texture->getPixelsWide()), static_cast<int>(texture->getPixelsHigh()));
    if (copy == nullptr) return nullptr;
    engine::Sprite* source = engine::Sprite::createWithTexture(texture);
    if (source == nullptr) return nullptr;
    source->setAnchorPoint(engine::Point::Zero);
    copy->begin();
    copy->visit(source);
    copy->end();
    // Only the copy is cut. The cached texture stays whole, because initBackgrounds draws the same
    // picture again uncut.
    copy->setPixelAlpha(engine::Rect(0, 0, kClearedCorner, kClearedCorner), 0);
    return backgroundSprite(copy->getTexture());
}

}  // namespace

// Gives the reason a map cannot be fought on, or an empty string when it fits. Layers are tested
// before the size, so a map that fails both reports the layer.
std::string _BattleMap::checkTiledMap(const engine::TileMap& map) {
    for (const char* layer : {"basic", "tank"})
        if (map.layerNamed(layer) == nullptr) return std::string("no \"") + layer + "\" layer";
    const engine::Size size = map.getMapSize();
    if (size.width < kMinColumns || size.height < kMinRows)
        return std::to_string(static_cast<int>(size.width)) + " x " +
               std::to_string(static_cast<int>(size.height)) + " cells, below the " +
               std::to_string(kMinColumns) + " x " + std::to_string(kMinRows) +
               " of the formations";
    return {};
}

// Follows the chain from the game id to its row, the file name, the loaded map and checkTiledMap,
// and returns the first failure. It loads a map of its own and leaves the members alone.
std::string _BattleMap::checkBattleMap(int gameId) {
    const GameConfig* row = utils::ConfigManager::getInstance()->getGameCfg(gameId);
    if (row == nullptr) return "no game configuration " + std::to_string(gameId);
    const std::string& file = row->mapFile;
    // The name is tested before it reaches the map reader, so a name outside the resource folders
    // is never opened.
    if (!engine::Files::isResourceName(file))
        return "map file name \"" + file + "\" leaves the resource folders";
    // The reader's own line says why a map does not load.
    engine::Retained<engine::TileMap> map(engine::TileMap::create(file));
    if (!map) return "map " + file + " does not load";
    const std::string unfit = checkTiledMap(*map.get());
    // An empty reason goes back unchanged; a prefix on it would turn a fitting map into a refused
    // one.
    return unfit.empty() ? unfit : "map " + file + ": " + unfit;
}

bool _BattleMap::initBackgrounds() {
    if (gameConfig_ == nullptr || tiledMap_ == nullptr) return false;
    backgroundLayer_ = engine::Layer::create();
    // The negative z order puts the backgrounds below the map's own layers at 0 and above.
    tiledMap_->addChild(backgroundLayer_, -1);

    engine::TextureCache& textures = engine::TextureCache::instance();
    const std::string first = backgroundPicture(gameConfig_->mapBg, 1);
    const std::string second = backgroundPicture(gameConfig_->mapBg, 2);
    engine::Texture* image1 = textures.addImage(first);
    engine::Texture* image2 = textures.addImage(second);
    // Both pictures are needed. When both are missing, the log names the first.
    if (image1 == nullptr || image2 == nullptr) {
        engine::log("battle: background %s missing", (image1 ? second : first).c_str());
        return false;
    }
    engine::Sprite* a = cutCornerSprite(image1);
    engine::Sprite* b = backgroundSprite(image2);
    engine::Sprite* c = backgroundSprite(image1);
    engine::Sprite* d = backgroundSprite(image2);
    if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) return false;

    // The four sprites form a two by two block: a at the base point, b to its left, c above b and
    // d above a. With both pictures 1000 x 600 after scaling, b stands at (-1355, 800), c at
    // (-1355, 1400) and d at (-355, 1400).
    const engine::Size sizeA = a->getContentSize() * kBackgroundScale;
    const engine::Size sizeB = b->getContentSize() * kBackgroundScale;
    a->setPosition(kBackgroundX, kBackgroundY);
    b->setPosition(kBackgroundX - sizeB.width, kBackgroundY);
    c->setPosition(kBackgroundX - sizeB.width, kBackgroundY + sizeB.height);
    d->setPosition(kBackgroundX - sizeB.width + sizeA.width, kBackgroundY + sizeA.height);
    // The z order falls from a to d, so where pictures overlap the earlier one covers the later,
    // and the cut corner of a lets whatever lies below it show.
    backgroundLayer_->addChild(a, 0);
    backgroundLayer_->addChild(b, -1);
    backgroundLayer_->addChild(c, -2);
    backgroundLayer_->addChild(d, -3);
    return true;
}

// Puts the battle's drawing nodes at the z orders of the map's layers, so the map file decides
// what covers what. The track and crater layers may be missing; without any of the others setup
// stops with false, and nodes placed before that stay on the map.
bool _BattleMap::initLayers() {
    if (tiledMap_ == nullptr) return false;
    engine::TileMap* map = tiledMap_;
    // A layer of ours in the place (z order, and tag when asked) of the
    // map's; a new plain node when none is given.
    const auto place = [map](engine::TileLayer* at, bool tagged,
                             engine::Node* layer = nullptr) -> engine::Node* {
        if (layer == nullptr) layer = engine::Node::create();
        if (layer == nullptr) return nullptr;
        // A tagged node shares the tag of the map layer whose place it takes.
        if (tagged)
            map->addChild(layer, at->getZOrder(), at->getTag());
        else
            map->addChild(layer, at->getZOrder());
        return layer;
    };
    const auto required = [map](const char* name) {
        engine::TileLayer* layer = map->layerNamed(name);
        if (layer == nullptr) engine::log("battle: the map has no \"%s\" layer", name);
        return layer;
    };

    // This is the map's own layer, not a new node; initNodes later reads each cell's tile from it,
    // so it must be set first.
    basicLayer_ = required("basic");
    if (basicLayer_ == nullptr) return false;
    // Without the layer or its picture trackLayer_ is not assigned, and setup goes on. Craters are
    // handled the same way.
    if (engine::TileLayer* track = map->layerNamed("track")) {
        if (engine::SpriteBatch* batch = engine::SpriteBatch::create(kTrackPicture))
            trackLayer_ = place(track, true, batch);
    }
    if (engine::TileLayer* crater = map->layerNamed("crater")) {
        if (engine::SpriteBatch* batch = engine::SpriteBatch::create(kCraterPicture))
            craterLayer_ = place(crater, true, batch);
    }

    engine::TileLayer* tank = required("tank");
    if (tank == nullptr) return false;
    // Added first at the units' z order, so drawn below them.
    planeTargetLayer_ = place(tank, false);
    skillAreaLayer_ = place(tank, false);
    tankLayer_ = place(tank, true);

    engine::TileLayer* bullet = required("bullet");
    if (bullet == nullptr) return false;
    // Both nodes share one z order, so the order of adding decides: effects are drawn over
    // bullets.
    bulletLayer_ = place(bullet, true);
    effectLayer_ = place(bullet, true);

    engine::TileLayer* plane = required("plane");
    if (plane == nullptr) return false;
    planeLayer_ = place(plane, true);

    engine::TileLayer* build = required("build");
    if (build == nullptr) return false;
    buildLayer_ = place(build, true);
    return true;
}

// Cell flags are written with MapNode's bits and read with DenseCells' bits, so the two sets must
// agree.
static_assert(MapNode::kBlockedBit == path::DenseCells::blocked &&
              MapNode::kBuildingBit == path::DenseCells::building &&
              MapNode::kUnitBit == path::DenseCells::unit);

// Builds the grid twice over: full cells for the battle, and flat flag and unit arrays for the
// path search. The cells write their changes through to the flat arrays.
bool _BattleMap::initNodes() {
    const engine::Size size = getMapSize();
    columns_ = static_cast<int>(size.width);
    rows_ = static_cast<int>(size.height);
    const size_t count = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    // All three arrays get their full size before the loop, because the cells keep pointers into
    // the flag and unit arrays; resizing one later would leave those pointers dangling.
    cells_.assign(count, MapNode{});
    cellFlags_.assign(count, 0);
    cellUnits_.assign(count, nullptr);
    for (int j = 0; j < rows_; ++j) {
        for (int i = 0; i < columns_; ++i) {
            // Cells lie row by row: on a map of 40 columns, cell (3, 2) has index 2 * 40 + 3 = 83.
            const size_t k = static_cast<size_t>(j) * static_cast<size_t>(columns_) + i;
            MapNode& cell = cells_[k];
            cell.i = i;
            cell.j = j;
            cell.tile = basicLayer_ ? basicLayer_->tileAt(i, j) : nullptr;
            cell.blocked.mirrorTo(&cellFlags_[k]);
            // The unit is mirrored twice, as a flag bit and as a pointer, since the search may
            // have to ask the unit itself whether it lets others in.
            cell.unit.mirrorTo(&cellFlags_[k], &cellUnits_[k]);
            cell.building.mirrorTo(&cellFlags_[k]);
        }
    }
    dense_.rows = rows_;
    dense_.columns = columns_;
    // These are plain pointers into the vectors above, valid until the vectors are assigned again.
    dense_.flags = cellFlags_.data();
    dense_.units = cellUnits_.data();
    // The search knows units only as opaque references. Each one stored must be a _BaseTank and
    // not null, as the cast checks nothing.
    dense_.unitLetsIn = [](path::UnitRef unit) {
        return static_cast<const tank::_BaseTank*>(unit)->hasState(tank::STATE_PASSABLE);
    };
    return true;
}

}  // namespace battlefield
