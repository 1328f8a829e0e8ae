/*
 * Holds a value copy of the grid's cells as two parallel arrays, a flag byte and a unit per cell.
 * The setters check bounds and write through setFlag; a search then reads cells one at a time with
 * readCell or straight from the arrays dense_ points into. Those pointers refer to this object's
 * own vectors, so copying has to rebuild dense_, not copy it.
 */
#include "battlefield/path/grid_view.h"

namespace battlefield::path {

GridSnapshot::GridSnapshot(int rows, int columns)
    : rows_(rows < 0 ? 0 : rows),
      columns_(columns < 0 ? 0 : columns),
      flags_(std::size_t(rows_) * std::size_t(columns_)),
      units_(flags_.size()),
      dense_{rows_, columns_, flags_.data(), units_.data()} {}

GridSnapshot::GridSnapshot(const GridSnapshot& other)
    : rows_(other.rows_),
      columns_(other.columns_),
      flags_(other.flags_),
      units_(other.units_),
      dense_{rows_, columns_, flags_.data(), units_.data()} {}

GridSnapshot& GridSnapshot::operator=(const GridSnapshot& other) {
    rows_ = other.rows_;
    columns_ = other.columns_;
    flags_ = other.flags_;
    units_ = other.units_;
    // Taken after the vector assignments, which may have moved the storage.
    dense_ = {rows_, columns_, flags_.data(), units_.data()};
    return *this;
}

void GridSnapshot::setFlag(int i, int j, std::uint8_t flag, bool on) {
    std::uint8_t& f = flags_[index(i, j)];
    f = on ? std::uint8_t(f | flag) : std::uint8_t(f & ~flag);
}

void GridSnapshot::setBlocked(int i, int j, bool blocked) {
    if (inside(i, j)) setFlag(i, j, DenseCells::blocked, blocked);
}

void GridSnapshot::setBuilding(int i, int j, bool building) {
    if (inside(i, j)) setFlag(i, j, DenseCells::building, building);
}

// A null unit clears both flags whatever passable says, so the passable flag never outlives its
// unit.
void GridSnapshot::setUnit(int i, int j, UnitRef unit, bool passable) {
    if (!inside(i, j)) return;
    units_[index(i, j)] = unit;
    setFlag(i, j, DenseCells::unit, unit != nullptr);
    setFlag(i, j, DenseCells::passable, unit != nullptr && passable);
}

bool GridSnapshot::readCell(int i, int j, CellView& out) const {
    if (!inside(i, j)) return false;
    const std::uint8_t f = flags_[index(i, j)];
    out.unit = units_[index(i, j)];
    out.passable = (f & DenseCells::passable) != 0;
    out.blocked = (f & DenseCells::blocked) != 0;
    out.building = (f & DenseCells::building) != 0;
    return true;
}

}  // namespace battlefield::path
