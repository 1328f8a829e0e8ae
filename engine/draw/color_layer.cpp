/*
 * Makes a layer that carries its colour and size from construction to init(), which hands them to
 * the node's own colour, opacity and content size.
 */
#include "engine/draw/color_layer.h"

#include "engine/core/director.h"

namespace engine {

ColorLayer* ColorLayer::create(const Color4& color) {
    Size win = Director::instance()->getWinSize();
    return create(color, win.width, win.height);
}

ColorLayer* ColorLayer::create(const Color4& color, float width, float height) {
    return initialized(new ColorLayer(color, Size(width, height)));
}

bool ColorLayer::init() {
    if (!Layer::init()) return false;
    // size_ is only the starting size: changeWidth() and changeHeight() alter the content size
    // alone.
    setContentSize(size_);
    setColor(Color3{fill_.r, fill_.g, fill_.b});
    setOpacity(fill_.a);
    return true;
}

}  // namespace engine
