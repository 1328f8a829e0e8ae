// ColorLayer: a layer filled with one colour, recorded only. The colour's
// alpha is the layer's opacity; fades act on it like on any node.
#pragma once

#include "engine/core/layer.h"

namespace engine {

class ColorLayer : public Layer {
public:
    // The window size. Autoreleased.
    static ColorLayer* create(const Color4& color);
    static ColorLayer* create(const Color4& color, float width, float height);
    bool init() override;

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }

private:
    ColorLayer(const Color4& color, Size size) : fill_(color), size_(size) {}
    Color4 fill_;
    Size size_;
};

}  // namespace engine
