/*
 * Builds a tree of widgets from a JSON document. LayoutReader maps class names to factories and
 * takes the bytes from a file or a string; a Builder made for each document then walks the nodes
 * depth first. A node's widget is made by its factory, gets the common fields, then the fields of
 * each class it is an instance of, and its children last. A wrong value ends the whole build:
 * false or null travels up the calls, and the message kept in json_ is logged at the top. An
 * unknown field is only logged.
 */
#include "engine/ui/layout_reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "engine/assets/hooks.h"
#include "engine/base/log.h"
#include "engine/base/singleton.h"
#include "engine/graph/json_fields.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/list_view.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/page_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"

namespace engine {
namespace {

using detail::JsonFields;

// Compared as a whole string, so a document with any other format text is refused before its root
// is looked at.
constexpr const char* kFormat = "layout/1";

LayoutReader* g_reader = nullptr;

// clang-format off
const std::set<std::string> kCommonFields = {
    "class", "name", "tag", "position", "positionPercent", "positionType", "size", "adaptSize",
    "anchor", "zOrder", "visible", "touchEnabled", "enabled", "bright", "scale", "rotation",
    "opacity", "color", "flipX", "flipY", "imageType", "children"};
// These sets serve only the warning about unknown fields. A field that is read below but absent
// here would be applied and still be logged as ignored, so a new field goes in both places.
const std::set<std::string> kLayoutFields = {
    "backgroundType", "backgroundColor", "backgroundOpacity", "clipping"};
const std::set<std::string> kImageFields = {"scale9", "capInsets"};
const std::set<std::string> kButtonFields = {
    "normal", "pressed", "disabled", "scale9", "capInsets", "titleFontSize", "titleColor"};
const std::set<std::string> kCheckBoxFields = {
    "background", "backgroundSelected", "cross", "backgroundDisabled", "crossDisabled",
    "selected"};
const std::set<std::string> kTextFields = {"fontName", "fontSize", "areaSize", "hAlign", "vAlign"};
const std::set<std::string> kBitmapTextFields = {"fontFile"};
const std::set<std::string> kAtlasTextFields = {"charMap", "itemWidth", "itemHeight", "startChar"};
const std::set<std::string> kTextFieldFields = {
    "placeholder", "fontName", "fontSize", "maxLength", "password"};
const std::set<std::string> kLoadingBarFields = {"percent", "direction", "scale9", "capInsets"};
const std::set<std::string> kScrollFields = {"direction", "innerSize", "bounce", "inertia"};
const std::set<std::string> kListFields = {"itemMargin", "gravity"};
// Holds the single key "text", shared by several classes; the keys of the TextField class are in
// kTextFieldFields.
const std::set<std::string> kTextField = {"text"};
const std::set<std::string> kImageField = {"image"};
// clang-format on

// One document's build. Widgets are autoreleased as they are made and held
// by their parents, so a failed build leaves nothing once the pool drains.
class Builder {
public:
    // The class map is held by reference and has to outlive the builder. The file name is used in
    // log messages only.
    Builder(const std::map<std::string, LayoutReader::Factory>& classes, std::string file)
        : classes_(classes), file_(std::move(file)) {}

