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
    UnitRef unit = nullptr;  // the unit standing on the cell, null when none
    bool passable = false;   // that unit lets others enter its cell
    bool blocked = false;
    bool building = false;
};

// Cells as arrays, index j x columns + i, every cell present: a byte of flags
// per cell (small enough to stay in the cache for a whole search) and the
// unit on each (read only where the unit flag is set).
struct DenseCells {
    enum Flag : std::uint8_t { blocked = 1, building = 2, unit = 4, passable = 8 };
    int rows = 0;
    int columns = 0;
    const std::uint8_t* flags = nullptr;
    const UnitRef* units = nullptr;
    // Whether the unit on a cell lets others in, asked of the unit itself
    // when set (its state changes without the grid hearing of it); when
    // null the passable flag says it.
    bool (*unitLetsIn)(UnitRef unit) = nullptr;
};

class GridView {
public:
    virtual ~GridView() = default;
    // False when the map has no cell (i, j).
    virtual bool readCell(int i, int j, CellView& out) const = 0;
    // A view that keeps its cells in arrays hands them out here, so that a
    // search reads them without a call per cell; null when it does not.
    virtual const DenseCells* denseCells() const { return nullptr; }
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
    GridSnapshot(const GridSnapshot& other);
    GridSnapshot& operator=(const GridSnapshot& other);

    int getRows() const { return rows_; }
    int getColumns() const { return columns_; }

    // Setters ignore cells outside the grid.
    void setBlocked(int i, int j, bool blocked);
    void setBuilding(int i, int j, bool building);
    void setUnit(int i, int j, UnitRef unit, bool passable);

    bool readCell(int i, int j, CellView& out) const override;
    const DenseCells* denseCells() const override { return &dense_; }

private:
    bool inside(int i, int j) const { return i >= 0 && j >= 0 && i < columns_ && j < rows_; }
    std::size_t index(int i, int j) const { return std::size_t(j) * std::size_t(columns_) + i; }
    void setFlag(int i, int j, std::uint8_t flag, bool on);

    int rows_;
    int columns_;
    std::vector<std::uint8_t> flags_;
    std::vector<UnitRef> units_;
    DenseCells dense_;
};

}  // namespace battlefield::path
