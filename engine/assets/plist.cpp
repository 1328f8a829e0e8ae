/*
 * Converts between plist XML and the engine's containers. Reading feeds parser events to
 * PlistBuilder, which tracks the open containers on a stack and hands over the finished root.
 * Writing recurses through the values into one string, stores it in a temporary file and renames
 * that over the target.
 */
#include "engine/assets/plist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/assets/files.h"
#include "engine/assets/hooks.h"
#include "engine/assets/sax.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// Builds the containers from the parser's events. Containers are owned by
// their parent (or, for the root, by this reader) from the moment they are
// made, so a broken document leaks nothing.
class PlistBuilder : public SaxDelegate {
public:
    ~PlistBuilder() override {
        // Still set when parsing failed or the root was no dictionary; releasing it frees the tree
        // below. After a successful takeRoot() it is null.
        if (root_) root_->release();
    }

    // The root dictionary, retained by the caller.
    Dictionary* takeRoot() {
        Dictionary* root = dynamic_cast<Dictionary*>(root_);
        if (!root) return nullptr;
        root_ = nullptr;
        return root;
    }

    void startElement(void*, const char* name, const char**) override {
        // Counts nested elements so that the matching end tags bring the depth back to 0. An
        // unknown element with one child goes 1, 2, 1, 0.
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return;
        }
        if (std::strcmp(name, "plist") == 0 && stack_.empty() && !root_) return;
        if (scalar_ != Scalar::None) {
            // Text inside the inner element is dropped and the scalar goes on after it:
            // <string>a<b>x</b>c</string> gives "ac".
            ++skipDepth_;  // markup inside a scalar
            return;
        }
        text_.clear();
        if (std::strcmp(name, "key") == 0) {
            scalar_ = Scalar::Key;
        } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "integer") == 0 ||
                   std::strcmp(name, "real") == 0) {
            // Numbers are kept as text, so an Integer written by writeValue comes back as a
            // String.
            scalar_ = Scalar::Text;
        } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            scalar_ = Scalar::Bool;
        } else if (std::strcmp(name, "dict") == 0) {
            EngineObject* dict = new Dictionary();
            // Once placed, the container is held by its parent or root_, and the release below
            // gives up the creation reference. If it was refused, its contents are skipped too, so
            // its end tag does not pop the enclosing container.
            if (place(dict))
                stack_.push_back(dict);
            else
                ++skipDepth_;
            dict->release();
        } else if (std::strcmp(name, "array") == 0) {
            EngineObject* array = new Array();
            if (place(array))
                stack_.push_back(array);
            else
                ++skipDepth_;
            array->release();
        } else {
            // An element we do not read: skip it and everything inside. As a
            // dictionary value it still uses up its key.
            pendingKey_.reset();
            ++skipDepth_;
        }
    }

    void endElement(void*, const char* name) override {
        if (skipDepth_ > 0) {
            --skipDepth_;
            return;
        }
        // A refused container does not get here, as the skip count above absorbs its end tag; the
        // one popped is the innermost open one.
        if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
            if (!stack_.empty()) stack_.pop_back();
            return;
        }
        Scalar kind = scalar_;
        scalar_ = Scalar::None;
        switch (kind) {
            // A second key in a row replaces the first, which is then lost.
            case Scalar::Key: pendingKey_ = std::make_unique<std::string>(std::move(text_)); break;
            case Scalar::Text: placeScalar(text_); break;
            // The value comes from the tag name; any text inside the element is ignored.
            case Scalar::Bool: placeScalar(std::strcmp(name, "true") == 0 ? "1" : "0"); break;
            case Scalar::None: break;
        }
        text_.clear();
    }

    void textHandler(void*, const char* text, int len) override {
        // A parser may deliver one run of text in several pieces, so they are appended until the
        // end tag.
        if (skipDepth_ == 0 && scalar_ != Scalar::None && len > 0) text_.append(text, len);
    }

private:
    enum class Scalar { None, Key, Text, Bool };

    void placeScalar(const std::string& text) {
        EngineObject* value = new String(text);
        place(value);
        value->release();
    }

    // Links a new value into its container (retaining it); false when it has
    // no place and is dropped.
    bool place(EngineObject* value) {
        if (stack_.empty()) {
            // A second top-level value is refused and the first stays the root.
            if (root_ || !value) return false;
            root_ = value;
            root_->retain();
            return true;
        }
        EngineObject* top = stack_.back();
        if (auto* array = dynamic_cast<Array*>(top)) {
            array->addObject(value);
            return true;
        }
        // The static cast holds because startElement pushes nothing but Array and Dictionary
        // objects, and arrays were handled above.
        auto* dict = static_cast<Dictionary*>(top);
        if (!pendingKey_) {
            detail::engineLog("Plist: value without a key skipped");
            return false;
        }
        dict->setObject(value, *pendingKey_);
        // The key is used up before the children of a nested dictionary arrive, so one slot is
        // enough at any depth.
        pendingKey_.reset();
        return true;
    }

    EngineObject* root_ = nullptr;
    std::vector<EngineObject*> stack_;  // borrowed: each is held by its parent or root_
    // Null means that no key is waiting, which differs from an empty key: <key></key> sets an
    // empty string here.
    std::unique_ptr<std::string> pendingKey_;
    std::string text_;
    Scalar scalar_ = Scalar::None;
    int skipDepth_ = 0;
};

