// The SAX tokenizer over arbitrary bytes: no read outside the input, end
// events that match the open elements, attribute lists that end with null.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/sax.h"
#include "engine/base/log.h"

namespace {

struct Checker : engine::SaxDelegate {
    std::vector<std::string> open;
    void startElement(void*, const char* name, const char** attrs) override {
        if (!name || !*name) std::abort();
        size_t n = 0;
        for (const char** a = attrs; *a; a += 2, ++n) {
            if (!a[1] || n > 1024) std::abort();
        }
        open.emplace_back(name);
        if (open.size() > static_cast<size_t>(engine::SaxParser::kMaxDepth)) std::abort();
    }
    void endElement(void*, const char* name) override {
        if (open.empty() || open.back() != name) std::abort();
        open.pop_back();
    }
    void textHandler(void*, const char* text, int len) override {
        if (len <= 0) std::abort();
        volatile char sink = 0;
        for (int i = 0; i < len; ++i) sink = static_cast<char>(sink ^ text[i]);
        (void)sink;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    // A private copy of exactly the input's bytes, so an over-read is caught.
    std::vector<char> bytes(data, data + size);
    Checker checker;
    engine::SaxParser parser;
    parser.setDelegate(&checker);
    bool ok = parser.parse(bytes.data(), bytes.size());
    if (ok && !checker.open.empty()) std::abort();  // a success closes every element
    return 0;
}
