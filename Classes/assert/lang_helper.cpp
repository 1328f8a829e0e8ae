/*
 * Keeps a table of texts by key and formats them on request. init installs a static function as
 * the utils text source, which reaches the live instance through source_; initialize then loads a
 * file into the table. multiCharToUTF8 is independent of the table.
 */
#include "assert/lang_helper.h"

#include <iconv.h>

#include <cstring>
#include <vector>

#include "assert/assert_helper.h"
#include "utils/string_helpers.h"
#include "utils/text_source.h"

namespace assert {

LangHelper::~LangHelper() {
    // An instance that is no longer the current source leaves the newer one installed.
    if (source_ == this) {
        utils::setTextSource(nullptr);
        source_ = nullptr;
    }
}

bool LangHelper::init() {
    if (!Of::init()) return false;
    source_ = this;
    utils::setTextSource(&LangHelper::textSource);
    return true;
}

std::string LangHelper::textSource(const char* key) {
    return source_ != nullptr ? source_->getString(key) : std::string();
}

bool LangHelper::initialize(const char* path) {
    if (helper == nullptr || path == nullptr) return false;
    AssertHelper::File file;
    if (!helper->loadData(path, file) || file.data() == nullptr) return false;
    // The text ends at its first NUL.
    parse(std::string(file.data(), ::strnlen(file.data(), file.size())));
    return true;
}

void LangHelper::parse(const std::string& text) {
    ForEachRecordLine(text, "\t", [this](std::vector<std::string>& fields) {
        table_[fields[0]] = fields.size() > 1 ? std::move(fields[1]) : std::string();
    });
}

std::string LangHelper::format(const char* key, std::span<const Private::FormatArg> args) const {
    if (key == nullptr) return {};
    const auto it = table_.find(key);
    // A missing key and an empty text give the same empty result.
    if (it == table_.end() || it->second.empty()) return {};
    return Private::formatChecked(it->second, args, kMaxTextLength);
}

std::string LangHelper::multiCharToUTF8(const char* codePage, const char* text,
                                        unsigned int length) {
    if (codePage == nullptr || (text == nullptr && length > 0)) return {};
    iconv_t converter = ::iconv_open("utf-8", codePage);
    if (converter == reinterpret_cast<iconv_t>(-1)) return {};
    // Allows two output bytes per input byte, plus two. Two gb2312 characters are 4 bytes and get
    // 10, though they need 6 in UTF-8. Text that grows beyond the area makes iconv fail, and the
    // result is empty.
    std::vector<char> output(2 * (static_cast<std::size_t>(length) + 1), '\0');
    char* in = const_cast<char*>(text);
    std::size_t inLeft = length;
    char* out = output.data();
    // One byte stays zero, so the result always ends inside the area.
    std::size_t outLeft = output.size() - 1;
    bool converted =
        ::iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    // A code page with shift states writes its closing sequence here.
    if (converted)
        converted =
            ::iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    ::iconv_close(converter);
    if (!converted) return {};
    // Built from a C string, so a zero byte in the converted text ends it.
    return std::string(output.data());
}

}  // namespace assert
