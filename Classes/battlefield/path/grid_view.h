// What the battle's path search reads of the map: per cell whether it exists,
// is blocked, holds a building, and which unit stands on it. The battle map
// implements GridView over its own cells for the synchronous finder; the
// threaded finder searches a GridSnapshot filled from the map when a job is
// submitted, so later changes to the map never reach a running search.
#pragma once

#include <cstdint>
#include <vector>

namespace battlefield::path {

// The identity of a unit: compared, never dereferenced here.
using UnitRef = const void*;

struct GridCell {
    int i = 0;  // column
    int j = 0;  // row
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

struct CellView {
    bool blocked = false;
    bool building = false;
    UnitRef unit = nullptr;  // the unit standing on the cell, null when none
    bool passable = false;   // that unit lets others enter its cell
};

class GridView {
public:
    virtual ~GridView() = default;
    // False when the map has no cell (i, j).
    virtual bool readCell(int i, int j, CellView& out) const = 0;
};

// The unit that moves and the cell it stands on.
struct Mover {
    UnitRef unit = nullptr;
    GridCell cell;
};

// A copy of the cells' contents, rows x columns, every cell open and empty
// until set. Immutable once handed to the threaded finder.
class GridSnapshot final : public GridView {
public:
    GridSnapshot(int rows, int columns);

    int getRows() const { return rows_; }
    int getColumns() const { return columns_; }

    // Setters ignore cells outside the grid.
    void setBlocked(int i, int j, bool blocked);
    void setBuilding(int i, int j, bool building);
    void setUnit(int i, int j, UnitRef unit, bool passable);

    bool readCell(int i, int j, CellView& out) const override;

private:
    bool inside(int i, int j) const { return i >= 0 && j >= 0 && i < columns_ && j < rows_; }
    CellView& at(int i, int j) { return cells_[std::size_t(j) * std::size_t(columns_) + i]; }

    int rows_;
    int columns_;
    std::vector<CellView> cells_;  // index j x columns + i
};

}  // namespace battlefield::path
