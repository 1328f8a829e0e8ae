// LayoutReader: builds widget trees from our JSON layout format.
//
//   {"format": "layout/1", "root": <widget>}
//
// A widget is an object with a "class" (Widget, Layout, ImageView, Button,
// CheckBox, Text, BitmapText, AtlasText, TextField, LoadingBar, ScrollView,
// ListView, PageView or a registered name), the common fields (name, tag,
// position, positionPercent, positionType, size, adaptSize, anchor, zOrder,
// visible, touchEnabled, enabled, bright, scale, rotation, opacity, color,
// flipX, flipY, text, image, imageType, children) and the fields of each
// class the widget is (a registered class made as a LoadingBar takes the
// LoadingBar fields). For a widget that adapts its size to its content,
// "size" holds only while the content gives no size. Scroll and list views
// take their children as content or items, a page view as pages.
//
// Layouts are outside input. Malformed JSON, a wrong format, an unknown
// class, a field of the wrong type or range, a page that is not a Layout or
// nesting deeper than kMaxDepth gives null and one log line naming the file
// and the JSON path. An unknown field is logged once per key and file and
// ignored. Each call builds a fresh tree (autoreleased).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace engine {

class Widget;

class LayoutReader {
public:
    static constexpr int kMaxDepth = 64;
    using Factory = std::function<Widget*()>;

    static LayoutReader& instance();

    // Through the layout hook, then the ordinary file lookup.
    Widget* widgetFromFile(const std::string& path);
    // `name` names the document in log lines.
    Widget* widgetFromText(const std::string& json, const std::string& name = "text");
    Widget* widgetFromData(const char* bytes, size_t len, const std::string& name);
    // The factory gives an autoreleased widget; it replaces a built-in or
    // earlier registration of the same name.
    void registerClass(const std::string& name, Factory factory);

private:
    LayoutReader();
    std::map<std::string, Factory> classes_;
};

}  // namespace engine
