/*
 * Finds a unit's route over the battle grid, on the caller's thread through findPath or on workers
 * fed by a queue. A Finder supplies the cell test, step cost and neighbour order to the base
 * search; findPath turns the resulting parent chain into a list of cells. In the threaded form
 * push queues a job, work takes it, searches it with no lock held and moves it to the results, and
 * pop hands it out. Two mutexes guard the two queues separately, and stopped_ goes with the job
 * queue.
 */
#include "battlefield/path/path_finder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <utility>

namespace battlefield::path {

PathFinder::Finder::Finder(const Mover& unit, const GridView& map, int rows, int columns)
    : AStar(rows, columns), map_(map), unit_(unit) {
    // The arrays are used only when their size matches the search's, since cells are indexed with
    // the search's column count; otherwise flags_ stays null and each cell is read through
    // readCell.
    const DenseCells* d = map.denseCells();
    if (d != nullptr && d->rows == rows && d->columns == columns) {
        flags_ = d->flags;
        units_ = d->units;
        passableOf_ = d->unitLetsIn;
    }
}

PathFinder::Finder::Finder(const Mover& unit, const GridView& map, int rows, int columns,
                           NodeArena& arena)
    : AStar(rows, columns, arena), map_(map), unit_(unit) {
    const DenseCells* d = map.denseCells();
    if (d != nullptr && d->rows == rows && d->columns == columns) {
        flags_ = d->flags;
        units_ = d->units;
        passableOf_ = d->unitLetsIn;
    }
}

double PathFinder::Finder::calc_H(int i, int j, int gi, int gj) const {
    return manhattan(i, j, gi, gj);
}

// (i, j) is inside the grid.
inline bool PathFinder::Finder::otherUnitAt(int i, int j, bool& passable) const {
    if (flags_ != nullptr) {
        const std::size_t k = std::size_t(j) * std::size_t(getColumns()) + std::size_t(i);
        const std::uint8_t f = flags_[k];
        const bool unit = (f & DenseCells::unit) != 0;
        passable = passableOf_ != nullptr ? unit && passableOf_(units_[k])
                                          : (f & DenseCells::passable) != 0;
        return unit && units_[k] != unit_.unit;
    }
    CellView cell;
    // passable is left unset here, so callers may read it only after a true result.
    if (!map_.readCell(i, j, cell)) return false;
    passable = cell.passable;
    return cell.unit != nullptr && cell.unit != unit_.unit;
}

inline double PathFinder::Finder::calc_G(const PathNode* node) const {
    const PathNode* p = node->parent;
    const bool straight = std::abs(p->i - node->i) + std::abs(p->j - node->j) < 2;
    bool passable;
    // Only the four cells straight beside the mover's own cell can be crowded. With the mover at
    // (5, 5) and another unit on (6, 5), entering from (5, 5) adds 14, while entering diagonally
    // from (5, 4) adds 10.
    const bool crowded = std::abs(node->i - unit_.cell.i) + std::abs(node->j - unit_.cell.j) == 1 &&
                         otherUnitAt(node->i, node->j, passable);
    // Beside the mover a straight step into another unit's cell costs more
    // than going round it diagonally.
    return p->G + (straight != crowded ? 10.0 : 14.0);
}

inline bool PathFinder::Finder::is_open(int i, int j) const {
    if (flags_ != nullptr) {
        const std::size_t k = std::size_t(j) * std::size_t(getColumns()) + std::size_t(i);
        const std::uint8_t f = flags_[k];
        if (f & (DenseCells::blocked | DenseCells::building)) return false;
        // Open unless the unit flag stands alone: masked values 0 and 12 pass at once, and 4 needs
        // the checks below.
        if ((f & (DenseCells::unit | DenseCells::passable)) != DenseCells::unit) return true;
        if (passableOf_ != nullptr && passableOf_(units_[k])) return true;
    } else {
        CellView cell;
        if (!map_.readCell(i, j, cell) || cell.blocked || cell.building) return false;
        if (cell.unit == nullptr || cell.passable) return true;
    }
    bool passable;
    // Of the units that keep others out, only one standing on the goal (the
    // one chased) may be reached.
    if (otherUnitAt(i, j, passable)) return i == getGoal().i && j == getGoal().j;
    // The unit found is the mover itself, which does not block its own cell.
    return true;
}

// The Finder's own operations are final: the search calls them directly.
struct PathFinder::Finder::Rules {
    const Finder& f;
    bool open(int i, int j) const {
        // The common cases are settled from the flag byte alone; is_open is left to decide for a
        // unit without the passable flag, and for maps without arrays.
        if (f.flags_ != nullptr) {
            const std::uint8_t c =
                f.flags_[std::size_t(j) * std::size_t(f.getColumns()) + std::size_t(i)];
            if (c & (DenseCells::blocked | DenseCells::building)) return false;
            if ((c & (DenseCells::unit | DenseCells::passable)) != DenseCells::unit) return true;
        }
        return f.Finder::is_open(i, j);
    }
    double h(int i, int j, int gi, int gj) const { return manhattan(i, j, gi, gj); }
    double g(const PathNode* n) const { return f.Finder::calc_G(n); }
};

// The same, for a cell of the flag array already known to be neither blocked
// nor under a building.
struct PathFinder::Finder::FreeCellRules : Rules {
    bool open(int i, int j) const {
        const std::uint8_t c =
            f.flags_[std::size_t(j) * std::size_t(f.getColumns()) + std::size_t(i)];
        if ((c & (DenseCells::unit | DenseCells::passable)) != DenseCells::unit) return true;
        return f.Finder::is_open(i, j);
    }
};

void PathFinder::Finder::extend_node(PathNode* node, PathNode* goal) {
    const Rules rules{*this};
    const int i = node->i, j = node->j;
    // Offering the parent changes nothing (its G is below the node's, and
    // every step costs more than nothing), so it is left out.
    int skip = -1;
    if (const PathNode* p = node->parent)
        for (int d = 0; d < 8; ++d)
            if (p->i == i + kStepI[d] && p->j == j + kStepJ[d]) skip = d;
    const int columns = getColumns();
    // On a border cell the unchecked reads below would leave the array or wrap into the next row,
    // so those nodes take the bounds-checked loop at the end.
    if (flags_ != nullptr && i > 0 && j > 0 && i < columns - 1 && j < getRows() - 1) {
        // Inside the grid, with the flags at hand: find the free neighbours
        // first, without a branch per cell, then offer those in order.
        const std::uint8_t* here = flags_ + std::size_t(j) * std::size_t(columns) + std::size_t(i);
        unsigned free = 0;
        for (int d = 0; d < 8; ++d) {
            const std::uint8_t c = here[kStepJ[d] * columns + kStepI[d]];
            free |= unsigned((c & (DenseCells::blocked | DenseCells::building)) == 0) << d;
        }
        if (skip >= 0) free &= ~(1u << skip);
        const FreeCellRules freeRules{{*this}};
        while (free != 0) {
            // The lowest set bit goes first, which keeps the order of kStepI and kStepJ: free = 10
            // (bits 1 and 3) offers down, then right. The order decides which of two nodes with
            // equal F is expanded first.
            const int d = std::countr_zero(free);
            free &= free - 1;
            offer<true>(freeRules, i + kStepI[d], j + kStepJ[d], node, goal);
        }
        return;
    }
    for (int d = 0; d < 8; ++d)
        if (d != skip) offer(rules, i + kStepI[d], j + kStepJ[d], node, goal);
}

// The parent chain runs from goal to start, so cells are collected backwards and then reversed. A
// failed search gives null, leaving path empty and the result false; a destination equal to the
// start ends the same way.
bool PathFinder::findPath(const GridView& map, int rows, int columns, const Mover& unit,
                          GridCell destination, std::vector<GridCell>& path, NodeArena& arena) {
    path.clear();
    Finder finder(unit, map, rows, columns, arena);
    for (const PathNode* n =
             finder.a_star_search(unit.cell.i, unit.cell.j, destination.i, destination.j);
         n != nullptr; n = n->parent) {
        const GridCell cell{n->i, n->j};
        if (!(cell == unit.cell)) path.push_back(cell);
    }
    std::reverse(path.begin(), path.end());
    return !path.empty();
}

PathFinder::PathFinder(int threads) : threadCount_(threads < 1 ? 1 : threads) {}

PathFinder::~PathFinder() { stop(); }

void PathFinder::run() {
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        if (!stopped_) return;
        // Cleared before any worker starts, or a new worker would see it set and return at once.
        stopped_ = false;
    }
    for (int k = 0; k < threadCount_; ++k) threads_.emplace_back([this] { work(); });
}

