// The battle's path search against Boost.Graph's astar_search on the same
// queries, at three grid sizes (20 x 30, 40 x 60, 80 x 120: columns x rows)
// and three densities of blocked cells (walls across the field with gaps,
// then 1/12, 1/6 or 1/4 of the cells blocked at random, the way rocks and
// craters lie). Each grid has 4,000 seeded start and goal pairs that both
// searches connect.
//
// Ours runs the way the battle runs it: a unit's planPath searches the
// battle map itself (its cells read through the map's own grid view, the
// rocks laid as the map file's terrain objects) with the map's node arena,
// and walks the parent chain into a list of the map's cells. The same finder
// over a dense snapshot of the cells (the threaded finder's view) is timed
// beside it.
//
// Boost searches the same graph the finder walks: every open cell linked to
// each of its eight open neighbours (no corner rule), 10 a straight step and
// 14 a diagonal one, with the Manhattan distance times 10 as its heuristic.
// Its colour, distance, cost and predecessor maps are allocated once; each
// query reads the path back from the predecessors.
//
// BM_SideBySide/size/density runs all three over all queries in each
// iteration and reports the microseconds per query of each and how many
// times faster the battle's search is than Boost, beside the goal (1.5x at
// 40 x 60) and the floor (ahead at every size and density).
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "battlefield/path/path_finder.h"
#include "engine/base/log.h"

namespace {

using battlefield::path::GridCell;
using battlefield::path::GridSnapshot;
using battlefield::path::Mover;
using battlefield::path::PathFinder;

constexpr int kQueries = 4000;
constexpr int kCellSide = 32;  // the fixture's "CellSide" and tile height
constexpr double kGoal = 1.5, kFloor = 1.0;

struct Size {
    int columns, rows;
};
constexpr Size kSizes[] = {{20, 30}, {40, 60}, {80, 120}};
constexpr int kDensities[] = {12, 6, 4};  // one cell in n blocked at random

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, int>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

struct Query {
    GridCell start, goal;
};

Mover moverOf(const Query& q) {
    static const char unit = 0;
    return {&unit, q.start};
}

// One grid: its blocked cells, the graph Boost searches and the queries.
struct Grid {
    int columns, rows;
    std::vector<bool> blocked;
    GridSnapshot map;
    Graph graph;
    std::vector<Query> queries;

    Grid(Size size, int density)
        : columns(size.columns),
          rows(size.rows),
          blocked(std::size_t(columns * rows), false),
          map(rows, columns),
          graph(std::size_t(columns * rows)) {
        std::mt19937 rng(20261227u + unsigned(columns * 7 + density));
        for (int j = 6; j < rows - 6; j += 8)
            for (int i = 0; i < columns; ++i)
                if ((i + j) % 13 > 2) block(i, j);
        for (int n = 0; n < columns * rows / density; ++n)
            block(int(rng() % unsigned(columns)), int(rng() % unsigned(rows)));

        const int di[8] = {0, 0, -1, 1, -1, 1, -1, 1}, dj[8] = {-1, 1, 0, 0, -1, -1, 1, 1};
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                if (isBlocked(i, j)) continue;
                for (int d = 0; d < 8; ++d) {
                    const int ni = i + di[d], nj = j + dj[d];
                    if (ni < 0 || nj < 0 || ni >= columns || nj >= rows || isBlocked(ni, nj))
                        continue;
                    boost::add_edge(vertex(i, j), vertex(ni, nj), d < 4 ? 10 : 14, graph);
                }
            }

        // Only pairs that are connected: every search must find every path.
        NodeArena arena;
        std::vector<GridCell> path;
        while (int(queries.size()) < kQueries) {
            const Query q{{int(rng() % unsigned(columns)), int(rng() % unsigned(rows))},
                          {int(rng() % unsigned(columns)), int(rng() % unsigned(rows))}};
            if (isBlocked(q.start.i, q.start.j) || isBlocked(q.goal.i, q.goal.j) ||
                q.start == q.goal)
                continue;
            if (PathFinder::findPath(map, rows, columns, moverOf(q), q.goal, path, arena))
                queries.push_back(q);
        }
    }

