/*
 * Walks an XML document held in memory once and reports it to a delegate as start, end and text
 * events. SaxParser::parse builds a Tokenizer for each call; its run() looks at the bytes at the
 * cursor p_, picks the reader for that construct, and the reader moves p_ past it. open_ holds the
 * names of the open elements, so that end tags can be matched and text outside the root refused.
 * The first failure stores a message and unwinds as false, after the delegate has had the earlier
 * events.
 */
#include "engine/assets/sax.h"

#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/hooks.h"
#include "engine/base/log.h"

namespace engine {
namespace {

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 are taken as parts of multi-byte UTF-8 name characters.
bool isNameStart(unsigned char c) { return isAlpha(c) || c == '_' || c == ':' || c >= 0x80; }
bool isNameChar(unsigned char c) { return isNameStart(c) || isDigit(c) || c == '-' || c == '.'; }

// Code points a numeric reference may name. The gaps leave out NUL and most control characters,
// the surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF, so appendUtf8 is never given them.
bool isXmlChar(unsigned long cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The lead byte carries the length and the top bits, each following byte six more. U+20AC gives
// 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC. The caller checks the range.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// One pass over one document. Every read is checked against end_.
class Tokenizer {
public:
    Tokenizer(const char* data, size_t len, SaxDelegate* delegate, void* ctx)
        : p_(data), end_(data + len), begin_(data), delegate_(delegate), ctx_(ctx) {}

    bool run();
    const std::string& error() const { return error_; }
    size_t offset() const { return static_cast<size_t>(p_ - begin_); }

private:
    bool fail(const char* why) {
        error_ = why;
        return false;
    }
    size_t left() const { return static_cast<size_t>(end_ - p_); }
    // The length test comes first, so a literal cut off by the end of the data simply does not
    // match.
    bool startsWith(const char* literal) const {
        size_t n = std::strlen(literal);
        return left() >= n && std::memcmp(p_, literal, n) == 0;
    }
    // Moves past the next occurrence of literal; false when there is none.
    bool skipPast(const char* literal) {
        size_t n = std::strlen(literal);
        const void* hit = memmem(p_, left(), literal, n);
        if (!hit) return false;
        p_ = static_cast<const char*>(hit) + n;
        return true;
    }
    void skipSpaces() {
        while (p_ < end_ && isSpace(static_cast<unsigned char>(*p_))) ++p_;
    }
    bool readName(std::string& out) {
        if (p_ >= end_ || !isNameStart(static_cast<unsigned char>(*p_))) return false;
        const char* start = p_;
        while (p_ < end_ && isNameChar(static_cast<unsigned char>(*p_))) ++p_;
        out.assign(start, p_);
        return true;
    }

    bool skipDoctype();
    bool readReference(std::string& out);
    bool readStartTag();
    bool readEndTag();
    bool readText();
    bool readCdata();
    // Literal text has its line ends normalised; decoded references do not.
    void deliverText(const char* text, size_t len, bool literal = true);

    const char* p_;
    const char* end_;
    const char* begin_;
    SaxDelegate* delegate_;
    void* ctx_;
    std::string error_;
    // Names of the elements still open, innermost last. It is empty both before and after the
    // root, so rootSeen_ is needed to tell the two apart.
    std::vector<std::string> open_;
    bool rootSeen_ = false;

    // Scratch kept across elements to avoid reallocations.
    std::string name_;
    // Attribute i has its name at 2 * i and its value at 2 * i + 1. The vector only grows, so
    // entries past the current tag's count are left over from earlier tags.
    std::vector<std::string> attrs_;
    std::vector<const char*> attrPtrs_;
    std::string decoded_;
    std::string normalised_;
};

bool Tokenizer::run() {
    if (startsWith("\xEF\xBB\xBF")) p_ += 3;
    while (p_ < end_) {
        if (*p_ != '<') {
            if (!open_.empty()) {
                if (!readText()) return false;
                continue;
            }
            skipSpaces();
            if (p_ < end_ && *p_ != '<') return fail("text outside the root element");
            continue;
        }
        // The longer prefixes are tried before the bare "<!", which would otherwise catch
        // comments, CDATA and DOCTYPE as unknown.
        if (startsWith("<?")) {
            p_ += 2;
            if (!skipPast("?>")) return fail("unterminated processing instruction");
        } else if (startsWith("<!--")) {
            p_ += 4;
            if (!skipPast("-->")) return fail("unterminated comment");
        } else if (startsWith("<![CDATA[")) {
            if (open_.empty()) return fail("CDATA outside the root element");
            if (!readCdata()) return false;
        } else if (startsWith("<!DOCTYPE")) {
            if (rootSeen_) return fail("DOCTYPE after the root element");
            if (!skipDoctype()) return false;
        } else if (startsWith("<!")) {
            return fail("unknown markup declaration");
        } else if (startsWith("</")) {
            if (!readEndTag()) return false;
        } else {
            if (open_.empty() && rootSeen_) return fail("second root element");
            if (!readStartTag()) return false;
        }
    }
    if (!open_.empty()) return fail("document ends inside an element");
    if (!rootSeen_) return fail("no root element");
    return true;
}

bool Tokenizer::skipDoctype() {
    // A '>' ends the declaration only outside quotes and brackets. In a [b "x>y">]> the first one
    // is quoted, the second is still in the subset, and the third ends it.
    p_ += 9;
    char quote = 0;
    bool subset = false;
    for (; p_ < end_; ++p_) {
        char c = *p_;
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            subset = true;
        } else if (c == ']') {
            subset = false;
        } else if (c == '>' && !subset) {
            ++p_;
            return true;
        }
    }
    return fail("unterminated DOCTYPE");
}

// At '&': decodes one reference into out.
bool Tokenizer::readReference(std::string& out) {
    ++p_;
    // Only the next 32 bytes are searched, so an '&' without a ';' does not cost a scan of the
    // whole document; a longer reference fails as unterminated.
    const char* semi = static_cast<const char*>(std::memchr(p_, ';', left() < 32 ? left() : 32));
    if (!semi) return fail("unterminated reference");
    const char* name = p_;
    size_t n = static_cast<size_t>(semi - name);
    p_ = semi + 1;
    // For #x41, n is 4 and the digits start at i = 2: cp becomes 4, then 4 * 16 + 1 = 65, an 'A'.
    // A lone # has n = 1 and goes on to the entity table, where nothing matches.
    if (n >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x';
        size_t i = hex ? 2 : 1;
        if (i >= n) return fail("empty character reference");
        unsigned long cp = 0;
        for (; i < n; ++i) {
            unsigned char c = static_cast<unsigned char>(name[i]);
            int digit;
            if (isDigit(c))
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return fail("bad character reference");
            cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
            // Tested after each digit, so cp never grows large enough to overflow.
            if (cp > 0x10FFFF) return fail("character reference out of range");
        }
        if (!isXmlChar(cp)) return fail("character reference to a forbidden character");
        appendUtf8(out, cp);
        return true;
    }
    struct Entity {
        const char* name;
        char value;
    };
    static constexpr Entity kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& e : kEntities) {
        if (std::strlen(e.name) == n && std::memcmp(e.name, name, n) == 0) {
            out += e.value;
            return true;
        }
    }
    return fail("unknown entity");
}

bool Tokenizer::readStartTag() {
    ++p_;
    if (!readName(name_)) return fail("bad or unterminated start tag");
    size_t count = 0;
    for (;;) {
        // Compared with p_ after the blanks, to tell whether there were any: a="1"b="2" is refused
        // at b.
        const char* before = p_;
        skipSpaces();
        if (p_ >= end_) return fail("unterminated start tag");
        bool empty = false;
        if (*p_ == '>') {
            ++p_;
        } else if (startsWith("/>")) {
            p_ += 2;
            empty = true;
        } else {
            if (p_ == before) return fail("attribute without a separating blank");
            // Resized before the references below are taken, since growing may move the strings.
            if (attrs_.size() < 2 * (count + 1)) attrs_.resize(2 * (count + 1));
            std::string& attrName = attrs_[2 * count];
            std::string& value = attrs_[2 * count + 1];
            if (!readName(attrName)) return fail("bad attribute name");
            for (size_t i = 0; i < count; ++i) {
                if (attrs_[2 * i] == attrName) return fail("duplicate attribute");
            }
            skipSpaces();
            if (p_ >= end_ || *p_ != '=') return fail("attribute without a value");
            ++p_;
            skipSpaces();
            if (p_ >= end_ || (*p_ != '"' && *p_ != '\'')) return fail("unquoted attribute value");
            char quote = *p_++;
            value.clear();
            for (;;) {
                if (p_ >= end_) return fail("unterminated attribute value");
                char c = *p_;
                if (c == quote) {
                    ++p_;
                    break;
                }
                if (c == '<') return fail("'<' in an attribute value");
                if (c == '\0') return fail("NUL byte in an attribute value");
                if (c == '&') {
                    if (!readReference(value)) return false;
                    // The reference has already moved p_ past its ';'. Its result skips the blank
                    // folding below, so a newline written as &#10; stays a newline.
                    continue;
                }
                // Literal blanks become spaces; CR LF counts as one.
                if (c == '\r' && p_ + 1 < end_ && p_[1] == '\n') ++p_;
                value += isSpace(static_cast<unsigned char>(c)) ? ' ' : c;
                ++p_;
            }
            ++count;
            continue;
        }
        // Checked before the event, and for an empty element too: with kMaxDepth elements open,
        // even one that closes itself is refused.
        if (open_.size() >= static_cast<size_t>(SaxParser::kMaxDepth)) {
            return fail("elements nested too deeply");
        }
        // Pointers are collected only once all attributes are read, because growing attrs_ could
        // leave earlier ones dangling. Literal NUL bytes and &#0; are refused above, so each C
        // string is complete. The next start tag overwrites them.
        attrPtrs_.clear();
        for (size_t i = 0; i < 2 * count; ++i) attrPtrs_.push_back(attrs_[i].c_str());
        attrPtrs_.push_back(nullptr);
        rootSeen_ = true;
        if (delegate_) delegate_->startElement(ctx_, name_.c_str(), attrPtrs_.data());
        if (empty) {
            if (delegate_) delegate_->endElement(ctx_, name_.c_str());
        } else {
            open_.push_back(name_);
        }
        return true;
    }
}

bool Tokenizer::readEndTag() {
    p_ += 2;
    if (!readName(name_)) return fail("bad end tag");
    skipSpaces();
    if (p_ >= end_ || *p_ != '>') return fail("unterminated end tag");
    ++p_;
    if (open_.empty() || open_.back() != name_) return fail("mismatched end tag");
    // name_ is a separate copy, so it is still valid for the event after pop_back destroys the
    // string in open_.
    open_.pop_back();
    if (delegate_) delegate_->endElement(ctx_, name_.c_str());
    return true;
}

// Handles one piece per call, and run() comes back for the next: a&amp;b gives "a", "&" and "b" in
// three events.
bool Tokenizer::readText() {
    if (*p_ == '&') {
        decoded_.clear();
        if (!readReference(decoded_)) return false;
        deliverText(decoded_.data(), decoded_.size(), false);
        return true;
    }
    const char* start = p_;
    while (p_ < end_ && *p_ != '<' && *p_ != '&') {
        if (*p_ == '\0') return fail("NUL byte in text");
        ++p_;
    }
    deliverText(start, static_cast<size_t>(p_ - start));
    return true;
}

bool Tokenizer::readCdata() {
    p_ += 9;
    const char* start = p_;
    if (!skipPast("]]>")) return fail("unterminated CDATA section");
    // p_ now stands after the three bytes of the terminator. For the content ab it is start + 5,
    // so the length is 5 - 3 = 2.
    deliverText(start, static_cast<size_t>(p_ - 3 - start));
    return true;
}

void Tokenizer::deliverText(const char* text, size_t len, bool literal) {
    if (!delegate_ || len == 0) return;
    // Copies only when there is a CR to change: "a\r\nb\rc" becomes "a\nb\nc", the pair giving one
    // newline. A CR written as &#13; arrives with literal false and is kept.
    if (literal && std::memchr(text, '\r', len)) {
        normalised_.clear();
        for (size_t i = 0; i < len; ++i) {
            if (text[i] != '\r') {
                normalised_ += text[i];
            } else {
                normalised_ += '\n';
                if (i + 1 < len && text[i + 1] == '\n') ++i;
            }
        }
        text = normalised_.data();
        len = normalised_.size();
    }
    while (len > 0) {
        size_t piece = len > static_cast<size_t>(INT_MAX) ? static_cast<size_t>(INT_MAX) : len;
        delegate_->textHandler(ctx_, text, static_cast<int>(piece));
        text += piece;
        len -= piece;
    }
}

}  // namespace

