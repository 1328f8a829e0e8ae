/*
 * Builds three kinds of text node on one scheme: a setter that affects the measurement stores its
 * value and calls relayout(), which derives the content size afresh from the stored fields. Label
 * measures with a font size, AtlasLabel multiplies fixed cells and BitmapLabel uses parsed font
 * metrics. The create() calls that take a character map or font load it before setting the text,
 * so a failed load yields null.
 */
#include "engine/draw/label.h"

#include "engine/draw/text_metrics.h"

#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/draw/shader.h"

namespace engine {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label;
    // The fields are set directly, not through the setters, so the text is measured once, by
    // relayout() in init().
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize > 0 ? fontSize : 0;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    return initialized(label);
}

bool Label::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    setShaderProgram(ShaderCache::instance().standardProgram());
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    text_ = text;
    relayout();
}

void Label::setFontSize(float size) {
    // The comparison also turns NaN into 0, since NaN > 0 is false.
    fontSize_ = size > 0 ? size : 0;
    relayout();
}

void Label::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    relayout();
}

void Label::relayout() { setContentSize(measureText(text_, fontSize_, dimensions_)); }

}  // namespace engine

namespace engine {

// ---- AtlasLabel ----

AtlasLabel* AtlasLabel::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startChar) {
    AtlasLabel* label = create();
    // The label is already autoreleased, so giving up here needs no release.
    if (!label || !label->setCharMap(charMapFile, itemWidth, itemHeight, startChar)) return nullptr;
    label->setString(text);
    return label;
}

AtlasLabel* AtlasLabel::create() { return initialized(new AtlasLabel); }

AtlasLabel::~AtlasLabel() {
    if (texture_) texture_->release();
}

bool AtlasLabel::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    setShaderProgram(ShaderCache::instance().standardProgram());
    return true;
}

bool AtlasLabel::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                            int startChar) {
    // The image is looked up before any field changes, so a failure leaves the previous map and
    // size in force.
    Texture* texture = TextureCache::instance().addImage(charMapFile);
    if (!texture) {
        detail::engineLog("AtlasLabel: character map %s missing", charMapFile.c_str());
        return false;
    }
    // Retain comes before release: if the cache answers the texture already held, releasing first
    // could drop its last reference.
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    charMapFile_ = charMapFile;
    itemWidth_ = itemWidth > 0 ? itemWidth : 0;
    itemHeight_ = itemHeight > 0 ? itemHeight : 0;
    startChar_ = startChar;
    relayout();
    return true;
}

void AtlasLabel::setString(const std::string& text) {
    text_ = text;
    relayout();
}

void AtlasLabel::relayout() {
    // One cell is counted per byte, not per character: "123" in 16 x 32 cells gives 48 x 32, and a
    // two-byte UTF-8 character takes two cells.
    setContentSize(text_.empty()
                       ? Size::Zero
                       : Size(static_cast<float>(itemWidth_) * static_cast<float>(text_.size()),
                              static_cast<float>(itemHeight_)));
}

// ---- BitmapLabel ----

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& descriptorFile) {
    BitmapLabel* label = create();
    if (!label || !label->setFntFile(descriptorFile)) return nullptr;
    label->setString(text);
    return label;
}

BitmapLabel* BitmapLabel::create() { return initialized(new BitmapLabel); }

bool BitmapLabel::init() {
    setAnchorPoint(Point(0.5f, 0.5f));
    setShaderProgram(ShaderCache::instance().standardProgram());
    return true;
}

bool BitmapLabel::setFntFile(const std::string& descriptorFile) {
    std::string descriptor = AssetHooks::loadFontDescriptor(descriptorFile.c_str());
    // Parsed into a local, so a descriptor that fails partway leaves metrics_ and fntFile_ still
    // matching each other.
    BitmapFontMetrics metrics;
    if (descriptor.empty() || !metrics.parse(descriptor)) {
        detail::engineLog("BitmapLabel: font %s missing or unreadable", descriptorFile.c_str());
        return false;
    }
    fntFile_ = descriptorFile;
    metrics_ = std::move(metrics);
    relayout();
    return true;
}

void BitmapLabel::setString(const std::string& text) {
    text_ = text;
    relayout();
}

void BitmapLabel::relayout() { setContentSize(measureBitmapText(text_, metrics_)); }

}  // namespace engine