    void block(int i, int j) {
        map.setBlocked(i, j, true);
        blocked[std::size_t(j * columns + i)] = true;
    }
    bool isBlocked(int i, int j) const { return blocked[std::size_t(j * columns + i)]; }
    Vertex vertex(int i, int j) const { return Vertex(j * columns + i); }

    // The map file: the fixture's layers, a rock (a terrain object of id 0)
    // on every blocked cell.
    engine::test::TmxSpec tmx() const {
        engine::test::TmxSpec desc =
            test_support::battleMapSpec(unsigned(columns), unsigned(rows), 64, kCellSide);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                if (!isBlocked(i, j)) continue;
                engine::test::TmxObject rock;
                rock.x = float(i * kCellSide + kCellSide / 2);
                rock.y = float(j * kCellSide + kCellSide / 2);
                rock.properties = {{"id", "0"}};
                desc.objectGroups[0].objects.push_back(rock);
            }
        return desc;
    }
};

constexpr int kGrids = int(std::size(kSizes) * std::size(kDensities));
int gridIndex(int size, int density) { return size * int(std::size(kDensities)) + density; }
int stageOf(int grid) { return 401 + grid; }

// Every grid, and one battle map that runs each grid's map file in turn.
struct Fixture {
    std::vector<std::unique_ptr<Grid>> grids;
    test_support::BattleFixture battle;
    int shown = -1;  // the grid the battle map holds

    Fixture() {
        engine::setStderrLogging(false);
        for (const Size& size : kSizes)
            for (int density : kDensities) grids.push_back(std::make_unique<Grid>(size, density));
        for (int g = 0; g < kGrids; ++g) {
            const std::string file = "battle/map/grid" + std::to_string(g) + ".tmx";
            battle.addMap(file, grids[std::size_t(g)]->tmx());
            battle.addGame(stageOf(g), file);
        }
        battle.open();
        engine::setStderrLogging(true);
    }

