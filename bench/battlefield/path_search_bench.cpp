// The battle's path search against Boost.Graph's astar_search on the same
// queries: a 40 x 60 grid (40 columns, 60 rows) with walls and scattered
// blocked cells, 4,000 seeded start and goal pairs that both searches connect.
//
// Boost searches the same graph the finder walks: every open cell linked to
// each of its eight open neighbours (no corner rule), 10 a straight step and
// 14 a diagonal one, with the Manhattan distance times 10 as its heuristic.
// Its colour, distance, cost and predecessor maps are allocated once; each
// query reads the path back from the predecessors, as ours walks the parent
// chain into a list.
//
// BM_SideBySide runs both over all queries in each iteration and reports the
// microseconds per query of each and how many times faster ours is (goal:
// above 1).
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "battlefield/path/path_finder.h"

namespace {

using battlefield::path::GridCell;
using battlefield::path::GridSnapshot;
using battlefield::path::Mover;
using battlefield::path::PathFinder;

constexpr int kColumns = 40;
constexpr int kRows = 60;
constexpr int kQueries = 4000;

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, int>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

struct Query {
    GridCell start, goal;
};

struct Fixture {
    GridSnapshot map{kRows, kColumns};
    std::vector<bool> blocked = std::vector<bool>(kRows * kColumns, false);
    Graph graph{kRows * kColumns};
    std::vector<Query> queries;

    Fixture() {
        std::mt19937 rng(20261227);
        // Walls across the field with two or three gaps each, then single
        // blocked cells, the way rocks and craters lie.
        for (int j = 6; j < kRows - 6; j += 8)
            for (int i = 0; i < kColumns; ++i)
                if ((i + j) % 13 > 2) block(i, j);
        for (int n = 0; n < kRows * kColumns / 6; ++n)
            block(int(rng() % kColumns), int(rng() % kRows));

        const int di[8] = {0, 0, -1, 1, -1, 1, -1, 1}, dj[8] = {-1, 1, 0, 0, -1, -1, 1, 1};
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i) {
                if (isBlocked(i, j)) continue;
                for (int d = 0; d < 8; ++d) {
                    const int ni = i + di[d], nj = j + dj[d];
                    if (ni < 0 || nj < 0 || ni >= kColumns || nj >= kRows || isBlocked(ni, nj))
                        continue;
                    boost::add_edge(vertex(i, j), vertex(ni, nj), d < 4 ? 10 : 14, graph);
                }
            }

        // Only pairs that are connected: both searches must find every path.
        NodeArena arena;
        std::vector<GridCell> path;
        while (int(queries.size()) < kQueries) {
            const Query q{{int(rng() % kColumns), int(rng() % kRows)},
                          {int(rng() % kColumns), int(rng() % kRows)}};
            if (isBlocked(q.start.i, q.start.j) || isBlocked(q.goal.i, q.goal.j) ||
                q.start == q.goal)
                continue;
            if (PathFinder::findPath(map, kRows, kColumns, mover(q), q.goal, path, arena))
                queries.push_back(q);
        }
    }

