/*
 * Reads numbers, id lists and covered cells from a map object's text values. Both cell functions
 * compute in double and pass each quotient through cellIndex, the one place where it becomes an
 * int.
 */
#include "battlefield/map_objects.h"

#include <cmath>
#include <limits>

#include "engine/base/values.h"
#include "utils/lexical_cast.h"
#include "utils/string_helpers.h"

namespace battlefield {

namespace {

// The range is checked before the cast because converting an out-of-range double to int is
// undefined. On false, out is left untouched.
bool cellIndex(double value, int& out) {
    if (!std::isfinite(value)) return false;
    const double t = std::trunc(value);
    if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(t);
    return true;
}

}  // namespace

float mapObjectNumber(const engine::Dictionary& object, const char* key) {
    const engine::String* text = object.valueForKey(key);
    return text ? utils::lexical_float_cast(text->getCString()) : 0;
}

std::vector<int> mapObjectIds(const std::string& text) {
    std::vector<std::string> pieces;
    SplitString(text, ",", pieces);
    std::vector<int> ids;
    for (const std::string& piece : pieces) {
        int id = 0;
        if (utils::lexical_int_parse(piece, id)) ids.push_back(id);
    }
    return ids;
}

bool mapObjectFirstCell(const engine::Dictionary& object, double cellSide, int rows, int& i0,
                        int& j0) {
    // Written as a negation so that NaN is refused as well.
    if (!(cellSide > 0)) return false;
    const double x = mapObjectNumber(object, "x"), y = mapObjectNumber(object, "y");
    const double h = mapObjectNumber(object, "height");
    // With 10 rows of side 32, y 64 and height 32 give (320 - 96) / 32 = row 7.
    return cellIndex(x / cellSide, i0) && cellIndex((rows * cellSide - (y + h)) / cellSide, j0);
}

bool mapObjectCells(const engine::Dictionary& object, double cellSide, int rows,
                    MapObjectCells& out) {
    // On false, out may already be partly filled, so callers must not use it.
    if (!mapObjectFirstCell(object, cellSide, rows, out.i0, out.j0)) return false;
    const double x = mapObjectNumber(object, "x"), y = mapObjectNumber(object, "y");
    const double w = mapObjectNumber(object, "width");
    return cellIndex((x + w) / cellSide, out.i1) &&
           cellIndex((rows * cellSide - y) / cellSide, out.j1);
}

}  // namespace battlefield
