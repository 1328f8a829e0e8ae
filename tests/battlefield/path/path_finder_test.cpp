// The battle's finder: its grid rules on small grids, its order of expansion
// against the plain linked-list search, and the threaded facility.
#include "battlefield/path/path_finder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "grid_fixture.h"

namespace {

using namespace pathtest;
using battlefield::path::PathFinder;

struct SearchCase {
    const char* name;
    std::vector<std::string> grid;  // 'M' the mover, on the start
    GridCell goal;
    bool found;
    double G;                    // of the goal, when found
    std::vector<GridCell> path;  // first step to goal, when found
    int expanded;                // nodes expanded, -1 when not checked
};

// clang-format off
const SearchCase kFinderCases[] = {
    {"a straight corridor costs 10 a step", {"M...."}, {4, 0}, true, 40,
     {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 4},
    {"a diagonal line costs 14 a step, passing between blocked cells", {"M##", "#.#", "##."},
     {2, 2}, true, 28, {{1, 1}, {2, 2}}, 2},
    {"a diagonal passes between two buildings", {"MB", "B."}, {1, 1}, true, 14, {{1, 1}}, 1},
    {"a start on the goal is closed and every reachable cell visited", {"M..", ".#.", "..."},
     {0, 0}, false, 0, {}, 8},
    {"a blocked goal is never reached", {"M.#"}, {2, 0}, false, 0, {}, 2},
    {"a goal under a building is never reached", {"M.B", "..."}, {2, 0}, false, 0, {}, 5},
    {"a goal off the grid is never reached", {"M.."}, {3, 0}, false, 0, {}, 3},
    {"a goal held by a unit is reached", {"M.U"}, {2, 0}, true, 20, {{1, 0}, {2, 0}}, 2},
    {"a unit off the goal closes its cell", {"MU."}, {2, 0}, false, 0, {}, 1},
    {"a unit off the goal is gone round", {"MU.", "..."}, {2, 0}, true, 28, {{1, 1}, {2, 0}}, -1},
    {"a unit that lets others in is walked through", {"M.P."}, {3, 0}, true, 30,
     {{1, 0}, {2, 0}, {3, 0}}, -1},
    {"a unit beside the mover costs 14 to enter straight", {"MP."}, {2, 0}, true, 24,
     {{1, 0}, {2, 0}}, -1},
    {"a unit beside the mover on the goal costs 14 straight", {"MU"}, {1, 0}, true, 14, {{1, 0}},
     1},
};
// clang-format on

TEST(PathFinderFinder, SmallGridsGiveTheExpectedCostsAndPaths) {
    NodeArena arena;
    for (const SearchCase& c : kFinderCases) {
        SCOPED_TRACE(c.name);
        const Scene s = drawn(c.grid);
        // The search runs twice: once recorded, for the order and G, and once through findPath,
        // whose path leaves out the start.
        const Trace t = finderTrace(s, c.goal, arena);
        EXPECT_EQ(t, literalFinderTrace(s, c.goal));
        ASSERT_EQ(t.found, c.found);
        if (c.expanded >= 0) {
            EXPECT_EQ(int(t.expanded.size()), c.expanded);
        }
        std::vector<GridCell> path;
        EXPECT_EQ(PathFinder::findPath(s.map, s.map.getRows(), s.map.getColumns(), s.mover, c.goal,
                                       path, arena),
                  c.found);
        if (!c.found) continue;
        EXPECT_EQ(t.path.front().G, c.G);
        EXPECT_EQ(path, c.path);
    }
}

// The step cost into a cell with a unit next to the mover is the usual one
// swapped: 14 straight, 10 diagonal.
struct StepCase {
    const char* name;
    std::vector<std::string> grid;
    // The cell the step comes from. It need not be the mover's, so a cell beside the mover can be
    // entered diagonally too.
    GridCell parent;
    GridCell node;
    double cost;
};

// clang-format off
const StepCase kStepCases[] = {
    {"empty cell, straight", {"...", ".M.", "..."}, {1, 1}, {1, 0}, 10},
    {"empty cell, diagonal", {"...", ".M.", "..."}, {0, 0}, {1, 1}, 14},
    {"unit beside the mover, straight", {".U.", ".M.", "..."}, {1, 1}, {1, 0}, 14},
    {"unit beside the mover, diagonal", {".U.", ".M.", "..."}, {0, 1}, {1, 0}, 10},
    {"passable unit beside the mover, straight", {"...", ".MP", "..."}, {2, 0}, {2, 1}, 14},
    {"passable unit beside the mover, diagonal", {"...", ".MP", "..."}, {1, 2}, {2, 1}, 10},
    {"unit on a corner of the mover, straight", {"U..", ".M.", "..."}, {0, 1}, {0, 0}, 10},
    {"unit on a corner of the mover, diagonal", {"U..", ".M.", "..."}, {1, 1}, {0, 0}, 14},
    {"unit two cells away, straight", {"...", "...", "M.U"}, {1, 2}, {2, 2}, 10},
    {"the mover's own cell", {"...", ".M.", "..."}, {1, 0}, {1, 1}, 10},
};
// clang-format on

TEST(PathFinderFinder, AUnitBesideTheMoverSwapsTheStepCosts) {
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.name);
        const Scene s = drawn(c.grid);
        PathFinder::Finder f(s.mover, s.map, s.map.getRows(), s.map.getColumns());
        PathNode parent, node;
        parent.i = c.parent.i;
        parent.j = c.parent.j;
        // A parent cost other than 0 shows that the step is added to it: a unit beside the mover
        // entered straight must give 114.
        parent.G = 100;
        node.i = c.node.i;
        node.j = c.node.j;
        node.parent = &parent;
        EXPECT_EQ(f.calc_G(&node), 100 + c.cost);
    }
}