    Widget* build(const Json::Value& v, const std::string& path, int depth);
    // Lets widgetFromData parse and check the document with the same object, so an error from any
    // stage is found in one place.
    JsonFields& json() { return json_; }

private:
    // A read of an optional field: true when absent or read.
    template <class T, class Read, class Apply>
    bool field(const Json::Value& v, const std::string& path, const char* key, Read read,
               Apply apply) {
        // find gives a null pointer for a missing key, which counts as success: apply is not
        // called and the widget keeps its default. A key that is present with a JSON null is not
        // missing and goes to read. apply runs only after a full read, so a bad value does not
        // reach the widget.
        const Json::Value* x = v.find(key, key + std::strlen(key));
        if (!x) return true;
        T value{};
        if (!read(*x, JsonFields::member(path, key), value)) return false;
        apply(value);
        return true;
    }
    // This and the typed readers after it only choose which json_ reader field calls. Their
    // lambdas capture by reference, which holds because field runs them before it returns.
    bool text(const Json::Value& v, const std::string& path, const char* key,
              const std::function<void(const std::string&)>& apply) {
        return field<std::string>(
            v, path, key,
            [&](const Json::Value& x, const std::string& p, std::string& o) {
                return json_.text(x, p, o);
            },
            apply);
    }
    bool flag(const Json::Value& v, const std::string& path, const char* key,
              const std::function<void(bool)>& apply) {
        return field<bool>(
            v, path, key,
            [&](const Json::Value& x, const std::string& p, bool& o) {
                return json_.boolean(x, p, o);
            },
            apply);
    }
    bool integer(const Json::Value& v, const std::string& path, const char* key, int lo, int hi,
                 const std::function<void(int)>& apply) {
        return field<int>(
            v, path, key,
            [&](const Json::Value& x, const std::string& p, int& o) {
                if (!json_.integer(x, p, o)) return false;
                // Both bounds are allowed, and a value outside them fails the document instead of
                // being clamped: with 0 to 255, 255 passes and 256 does not.
                return (o >= lo && o <= hi) || json_.fail(p, "the number is out of range");
            },
            apply);
    }
    bool number(const Json::Value& v, const std::string& path, const char* key, double lo,
                double hi, const std::function<void(float)>& apply) {
        return field<double>(
            v, path, key,
            [&](const Json::Value& x, const std::string& p, double& o) {
                // The bounds go to the reader together with the double; the value is narrowed to
                // float only when it is applied.
                return json_.number(x, p, lo, hi, o);
            },
            [&](double d) { apply(static_cast<float>(d)); });
    }
    bool point(const Json::Value& v, const std::string& path, const char* key,
               const std::function<void(const Point&)>& apply) {
        return field<Point>(
            v, path, key,
            [&](const Json::Value& x, const std::string& p, Point& o) {
                return json_.point(x, p, o);
            },
            apply);
    }
    bool size(const Json::Value& v, const std::string& path, const char* key,
              const std::function<void(const Size&)>& apply) {
        return field<Size>(
            v, path, key,
            [&](const Json::Value& x, const std::string& p, Size& o) {
                // Zero is accepted for either side; one negative side is enough to fail.
                return json_.size(x, p, o) &&
                       ((o.width >= 0 && o.height >= 0) || json_.fail(p, "a negative size"));
            },
            apply);
    }
    bool color(const Json::Value& v, const std::string& path, const char* key,
               const std::function<void(const Color3&)>& apply) {
        return field<Color3>(
            v, path, key,
            [&](const Json::Value& x, const std::string& p, Color3& o) {
                return json_.color(x, p, o);
            },
            apply);
    }
    bool rect(const Json::Value& v, const std::string& path, const char* key,
              const std::function<void(const Rect&)>& apply);
    // One of the names, by index.
    bool choice(const Json::Value& v, const std::string& path, const char* key,
                std::initializer_list<const char*> names, const std::function<void(int)>& apply);

    bool applyCommon(Widget& w, const Json::Value& v, const std::string& path);
    using Known = std::vector<const std::set<std::string>*>;
    // Appends to known the field sets of the classes that w belongs to, for warnUnknown to use
    // afterwards.
    bool applyClass(Widget& w, const Json::Value& v, const std::string& path, Known& known);
    bool addChildren(Widget& w, const Json::Value& v, const std::string& path, int depth);
    void warnUnknown(const Json::Value& v, const std::string& path, const Known& known);

