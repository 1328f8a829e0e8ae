#include "battlefield/path/grid_view.h"

namespace battlefield::path {

GridSnapshot::GridSnapshot(int rows, int columns)
    : rows_(rows < 0 ? 0 : rows),
      columns_(columns < 0 ? 0 : columns),
      cells_(std::size_t(rows_) * std::size_t(columns_)) {}

void GridSnapshot::setBlocked(int i, int j, bool blocked) {
    if (inside(i, j)) at(i, j).blocked = blocked;
}

void GridSnapshot::setBuilding(int i, int j, bool building) {
    if (inside(i, j)) at(i, j).building = building;
}

void GridSnapshot::setUnit(int i, int j, UnitRef unit, bool passable) {
    if (!inside(i, j)) return;
    at(i, j).unit = unit;
    at(i, j).passable = unit != nullptr && passable;
}

bool GridSnapshot::readCell(int i, int j, CellView& out) const {
    if (!inside(i, j)) return false;
    out = cells_[std::size_t(j) * std::size_t(columns_) + i];
    return true;
}

}  // namespace battlefield::path