void indent(std::string& out, int level) { out.append(static_cast<size_t>(level), '\t'); }

bool writeValue(std::string& out, const EngineObject* value, int level);

bool writeDict(std::string& out, const Dictionary* dict, int level) {
    indent(out, level);
    out += "<dict>\n";
    for (const auto& [key, value] : *dict) {
        detail::appendXmlElement(out, level + 1, "key", key);
        if (!writeValue(out, value, level + 1)) return false;
    }
    indent(out, level);
    out += "</dict>\n";
    return true;
}

// Appends the value at the given depth. On false, out holds a partial document that the caller
// must discard.
bool writeValue(std::string& out, const EngineObject* value, int level) {
    if (auto* s = dynamic_cast<const String*>(value)) {
        // XML 1.0 has no way to represent a NUL character, not even as a reference.
        if (s->str().find('\0') != std::string::npos) {
            detail::engineLog("Plist: a string with a NUL byte cannot be written");
            return false;
        }
        detail::appendXmlElement(out, level, "string", s->str());
        return true;
    }
    if (auto* i = dynamic_cast<const Integer*>(value)) {
        detail::appendXmlElement(out, level, "integer", std::to_string(i->getValue()));
        return true;
    }
    if (auto* d = dynamic_cast<const Dictionary*>(value)) return writeDict(out, d, level);
    if (auto* a = dynamic_cast<const Array*>(value)) {
        indent(out, level);
        out += "<array>\n";
        for (const EngineObject* item : *a) {
            if (!writeValue(out, item, level + 1)) return false;
        }
        indent(out, level);
        out += "</array>\n";
        return true;
    }
    detail::engineLog("Plist: a value of this kind cannot be written");
    return false;
}

}  // namespace

namespace detail {

// Meant for element content: quotes are left as they are, so the result does not suit an attribute
// value.
void appendXmlEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // An XML parser turns a literal carriage return into a line feed; the character
            // reference lets it survive a round trip.
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
}

void appendXmlElement(std::string& out, int level, const char* tag, const std::string& text) {
    indent(out, level);
    out += '<';
    out += tag;
    out += '>';
    appendXmlEscaped(out, text);
    out += "</";
    out += tag;
    out += ">\n";
}

}  // namespace detail

Dictionary* Plist::readDictionaryFromBuffer(const char* data, size_t len) {
    PlistBuilder builder;
    SaxParser parser;
    parser.setDelegate(&builder);
    // On failure the builder's destructor releases whatever was built so far.
    if (!parser.parse(data, len)) return nullptr;
    Dictionary* root = builder.takeRoot();
    if (!root) {
        detail::engineLog("Plist: the root is not a dictionary");
        return nullptr;
    }
    // takeRoot() passed its reference on to this function, and autorelease hands it to the pool,
    // so a caller who keeps the dictionary must retain it.
    root->autorelease();
    return root;
}

Dictionary* Plist::readDictionary(const std::string& path) {
    unsigned long size = 0;
    std::unique_ptr<char, decltype(&std::free)> data(AssetHooks::loadXmlFile(path.c_str(), size),
                                                     &std::free);
    if (!data) {
        detail::engineLog("Plist: cannot read %s", path.c_str());
        return nullptr;
    }
    return readDictionaryFromBuffer(data.get(), size);
}

bool Plist::writeDictionary(const Dictionary* dict, const std::string& path, bool ownerOnly) {
    if (!dict || path.empty()) return false;
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // The whole document is built in memory first, so a value that cannot be written leaves the
    // disk untouched.
    if (!writeDict(out, dict, 0)) return false;
    out += "</plist>\n";
    // The temporary file sits beside the target so that the rename stays within one directory.
    // Until it succeeds, the old file at path is intact.
    std::string tmp = path + ".tmp";
    Files& files = Files::instance();
    if (!files.writeData(tmp, out.data(), out.size(), ownerOnly)) {
        // A failed write may leave a partial temporary file behind, so it is removed.
        files.removeFile(tmp);
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        detail::engineLog("Plist: cannot replace %s", path.c_str());
        files.removeFile(tmp);
        return false;
    }
    return true;
}

}  // namespace engine
