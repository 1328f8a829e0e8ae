// Small battle grids for the path tests: drawn as text, or made at random
// from a seed, with the searches on them recorded step by step.
#pragma once

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "battlefield/path/a_star.h"
#include "battlefield/path/grid_view.h"
#include "battlefield/path/path_finder.h"
#include "literal_a_star.h"

namespace pathtest {

using battlefield::path::CellView;
using battlefield::path::GridCell;
using battlefield::path::GridSnapshot;
using battlefield::path::GridView;
using battlefield::path::Mover;
using battlefield::path::UnitRef;

// Unit identities: addresses only.
inline UnitRef unit(int k) {
    // k must be in 0 to 4095. Each k gives its own non-null address, the same in every file that
    // includes this header, as an inline function has one set of static locals.
    static char tags[4096];
    return &tags[k];
}

struct Scene {
    GridSnapshot map{0, 0};
    Mover mover;
};

// '.' open, '#' blocked, 'B' building, 'U' a unit keeping others out, 'P' a
// unit letting others in, 'M' the mover (the start).
inline Scene drawn(const std::vector<std::string>& rows) {
    Scene s;
    // The first row sets the width, so the others must be at least as long. Text rows are j and
    // characters are i: in the rows "M.." and "..B" the building is at (2, 1).
    const int h = int(rows.size()), w = h ? int(rows[0].size()) : 0;
    s.map = GridSnapshot(h, w);
    s.mover.unit = unit(0);
    // Number 0 is the mover; the other units count up from 1 so that each is distinct.
    int next = 1;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) switch (rows[j][i]) {
                case '#': s.map.setBlocked(i, j, true); break;
                case 'B': s.map.setBuilding(i, j, true); break;
                case 'U': s.map.setUnit(i, j, unit(next++), false); break;
                case 'P': s.map.setUnit(i, j, unit(next++), true); break;
                case 'M':
                    s.map.setUnit(i, j, s.mover.unit, false);
                    s.mover.cell = {i, j};
                    break;
                default: break;
            }
    return s;
}

// A random grid of up to 24 x 24 cells with blocked cells, buildings and
// units, the mover on an open cell and a goal anywhere (on the start, on a
// closed or occupied cell, now and then off the grid).
struct RandomScene {
    Scene scene;
    GridCell goal;
};

// The seed fixes the scene through the order of the roll calls: adding or moving one changes the
// scenes and so the number of paths the tests count. A plain remainder is used here; the standard
// distributions may give other numbers on another library.
inline RandomScene randomScene(std::uint32_t seed) {
    std::mt19937 rng(seed);
    auto roll = [&](int n) { return int(rng() % std::uint32_t(n)); };
    const int h = 1 + roll(24), w = 1 + roll(24);
    // Chances in percent, at most 44, 9 and 14. With 30, 5 and 10, an x of 0 to 29 blocks the
    // cell, 30 to 34 puts up a building, 35 to 44 places a unit, and the rest stay open.
    const int blocked = roll(45), building = roll(10), units = roll(15);
    RandomScene r;
    r.scene.map = GridSnapshot(h, w);
    int next = 1;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int x = roll(100);
            if (x < blocked)
                r.scene.map.setBlocked(i, j, true);
            else if (x < blocked + building)
                r.scene.map.setBuilding(i, j, true);
            else if (x < blocked + building + units)
                r.scene.map.setUnit(i, j, unit(next++), roll(2) == 0);
        }
    r.scene.mover = {unit(0), {roll(w), roll(h)}};
    // The mover may have landed on a closed or occupied cell, so the cell is opened and its unit
    // replaced.
    r.scene.map.setBlocked(r.scene.mover.cell.i, r.scene.mover.cell.j, false);
    r.scene.map.setBuilding(r.scene.mover.cell.i, r.scene.mover.cell.j, false);
    r.scene.map.setUnit(r.scene.mover.cell.i, r.scene.mover.cell.j, unit(0), false);
    switch (roll(20)) {
        case 0: r.goal = r.scene.mover.cell; break;
        // About one seed in twenty draws from -2 to w + 1 and from -2 to h + 1, which can fall up
        // to two cells outside the grid.
        case 1: r.goal = {roll(w + 4) - 2, roll(h + 4) - 2}; break;
        default: r.goal = {roll(w), roll(h)}; break;
    }
    return r;
}

// A search's visible behaviour: the nodes expanded in order and the path.
struct Step {
    int i, j;
    double G;
    // G is compared exactly, so a rounding difference between two searches counts as a mismatch.
    friend bool operator==(const Step&, const Step&) = default;
};

