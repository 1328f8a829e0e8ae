/*
 * Runs an A* search over a grid and returns the goal node, or null once the open list is empty.
 * Nodes live in a NodeArena that begin prepares for each search. The open list keeps its head
 * apart in head_; the rest waits in buckets indexed by whole F values, until an F that fits no
 * bucket moves everything to a four-way heap for the remainder of that search. Results point into
 * the arena, so read them before searching on it again.
 */
#include "battlefield/path/a_star.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace {

constexpr double kGoalUnreached = 9999.0;

}  // namespace

void NodeArena::begin(int rows, int columns) {
    // A new grid size may reallocate the slots, so node pointers from earlier searches become
    // invalid.
    if (rows != rows_ || columns != columns_) {
        slots_.assign(std::size_t(rows) * std::size_t(columns), PathNode{});
        marks_.assign(slots_.size(), 0);
        rows_ = rows;
        columns_ = columns;
    }
    if ((search_ >> 2) == kLastSearch) {
        // The count would wrap: no mark may look as if it belonged to this search.
        std::fill(marks_.begin(), marks_.end(), 0);
        for (Bucket& b : buckets_) b.search = 0;
        search_ = 0;
    }
    // Moving to a new number makes the marks and buckets of earlier searches stale at once,
    // without clearing the arrays.
    search_ += kListBits + 1;
    heap_.clear();
    order_ = 0;
    // Starts past the last bucket, so the first append to an existing bucket pulls it down.
    cursor_ = buckets_.size();
    bucketed_ = 0;
    useHeap_ = false;
}

// arena_ binds to *ownArena_, so ownArena_ has to be declared before it in the class.
AStar::AStar(int rows, int columns)
    : ownArena_(std::make_unique<NodeArena>()),
      arena_(*ownArena_),
      rows_(rows),
      columns_(columns) {}

// Borrows the arena, which must outlive this object.
AStar::AStar(int rows, int columns, NodeArena& arena)
    : arena_(arena), rows_(rows), columns_(columns) {}

AStar::~AStar() = default;

PathNode* AStar::a_star_search(int si, int sj, int gi, int gj) {
    start_ = {si, sj};
    goal_ = {gi, gj};
    if (si < 0 || sj < 0 || si > columns_ - 1 || sj > rows_ - 1) return nullptr;
    arena_.begin(rows_, columns_);
    head_ = nullptr;

    // A goal outside the grid is not refused. It gets the spare node, which must never enter the
    // open list, so the search runs until the list is empty and returns null.
    const bool goalInGrid = gi >= 0 && gj >= 0 && gi <= columns_ - 1 && gj <= rows_ - 1;
    // A goal on the start cell keeps a node of its own that no cell leads to.
    PathNode* goal = goalInGrid && !(gi == si && gj == sj) ? &arena_.slots_[arena_.cell(gi, gj)]
                                                           : &arena_.spareGoal_;
    *goal = PathNode{};
    goal->kind = PathNode::kGoal;
    goal->i = gi;
    goal->j = gj;
    goal->G = kGoalUnreached;
    goal->H = 0;
    // The spare goal lies outside slots_ and has no mark to set.
    if (goal != &arena_.spareGoal_) setList(goal, NodeArena::none);

    PathNode* start = &arena_.slots_[arena_.cell(si, sj)];
    *start = PathNode{};
    start->kind = PathNode::kStart;
    start->i = si;
    start->j = sj;
    start->G = 0;
    start->H = calc_H(si, sj, gi, gj);
    openInsert(start);

    for (;;) {
        PathNode* node = openPop();
        if (node == nullptr) return nullptr;
        // Tested when the goal is popped, not when it is first reached, so a cheaper route can
        // still replace it while it waits.
        if (node->kind == PathNode::kGoal) return node;
        extend_node(node, goal);
        // Until this point the popped node is in no list, as openPop took it out.
        setList(node, NodeArena::closed);
    }
}

double AStar::calc_H(int i, int j, int gi, int gj) const { return manhattan(i, j, gi, gj); }

// Needs a parent, so it does not serve the start node, whose G is set directly.
double AStar::calc_G(const PathNode* node) const { return node->parent->G + stepCost(node); }