bool SaxParser::init(const char* encoding) {
    return encoding && strcasecmp(encoding, "UTF-8") == 0;
}

bool SaxParser::parse(const char* data, size_t len) {
    // A nested call is refused before error_ is touched, so it leaves lastError() as it was.
    if (parsing_) {
        detail::engineLog("SaxParser: parse called from inside its own delegate");
        return false;
    }
    if (!data && len > 0) return false;
    parsing_ = true;
    // The delegate is taken once here, so a setDelegate made during the parse affects only the
    // next one. Null data of length 0 becomes an empty document, which fails for want of a root.
    Tokenizer tokenizer(data ? data : "", data ? len : 0, delegate_, this);
    bool ok = tokenizer.run();
    parsing_ = false;
    error_ = ok ? std::string() : tokenizer.error();
    if (!ok) {
        // The offset is where the tokenizer stopped, which can be past the culprit: a mismatched
        // end tag is noticed after its '>'.
        detail::engineLog("SaxParser: %s at byte %zu", error_.c_str(), tokenizer.offset());
    }
    return ok;
}

bool SaxParser::parseFile(const char* name) {
    unsigned long size = 0;
    // The buffer lives only until parse returns, so a delegate must copy any text it wants to
    // keep.
    std::unique_ptr<char, decltype(&std::free)> data(AssetHooks::loadXmlFile(name, size),
                                                     &std::free);
    if (!data) {
        error_ = "file not found";
        detail::engineLog("SaxParser: cannot read %s", name ? name : "(null)");
        return false;
    }
    return parse(data.get(), size);
}

}  // namespace engine
