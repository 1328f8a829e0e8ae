// A* over a rectangular grid of columns i and rows j.
//
// The search is fixed; what a cell admits, what a step costs and which
// neighbours a node offers are the subclass's (is_open, calc_G, extend_node).
// The base class offers the four straight neighbours, then each diagonal whose
// two straight neighbours beside it were accepted; steps cost 10 straight and
// 14 diagonal; the estimate is the Manhattan distance times 10.
//
// Order, which callers and replays rely on: the open list is kept by F = G + H
// ascending, a node of equal F after the ones already there, except that its
// head is never compared: a node offered while the head is waiting goes after
// the head even when its F is smaller. The popped head is the next node
// expanded. The goal node ends the search when it is popped, not when it is
// first reached. A start equal to the goal is expanded like any other node and
// closed, so its cell is never taken as the goal again: such a search visits
// every reachable cell and fails.
//
// Nodes live in one slot per cell of a NodeArena (plus one goal node), marked
// with the search that last used them, so a new search clears nothing and
// allocates only when the grid grows. The open list is a heap over (F, order
// of insertion) beside the separate head; membership is the slot's own mark.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One search node. It belongs to the arena of the search that made it and is
// valid until that arena's next search (or its destruction).
struct PathNode {
    static constexpr int kStart = 100;
    static constexpr int kGoal = 111;
    static constexpr int kStep = 0;

    int kind = kStep;
    int i = 0;
    int j = 0;
    double G = 0;
    double H = 0;
    PathNode* parent = nullptr;  // null for the start node

private:
    friend class AStar;
    friend class NodeArena;
    enum class List : std::uint8_t { none, open, closed };
    std::uint32_t search = 0;  // the arena's search that last set up this slot
    List list = List::none;
    std::int32_t heapIndex = -1;
    std::uint64_t order = 0;  // insertion order, breaks ties of F
    double F = 0;             // G + H when it entered the open list
};

// The node storage of searches, reused from one search to the next. One
// search at a time: a search started in an arena invalidates the nodes of the
// one before. Not shared between threads.
class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

private:
    friend class AStar;
    void begin(int rows, int columns);
    PathNode& slot(int i, int j) { return slots_[std::size_t(j) * std::size_t(columns_) + i]; }

    std::vector<PathNode> slots_;  // index j x columns + i
    PathNode spareGoal_;           // the goal node when it has no slot of its own
    std::vector<PathNode*> heap_;  // the open list after its head
    int rows_ = 0;
    int columns_ = 0;
    std::uint32_t search_ = 0;
    std::uint64_t order_ = 0;
};

class AStar {
public:
    struct GridPoint {
        int i = 0;
        int j = 0;
    };

    // Searches with an arena of its own, kept for every search of this object.
    AStar(int rows, int columns);
    // Searches in the caller's arena, which must outlive this object.
    AStar(int rows, int columns, NodeArena& arena);
    virtual ~AStar();
    AStar(const AStar&) = delete;
    AStar& operator=(const AStar&) = delete;

    // The goal node, whose parent chain leads back to the start node, or null
    // when no path exists (also for a start outside the grid). The nodes stay
    // valid until the arena's next search.
    PathNode* a_star_search(int si, int sj, int gi, int gj);

    virtual double calc_H(int i, int j, int gi, int gj) const;
    virtual double calc_G(const PathNode* node) const;
    virtual bool is_open(int i, int j) const = 0;
    virtual void extend_node(PathNode* node, PathNode* goal);

    // Offers (i, j) as a neighbour of node: -1 when refused, 0 otherwise.
    int check_neighbor(int i, int j, PathNode* node, PathNode* goal);

    int getRows() const { return rows_; }
    int getColumns() const { return columns_; }
    // Of the search running or last run.
    GridPoint getStart() const { return start_; }
    GridPoint getGoal() const { return goal_; }

protected:
    // 10 for a straight step from the node's parent, 14 for a diagonal one.
    static double stepCost(const PathNode* node);

private:
    void openInsert(PathNode* node);
    PathNode* openPop();
    void openRemove(PathNode* node);
    static bool openBefore(const PathNode* a, const PathNode* b);
    void heapUp(std::size_t k);
    void heapDown(std::size_t k);

    std::unique_ptr<NodeArena> ownArena_;
    NodeArena& arena_;
    PathNode* head_ = nullptr;  // the open list's head, never compared
    int rows_;
    int columns_;
    GridPoint start_;
    GridPoint goal_;
};
