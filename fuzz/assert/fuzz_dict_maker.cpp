// Any bytes as a plist, read as a dictionary from the buffer and as an array
// through the XML hook: the reader must build and free its containers without
// fault, whatever the document does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "assert/private/dict_maker.h"
#include "engine/assets/hooks.h"
#include "engine/base/log.h"

namespace {

const std::uint8_t* g_data = nullptr;
std::size_t g_size = 0;

char* serveInput(const char*, unsigned long& size) {
    char* copy = static_cast<char*>(std::malloc(g_size + 1));
    if (copy == nullptr) return nullptr;
    if (g_size > 0) std::memcpy(copy, g_data, g_size);
    size = g_size;
    return copy;
}

// Touches every value, so a container freed too early shows.
std::size_t walk(const engine::EngineObject* object, int depth) {
    if (object == nullptr || depth > 300) return 0;
    if (const auto* text = dynamic_cast<const engine::String*>(object)) return text->length();
    std::size_t n = 1;
    if (const auto* dict = dynamic_cast<const engine::Dictionary*>(object))
        for (const auto& [key, value] : *dict) n += key.size() + walk(value, depth + 1);
    if (const auto* array = dynamic_cast<const engine::Array*>(object))
        for (const engine::EngineObject* value : *array) n += walk(value, depth + 1);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::setStderrLogging(false);
        engine::AssetHooks::setXmlHook(&serveInput);
        return true;
    }();
    (void)quiet;
    g_data = data;
    g_size = size;

    engine::Dictionary* dict = assert::Private::DictMaker::dictionaryWithContents(
        reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    volatile std::size_t n = walk(dict, 0);
    if (dict != nullptr) dict->release();

    engine::Array* array = assert::Private::DictMaker::arrayWithContentsOfFile("input.plist");
    n = walk(array, 0);
    if (array != nullptr) array->release();
    (void)n;
    return 0;
}
