// Label: a line or block of text that records its text, font and layout.
//
// Its content size follows the text metrics (engine/draw/text_metrics.h) and
// is recomputed on every change: a 20-point "Level 12" is 80 x 25. With
// dimensions the text wraps at their width and the height is theirs when it
// is > 0. Alignments are recorded and do not change the size. A negative
// font size counts as 0. The anchor is the centre. Labels of every kind start
// with the standard shader program, as sprites do.
#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/draw/text_metrics.h"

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

namespace engine {

class Texture;

// AtlasLabel: text drawn from a character map image of fixed-size cells,
// starting at startChar. Its size is (itemWidth x bytes, itemHeight); empty
// text is (0, itemHeight x 0) = (0, 0). The anchor is the centre.
class AtlasLabel : public Node {
public:
    // Autoreleased; null (logged) when the character map image is missing.
    static AtlasLabel* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startChar);
    // Autoreleased, with no character map: it measures but shows nothing.
    static AtlasLabel* create();
    ~AtlasLabel() override;
    bool init() override;

    // False (logged, nothing changes) when the image is missing.
    bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getCharMapFile() const { return charMapFile_; }
    Texture* getTexture() const { return texture_; }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    int getStartChar() const { return startChar_; }

private:
    AtlasLabel() = default;
    void relayout();

    std::string text_;
    std::string charMapFile_;
    Texture* texture_ = nullptr;  // held
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
};

// BitmapLabel: text in a bitmap font, measured from the font's descriptor
// (read through the font descriptor hook): see measureBitmapText. The anchor
// is the centre.
class BitmapLabel : public Node {
public:
    // Autoreleased; null (logged) when the descriptor is missing.
    static BitmapLabel* create(const std::string& text, const std::string& descriptorFile);
    // Autoreleased, with no font: every size is (0, 0).
    static BitmapLabel* create();
    bool init() override;

    // False (logged, nothing changes) when the descriptor is missing.
    bool setFntFile(const std::string& descriptorFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const BitmapFontMetrics& getMetrics() const { return metrics_; }

private:
    BitmapLabel() = default;
    void relayout();

    std::string text_;
    std::string fntFile_;
    BitmapFontMetrics metrics_;
};

}  // namespace engine
