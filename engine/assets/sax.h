// SaxParser: a small streaming XML tokenizer of our own.
//
// Events are delivered as they are met, so a document that breaks off
// delivers everything before the break and then parse() returns false.
//
// Text comes in pieces: each maximal run of literal characters is one
// textHandler call, each entity or character reference is its own (decoded)
// call, and each CDATA section is its own call. Whitespace-only runs inside
// the root element are delivered too. Line ends are normalised to "\n".
//
// Understood: the XML declaration, processing instructions, comments and a
// DOCTYPE (all skipped, including a simple bracketed internal subset);
// elements with single- or double-quoted attributes; empty elements (a start
// then an end event); CDATA; the five predefined entities and numeric
// character references. Errors: an unknown entity, a mismatched end tag,
// nesting deeper than kMaxDepth, markup that does not close, text or a
// second element outside the root, a NUL byte in content. Namespaces and
// external entities are not handled.
//
// The parser never reads outside the given bytes and needs no trailing NUL.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class SaxDelegate {
public:
    virtual ~SaxDelegate() = default;
    // attrs: name/value pairs, ending with null. ctx is the parser.
    virtual void startElement(void* ctx, const char* name, const char** attrs) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // text is not NUL-terminated.
    virtual void textHandler(void* ctx, const char* text, int len) = 0;
};

class SaxParser {
public:
    static constexpr int kMaxDepth = 256;

    // True for "UTF-8" (in any case); the only encoding understood.
    bool init(const char* encoding);
    void setDelegate(SaxDelegate* delegate) { delegate_ = delegate; }

    bool parse(const char* data, size_t len);
    // Reads the file through the XML hook, then the ordinary files.
    bool parseFile(const char* name);

    // Why the last parse failed; empty after a success.
    const std::string& lastError() const { return error_; }

private:
    SaxDelegate* delegate_ = nullptr;
    bool parsing_ = false;
    std::string error_;
};

}  // namespace engine