    const std::map<std::string, LayoutReader::Factory>& classes_;
    std::string file_;
    JsonFields json_;
    // Holds bare keys, not paths: a key unknown in fifty widgets is logged once, with the path
    // where it was first met.
    std::set<std::string> warned_;
    // Belongs to the node being built: applyCommon sets it and applyClass reads it straight after.
    // Building a child overwrites it, so it must not be read once addChildren has run.
    TextureType imageType_ = TextureType::File;
};

bool Builder::rect(const Json::Value& v, const std::string& path, const char* key,
                   const std::function<void(const Rect&)>& apply) {
    if (!v.isMember(key)) return true;
    const std::string at = JsonFields::member(path, key);
    const Json::Value& x = v[key];
    // Exactly four numbers are needed; [1, 2, 3] is refused.
    if (!x.isArray() || x.size() != 4) return json_.fail(at, "[x, y, w, h] is expected");
    float f[4];
    for (Json::ArrayIndex i = 0; i < 4; ++i)
        if (!json_.decimal(x[i], JsonFields::element(at, i), f[i])) return false;
    // Reached only when all four elements were read, so a bad one leaves the insets untouched.
    apply(Rect{f[0], f[1], f[2], f[3]});
    return true;
}

bool Builder::choice(const Json::Value& v, const std::string& path, const char* key,
                     std::initializer_list<const char*> names,
                     const std::function<void(int)>& apply) {
    std::string value;
    if (!text(v, path, key, [&](const std::string& s) { value = s; })) return false;
    // text also returns true for a missing key. Without this test the empty value would match no
    // name, and an optional field would become an error.
    if (!v.isMember(key)) return true;
    int index = 0;
    for (const char* name : names) {
        // The match is exact, and the position in the list is the result: "percent" in
        // {"absolute", "percent"} applies 1.
        if (value == name) {
            apply(index);
            return true;
        }
        ++index;
    }
    std::string expected;
    // Joins the allowed names for the message, such as "absolute | percent is expected".
    for (const char* name : names) expected += std::string(expected.empty() ? "" : " | ") + name;
    return json_.fail(JsonFields::member(path, key), expected + " is expected");
}

void Builder::warnUnknown(const Json::Value& v, const std::string& path, const Known& known) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string key = it.name();
        bool isKnown = false;
        for (const std::set<std::string>* fields : known) isKnown = isKnown || fields->count(key);
        // The insert runs only for an unknown key, because a known one ends the condition first.
        // Its second is false when the key was logged before.
        if (isKnown || !warned_.insert(key).second) continue;
        detail::engineLog("layout %s: unknown field %s ignored", file_.c_str(),
                          JsonFields::member(path, key).c_str());
    }
}

Widget* Builder::build(const Json::Value& v, const std::string& path, int depth) {
    // The root has depth 0, so a widget at kMaxDepth is still built and the next level is refused.
    // Testing this first bounds the recursion whatever the document holds.
    if (depth > LayoutReader::kMaxDepth) {
        json_.fail(path, "nested too deeply");
        return nullptr;
    }
    // Has to come before isMember, which jsoncpp allows only on an object or a null value.
    if (!v.isObject()) {
        json_.fail(path, "a widget object is expected");
        return nullptr;
    }
    std::string className;
    if (!v.isMember("class")) {
        json_.fail(path, "no class");
        return nullptr;
    }
    if (!json_.text(v["class"], JsonFields::member(path, "class"), className)) return nullptr;
    auto it = classes_.find(className);
    if (it == classes_.end()) {
        json_.fail(JsonFields::member(path, "class"), "unknown class " + className);
        return nullptr;
    }
    // An empty factory is not called; it ends in the same error as a factory that returns null.
    Widget* widget = it->second ? it->second() : nullptr;
    if (!widget) {
        json_.fail(path, "the factory of " + className + " made no widget");
        return nullptr;
    }
    Known known{&kCommonFields};
    // The common fields go first because applyClass loads pictures with the imageType_ that
    // applyCommon has just set. Null is returned on the first failure, and the half-set widget is
    // left to the pool.
    if (!applyCommon(*widget, v, path) || !applyClass(*widget, v, path, known)) return nullptr;
    warnUnknown(v, path, known);
    // An adapting widget whose content gives no size keeps the given one.
    if (widget->isIgnoreContentAdaptWithSize() && widget->getSize().equals(Size::Zero))
        widget->setContentSize(widget->getCustomSize());
    // The children come last, so they are added to a widget whose own size and class settings are
    // already in place.
    if (!addChildren(*widget, v, path, depth)) return nullptr;
    return widget;
}

