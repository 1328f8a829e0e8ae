// Any bytes as the language table: every text read from it is then formatted
// with a few arguments of each kind, and the bytes are converted from GB2312.
// A text may ask for anything; nothing outside the arguments may be read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "memory_assets/memory_asset_helper.h"
#include "utils/string_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test_support::MemoryAssetHelper assets;
    const std::string input(reinterpret_cast<const char*>(data), size);
    assets.data["language/zh_CN.tab"] = input;

    assert::LangHelper* lang = assert::LangHelper::getInstance();
    lang->initialize("language/zh_CN.tab");

    // Probe with the keys of the input's own lines.
    std::size_t total = 0;
    std::vector<std::string> lines;
    SplitString(input, "\n", lines);
    for (const std::string& line : lines) {
        const std::string key = line.substr(0, line.find('\t'));
        total += lang->getString(key.c_str()).size();
        total += lang->getString(key.c_str(), 7, "text", 2.5, &total, -1L, 'c').size();
        total += lang->getString(key.c_str(), "a", "b", "c", "d").size();
    }
    // The input itself as a text, with and without arguments.
    total += assert::Private::formatCheckedWith(input, assert::LangHelper::kMaxTextLength).size();
    total += assert::Private::formatCheckedWith(input, assert::LangHelper::kMaxTextLength, 1, 2u,
                                                3.0, "four", static_cast<const void*>(&total))
                 .size();
    total += assert::LangHelper::multiCharToUTF8("gb2312", input.data(),
                                                 static_cast<unsigned>(input.size()))
                 .size();
    volatile std::size_t sink = total;
    (void)sink;
    lang->destroy();
    return 0;
}
