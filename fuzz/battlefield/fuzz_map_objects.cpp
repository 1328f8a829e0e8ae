// The battle's reading of map objects over arbitrary values: the input is
// one object per paragraph, one "key=value" per line (the values a tiled map
// gives its objects: "id", "name", "x", "y", "width", "height"). Every
// object's ids and cells are read as the terrain and the buildings read
// them, and the cells a rectangle covers are walked within a 20 x 30 grid.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "battlefield/map_objects.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/base/values.h"
#include "utils/lexical_cast.h"

namespace {

constexpr int kColumns = 20, kRows = 30;
constexpr double kCellSide = 32;

void readObject(const engine::Dictionary& object) {
    if (const engine::String* id = object.valueForKey("id")) {
        for (int value : battlefield::mapObjectIds(id->str())) (void)value;
        battlefield::MapObjectCells area;
        if (battlefield::mapObjectCells(object, kCellSide, kRows, area)) {
            int covered = 0;
            for (int i = std::max(area.i0, 0); i <= std::min(area.i1, kColumns - 1); ++i)
                for (int j = std::max(area.j0, 0); j <= std::min(area.j1, kRows - 1); ++j)
                    ++covered;
            if (covered > kColumns * kRows) std::abort();
        }
    }
    if (const engine::String* name = object.valueForKey("name")) {
        int id = 0, i0 = 0, j0 = 0;
        if (utils::lexical_int_parse(name->str(), id))
            battlefield::mapObjectFirstCell(object, kCellSide, kRows, i0, j0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::setStderrLogging(false);
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Dictionary* object = engine::Dictionary::create();
    object->retain();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (line.empty()) {
            readObject(*object);
            object->removeAllObjects();
        } else if (size_t eq = line.find('='); eq != std::string_view::npos) {
            object->setObject(engine::String::create(std::string(line.substr(eq + 1))),
                              std::string(line.substr(0, eq)));
        }
        start = end + 1;
    }
    readObject(*object);
    object->release();
    engine::PoolManager::instance().current().drain();
    return 0;
}
