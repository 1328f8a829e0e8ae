// The battle's path search and its threaded facility.
//
// PathFinder::Finder is the A* of a moving unit over the battle grid: all
// eight neighbours, each offered whatever happened to the others, in the
// order up, down, left, right, then the diagonals up-left, up-right,
// down-left, down-right; a diagonal may pass between two closed cells. A cell
// is closed when the map has none, when it is blocked or holds a building; a
// cell where another unit that does not let others in stands is open only as
// the goal. Entering a cell next to the mover that holds another unit costs
// 14 straight and 10 diagonally (the usual 10 and 14 swapped).
//
// The battle runs the Finder on its own thread (findPath or a Finder on the
// stack). PathFinder runs jobs on worker threads instead: each job searches a
// snapshot of the cells taken when it was submitted, workers sleep while
// there is nothing to do, and stop() joins them and drops every job, queued
// or finished. run, push, pop and stop belong to one owning thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "battlefield/path/a_star.h"
#include "battlefield/path/grid_view.h"

namespace battlefield::path {

// The neighbour order: up, down, left, right, then the diagonals.
inline constexpr int kStepI[8] = {0, 0, -1, 1, -1, 1, -1, 1};
inline constexpr int kStepJ[8] = {-1, 1, 0, 0, -1, -1, 1, 1};

class PathFinder {
public:
    class Finder : public AStar {
    public:
        // The map and the arena (when given) must outlive the Finder.
        Finder(const Mover& unit, const GridView& map, int rows, int columns);
        Finder(const Mover& unit, const GridView& map, int rows, int columns, NodeArena& arena);

        double calc_H(int i, int j, int gi, int gj) const final;
        double calc_G(const PathNode* node) const final;
        bool is_open(int i, int j) const final;
        void extend_node(PathNode* node, PathNode* goal) override;

    private:
        struct Rules;
        struct FreeCellRules;
        // Whether another unit stands on (i, j), and whether it lets others in.
        bool otherUnitAt(int i, int j, bool& passable) const;

        const GridView& map_;
        Mover unit_;
        // The map's own arrays, when it keeps them (null otherwise).
        const std::uint8_t* flags_ = nullptr;
        const UnitRef* units_ = nullptr;
        bool (*passableOf_)(UnitRef) = nullptr;
    };

    struct Job {
        Mover unit;
        GridCell destination;
        std::shared_ptr<const GridSnapshot> map;  // released once searched
        std::vector<GridCell> path;
    };

    explicit PathFinder(int threads = 1);
    ~PathFinder();  // stop()
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // Starts the workers; nothing when they run already.
    void run();
    // Queues a search of map from the unit's cell to destination. The
    // snapshot is shared, never changed: fill a new one for a changed map.
    // False (nothing queued) without a map or a unit.
    bool push(std::shared_ptr<const GridSnapshot> map, const Mover& unit, GridCell destination);
    // The unit of the first finished job with its path (first step first,
    // the destination last, empty when none was found), or null when no job
    // has finished.
    UnitRef pop(std::vector<GridCell>& path);
    // Joins the workers (each finishes the search it is in) and frees every
    // queued and finished job.
    void stop();

    // The synchronous search: the cells from the first step to the
    // destination, the start cell left out; true when the path is not empty.
    static bool findPath(const GridView& map, int rows, int columns, const Mover& unit,
                         GridCell destination, std::vector<GridCell>& path, NodeArena& arena);

private:
    void work();

    int threadCount_;
    std::vector<std::thread> threads_;
    std::mutex jobMutex_;
    std::condition_variable jobReady_;
    bool stopped_ = true;  // guarded by jobMutex_
    std::deque<Job> jobs_;
    std::mutex resultMutex_;
    std::deque<Job> results_;
};

}  // namespace battlefield::path
