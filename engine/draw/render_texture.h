// RenderTexture: an off-screen picture of w x h pixels that nodes are drawn
// into. Nothing is rasterised: it records what was drawn (the number of
// visits between begin() and end()) and the last clear colour. Its sprite,
// a child of the render texture, shows the texture at w x h; the texture
// records nearest sampling as any other. Pixel edits are accepted and
// ignored (only counted).
#pragma once

#include "engine/base/geometry.h"
#include "engine/core/node.h"

namespace engine {

class Sprite;
class Texture;

class RenderTexture : public Node {
public:
    // Autoreleased; null (logged) when w < 1 or h < 1, or once after
    // failNextCreate.
    static RenderTexture* create(int width, int height);
    // For tests of the fallback when the picture cannot be made: the next
    // create fails. An engine reset forgets it.
    static void failNextCreate();
    ~RenderTexture() override;

    void begin();
    // Draws the node (visits it) into the picture; only between begin and
    // end, else logged and ignored.
    void visit(Node* node);
    using Node::visit;
    void end();
    bool isDrawing() const { return drawing_; }
    // Fills the picture with the colour (recorded).
    void clear(const Color4& color);
    const Color4& getClearColor() const { return clearColor_; }

    Sprite* getSprite() const { return sprite_; }
    Texture* getTexture() const { return texture_; }
    unsigned getDrawCount() const { return drawCount_; }

    // Sets the alpha of the pixels of the rectangle (pixel units, from the
    // top left): accepted and ignored.
    void setPixelAlpha(const Rect& pixels, uint8_t alpha);
    unsigned getPixelEditCount() const { return pixelEdits_; }

private:
    RenderTexture(Texture* texture, Sprite* sprite);

    Texture* texture_;
    Sprite* sprite_;  // a child, also held here
    Color4 clearColor_{0, 0, 0, 0};
    bool drawing_ = false;
    unsigned drawCount_ = 0;
    unsigned pixelEdits_ = 0;
};

}  // namespace engine
