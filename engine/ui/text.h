// Text widgets: Text (a Label renderer), BitmapText (a BitmapLabel) and
// AtlasText (an AtlasLabel). Their size follows the renderer's (text
// metrics) unless adaptation is off. Touch is disabled by default.
#pragma once

#include <string>

#include "engine/draw/label.h"
#include "engine/ui/widget.h"

namespace engine {

class Text : public Widget {
public:
    static constexpr float kDefaultFontSize = 20;

    // Autoreleased.
    static Text* create();
    Text();
    bool init() override;

    void setText(const std::string& text);
    const std::string& getStringValue() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const;
    // Wraps at w > 0; h 0 means an automatic height.
    void setTextAreaSize(const Size& area);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment align);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment align);
    TextVAlignment getTextVerticalAlignment() const;
    Label* getRenderer() const;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;
};

class BitmapText : public Widget {
public:
    // Autoreleased.
    static BitmapText* create();
    BitmapText();
    bool init() override;

    // A missing font is logged and keeps the previous one.
    void setFntFile(const std::string& file);
    const std::string& getFntFile() const;
    void setText(const std::string& text);
    const std::string& getStringValue() const;
    BitmapLabel* getRenderer() const;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;
};

class AtlasText : public Widget {
public:
    // Autoreleased.
    static AtlasText* create();
    AtlasText();
    bool init() override;

    // A missing character map is logged; the text is still taken.
    void setProperty(const std::string& text, const std::string& charMap, int itemWidth,
                     int itemHeight, int startChar);
    void setStringValue(const std::string& text);
    const std::string& getStringValue() const;
    AtlasLabel* getRenderer() const;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;
};

}  // namespace engine
