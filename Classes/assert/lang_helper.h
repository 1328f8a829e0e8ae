// LangHelper: the language table, every text the player sees, by key.
//
// The table file ("language/zh_CN.tab" of the data package, read through
// assert::helper) is UTF-8 text:
//   - lines end at "\n"; a "\r" right before the line end is dropped; empty
//     lines are skipped; a line whose first character is "#" is a comment;
//   - every other line is split at TAB characters, empty fields kept: the
//     first field is the key, the second the text, further fields are
//     ignored; a line without a TAB gives its key the empty text;
//   - a later line with the same key replaces the earlier text.
// Keys compare exactly. Loading adds to what the table holds.
//
// getString formats the stored text printf-style with the caller's
// arguments through the checked formatter (assert/private/checked_format.h):
// a conversion without a fitting argument is copied as written, "%%" gives
// "%", and the result is cut at kMaxTextLength bytes. A missing key gives
// the empty text.
//
// The live instance is also the utils text source (utils/text_source.h), so
// the string helpers show its texts. Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>

#include "assert/private/checked_format.h"
#include "utils/singleton.h"

namespace assert {

class LangHelper : public utils::Singleton::Of<LangHelper>, private boost::noncopyable {
    friend class utils::Singleton::Of<LangHelper>;
    LangHelper() = default;

public:
    static constexpr std::size_t kMaxTextLength = 1023;

    ~LangHelper() override;

    // Registers the singleton and installs it as the utils text source.
    bool init() override;

    // Reads the table file at `path` of the data package into the table;
    // false (the table unchanged) with no active asset helper or no such file.
    bool initialize(const char* path);

    // The text of `key` formatted with `args`; empty for a missing key.
    template <class... Args>
    std::string getString(const char* key, const Args&... args) const {
        const Private::FormatArg list[sizeof...(Args) + 1] = {Private::FormatArg::of(args)...,
                                                              Private::FormatArg{}};
        return format(key, std::span<const Private::FormatArg>(list, sizeof...(Args)));
    }

    // The UTF-8 form of `length` bytes of `text` in the code page (for example
    // "gb2312"); empty when the converter cannot be opened or the bytes do
    // not convert (an invalid or cut character).
    static std::string multiCharToUTF8(const char* codePage, const char* text, unsigned int length);

private:
    std::string format(const char* key, std::span<const Private::FormatArg> args) const;
    void parse(const std::string& text);
    // The utils text source: the live table's text of a key, without arguments.
    static std::string textSource(const char* key);

    std::unordered_map<std::string, std::string> table_;
    inline static LangHelper* source_ = nullptr;
};

}  // namespace assert