bool Builder::applyCommon(Widget& w, const Json::Value& v, const std::string& path) {
    bool percent = false;
    Point percentAt;
    // Reset for each node, so that "frame" on a parent or an earlier sibling does not carry over
    // to a widget without the field.
    imageType_ = TextureType::File;
    float sx = 1, sy = 1;
    // The setters run in the order written here, whatever the order of keys in the document, and
    // the chain stops at the first bad field. Setters before it have already run by then, which
    // does no harm because build drops the widget.
    const bool ok =
        text(v, path, "name", [&](const std::string& s) { w.setName(s); }) &&
        integer(v, path, "tag", INT32_MIN, INT32_MAX, [&](int t) { w.setTag(t); }) &&
        point(v, path, "anchor", [&](const Point& p) { w.setAnchorPoint(p); }) &&
        point(v, path, "position", [&](const Point& p) { w.setPosition(p); }) &&
        point(v, path, "positionPercent", [&](const Point& p) { percentAt = p; }) &&
        choice(v, path, "positionType", {"absolute", "percent"},
               [&](int i) { percent = i == 1; }) &&
        size(v, path, "size", [&](const Size& s) { w.setSize(s); }) &&
        flag(v, path, "adaptSize", [&](bool b) { w.ignoreContentAdaptWithSize(b); }) &&
        integer(v, path, "zOrder", INT32_MIN, INT32_MAX, [&](int z) { w.setZOrder(z); }) &&
        flag(v, path, "visible", [&](bool b) { w.setVisible(b); }) &&
        flag(v, path, "touchEnabled", [&](bool b) { w.setTouchEnabled(b); }) &&
        flag(v, path, "enabled", [&](bool b) { w.setEnabled(b); }) &&
        flag(v, path, "bright", [&](bool b) { w.setBright(b); }) &&
        number(v, path, "rotation", -1e6, 1e6, [&](float r) { w.setRotation(r); }) &&
        integer(v, path, "opacity", 0, 255,
                [&](int o) { w.setOpacity(static_cast<uint8_t>(o)); }) &&
        color(v, path, "color", [&](const Color3& c) { w.setColor(c); }) &&
        flag(v, path, "flipX",
             [&](bool b) {
                 w.setFlipX(b);
                 w.getVirtualRenderer()->setFlipX(b);
             }) &&
        flag(v, path, "flipY",
             [&](bool b) {
                 w.setFlipY(b);
                 w.getVirtualRenderer()->setFlipY(b);
             }) &&
        choice(v, path, "imageType", {"file", "frame"},
               [&](int i) { imageType_ = i == 1 ? TextureType::Frame : TextureType::File; });
    if (!ok) return false;
    // Read apart from the chain because one field fills two factors, while the helpers above pass
    // on a single value.
    if (v.isMember("scale")) {
        if (!json_.scale(v["scale"], JsonFields::member(path, "scale"), sx, sy)) return false;
        w.setScaleX(sx);
        w.setScaleY(sy);
    }
    // positionType and positionPercent are separate keys, so they are combined once both have been
    // read. A positionPercent without the type "percent" is checked but not applied.
    if (percent) {
        w.setPositionType(PositionType::Percent);
        w.setPositionPercent(percentAt);
    }
    return true;
}

