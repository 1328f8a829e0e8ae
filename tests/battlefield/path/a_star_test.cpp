// The grid A* of the base class: step costs, its corner rule, goal handling,
// and its order of expansion against the plain linked-list search.
#include "battlefield/path/a_star.h"

#include <gtest/gtest.h>

#include "grid_fixture.h"

namespace {

using namespace pathtest;

struct SearchCase {
    const char* name;
    std::vector<std::string> grid;
    GridCell goal;
    bool found;
    double G;                    // of the goal, when found
    std::vector<GridCell> path;  // start to goal, when found
    int expanded;                // nodes expanded, -1 when not checked
};

// Trace::path runs from the goal back to the start, so it is walked in reverse to match the
// start-to-goal order of the table.
std::vector<GridCell> cellsOf(const Trace& t) {
    std::vector<GridCell> cells;
    for (auto it = t.path.rbegin(); it != t.path.rend(); ++it) cells.push_back({it->i, it->j});
    return cells;
}

// The trace is compared with the list search and then with the figures of the table, so an error
// shared by both searches still shows. The ASSERT leaves this helper alone, so the caller goes on
// to the next case; it also keeps path.front() from being read on an empty path.
void expectCase(const SearchCase& c, const Trace& t, const Trace& oracle) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(t, oracle);
    ASSERT_EQ(t.found, c.found);
    if (c.found) {
        EXPECT_EQ(t.path.front().G, c.G);
        EXPECT_EQ(cellsOf(t), c.path);
    }
    // The goal ends the search when it is taken from the open list and is not expanded itself: the
    // five-cell corridor expands 4 nodes.
    if (c.expanded >= 0) {
        EXPECT_EQ(int(t.expanded.size()), c.expanded);
    }
}

// clang-format off
const SearchCase kBaseCases[] = {
    {"a straight corridor costs 10 a step", {"M...."}, {4, 0}, true, 40,
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 4},
    {"a diagonal step costs 14", {"M.", ".."}, {1, 1}, true, 14, {{0, 0}, {1, 1}}, -1},
    {"a diagonal between two closed cells is refused", {"M#", "#."}, {1, 1}, false, 0, {}, 1},
    {"a diagonal beside one closed cell is refused", {"M#", ".."}, {1, 1}, true, 20,
     {{0, 0}, {0, 1}, {1, 1}}, -1},
    {"a start on the goal is closed and every reachable cell visited", {"M..", ".#.", "..."},
     {0, 0}, false, 0, {}, 8},
    {"an unreachable goal exhausts the reachable cells", {"M.#."}, {3, 0}, false, 0, {}, 2},
    {"a goal off the grid is never reached", {"M.."}, {5, 0}, false, 0, {}, 3},
    {"a building closes its cell", {"M.B", "..."}, {2, 0}, false, 0, {}, 5},
};
// clang-format on

TEST(AStar, SmallGridsGiveTheExpectedCostsAndPaths) {
    NodeArena arena;
    for (const SearchCase& c : kBaseCases) {
        const Scene s = drawn(c.grid);
        expectCase(c, gridTrace(s, c.goal, arena), literalGridTrace(s, c.goal));
    }
}

TEST(AStar, TheEstimateIsTheManhattanDistanceTimesTen) {
    Trace t;
    NodeArena arena;
    const Scene s = drawn({"M"});
    // The estimate needs no grid: (0,0) to (3,-4) is (3 + 4) * 10 = 70, and (5,2) to (1,9) is (4 +
    // 7) * 10 = 110.
    GridAStar a(s.map, 1, 1, t, arena);
    EXPECT_EQ(a.calc_H(0, 0, 3, -4), 70.0);
    EXPECT_EQ(a.calc_H(5, 2, 1, 9), 110.0);
}

TEST(AStar, AStartOffTheGridFindsNothing) {
    Trace t;
    NodeArena arena;
    const Scene s = drawn({"M.."});
    GridAStar a(s.map, 1, 3, t, arena);
    // The grid has one row and three columns, so (-1, 0) lies left of it and (0, 1) below it. The
    // list search does not check its start, so there is no oracle here.
    EXPECT_EQ(a.a_star_search(-1, 0, 1, 0), nullptr);
    EXPECT_EQ(a.a_star_search(0, 1, 1, 0), nullptr);
    EXPECT_TRUE(t.expanded.empty());
}

