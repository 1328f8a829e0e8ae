/*
 * Shows one picture on a Sprite and holds the two helpers that the button and check box share with
 * it. showPicture finds a file or a frame and puts it on the sprite, and fillWith stretches that
 * sprite to the widget. loadTexture stores the name first and updates the size only when the
 * picture was found.
 */
#include "engine/ui/image_view.h"

#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/draw/sprite.h"

namespace engine {

namespace detail {

bool showPicture(Sprite* sprite, const std::string& name, TextureType type, const char* owner) {
    if (type == TextureType::Frame) {
        SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
        if (!frame) {
            engineLog("%s: frame %s missing", owner, name.c_str());
            return false;
        }
        sprite->setDisplayFrame(frame);
        return true;
    }
    Texture* texture = TextureCache::instance().addImage(name);
    if (!texture) {
        engineLog("%s: image %s missing", owner, name.c_str());
        return false;
    }
    sprite->setTexture(texture);
    // The sprite may still have the rectangle of an earlier picture or frame, so it is set to the
    // whole new texture.
    sprite->setTextureRect({Point::Zero, texture->getContentSize()});
    return true;
}

void fillWith(Sprite* sprite, const Size& size) {
    const Size picture = sprite->getContentSize();
    // A 50 x 20 picture in a 100 x 60 widget gets scales 2 and 3 and the position (50, 30). An
    // empty side gets scale 1, which avoids a division by zero.
    sprite->setScaleX(picture.width > 0 ? size.width / picture.width : 1);
    sprite->setScaleY(picture.height > 0 ? size.height / picture.height : 1);
    sprite->setPosition(size.width / 2, size.height / 2);
}

}  // namespace detail

ImageView* ImageView::create() { return initialized(new ImageView); }

ImageView* ImageView::create(const std::string& name, TextureType type) {
    ImageView* view = create();
    // The view is returned even when its picture is missing.
    if (view) view->loadTexture(name, type);
    return view;
}

ImageView::ImageView() { ignoreContentSize_ = true; }

bool ImageView::init() { return Widget::init() && useRenderer(Sprite::create()); }

Sprite* ImageView::getRenderer() const { return static_cast<Sprite*>(renderer()); }

void ImageView::loadTexture(const std::string& name, TextureType type) {
    textureName_ = name;
    textureType_ = type;
    if (detail::showPicture(getRenderer(), name, type, "ImageView")) updateSize();
}

void ImageView::setFlippedX(bool flip) { getRenderer()->setFlipX(flip); }
void ImageView::setFlippedY(bool flip) { getRenderer()->setFlipY(flip); }
bool ImageView::isFlippedX() const { return getRenderer()->isFlipX(); }
bool ImageView::isFlippedY() const { return getRenderer()->isFlipY(); }

void ImageView::layoutRenderer() { detail::fillWith(getRenderer(), getContentSize()); }

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copyFrom(Widget* other) {
    auto* from = static_cast<ImageView*>(other);
    // A view that never had a picture is copied without a lookup, so cloning it logs no missing
    // image.
    if (!from->textureName_.empty()) loadTexture(from->textureName_, from->textureType_);
    textureType_ = from->textureType_;
    scale9_ = from->scale9_;
    capInsets_ = from->capInsets_;
    Widget::copyFrom(other);
}

}  // namespace engine
