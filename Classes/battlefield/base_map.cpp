/*
 * Holds what battle maps share: the tiled map with its dragging, the conversion from points to
 * grid cells, a private notification centre and the placing of effects. Most methods depend on the
 * tiled map that initMap creates, and until then answer with zero, null or false. Touches move the
 * map node itself within bounds read from the configuration. Effects go to the layer given by
 * getEffectLayer, grouped there under one batch node per effect id.
 */
#include "battlefield/base_map.h"

#include <cmath>
#include <cstdlib>

#include "battlefield/bullet/effect.h"
#include "battlefield/path/a_star.h"
#include "engine/base/log.h"
#include "engine/base/notification.h"
#include "engine/draw/sprite.h"
#include "engine/tiled/tile_map.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"

namespace battlefield {

namespace {

// A coordinate truncated toward zero and held inside [0, last]; NaN reads 0.
int clampedCell(float value, int last) {
    // Written as a negated comparison because NaN fails every comparison; `value < 0` would let it
    // through to the cast.
    if (!(value >= 0)) return 0;
    // Compared as a float before the cast, since converting a value too large for int is
    // undefined. An empty map gives a `last` of -1, which reads as cell 0.
    if (value >= static_cast<float>(last)) return last < 0 ? 0 : last;
    return static_cast<int>(value);
}

}  // namespace

engine::Point MapNode::getNodePosition() const {
    if (tile == nullptr) return engine::Point::Zero;
    const engine::Size& size = tile->getContentSize();
    // Adds half the tile's size to its position: a 64 by 32 tile at (100, 50) gives (132, 66).
    return tile->getPosition() + engine::Point{size.width / 2, size.height / 2};
}

BaseMap::BaseMap()
    : centre_(new engine::NotificationCenter()), pathArena_(std::make_unique<::NodeArena>()) {}

// Gives back the reference that `new` created in the constructor.
BaseMap::~BaseMap() { centre_->release(); }

bool BaseMap::addEventListener(const std::string& name, engine::EngineObject* target,
                               engine::ObjectHandler handler) {
    return centre_->addEventListener(name, target, handler);
}

bool BaseMap::removeEventListener(const std::string& name, engine::EngineObject* target) {
    return centre_->removeEventListener(name, target);
}

void BaseMap::postNotification(const std::string& name, engine::EngineObject* object) {
    centre_->post(name, object);
}

engine::Size BaseMap::getMapSize() const {
    return tiledMap_ ? tiledMap_->getMapSize() : engine::Size::Zero;
}

engine::Size BaseMap::getTileSize() const {
    return tiledMap_ ? tiledMap_->getTileSize() : engine::Size::Zero;
}

engine::Point BaseMap::isoCoordsForPoint(const engine::Point& point) const {
    if (tiledMap_ == nullptr) return engine::Point::Zero;
    const engine::Size tile = tiledMap_->getTileSize();
    const engine::Size map = tiledMap_->getMapSize();
    const float px = point.x / tile.width;
    const float py = point.y / tile.height;
    // Flips y, as rows count from the top. On a 40 by 40 map with 64 by 32 tiles, the point (1280,
    // 640) gives px, py and inv of 20 and so cell (20, 20); one tile width to the right, px is 21
    // and the cell is (21, 19).
    const float inv = map.height - py;
    const int i = clampedCell(px + inv - map.width / 2, static_cast<int>(map.width - 1));
    const int j = clampedCell(inv - px + map.width / 2, static_cast<int>(map.height - 1));
    return {static_cast<float>(i), static_cast<float>(j)};
}

MapNode* BaseMap::nodeFromPoint(const engine::Point& point) {
    // Points outside the map were clamped to a border cell, so a caller cannot tell from the
    // result that the point missed the map.
    const engine::Point cell = isoCoordsForPoint(point);
    return getNode(static_cast<int>(cell.x), static_cast<int>(cell.y));
}

engine::ObjectGroup* BaseMap::objectGroupNamed(const std::string& name) const {
    return tiledMap_ ? tiledMap_->objectGroupNamed(name) : nullptr;
}

bool BaseMap::touchBegan(engine::Touch* touch) {
    if (tiledMap_ == nullptr) return false;
    touchStart_ = tiledMap_->convertTouchToNodeSpace(touch);
    return true;
}

void BaseMap::touchMoved(engine::Touch* touch) {
    if (tiledMap_ == nullptr || touch == nullptr) return;
    const engine::Point at = tiledMap_->convertTouchToNodeSpace(touch);
    // Differences are truncated before the comparison, so a fraction beyond the slop does not
    // count. Passing it on one axis is enough to start moving the map.
    if (std::abs(static_cast<int>(touchStart_.x - at.x)) <= kDragSlop &&
        std::abs(static_cast<int>(touchStart_.y - at.y)) <= kDragSlop)
        return;
    engine::Point position = tiledMap_->getPosition() + touch->getDelta();
    const auto clamp = [](float value, float low, float high) {
        // The limits are cut to whole numbers toward zero, -100.7 becoming -100, while a position
        // between them keeps its fraction.
        const float lo = static_cast<float>(static_cast<int>(low));
        const float hi = static_cast<float>(static_cast<int>(high));
        return value < lo ? lo : (value > hi ? hi : value);
    };
    position.x = clamp(position.x, dragBounds_.getMinX(), dragBounds_.getMaxX());
    position.y = clamp(position.y, dragBounds_.getMinY(), dragBounds_.getMaxY());
    tiledMap_->setPosition(position);
}

bool BaseMap::initMap(engine::Node* parent, const std::string& file) {
    mapFile_ = file;
    engine::TileMap* map = engine::TileMap::create(file);
    if (map == nullptr) return false;
    tiledMap_ = map;
    map->setContentSize({kMapWidth, kMapHeight});
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // The last two values are a width and a height, not far edges: a left of -500 with a width of
    // 300 lets x run from -500 to -200.
    dragBounds_ = engine::Rect(static_cast<float>(config->getInteger("MapDragLeft")),
                               static_cast<float>(config->getInteger("MapDragUp")),
                               static_cast<float>(config->getInteger("MapDragWidth")),
                               static_cast<float>(config->getInteger("MapDragHeight")));
    if (parent != nullptr) parent->addChild(map);
    return true;
}

// The base map does nothing with this request.
void BaseMap::addConfuseTank(tank::_BaseTank*, int, EffectData&) {}

bullet::Effect* BaseMap::addEffect(const EffectData& data, float x, float y) {
    return addEffect(data, engine::Point{x, y});
}

bullet::Effect* BaseMap::addEffect(const EffectData& data, const engine::Point& point) {
    engine::Node* layer = getEffectLayer();
    if (layer == nullptr) return nullptr;
    bullet::Effect* effect = bullet::Effect::create(&data);
    if (effect == nullptr) return nullptr;
    effect->setPosition(point);
    // The effect id doubles as the child tag, so effects of one id share a batch and its single
    // picture. Other children of this layer must not use a tag that equals an effect id.
    engine::Node* batch = layer->getChildByTag(effect->getEffectID());
    if (batch == nullptr) {
        batch = engine::SpriteBatch::create(std::string(effect->getEffectPath()) + ".png");
        if (batch == nullptr) {
            engine::log("battle: no batch picture for effect %d", effect->getEffectID());
            return nullptr;
        }
        layer->addChild(batch, 0, effect->getEffectID());
    }
    batch->addChild(effect);
    return effect;
}

void BaseMap::removeEffect(bullet::Effect* effect) {
    if (effect == nullptr) return;
    engine::Node* layer = getEffectLayer();
    if (layer == nullptr) return;
    if (engine::Node* batch = layer->getChildByTag(effect->getEffectID())) {
        // The parent is checked so that an effect already taken out, or placed elsewhere, is left
        // alone. The batch stays on the layer even when empty and serves the next effect of that
        // id.
        if (effect->getParent() == batch) batch->removeChild(effect, true);
    }
}

}  // namespace battlefield