    void block(int i, int j) {
        map.setBlocked(i, j, true);
        blocked[std::size_t(j * kColumns + i)] = true;
    }
    bool isBlocked(int i, int j) const { return blocked[std::size_t(j * kColumns + i)]; }
    static Vertex vertex(int i, int j) { return Vertex(j * kColumns + i); }
    static Mover mover(const Query& q) {
        static const char unit = 0;
        return {&unit, q.start};
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

// Ours: the battle finder with one arena kept across the queries.
struct Ours {
    NodeArena arena;
    std::vector<GridCell> path;
    long run(const Fixture& f) {
        long steps = 0;
        for (const Query& q : f.queries) {
            if (!PathFinder::findPath(f.map, kRows, kColumns, Fixture::mover(q), q.goal, path,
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
    GoalVisitor(Vertex goal, long& examined) : goal_(goal), examined_(&examined) {}
    void examine_vertex(Vertex u, const Graph&) const {
        if (u == goal_) throw FoundGoal{};
        ++*examined_;
    }

private:
    Vertex goal_;
    long* examined_;
};

class Manhattan : public boost::astar_heuristic<Graph, int> {
public:
    explicit Manhattan(GridCell goal) : goal_(goal) {}
    int operator()(Vertex v) const {
        const int i = int(v) % kColumns, j = int(v) / kColumns;
        return (std::abs(goal_.i - i) + std::abs(goal_.j - j)) * 10;
    }

private:
    GridCell goal_;
};

// Boost.Graph's A* with its property maps allocated once.
struct Boost {
    std::vector<Vertex> predecessor = std::vector<Vertex>(kRows * kColumns);
    std::vector<int> distance = std::vector<int>(kRows * kColumns);
    std::vector<int> cost = std::vector<int>(kRows * kColumns);
    std::vector<boost::default_color_type> color =
        std::vector<boost::default_color_type>(kRows * kColumns);
    std::vector<GridCell> path;
    long examined = 0;

    long run(const Fixture& f) {
        long steps = 0;
        for (const Query& q : f.queries) {
            const Vertex start = Fixture::vertex(q.start.i, q.start.j);
            const Vertex goal = Fixture::vertex(q.goal.i, q.goal.j);
            bool found = false;
            try {
                boost::astar_search(f.graph, start, Manhattan(q.goal),
                                    boost::predecessor_map(predecessor.data())
                                        .distance_map(distance.data())
                                        .rank_map(cost.data())
                                        .color_map(color.data())
                                        .visitor(GoalVisitor(goal, examined)));
            } catch (const FoundGoal&) {
                found = true;
            }
            if (!found) std::abort();
            path.clear();
            for (Vertex v = goal; v != start; v = predecessor[v])
                path.push_back({int(v) % kColumns, int(v) / kColumns});
            steps += long(path.size());
        }
        return steps;
    }
};

// The nodes our search expands over all queries, counted apart from the timed runs.
class CountingFinder : public PathFinder::Finder {
public:
    CountingFinder(const Mover& unit, const GridSnapshot& map, NodeArena& arena, long& expanded)
        : Finder(unit, map, kRows, kColumns, arena), expanded_(expanded) {}
    void extend_node(PathNode* node, PathNode* goal) override {
        ++expanded_;
        Finder::extend_node(node, goal);
    }

private:
    long& expanded_;
};

long oursExpanded(const Fixture& f) {
    NodeArena arena;
    long expanded = 0;
    for (const Query& q : f.queries) {
        CountingFinder finder(Fixture::mover(q), f.map, arena, expanded);
        finder.a_star_search(q.start.i, q.start.j, q.goal.i, q.goal.j);
    }
    return expanded;
}

void BM_Ours(benchmark::State& state) {
    const Fixture& f = fixture();
    Ours ours;
    for (auto _ : state) benchmark::DoNotOptimize(ours.run(f));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kQueries);
}

void BM_Boost(benchmark::State& state) {
    const Fixture& f = fixture();
    Boost boost;
    for (auto _ : state) benchmark::DoNotOptimize(boost.run(f));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kQueries);
}

void BM_SideBySide(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Fixture& f = fixture();
    Ours ours;
    Boost boost;
    double oursSeconds = 0, boostSeconds = 0;
    long oursSteps = 0, boostSteps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        oursSteps = ours.run(f);
        const auto t1 = Clock::now();
        boostSteps = boost.run(f);
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        boostSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double queries = double(kQueries) * double(state.iterations());
    state.counters["queries"] = kQueries;
    state.counters["ours_us/query"] = 1e6 * oursSeconds / queries;
    state.counters["boost_us/query"] = 1e6 * boostSeconds / queries;
    state.counters["ours_steps"] = double(oursSteps);
    state.counters["boost_steps"] = double(boostSteps);
    state.counters["ours_expanded/query"] = double(oursExpanded(f)) / kQueries;
    state.counters["boost_expanded/query"] = double(boost.examined) / queries;
    state.counters["ours_x_faster(goal>1)"] = boostSeconds / oursSeconds;
}

BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