TEST(PathFinderFinder, ExpandsTheSameNodesInTheSameOrderAsTheListSearch) {
    NodeArena arena;  // one arena for grids of every size, as a battle would reuse it
    int found = 0, unitGoals = 0;
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        const RandomScene r = randomScene(seed);
        const Trace ours = finderTrace(r.scene, r.goal, arena);
        const Trace oracle = literalFinderTrace(r.scene, r.goal);
        ASSERT_EQ(ours, oracle) << "seed " << seed;
        found += ours.found;
        // Counts the paths that end on a unit keeping others out, the one place where such a cell
        // may be entered. The mover's own cell holds such a unit too and is left out.
        CellView goalCell;
        if (ours.found && r.scene.map.readCell(r.goal.i, r.goal.j, goalCell) &&
            goalCell.unit != nullptr && !goalCell.passable && !(r.goal == r.scene.mover.cell))
            ++unitGoals;
    }
    EXPECT_GT(found, 600);
    EXPECT_GT(unitGoals, 10);
}

// A map that answers cell by cell only, as a battle map may.
class CellByCellView : public GridView {
public:
    // The map is held by reference, so it must outlive the view.
    explicit CellByCellView(const GridView& map) : map_(map) {}
    bool readCell(int i, int j, CellView& out) const override { return map_.readCell(i, j, out); }

private:
    const GridView& map_;
};

TEST(PathFinderFinder, AMapWithoutCellArraysIsSearchedAlike) {
    NodeArena arena;
    for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
        const RandomScene r = randomScene(seed);
        const CellByCellView view(r.scene.map);
        Trace ours;
        // finderTrace takes its map from the scene, so the search is set up by hand to read
        // through the view. The list search still reads the snapshot itself.
        RecordingFinder f(r.scene.mover, view, r.scene.map.getRows(), r.scene.map.getColumns(),
                          ours, arena);
        readPath(f.a_star_search(r.scene.mover.cell.i, r.scene.mover.cell.j, r.goal.i, r.goal.j),
                 ours);
        ASSERT_EQ(ours, literalFinderTrace(r.scene, r.goal)) << "seed " << seed;
    }
}

// The threaded facility.

std::vector<RandomScene> jobScenes(int n) {
    std::vector<RandomScene> scenes;
    for (int k = 0; k < n; ++k) scenes.push_back(randomScene(7000 + k));
    return scenes;
}

