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
// Nodes live in one slot per cell of a NodeArena (plus one goal node); a
// small per-cell mark names the search that last set the slot up and the list
// it is in, so a new search clears nothing and allocates only when the grid
// grows, and membership is one read. Behind the separate head the open list is
// one first-in first-out bucket per F while every F is a whole number below
// 65536 (the base and battle costs always are), else a heap over (F, order of
// insertion): either pops in exactly the order above.
#pragma once

#include <cstdint>
#include <cstdlib>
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
    std::int32_t heapIndex = -1;   // in the arena's heap
    std::uint32_t bucket = 0;      // F, while in a bucket
    PathNode* prevOpen = nullptr;  // neighbours in that bucket
    PathNode* nextOpen = nullptr;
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
    // A cell's mark: the search that last set up its slot (above the two low
    // bits) and the list its node is in (the two low bits).
    enum List : std::uint32_t { none = 0, open = 1, closed = 2 };
    static constexpr std::uint32_t kListBits = 3;
    static constexpr std::uint32_t kLastSearch = ~std::uint32_t(0) >> 2;

    void begin(int rows, int columns);
    std::size_t cell(int i, int j) const { return std::size_t(j) * std::size_t(columns_) + i; }

    std::vector<PathNode> slots_;       // index j x columns + i
    std::vector<std::uint32_t> marks_;  // the same index; small, so read for every neighbour
    PathNode spareGoal_;                // the goal node when it has no slot of its own
    // The open list after its head, in one of two forms. While every F is a
    // whole number below kBuckets: one first-in first-out bucket per F,
    // every bucket below cursor_ empty. Otherwise a heap over F = G + H when
    // the node went in and the order of insertion, which ranks equal F; the
    // buckets move over into it, in order, when the first F that does not
    // fit comes.
    static constexpr std::uint32_t kBuckets = 1u << 16;
    struct Bucket {
        PathNode* first = nullptr;
        PathNode* last = nullptr;
        std::uint32_t search = 0;  // empty unless it is the current search
    };
    std::vector<Bucket> buckets_;
    std::size_t cursor_ = 0;
    std::size_t bucketed_ = 0;  // nodes in buckets
    bool useHeap_ = false;
    struct HeapEntry {
        double F;
        std::uint64_t order;
        PathNode* node;
    };
    std::vector<HeapEntry> heap_;
    int rows_ = 0;
    int columns_ = 0;
    std::uint32_t search_ = 0;  // the current search, shifted above the list bits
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
    // The base class's estimate and step cost (10 straight from the node's
    // parent, 14 diagonal), for subclasses to build on.
    static double manhattan(int i, int j, int gi, int gj) {
        return double(float(std::abs(gj - j) + std::abs(gi - i)) * 10.0f);
    }
    static double stepCost(const PathNode* node) {
        const PathNode* p = node->parent;
        return std::abs(p->i - node->i) + std::abs(p->j - node->j) < 2 ? 10.0 : 14.0;
    }

    // check_neighbor with the cell test, estimate and step cost taken from
    // rules (open(i, j), h(i, j, gi, gj), g(node)): a subclass whose own
    // operations are final hands them in here to be called directly.
    // Without kInside the cell may lie off the grid; with it, the caller
    // knows it does not.
    template <bool kInside = false, class Rules>
    int offer(const Rules& rules, int i, int j, PathNode* node, PathNode* goal);

private:
    void openInsert(PathNode* node);
    PathNode* openPop();
    void openRemove(PathNode* node);
    void setList(const PathNode* node, NodeArena::List list) {
        arena_.marks_[arena_.cell(node->i, node->j)] = arena_.search_ | list;
    }
    static bool before(const NodeArena::HeapEntry& a, const NodeArena::HeapEntry& b);
    void bucketAppend(PathNode* node, std::uint32_t f);
    PathNode* bucketTakeFirst();
    void bucketUnlink(PathNode* node);
    void moveBucketsToHeap();
    PathNode* heapTakeFirst();
    void heapUp(std::size_t k, NodeArena::HeapEntry e);
    void heapDown(std::size_t k, NodeArena::HeapEntry e);

    std::unique_ptr<NodeArena> ownArena_;
    NodeArena& arena_;
    PathNode* head_ = nullptr;  // the open list's head, never compared
    int rows_;
    int columns_;
    GridPoint start_;
    GridPoint goal_;
};

template <bool kInside, class Rules>
int AStar::offer(const Rules& rules, int i, int j, PathNode* node, PathNode* goal) {
    if (!kInside && (i < 0 || j < 0 || i > columns_ - 1 || j > rows_ - 1)) return -1;
    if (!rules.open(i, j)) return -1;
    const std::size_t c = arena_.cell(i, j);
    const std::uint32_t mark = arena_.marks_[c];
    PathNode& n = arena_.slots_[c];
    if ((mark & ~NodeArena::kListBits) == arena_.search_ && (mark & NodeArena::kListBits) != 0) {
        PathNode* const oldParent = n.parent;
        n.parent = node;
        const double g = rules.g(&n);
        if (n.G <= g) {
            n.parent = oldParent;
            return 0;
        }
        n.G = g;
        if ((mark & NodeArena::kListBits) == NodeArena::open)
            openRemove(&n);
        else
            arena_.marks_[c] = arena_.search_ | NodeArena::none;
        openInsert(&n);
    } else if (i == goal->i && j == goal->j) {
        goal->parent = node;
        goal->G = rules.g(goal);
        openInsert(goal);
    } else {
        arena_.marks_[c] = arena_.search_ | NodeArena::none;
        n.kind = PathNode::kStep;
        n.i = i;
        n.j = j;
        n.parent = node;
        n.H = rules.h(i, j, goal->i, goal->j);
        n.G = rules.g(&n);
        openInsert(&n);
    }
    return 0;
}