// Uses separate ifs, not an else chain, so a widget that is an instance of several of these
// classes takes the fields of each. A registered class derived from one of them gets that class's
// fields the same way. Returns false at the first bad field.
bool Builder::applyClass(Widget& w, const Json::Value& v, const std::string& path, Known& known) {
    // Stores the address of the set, so only sets that outlive known may be passed; the constants
    // at the top of the file do.
    const auto knows = [&](const std::set<std::string>& fields) { known.push_back(&fields); };
    const TextureType type = imageType_;
    if (auto* layout = dynamic_cast<Layout*>(&w)) {
        knows(kLayoutFields);
        // Each reader returns true for a missing field, so this chain of negated calls goes on
        // until a field is present and wrong.
        if (!choice(v, path, "backgroundType", {"none", "solid"},
                    [&](int i) {
                        layout->setBackgroundColorType(i ? BackgroundColorType::Solid
                                                         : BackgroundColorType::None);
                    }) ||
            !color(v, path, "backgroundColor",
                   [&](const Color3& c) { layout->setBackgroundColor(c); }) ||
            !integer(v, path, "backgroundOpacity", 0, 255,
                     [&](int o) { layout->setBackgroundColorOpacity(o); }) ||
            !flag(v, path, "clipping", [&](bool b) { layout->setClippingEnabled(b); }) ||
            !text(v, path, "image",
                  [&](const std::string& s) { layout->setBackgroundImage(s, type); }))
            return false;
    }
    if (auto* image = dynamic_cast<ImageView*>(&w)) {
        knows(kImageFields);
        if (!flag(v, path, "scale9", [&](bool b) { image->setScale9Enabled(b); }) ||
            !rect(v, path, "capInsets", [&](const Rect& r) { image->setCapInsets(r); }) ||
            !text(v, path, "image", [&](const std::string& s) { image->loadTexture(s, type); }))
            return false;
    }
    if (auto* button = dynamic_cast<Button*>(&w)) {
        knows(kButtonFields);
        // Each picture is loaded by its own call, so a key that is missing leaves its slot alone.
        // All three are given the same type, as the button stores only one.
        if (!flag(v, path, "scale9", [&](bool b) { button->setScale9Enabled(b); }) ||
            !rect(v, path, "capInsets", [&](const Rect& r) { button->setCapInsets(r); }) ||
            !text(v, path, "normal",
                  [&](const std::string& s) { button->loadTextureNormal(s, type); }) ||
            !text(v, path, "pressed",
                  [&](const std::string& s) { button->loadTexturePressed(s, type); }) ||
            !text(v, path, "disabled",
                  [&](const std::string& s) { button->loadTextureDisabled(s, type); }) ||
            !text(v, path, "text", [&](const std::string& s) { button->setTitleText(s); }) ||
            !number(v, path, "titleFontSize", 0, 10000,
                    [&](float f) { button->setTitleFontSize(f); }) ||
            !color(v, path, "titleColor", [&](const Color3& c) { button->setTitleColor(c); }))
            return false;
    }
    if (auto* box = dynamic_cast<CheckBox*>(&w)) {
        knows(kCheckBoxFields);
        // loadTextures takes the five names at once, so they are collected first. A missing key
        // leaves its string empty, and an empty background is stored without being looked up.
        std::string t[5];
        const char* keys[5] = {"background", "backgroundSelected", "cross", "backgroundDisabled",
                               "crossDisabled"};
        for (int i = 0; i < 5; ++i)
            if (!text(v, path, keys[i], [&](const std::string& s) { t[i] = s; })) return false;
        box->loadTextures(t[0], t[1], t[2], t[3], t[4], type);
        // Sets the starting state directly; the check listener is not called.
        if (!flag(v, path, "selected", [&](bool b) { box->setSelectedState(b); })) return false;
    }
    if (auto* label = dynamic_cast<Text*>(&w)) {
        knows(kTextFields);
        // The alignment indexes are cast straight to their enums, so the names have to stay in the
        // order of the enum values: "right" is 2 and becomes the TextHAlignment with that value.
        if (!text(v, path, "fontName", [&](const std::string& s) { label->setFontName(s); }) ||
            !number(v, path, "fontSize", 0, 10000, [&](float f) { label->setFontSize(f); }) ||
            !size(v, path, "areaSize", [&](const Size& s) { label->setTextAreaSize(s); }) ||
            !choice(v, path, "hAlign", {"left", "center", "right"},
                    [&](int i) {
                        label->setTextHorizontalAlignment(static_cast<TextHAlignment>(i));
                    }) ||
            !choice(
                v, path, "vAlign", {"top", "center", "bottom"},
                [&](int i) { label->setTextVerticalAlignment(static_cast<TextVAlignment>(i)); }) ||
            !text(v, path, "text", [&](const std::string& s) { label->setText(s); }))
            return false;
    }
    if (auto* bitmap = dynamic_cast<BitmapText*>(&w)) {
        knows(kBitmapTextFields);
        if (!text(v, path, "fontFile", [&](const std::string& s) { bitmap->setFntFile(s); }) ||
            !text(v, path, "text", [&](const std::string& s) { bitmap->setText(s); }))
            return false;
    }
    if (auto* atlas = dynamic_cast<AtlasText*>(&w)) {
        knows(kAtlasTextFields);
        // setProperty needs the map, the item size, the first character and the text together, so
        // they are gathered here before anything is set.
        std::string map, value, start;
        int iw = 0, ih = 0;
        if (!text(v, path, "charMap", [&](const std::string& s) { map = s; }) ||
            !integer(v, path, "itemWidth", 0, 10000, [&](int i) { iw = i; }) ||
            !integer(v, path, "itemHeight", 0, 10000, [&](int i) { ih = i; }) ||
            !text(v, path, "startChar", [&](const std::string& s) { start = s; }) ||
            !text(v, path, "text", [&](const std::string& s) { value = s; }))
            return false;
        // size counts bytes, so a character that takes two or more bytes in UTF-8 is refused, and
        // so is an empty string. The isMember test lets a missing field through; it is passed on
        // as 0.
        if (v.isMember("startChar") && start.size() != 1)
            return json_.fail(JsonFields::member(path, "startChar"), "one character is expected");
        // Without a charMap only the text is set; the item size and startChar are checked but not
        // used.
        if (!map.empty())
            atlas->setProperty(value, map, iw, ih, start.empty() ? 0 : start[0]);
        else
            atlas->setStringValue(value);
    }
    if (auto* input = dynamic_cast<TextField*>(&w)) {
        knows(kTextFieldFields);
        // The length limit and the password mode are set before the text, so the text arrives in a
        // field that is already configured.
        if (!text(v, path, "placeholder",
                  [&](const std::string& s) { input->setPlaceHolder(s); }) ||
            !text(v, path, "fontName", [&](const std::string& s) { input->setFontName(s); }) ||
            !number(v, path, "fontSize", 0, 10000, [&](float f) { input->setFontSize(f); }) ||
            !integer(v, path, "maxLength", 0, 1 << 20, [&](int n) { input->setMaxLength(n); }) ||
            !flag(v, path, "password", [&](bool b) { input->setPasswordEnabled(b); }) ||
            !text(v, path, "text", [&](const std::string& s) { input->setText(s); }))
            return false;
    }
    if (auto* bar = dynamic_cast<LoadingBar*>(&w)) {
        knows(kLoadingBarFields);
        // percent is read over the whole 32-bit range and handed to setPercent as it is, so a
        // value above 100 does not fail the document here.
        if (!flag(v, path, "scale9", [&](bool b) { bar->setScale9Enabled(b); }) ||
            !rect(v, path, "capInsets", [&](const Rect& r) { bar->setCapInsets(r); }) ||
            !integer(v, path, "percent", INT32_MIN, INT32_MAX,
                     [&](int p) { bar->setPercent(p); }) ||
            !choice(v, path, "direction", {"left", "right"},
                    [&](int i) {
                        bar->setDirection(i ? LoadingBarDirection::Right
                                            : LoadingBarDirection::Left);
                    }) ||
            !text(v, path, "image", [&](const std::string& s) { bar->loadTexture(s, type); }))
            return false;
    }
    if (auto* scroll = dynamic_cast<ScrollView*>(&w)) {
        knows(kScrollFields);
        // The names have to follow the order of ScrollDirection, because the index is cast: "both"
        // is 2.
        if (!choice(v, path, "direction", {"vertical", "horizontal", "both"},
                    [&](int i) { scroll->setDirection(static_cast<ScrollDirection>(i)); }) ||
            !size(v, path, "innerSize", [&](const Size& s) { scroll->setInnerContainerSize(s); }) ||
            !flag(v, path, "bounce", [&](bool b) { scroll->setBounceEnabled(b); }) ||
            !flag(v, path, "inertia", [&](bool b) { scroll->setInertiaScrollEnabled(b); }))
            return false;
    }
    if (auto* list = dynamic_cast<ListView*>(&w)) {
        knows(kListFields);
        // gravity is cast in the same way over six names, so "top" becomes the ListViewGravity
        // with value 3.
        if (!number(v, path, "itemMargin", 0, 1e6, [&](float m) { list->setItemsMargin(m); }) ||
            !choice(v, path, "gravity",
                    {"left", "right", "centerHorizontal", "top", "bottom", "centerVertical"},
                    [&](int i) { list->setGravity(static_cast<ListViewGravity>(i)); }))
            return false;
    }
    // "text" and "image" belong to some classes only; elsewhere they are
    // unknown fields.
    if (dynamic_cast<Text*>(&w) || dynamic_cast<BitmapText*>(&w) || dynamic_cast<AtlasText*>(&w) ||
        dynamic_cast<TextField*>(&w) || dynamic_cast<Button*>(&w))
        known.push_back(&kTextField);
    // A class listed here has to read "image" in its branch above; otherwise the field would be
    // dropped without a warning. The same holds for "text" in the list before.
    if (dynamic_cast<ImageView*>(&w) || dynamic_cast<LoadingBar*>(&w) || dynamic_cast<Layout*>(&w))
        known.push_back(&kImageField);
    return true;
}