// Tries a diagonal only when both straight cells beside it gave 0, so a path cannot cut a corner:
// from (2, 2), cell (1, 1) needs (1, 2) and (2, 1). The order of the checks matters, since equal F
// values leave the list in insertion order.
void AStar::extend_node(PathNode* node, PathNode* goal) {
    const int i = node->i, j = node->j;
    const bool left = check_neighbor(i - 1, j, node, goal) == 0;
    const bool right = check_neighbor(i + 1, j, node, goal) == 0;
    const bool up = check_neighbor(i, j - 1, node, goal) == 0;
    const bool down = check_neighbor(i, j + 1, node, goal) == 0;
    if (left && up) check_neighbor(i - 1, j - 1, node, goal);
    if (left && down) check_neighbor(i - 1, j + 1, node, goal);
    if (right && up) check_neighbor(i + 1, j - 1, node, goal);
    if (right && down) check_neighbor(i + 1, j + 1, node, goal);
}

int AStar::check_neighbor(int i, int j, PathNode* node, PathNode* goal) {
    struct Virtuals {
        const AStar& a;
        bool open(int i, int j) const { return a.is_open(i, j); }
        double h(int i, int j, int gi, int gj) const { return a.calc_H(i, j, gi, gj); }
        double g(const PathNode* n) const { return a.calc_G(n); }
    };
    return offer(Virtuals{*this}, i, j, node, goal);
}

namespace {

// Children of entry k are 4k + 1 to 4k + 4, and its parent is (k - 1) / 4, so entry 6 hangs under
// entry 1.
constexpr std::size_t kArity = 4;

}  // namespace

// Open-list order after the head: F ascending, then first inserted first.
inline bool AStar::before(const NodeArena::HeapEntry& a, const NodeArena::HeapEntry& b) {
    return a.F < b.F || (a.F == b.F && a.order < b.order);
}

void AStar::openInsert(PathNode* node) {
    assert(node != &arena_.spareGoal_);
    setList(node, NodeArena::open);
    // The head keeps its place even if a later node has a lower F; sorting applies only to the
    // nodes behind it.
    if (head_ == nullptr) {
        head_ = node;
        return;
    }
    const double f = node->G + node->H;
    if (!arena_.useHeap_) {
        // An F of 7 goes to bucket 7, while 7.5 switches to the heap. The range test comes first
        // so that the cast is defined.
        if (f >= 0 && f < NodeArena::kBuckets && f == double(std::uint32_t(f))) {
            bucketAppend(node, std::uint32_t(f));
            return;
        }
        moveBucketsToHeap();
    }
    std::vector<NodeArena::HeapEntry>& heap = arena_.heap_;
    heap.emplace_back();
    heapUp(heap.size() - 1, {f, ++arena_.order_, node});
}

PathNode* AStar::openPop() {
    PathNode* node = head_;
    if (node == nullptr) return nullptr;
    setList(node, NodeArena::none);
    if (arena_.useHeap_)
        head_ = heapTakeFirst();
    else
        head_ = arena_.bucketed_ > 0 ? bucketTakeFirst() : nullptr;
    return node;
}

void AStar::openRemove(PathNode* node) {
    if (node == head_) {
        openPop();
        return;
    }
    setList(node, NodeArena::none);
    if (!arena_.useHeap_) {
        bucketUnlink(node);
        return;
    }
    std::vector<NodeArena::HeapEntry>& heap = arena_.heap_;
    const std::size_t k = std::size_t(node->heapIndex);
    const NodeArena::HeapEntry last = heap.back();
    heap.pop_back();
    if (k == heap.size()) return;
    // The last entry may come from another branch of the heap, so it can belong above or below the
    // hole.
    if (k > 0 && before(last, heap[(k - 1) / kArity]))
        heapUp(k, last);
    else
        heapDown(k, last);
}

void AStar::bucketAppend(PathNode* node, std::uint32_t f) {
    std::vector<NodeArena::Bucket>& buckets = arena_.buckets_;
    if (f >= buckets.size()) {
        // At least doubles: with 16 buckets an F of 20 gives 32. The cap still leaves room,
        // because f is below kBuckets.
        const std::size_t size = std::max<std::size_t>(f + 1, buckets.size() * 2);
        buckets.resize(std::min<std::size_t>(size, NodeArena::kBuckets));
    }
    NodeArena::Bucket& b = buckets[f];
    // A bucket left from an earlier search is emptied on its first use in this one.
    if (b.search != arena_.search_) b = {nullptr, nullptr, arena_.search_};
    node->bucket = f;
    node->prevOpen = b.last;
    node->nextOpen = nullptr;
    if (b.last != nullptr)
        b.last->nextOpen = node;
    else
        b.first = node;
    b.last = node;
    // The cursor is a lower bound on the first filled bucket. After a resize it still holds the
    // old size, which is not above f.
    if (f < arena_.cursor_) arena_.cursor_ = f;
    ++arena_.bucketed_;
}