// A node expanded again after a cheaper route was found appears twice in expanded, so equal traces
// mean equal order, costs and repeats.
struct Trace {
    std::vector<Step> expanded;
    bool found = false;
    std::vector<Step> path;  // goal first
    friend bool operator==(const Trace&, const Trace&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Step& s) {
    return os << "(" << s.i << "," << s.j << " G" << s.G << ")";
}

inline std::ostream& operator<<(std::ostream& os, const Trace& t) {
    os << "expanded";
    for (const Step& s : t.expanded) os << " " << s;
    os << (t.found ? "; path" : "; no path");
    for (const Step& s : t.path) os << " " << s;
    return os;
}

// Appends to t.path, so t must come in with an empty one. The walk ends at the start, whose parent
// is null. Nodes of the list search are freed with the search object, so this must run while it
// lives.
template <class Node>
void readPath(const Node* goal, Trace& t) {
    t.found = goal != nullptr;
    for (const Node* n = goal; n != nullptr; n = n->parent) t.path.push_back({n->i, n->j, n->G});
}

// The base search over a grid's open cells (blocked cells and buildings closed).
class GridAStar : public AStar {
public:
    // The map and the trace are held by reference and must outlive the search.
    GridAStar(const GridView& map, int rows, int columns, Trace& trace, NodeArena& arena)
        : AStar(rows, columns, arena), map_(map), trace_(trace) {}
    GridAStar(const GridView& map, int rows, int columns, Trace& trace)
        : AStar(rows, columns), map_(map), trace_(trace) {}
    // A cell that readCell refuses counts as closed. Units are ignored here; the finders take them
    // into account.
    bool is_open(int i, int j) const override {
        CellView c;
        return map_.readCell(i, j, c) && !c.blocked && !c.building;
    }
    // Recorded before the base call, with the G the node has on being expanded; a later
    // improvement does not change the entry.
    void extend_node(PathNode* n, PathNode* goal) override {
        trace_.expanded.push_back({n->i, n->j, n->G});
        AStar::extend_node(n, goal);
    }

private:
    const GridView& map_;
    Trace& trace_;
};

class LiteralGridAStar : public literal::AStar {
public:
    LiteralGridAStar(const GridView& map, int rows, int columns, Trace& trace)
        : literal::AStar(rows, columns), map_(map), trace_(trace) {}
    // The same rule as in GridAStar, written again; a change to one needs the other changed too.
    bool is_open(int i, int j) override {
        CellView c;
        return map_.readCell(i, j, c) && !c.blocked && !c.building;
    }
    void extend_node(literal::Node* n, literal::Node* goal) override {
        trace_.expanded.push_back({n->i, n->j, n->G});
        literal::AStar::extend_node(n, goal);
    }

private:
    const GridView& map_;
    Trace& trace_;
};

// Adds the recording alone, so costs, open cells and neighbour order are those of the real finder.
class RecordingFinder : public battlefield::path::PathFinder::Finder {
public:
    RecordingFinder(const Mover& mover, const GridView& map, int rows, int columns, Trace& trace,
                    NodeArena& arena)
        : Finder(mover, map, rows, columns, arena), trace_(trace) {}
    void extend_node(PathNode* n, PathNode* goal) override {
        trace_.expanded.push_back({n->i, n->j, n->G});
        Finder::extend_node(n, goal);
    }

private:
    Trace& trace_;
};

class LiteralRecordingFinder : public literal::Finder {
public:
    LiteralRecordingFinder(const Mover& mover, const GridView& map, int rows, int columns,
                           Trace& trace)
        : literal::Finder(mover, map, rows, columns), trace_(trace) {}
    void extend_node(literal::Node* n, literal::Node* goal) override {
        trace_.expanded.push_back({n->i, n->j, n->G});
        literal::Finder::extend_node(n, goal);
    }

private:
    Trace& trace_;
};

inline Trace finderTrace(const Scene& s, GridCell goal, NodeArena& arena) {
    Trace t;
    RecordingFinder f(s.mover, s.map, s.map.getRows(), s.map.getColumns(), t, arena);
    readPath(f.a_star_search(s.mover.cell.i, s.mover.cell.j, goal.i, goal.j), t);
    return t;
}

inline Trace literalFinderTrace(const Scene& s, GridCell goal) {
    Trace t;
    LiteralRecordingFinder f(s.mover, s.map, s.map.getRows(), s.map.getColumns(), t);
    readPath(f.a_star_search(s.mover.cell.i, s.mover.cell.j, goal.i, goal.j), t);
    return t;
}

inline Trace gridTrace(const Scene& s, GridCell goal, NodeArena& arena) {
    Trace t;
    GridAStar a(s.map, s.map.getRows(), s.map.getColumns(), t, arena);
    readPath(a.a_star_search(s.mover.cell.i, s.mover.cell.j, goal.i, goal.j), t);
    return t;
}

inline Trace literalGridTrace(const Scene& s, GridCell goal) {
    Trace t;
    LiteralGridAStar a(s.map, s.map.getRows(), s.map.getColumns(), t);
    readPath(a.a_star_search(s.mover.cell.i, s.mover.cell.j, goal.i, goal.j), t);
    return t;
}

}  // namespace pathtest
