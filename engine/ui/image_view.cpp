#include "engine/ui/image_view.h"

#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/draw/sprite.h"

namespace engine {

ImageView* ImageView::create() { return initialized(new ImageView); }

ImageView* ImageView::create(const std::string& name, TextureType type) {
    ImageView* view = create();
    if (view) view->loadTexture(name, type);
    return view;
}

ImageView::ImageView() { ignoreContentSize_ = true; }

ImageView::~ImageView() {
    if (renderer_) renderer_->release();
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    renderer_ = Sprite::create();
    if (!renderer_) return false;
    renderer_->retain();
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureType type) {
    textureName_ = name;
    textureType_ = type;
    if (type == TextureType::Frame) {
        SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
        if (!frame) {
            detail::engineLog("ImageView: frame %s missing", name.c_str());
            return;
        }
        renderer_->setDisplayFrame(frame);
    } else {
        Texture* texture = TextureCache::instance().addImage(name);
        if (!texture) {
            detail::engineLog("ImageView: image %s missing", name.c_str());
            return;
        }
        renderer_->setTexture(texture);
        renderer_->setTextureRect({Point::Zero, texture->getContentSize()});
    }
    layoutRenderer();
}

void ImageView::setFlippedX(bool flip) { renderer_->setFlipX(flip); }
void ImageView::setFlippedY(bool flip) { renderer_->setFlipY(flip); }
bool ImageView::isFlippedX() const { return renderer_->isFlipX(); }
bool ImageView::isFlippedY() const { return renderer_->isFlipY(); }

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    layoutRenderer();
}

Node* ImageView::getVirtualRenderer() { return renderer_; }

void ImageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (!renderer_) return;
    const Size picture = renderer_->getContentSize();
    const Size& own = getContentSize();
    renderer_->setScaleX(picture.width > 0 ? own.width / picture.width : 1);
    renderer_->setScaleY(picture.height > 0 ? own.height / picture.height : 1);
    renderer_->setPosition(own.width / 2, own.height / 2);
}

void ImageView::layoutRenderer() {
    setContentSize(ignoreContentSize_ ? renderer_->getContentSize() : getContentSize());
}

void ImageView::onEnter() {
    Widget::onEnter();
    renderer_->onEnter();
}

void ImageView::onExit() {
    renderer_->onExit();
    Widget::onExit();
}

void ImageView::cleanup() {
    renderer_->cleanup();
    Widget::cleanup();
}

}  // namespace engine