// Call only with bucketed_ above 0, because the scan has no end check of its own.
PathNode* AStar::bucketTakeFirst() {
    const std::vector<NodeArena::Bucket>& buckets = arena_.buckets_;
    std::size_t k = arena_.cursor_;
    while (buckets[k].search != arena_.search_ || buckets[k].first == nullptr) ++k;
    arena_.cursor_ = k;
    PathNode* node = buckets[k].first;
    bucketUnlink(node);
    return node;
}

void AStar::bucketUnlink(PathNode* node) {
    NodeArena::Bucket& b = arena_.buckets_[node->bucket];
    if (node->prevOpen != nullptr)
        node->prevOpen->nextOpen = node->nextOpen;
    else
        b.first = node->nextOpen;
    if (node->nextOpen != nullptr)
        node->nextOpen->prevOpen = node->prevOpen;
    else
        b.last = node->prevOpen;
    node->prevOpen = node->nextOpen = nullptr;
    --arena_.bucketed_;
}

// Ascending F, first in first within a bucket: already in heap order.
void AStar::moveBucketsToHeap() {
    std::vector<NodeArena::HeapEntry>& heap = arena_.heap_;
    for (std::size_t k = arena_.cursor_; arena_.bucketed_ > 0 && k < arena_.buckets_.size(); ++k) {
        const NodeArena::Bucket& b = arena_.buckets_[k];
        if (b.search != arena_.search_) continue;
        for (PathNode* n = b.first; n != nullptr; n = n->nextOpen) {
            n->heapIndex = std::int32_t(heap.size());
            // Fresh order numbers keep these nodes ahead of later ones with the same F.
            heap.push_back({double(k), ++arena_.order_, n});
            --arena_.bucketed_;
        }
    }
    // Stays set until the next begin; nothing returns to the buckets during this search.
    arena_.useHeap_ = true;
}

PathNode* AStar::heapTakeFirst() {
    std::vector<NodeArena::HeapEntry>& heap = arena_.heap_;
    if (heap.empty()) return nullptr;
    PathNode* node = heap.front().node;
    // Copied before pop_back, which destroys the entry.
    const NodeArena::HeapEntry last = heap.back();
    heap.pop_back();
    if (!heap.empty()) heapDown(0, last);
    return node;
}

// Moves e from the hole at k toward the top to its place.
void AStar::heapUp(std::size_t k, NodeArena::HeapEntry e) {
    std::vector<NodeArena::HeapEntry>& heap = arena_.heap_;
    while (k > 0) {
        const std::size_t parent = (k - 1) / kArity;
        if (!before(e, heap[parent])) break;
        heap[k] = heap[parent];
        // Each shifted entry updates its node's heapIndex, which openRemove relies on to find it.
        heap[k].node->heapIndex = std::int32_t(k);
        k = parent;
    }
    heap[k] = e;
    e.node->heapIndex = std::int32_t(k);
}

// Moves e from the hole at k toward the leaves to its place.
void AStar::heapDown(std::size_t k, NodeArena::HeapEntry e) {
    std::vector<NodeArena::HeapEntry>& heap = arena_.heap_;
    const std::size_t size = heap.size();
    for (;;) {
        const std::size_t first = kArity * k + 1;
        if (first >= size) break;
        const std::size_t end = first + kArity < size ? first + kArity : size;
        std::size_t best = first;
        for (std::size_t c = first + 1; c < end; ++c)
            if (before(heap[c], heap[best])) best = c;
        // On a tie of F the lower order number decides, so two entries never compare as equal.
        if (!before(heap[best], e)) break;
        heap[k] = heap[best];
        heap[k].node->heapIndex = std::int32_t(k);
        k = best;
    }
    heap[k] = e;
    e.node->heapIndex = std::int32_t(k);
}