bool PathFinder::push(std::shared_ptr<const GridSnapshot> map, const Mover& unit,
                      GridCell destination) {
    // A job without a unit could never be told apart from "none finished".
    if (map == nullptr || unit.unit == nullptr) return false;
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        jobs_.push_back(Job{unit, destination, std::move(map), {}});
    }
    jobReady_.notify_one();
    return true;
}

// Results come in the order searches finish, which with several workers may differ from the order
// of push. When nothing has finished, path keeps its old contents.
UnitRef PathFinder::pop(std::vector<GridCell>& path) {
    std::lock_guard<std::mutex> lock(resultMutex_);
    if (results_.empty()) return nullptr;
    Job& job = results_.front();
    path = std::move(job.path);
    const UnitRef unit = job.unit.unit;
    results_.pop_front();
    return unit;
}

void PathFinder::stop() {
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        // Set under the lock so that a worker between testing the condition and falling asleep
        // cannot miss the wake-up.
        stopped_ = true;
    }
    jobReady_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    // Emptied only after the join, when no worker can add another result. The swapped-out jobs are
    // destroyed when the function returns, with neither mutex held.
    std::deque<Job> jobs, results;
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        jobs.swap(jobs_);
    }
    {
        std::lock_guard<std::mutex> lock(resultMutex_);
        results.swap(results_);
    }
}

void PathFinder::work() {
    // One arena per worker, since an arena serves one search at a time; its storage is reused from
    // job to job.
    NodeArena arena;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(jobMutex_);
            jobReady_.wait(lock, [this] { return stopped_ || !jobs_.empty(); });
            // Tested before the queue, so stopping leaves waiting jobs unsearched.
            if (stopped_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        findPath(*job.map, job.map->getRows(), job.map->getColumns(), job.unit, job.destination,
                 job.path, arena);
        // Dropped before the job is queued as a result, so a result waiting for pop does not keep
        // its snapshot alive.
        job.map.reset();
        std::lock_guard<std::mutex> lock(resultMutex_);
        results_.push_back(std::move(job));
    }
}

}  // namespace battlefield::path