TEST(AStar, RepeatedSearchesInOneObjectGiveTheSameResult) {
    const Scene s = drawn({"M...", "..#.", "...."});
    Trace first, again;
    GridAStar fresh(s.map, 3, 4, first);
    readPath(fresh.a_star_search(0, 0, 3, 2), first);
    ASSERT_TRUE(first.found);
    GridAStar reused(s.map, 3, 4, again);
    for (int k = 0; k < 3; ++k) {
        // readPath appends, so the trace must be emptied between rounds. Assigning to it keeps the
        // object that reused refers to.
        again = Trace{};
        readPath(reused.a_star_search(0, 0, 3, 2), again);
        EXPECT_EQ(again, first);
    }
}

TEST(AStar, ExpandsTheSameNodesInTheSameOrderAsTheListSearch) {
    NodeArena arena;  // one arena for grids of every size, as a battle would reuse it
    int found = 0;
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        const RandomScene r = randomScene(seed);
        const Trace ours = gridTrace(r.scene, r.goal, arena);
        const Trace oracle = literalGridTrace(r.scene, r.goal);
        ASSERT_EQ(ours, oracle) << "seed " << seed;
        found += ours.found;
    }
    // Guards against random grids that are mostly unsolvable, on which the two searches would
    // agree with little tested.
    EXPECT_GT(found, 600);
}

// Step costs of subclasses need not be whole numbers nor small: a search
// whose costs turn fractional or large halfway keeps the same order.
enum class Costs { fractional, fractionalFromColumn3, largeFromRow2 };

// With a straight base of 10 the three kinds give 10.5 everywhere, 10.5 from column 3 on, and
// 10000 from row 2 on. The cell entered decides, not the one left.
double stepOf(Costs costs, const PathNode* n, double base) {
    switch (costs) {
        case Costs::fractional: return base * 1.05;
        case Costs::fractionalFromColumn3: return n->i >= 3 ? base + 0.5 : base;
        case Costs::largeFromRow2: return n->j >= 2 ? base * 1000 : base;
    }
    return base;
}

// A template because PathNode and literal::Node are separate types. The offsets add up to 1 for a
// straight step and 2 for a diagonal one; n must have a parent.
template <class Node>
double baseStep(const Node* n) {
    return std::abs(n->parent->i - n->i) + std::abs(n->parent->j - n->j) < 2 ? 10 : 14;
}

// Replaces the cost alone; the open cells and the recording stay those of GridAStar.
class CostlyGridAStar : public GridAStar {
public:
    CostlyGridAStar(Costs costs, const GridView& map, int rows, int columns, Trace& trace,
                    NodeArena& arena)
        : GridAStar(map, rows, columns, trace, arena), costs_(costs) {}
    double calc_G(const PathNode* n) const override {
        return n->parent->G + stepOf(costs_, n, baseStep(n));
    }

private:
    Costs costs_;
};

class CostlyLiteralAStar : public LiteralGridAStar {
public:
    CostlyLiteralAStar(Costs costs, const GridView& map, int rows, int columns, Trace& trace)
        : LiteralGridAStar(map, rows, columns, trace), costs_(costs) {}
    double calc_G(literal::Node* n) override {
        // The same arithmetic as above, on the literal node.
        PathNode p, m;
        // stepOf takes a PathNode, so the cells are copied into two local nodes. Both searches
        // then add the same step to the parent's G, which the exact comparison of G needs.
        p.i = n->parent->i;
        p.j = n->parent->j;
        m.i = n->i;
        m.j = n->j;
        m.parent = &p;
        return n->parent->G + stepOf(costs_, &m, baseStep(n));
    }

private:
    Costs costs_;
};

TEST(AStar, CostsThatAreNotSmallWholeNumbersKeepTheListOrder) {
    NodeArena arena;
    for (Costs costs : {Costs::fractional, Costs::fractionalFromColumn3, Costs::largeFromRow2}) {
        int found = 0;
        for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
            const RandomScene r = randomScene(seed);
            const Scene& s = r.scene;
            Trace ours, oracle;
            CostlyGridAStar a(costs, s.map, s.map.getRows(), s.map.getColumns(), ours, arena);
            readPath(a.a_star_search(s.mover.cell.i, s.mover.cell.j, r.goal.i, r.goal.j), ours);
            CostlyLiteralAStar b(costs, s.map, s.map.getRows(), s.map.getColumns(), oracle);
            readPath(b.a_star_search(s.mover.cell.i, s.mover.cell.j, r.goal.i, r.goal.j), oracle);
            ASSERT_EQ(ours, oracle) << "costs " << int(costs) << " seed " << seed;
            found += ours.found;
        }
        EXPECT_GT(found, 200);
    }
}

}  // namespace
