// What the battle reads of a tiled map's objects (terrain objects of the
// group "buff", buildings of the group "build"): numbers, id lists and the
// cells a rectangle covers. Map files are outside input: a text that is not
// a number reads 0 for a coordinate and is no id, and a rectangle whose
// coordinates are not finite covers nothing.
//
// Object "y" counts upward from the bottom of the map; rows count downward
// from the top. With cs the cell side and H the map's rows:
//   i0 = trunc(x / cs)              i1 = trunc((x + width) / cs)
//   j0 = trunc((H cs - (y + height)) / cs)   j1 = trunc((H cs - y) / cs)
// both ends included. The cells are not clamped to the grid here.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Dictionary;
}

namespace battlefield {

struct MapObjectCells {
    int i0 = 0, j0 = 0;  // first column and row
    int i1 = 0, j1 = 0;  // last column and row
};

// The object's value of the key as a float; 0 when absent.
float mapObjectNumber(const engine::Dictionary& object, const char* key);
// The integers of a comma-separated list, without the pieces that are not
// whole numbers.
std::vector<int> mapObjectIds(const std::string& text);
// False when the cell side is not above 0 or a coordinate or cell index is
// not a finite number within the int range.
bool mapObjectCells(const engine::Dictionary& object, double cellSide, int rows,
                    MapObjectCells& out);
// The first cell alone (the width takes no part).
bool mapObjectFirstCell(const engine::Dictionary& object, double cellSide, int rows, int& i0,
                        int& j0);

}  // namespace battlefield