    // The battle map on the grid's map file; every rock where the grid has one.
    battlefield::_BattleMap& mapOf(int g) {
        battlefield::_BattleMap& map = *battle.map;
        if (shown == g) return map;
        engine::setStderrLogging(false);
        map.runWithMap(1, stageOf(g));
        engine::setStderrLogging(true);
        shown = g;
        const Grid& grid = *grids[std::size_t(g)];
        for (int j = 0; j < grid.rows; ++j)
            for (int i = 0; i < grid.columns; ++i) {
                const battlefield::MapNode* cell = map.getNode(i, j);
                if (cell == nullptr || cell->blocked != grid.isBlocked(i, j)) std::abort();
            }
        return map;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The battle's search as planPath runs it: over the map's own view, with the
// map's arena, the path into a list of the map's cells.
struct Battle {
    std::vector<battlefield::MapNode*> path;
    long run(const Grid& grid, battlefield::_BattleMap& map) {
        long steps = 0;
        const battlefield::path::GridView& view = *map.getGridView();
        for (const Query& q : grid.queries) {
            path.clear();
            PathFinder::Finder finder(moverOf(q), view, grid.rows, grid.columns,
                                      map.getPathArena());
            for (const PathNode* n = finder.a_star_search(q.start.i, q.start.j, q.goal.i, q.goal.j);
                 n != nullptr; n = n->parent) {
                battlefield::MapNode* cell = map.getNode(n->i, n->j);
                if (cell != nullptr && !(n->i == q.start.i && n->j == q.start.j))
                    path.push_back(cell);
            }
            if (path.empty()) std::abort();
            steps += long(path.size());
        }
        return steps;
    }
};

// The same finder over the dense snapshot, one arena across the queries.
struct Snapshot {
    NodeArena arena;
    std::vector<GridCell> path;
    long run(const Grid& grid) {
        long steps = 0;
        for (const Query& q : grid.queries) {
            if (!PathFinder::findPath(grid.map, grid.rows, grid.columns, moverOf(q), q.goal, path,
                                      arena))
                std::abort();
            steps += long(path.size());
        }
        return steps;
    }
};

struct FoundGoal {};

class GoalVisitor : public boost::default_astar_visitor {
public:
    explicit GoalVisitor(Vertex goal) : goal_(goal) {}
    void examine_vertex(Vertex u, const Graph&) const {
        if (u == goal_) throw FoundGoal{};
    }

private:
    Vertex goal_;
};

class Manhattan : public boost::astar_heuristic<Graph, int> {
public:
    Manhattan(GridCell goal, int columns) : goal_(goal), columns_(columns) {}
    int operator()(Vertex v) const {
        const int i = int(v) % columns_, j = int(v) / columns_;
        return (std::abs(goal_.i - i) + std::abs(goal_.j - j)) * 10;
    }

private:
    GridCell goal_;
    int columns_;
};

// Boost.Graph's A* with its property maps allocated once.
struct Boost {
    std::vector<Vertex> predecessor;
    std::vector<int> distance, cost;
    std::vector<boost::default_color_type> color;
    std::vector<GridCell> path;

    explicit Boost(const Grid& grid) {
        const std::size_t n = std::size_t(grid.columns * grid.rows);
        predecessor.resize(n);
        distance.resize(n);
        cost.resize(n);
        color.resize(n);
    }

    long run(const Grid& grid) {
        long steps = 0;
        for (const Query& q : grid.queries) {
            const Vertex start = grid.vertex(q.start.i, q.start.j);
            const Vertex goal = grid.vertex(q.goal.i, q.goal.j);
            bool found = false;
            try {
                boost::astar_search(grid.graph, start, Manhattan(q.goal, grid.columns),
                                    boost::predecessor_map(predecessor.data())
                                        .distance_map(distance.data())
                                        .rank_map(cost.data())
                                        .color_map(color.data())
                                        .visitor(GoalVisitor(goal)));
            } catch (const FoundGoal&) {
                found = true;
            }
            if (!found) std::abort();
            path.clear();
            for (Vertex v = goal; v != start; v = predecessor[v])
                path.push_back({int(v) % grid.columns, int(v) / grid.columns});
            steps += long(path.size());
        }
        return steps;
    }
};

void BM_SideBySide(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int size = int(state.range(0)), density = int(state.range(1));
    const int g = gridIndex(size, density);
    Fixture& f = fixture();
    const Grid& grid = *f.grids[std::size_t(g)];
    battlefield::_BattleMap& map = f.mapOf(g);
    Battle battle;
    Snapshot snapshot;
    Boost boost(grid);
    double battleSeconds = 0, snapshotSeconds = 0, boostSeconds = 0;
    long battleSteps = 0, snapshotSteps = 0, boostSteps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        battleSteps = battle.run(grid, map);
        const auto t1 = Clock::now();
        snapshotSteps = snapshot.run(grid);
        const auto t2 = Clock::now();
        boostSteps = boost.run(grid);
        const auto t3 = Clock::now();
        battleSeconds += std::chrono::duration<double>(t1 - t0).count();
        snapshotSeconds += std::chrono::duration<double>(t2 - t1).count();
        boostSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double queries = double(kQueries) * double(state.iterations());
    const double ratio = boostSeconds / battleSeconds;
    state.counters["columns"] = grid.columns;
    state.counters["rows"] = grid.rows;
    state.counters["blocked_1_in"] = kDensities[density];
    state.counters["battle_us/query"] = 1e6 * battleSeconds / queries;
    state.counters["snapshot_us/query"] = 1e6 * snapshotSeconds / queries;
    state.counters["boost_us/query"] = 1e6 * boostSeconds / queries;
    state.counters["battle_steps"] = double(battleSteps);
    state.counters["snapshot_steps"] = double(snapshotSteps);
    state.counters["boost_steps"] = double(boostSteps);
    state.counters["battle_x_boost"] = ratio;
    state.counters["snapshot_x_boost"] = boostSeconds / snapshotSeconds;
    char label[128];
    const bool goalRow = grid.columns == 40;
    std::snprintf(label, sizeof label, "battle's search %.2fx Boost's (%sfloor >%.0fx): %s", ratio,
                  goalRow ? "goal 1.5x, " : "", kFloor,
                  goalRow && ratio >= kGoal ? "goal met"
                  : ratio > kFloor          ? "floor met"
                                            : "BELOW FLOOR");
    state.SetLabel(label);
}

BENCHMARK(BM_SideBySide)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->ArgNames({"size", "density"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
