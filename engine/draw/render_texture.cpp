/*
 * Pairs a texture with a sprite that shows it and counts the nodes visited while drawing is open.
 * Callers put their visit() calls between begin() and end(); the draw count runs on from one such
 * pair to the next, as nothing here resets it.
 */
#include "engine/draw/render_texture.h"

#include "engine/assets/texture_cache.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/draw/sprite.h"

namespace engine {
namespace {

bool g_failNext = false;

}  // namespace

void RenderTexture::failNextCreate() {
    // A static initialiser runs once, so repeated calls do not register the reset hook again.
    static const bool hooked = (detail::addResetHook([] { g_failNext = false; }), true);
    (void)hooked;
    g_failNext = true;
}

RenderTexture* RenderTexture::create(int width, int height) {
    // Tested before the size, so even a 0 x 0 request uses up the pending failure.
    if (g_failNext) {
        g_failNext = false;
        detail::engineLog("render texture of %d x %d failed (as the test asked)", width, height);
        return nullptr;
    }
    // Must precede the casts below, which would turn -1 into a huge unsigned size.
    if (width < 1 || height < 1) {
        detail::engineLog("render texture of %d x %d refused", width, height);
        return nullptr;
    }
    Texture* texture = Texture::create(static_cast<unsigned>(width), static_cast<unsigned>(height));
    Sprite* sprite = texture ? Sprite::createWithTexture(texture) : nullptr;
    if (!sprite) return nullptr;
    return initialized(new RenderTexture(texture, sprite));
}

RenderTexture::RenderTexture(Texture* texture, Sprite* sprite)
    : texture_(texture), sprite_(sprite) {
    texture_->retain();
    sprite_->retain();
    setContentSize(texture_->getContentSize());
    addChild(sprite_);
}

RenderTexture::~RenderTexture() {
    sprite_->release();
    texture_->release();
}

void RenderTexture::begin() {
    if (drawing_) detail::engineLog("render texture begun twice");
    drawing_ = true;
}

void RenderTexture::visit(Node* node) {
    if (!drawing_ || !node) {
        detail::engineLog("render texture visit outside begin and end ignored");
        return;
    }
    // Keeps the node alive through the call, in case its own visit drops the last other reference.
    Retained<Node> hold(node);
    node->visit();
    ++drawCount_;
}

void RenderTexture::end() { drawing_ = false; }

void RenderTexture::clear(const Color4& color) { clearColor_ = color; }

void RenderTexture::setPixelAlpha(const Rect&, uint8_t) { ++pixelEdits_; }

}  // namespace engine
