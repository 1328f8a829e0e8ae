#include "engine/draw/label.h"

#include "engine/draw/text_metrics.h"

namespace engine {

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label;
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
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    text_ = text;
    relayout();
}

void Label::setFontSize(float size) {
    fontSize_ = size > 0 ? size : 0;
    relayout();
}

void Label::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    relayout();
}

void Label::relayout() { setContentSize(measureText(text_, fontSize_, dimensions_)); }

}  // namespace engine
