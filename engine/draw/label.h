// Label: a line or block of text that records its text, font and layout.
//
// Its content size follows the text metrics (engine/draw/text_metrics.h) and
// is recomputed on every change: a 20-point "Level 12" is 80 x 25. With
// dimensions the text wraps at their width and the height is theirs when it
// is > 0. Alignments are recorded and do not change the size. A negative
// font size counts as 0. The anchor is the centre.
#pragma once

#include <string>

#include "engine/core/node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // Autoreleased.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions = Size::Zero,
                         TextHAlignment hAlign = TextHAlignment::Left,
                         TextVAlignment vAlign = TextVAlignment::Top);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment align) { hAlign_ = align; }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment align) { vAlign_ = align; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

private:
    void relayout();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
};

}  // namespace engine