bool Builder::addChildren(Widget& w, const Json::Value& v, const std::string& path, int depth) {
    if (!v.isMember("children")) return true;
    const Json::Value& children = v["children"];
    const std::string at = JsonFields::member(path, "children");
    // A missing field means no children, but a present one has to be an array. An empty array is
    // accepted.
    if (!children.isArray()) return json_.fail(at, "an array is expected");
    const bool pages = dynamic_cast<PageView*>(&w) != nullptr;
    // Plain pointers that keep nothing alive: until addWidgets, the children depend on the
    // autorelease pool. A child that fails returns before that call, so w gets all its children or
    // none.
    std::vector<Widget*> built;
    built.reserve(children.size());
    for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
        const std::string childPath = JsonFields::element(at, i);
        // Builds the child's whole subtree before the next sibling is started.
        Widget* child = build(children[i], childPath, depth + 1);
        if (!child) return false;
        // The test is a cast, so a class derived from Layout is also accepted as a page.
        if (pages && !dynamic_cast<Layout*>(child))
            return json_.fail(childPath, "a page must be a Layout");
        built.push_back(child);
    }
    // At once, so that a long list or many pages are arranged once.
    w.addWidgets(built);
    return true;
}

template <class T>
LayoutReader::Factory factoryOf() {
    // The cast gives each lambda the same return type, Widget*. T needs a static create that can
    // be called without arguments.
    return [] { return static_cast<Widget*>(T::create()); };
}

}  // namespace

