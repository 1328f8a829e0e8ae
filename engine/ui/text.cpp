/*
 * Wraps three kinds of label as widgets whose size follows their text. Each constructor turns on
 * ignoreContentSize_ and each init installs the matching renderer, which the getters read
 * directly, so the widgets keep no copy of text or font. Setters that call updateSize pass the
 * label's new size to Widget, which also centres the label. In a clone, fonts and maps are copied
 * before the text, and Widget::copyFrom comes last to fix the final size.
 */
#include "engine/ui/text.h"

namespace engine {

// ---- Text ----

Text* Text::create() { return initialized(new Text); }

Text::Text() { ignoreContentSize_ = true; }

bool Text::init() {
    // The short circuit stops before a label is created if the base fails, and useRenderer turns a
    // null label into a failed init.
    if (!Widget::init() || !useRenderer(Label::create("", "", kDefaultFontSize))) return false;
    updateSize();
    return true;
}

// The cast is unchecked: it relies on init having installed a Label and on nobody replacing it
// with another kind of node.
Label* Text::getRenderer() const { return static_cast<Label*>(renderer()); }

void Text::setText(const std::string& text) {
    getRenderer()->setString(text);
    updateSize();
}
const std::string& Text::getStringValue() const { return getRenderer()->getString(); }

void Text::setFontSize(float size) {
    getRenderer()->setFontSize(size);
    updateSize();
}
float Text::getFontSize() const { return getRenderer()->getFontSize(); }

void Text::setFontName(const std::string& name) { getRenderer()->setFontName(name); }
const std::string& Text::getFontName() const { return getRenderer()->getFontName(); }

void Text::setTextAreaSize(const Size& area) {
    getRenderer()->setDimensions(area);
    // The area changes the label's dimensions, so the widget has to take its size again.
    updateSize();
}
const Size& Text::getTextAreaSize() const { return getRenderer()->getDimensions(); }

void Text::setTextHorizontalAlignment(TextHAlignment align) {
    getRenderer()->setHorizontalAlignment(align);
}
TextHAlignment Text::getTextHorizontalAlignment() const {
    return getRenderer()->getHorizontalAlignment();
}
void Text::setTextVerticalAlignment(TextVAlignment align) {
    getRenderer()->setVerticalAlignment(align);
}
TextVAlignment Text::getTextVerticalAlignment() const {
    return getRenderer()->getVerticalAlignment();
}

Widget* Text::createCloneInstance() { return Text::create(); }

void Text::copyFrom(Widget* other) {
    Label* from = static_cast<Text*>(other)->getRenderer();
    Label* to = getRenderer();
    to->setFontName(from->getFontName());
    to->setFontSize(from->getFontSize());
    to->setDimensions(from->getDimensions());
    to->setHorizontalAlignment(from->getHorizontalAlignment());
    to->setVerticalAlignment(from->getVerticalAlignment());
    // Comes after font and dimensions, so the measurement made by setText already uses them.
    setText(from->getString());
    // Last, because it overwrites the measured size with the source's, which may be a custom one.
    Widget::copyFrom(other);
}

// ---- BitmapText ----

BitmapText* BitmapText::create() { return initialized(new BitmapText); }

BitmapText::BitmapText() { ignoreContentSize_ = true; }

bool BitmapText::init() { return Widget::init() && useRenderer(BitmapLabel::create()); }

BitmapLabel* BitmapText::getRenderer() const { return static_cast<BitmapLabel*>(renderer()); }

void BitmapText::setFntFile(const std::string& file) {
    // On a failed load the font is unchanged, so the size is left alone.
    if (getRenderer()->setFntFile(file)) updateSize();
}
const std::string& BitmapText::getFntFile() const { return getRenderer()->getFntFile(); }

void BitmapText::setText(const std::string& text) {
    getRenderer()->setString(text);
    updateSize();
}
const std::string& BitmapText::getStringValue() const { return getRenderer()->getString(); }

Widget* BitmapText::createCloneInstance() { return BitmapText::create(); }

void BitmapText::copyFrom(Widget* other) {
    BitmapLabel* from = static_cast<BitmapText*>(other)->getRenderer();
    // A source that never had a font has an empty name, and loading it would only fail.
    if (!from->getFntFile().empty()) setFntFile(from->getFntFile());
    setText(from->getString());
    Widget::copyFrom(other);
}

// ---- AtlasText ----

AtlasText* AtlasText::create() { return initialized(new AtlasText); }

AtlasText::AtlasText() { ignoreContentSize_ = true; }

bool AtlasText::init() { return Widget::init() && useRenderer(AtlasLabel::create()); }

AtlasLabel* AtlasText::getRenderer() const { return static_cast<AtlasLabel*>(renderer()); }

void AtlasText::setProperty(const std::string& text, const std::string& charMap, int itemWidth,
                            int itemHeight, int startChar) {
    // The map goes in before the text, so the updateSize in setStringValue measures with the new
    // item size. The result of setCharMap is not looked at.
    getRenderer()->setCharMap(charMap, itemWidth, itemHeight, startChar);
    setStringValue(text);
}

void AtlasText::setStringValue(const std::string& text) {
    getRenderer()->setString(text);
    updateSize();
}
const std::string& AtlasText::getStringValue() const { return getRenderer()->getString(); }

Widget* AtlasText::createCloneInstance() { return AtlasText::create(); }

void AtlasText::copyFrom(Widget* other) {
    AtlasLabel* from = static_cast<AtlasText*>(other)->getRenderer();
    // Without a character map in the source there is nothing to load; the text is copied either
    // way.
    if (!from->getCharMapFile().empty())
        getRenderer()->setCharMap(from->getCharMapFile(), from->getItemWidth(),
                                  from->getItemHeight(), from->getStartChar());
    setStringValue(from->getString());
    Widget::copyFrom(other);
}

}  // namespace engine