TEST(PathFinderThreads, JobsReturnTheSynchronousPaths) {
    const std::vector<RandomScene> scenes = jobScenes(400);
    PathFinder finder(3);
    finder.run();
    std::map<UnitRef, std::size_t> byUnit;
    for (std::size_t k = 0; k < scenes.size(); ++k) {
        // Each job has its own mover identity so that its answer can be matched.
        RandomScene r = scenes[k];
        const UnitRef mover = unit(100 + int(k));
        r.scene.map.setUnit(r.scene.mover.cell.i, r.scene.mover.cell.j, mover, false);
        r.scene.mover.unit = mover;
        byUnit[mover] = k;
        // The map is copied into a shared snapshot, as r ends with this round of the loop.
        finder.push(std::make_shared<const GridSnapshot>(r.scene.map), r.scene.mover, r.goal);
    }
    NodeArena arena;
    std::size_t answered = 0, found = 0;
    // The time limit turns a lost answer into a failed count below instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answered < scenes.size() && std::chrono::steady_clock::now() < deadline) {
        std::vector<GridCell> path;
        const UnitRef u = finder.pop(path);
        // Null means that no answer is ready yet, not that a search failed: a job without a path
        // must also come back with its unit, or the count would fall short.
        if (u == nullptr) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(byUnit.count(u), 1u);
        const std::size_t k = byUnit[u];
        // Erased so that a second answer for the same job fails the check above.
        byUnit.erase(u);
        // The scene is changed in the same way as before the push, because the finder knows the
        // mover's own cell by the unit on it.
        RandomScene r = scenes[k];
        r.scene.map.setUnit(r.scene.mover.cell.i, r.scene.mover.cell.j, u, false);
        r.scene.mover.unit = u;
        std::vector<GridCell> expected;
        // The same scene searched in this thread. Both vectors start empty, so jobs without a path
        // are compared as well.
        found += PathFinder::findPath(r.scene.map, r.scene.map.getRows(), r.scene.map.getColumns(),
                                      r.scene.mover, r.goal, expected, arena);
        EXPECT_EQ(path, expected) << "job " << k;
        ++answered;
    }
    EXPECT_EQ(answered, scenes.size());
    EXPECT_GT(found, 50u);
    std::vector<GridCell> path;
    EXPECT_EQ(finder.pop(path), nullptr);
}

// A large open grid keeps the worker busy while the queue is full.
std::shared_ptr<const GridSnapshot> largeGrid() {
    auto map = std::make_shared<GridSnapshot>(60, 40);
    // Walls stand in rows 2, 6, 10 and so on to 54, each with one gap: row 2 fills columns 0 to 38
    // and is open at 39, row 6 fills 1 to 39 and is open at 0. A path from top to bottom must
    // cross the grid between one wall and the next.
    for (int j = 2; j < 58; j += 4)
        for (int i = (j / 4) % 2; i < 39 + (j / 4) % 2; ++i) map->setBlocked(i, j, true);
    return map;
}

TEST(PathFinderThreads, StopWithJobsQueuedJoinsAndFreesThemAll) {
    std::weak_ptr<const GridSnapshot> watch;
    PathFinder finder(2);
    {
        // The inner block drops the test's own reference, so after it the finder alone keeps the
        // map alive and watch can tell when the last job is freed.
        const std::shared_ptr<const GridSnapshot> map = largeGrid();
        watch = map;
        // The 2000 jobs are queued before run, and stop follows run at once. Starts are in row 0
        // and goals in row 59, both free of walls.
        for (int k = 0; k < 2000; ++k)
            finder.push(map, {unit(1 + k % 50), {k % 40, 0}}, {(k * 7) % 40, 59});
    }
    finder.run();
    finder.stop();
    // Holds only if stop has waited for the searches under way and dropped the jobs still queued.
    EXPECT_TRUE(watch.expired());
    // The vector starts with a cell in it to show that pop without an answer leaves it unchanged.
    std::vector<GridCell> path{{1, 1}};
    EXPECT_EQ(finder.pop(path), nullptr);
    EXPECT_EQ(path, (std::vector<GridCell>{{1, 1}}));
}

TEST(PathFinderThreads, JobsQueuedBeforeRunAreSearchedAndStopCanBeRepeated) {
    const Scene s = drawn({"M...", ".##.", "...."});
    PathFinder finder;
    finder.stop();  // before run: nothing to join
    // A job needs a map and a unit. A null unit could not be told from the empty answer of pop.
    EXPECT_FALSE(finder.push(nullptr, s.mover, {3, 2}));
    EXPECT_FALSE(
        finder.push(std::make_shared<const GridSnapshot>(s.map), {nullptr, {0, 0}}, {3, 2}));
    // Accepted although stop has been called and nothing runs yet; the job waits for run.
    EXPECT_TRUE(finder.push(std::make_shared<const GridSnapshot>(s.map), s.mover, {3, 2}));
    finder.run();
    finder.run();  // already running
    std::vector<GridCell> path;
    UnitRef u = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (u == nullptr && std::chrono::steady_clock::now() < deadline) {
        u = finder.pop(path);
        if (u == nullptr) std::this_thread::yield();
    }
    EXPECT_EQ(u, s.mover.unit);
    NodeArena arena;
    std::vector<GridCell> expected;
    // An ASSERT, since two empty paths would compare equal and prove little.
    ASSERT_TRUE(PathFinder::findPath(s.map, 3, 4, s.mover, {3, 2}, expected, arena));
    EXPECT_EQ(path, expected);
    finder.stop();
    finder.stop();
}

}  // namespace