LayoutReader& LayoutReader::instance() {
    return detail::resettableInstance(g_reader, [] { return new LayoutReader(); });
}

LayoutReader::LayoutReader() {
    // The keys are the exact, case-sensitive texts that "class" may hold.
    classes_ = {{"Widget", factoryOf<Widget>()},         {"Layout", factoryOf<Layout>()},
                {"ImageView", factoryOf<ImageView>()},   {"Button", factoryOf<Button>()},
                {"CheckBox", factoryOf<CheckBox>()},     {"Text", factoryOf<Text>()},
                {"BitmapText", factoryOf<BitmapText>()}, {"AtlasText", factoryOf<AtlasText>()},
                {"TextField", factoryOf<TextField>()},   {"LoadingBar", factoryOf<LoadingBar>()},
                {"ScrollView", factoryOf<ScrollView>()}, {"ListView", factoryOf<ListView>()},
                {"PageView", factoryOf<PageView>()}};
}

// A name already in the map gets the new factory, and this includes the built-in ones: registering
// "Button" replaces the standard button in documents read from then on.
void LayoutReader::registerClass(const std::string& name, Factory factory) {
    classes_[name] = std::move(factory);
}

Widget* LayoutReader::widgetFromFile(const std::string& path) {
    unsigned long size = 0;
    // The buffer is owned here and released with free, so the hook has to return memory from
    // malloc. It is still held while widgetFromData reads it, and size is filled in by the same
    // call.
    std::unique_ptr<char, decltype(&std::free)> data(AssetHooks::loadLayoutFile(path.c_str(), size),
                                                     &std::free);
    if (!data) {
        detail::engineLog("layout %s: file not found", path.c_str());
        return nullptr;
    }
    return widgetFromData(data.get(), size, path);
}

Widget* LayoutReader::widgetFromText(const std::string& json, const std::string& name) {
    return widgetFromData(json.data(), json.size(), name);
}

// Both other entry points end here. name only identifies the document in the log.
Widget* LayoutReader::widgetFromData(const char* bytes, size_t len, const std::string& name) {
    Builder builder(classes_, name);
    JsonFields& json = builder.json();
    Json::Value doc;
    Widget* root = nullptr;
    std::string format;
    // The order of the tests matters. When the format cannot be read, text returns false and the
    // condition fails just as it does for a right format, so the later branches ask for an empty
    // error to tell the two apart. A failed parse skips them all and is reported below.
    if (json.parse(bytes, len, doc)) {
        if (!doc.isObject())
            json.fail("document", "an object is expected");
        else if (!doc.isMember("format"))
            json.fail("format", "no format");
        else if (json.text(doc["format"], "format", format) && format != kFormat)
            json.fail("format", "format " + format + " is not " + kFormat);
        else if (json.error().empty() && !doc.isMember("root"))
            json.fail("root", "no root");
        else if (json.error().empty())
            root = builder.build(doc["root"], "root", 0);
    }
    // A recorded error rejects the document even if a root was returned, so a caller gets a
    // complete tree or null.
    if (!root || !json.error().empty()) {
        detail::engineLog("layout %s: %s", name.c_str(), json.error().c_str());
        return nullptr;
    }
    // The root has no parent to hold it, so the caller has to retain it or add it to one before
    // the pool drains.
    return root;
}

}  // namespace engine
