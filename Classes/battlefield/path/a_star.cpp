#include "battlefield/path/a_star.h"

#include <cassert>
#include <cstdlib>

namespace {

constexpr double kGoalUnreached = 9999.0;

}  // namespace

void NodeArena::begin(int rows, int columns) {
    if (rows != rows_ || columns != columns_) {
        slots_.assign(std::size_t(rows) * std::size_t(columns), PathNode{});
        rows_ = rows;
        columns_ = columns;
        search_ = 0;
    }
    if (++search_ == 0) {
        // The mark wrapped: no slot may look as if it belonged to this search.
        for (PathNode& n : slots_) n.search = 0;
        search_ = 1;
    }
    heap_.clear();
    order_ = 0;
}

AStar::AStar(int rows, int columns)
    : ownArena_(std::make_unique<NodeArena>()), arena_(*ownArena_), rows_(rows), columns_(columns) {}

AStar::AStar(int rows, int columns, NodeArena& arena)
    : arena_(arena), rows_(rows), columns_(columns) {}

AStar::~AStar() = default;

PathNode* AStar::a_star_search(int si, int sj, int gi, int gj) {
    start_ = {si, sj};
    goal_ = {gi, gj};
    if (si < 0 || sj < 0 || si > columns_ - 1 || sj > rows_ - 1) return nullptr;
    arena_.begin(rows_, columns_);
    head_ = nullptr;

    const bool goalInGrid = gi >= 0 && gj >= 0 && gi <= columns_ - 1 && gj <= rows_ - 1;
    // A goal on the start cell keeps a node of its own that no cell leads to.
    PathNode* goal =
        goalInGrid && !(gi == si && gj == sj) ? &arena_.slot(gi, gj) : &arena_.spareGoal_;
    *goal = PathNode{};
    goal->kind = PathNode::kGoal;
    goal->i = gi;
    goal->j = gj;
    goal->G = kGoalUnreached;
    goal->H = 0;
    goal->search = arena_.search_;

    PathNode* start = &arena_.slot(si, sj);
    *start = PathNode{};
    start->kind = PathNode::kStart;
    start->i = si;
    start->j = sj;
    start->G = 0;
    start->H = calc_H(si, sj, gi, gj);
    start->search = arena_.search_;
    openInsert(start);

    for (;;) {
        PathNode* node = openPop();
        if (node == nullptr) return nullptr;
        if (node->kind == PathNode::kGoal) return node;
        extend_node(node, goal);
        node->list = PathNode::List::closed;
    }
}

double AStar::calc_H(int i, int j, int gi, int gj) const {
    return double(float(std::abs(gj - j) + std::abs(gi - i)) * 10.0f);
}

double AStar::stepCost(const PathNode* node) {
    const PathNode* p = node->parent;
    return std::abs(p->i - node->i) + std::abs(p->j - node->j) < 2 ? 10.0 : 14.0;
}

double AStar::calc_G(const PathNode* node) const { return node->parent->G + stepCost(node); }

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
    if (i < 0 || j < 0 || i > columns_ - 1 || j > rows_ - 1 || !is_open(i, j)) return -1;
    PathNode& n = arena_.slot(i, j);
    if (n.search == arena_.search_ && n.list != PathNode::List::none) {
        PathNode* const oldParent = n.parent;
        n.parent = node;
        const double g = calc_G(&n);
        if (n.G <= g) {
            n.parent = oldParent;
            return 0;
        }
        n.G = g;
        if (n.list == PathNode::List::open)
            openRemove(&n);
        else
            n.list = PathNode::List::none;
        openInsert(&n);
    } else if (i == goal->i && j == goal->j) {
        goal->parent = node;
        goal->G = calc_G(goal);
        openInsert(goal);
    } else {
        n = PathNode{};
        n.kind = PathNode::kStep;
        n.i = i;
        n.j = j;
        n.parent = node;
        n.search = arena_.search_;
        n.H = calc_H(i, j, goal->i, goal->j);
        n.G = calc_G(&n);
        openInsert(&n);
    }
    return 0;
}

void AStar::openInsert(PathNode* node) {
    assert(node->list == PathNode::List::none);
    node->list = PathNode::List::open;
    node->F = node->G + node->H;
    if (head_ == nullptr) {
        head_ = node;
        node->heapIndex = -1;
        return;
    }
    node->order = ++arena_.order_;
    node->heapIndex = std::int32_t(arena_.heap_.size());
    arena_.heap_.push_back(node);
    heapUp(arena_.heap_.size() - 1);
}

PathNode* AStar::openPop() {
    PathNode* node = head_;
    if (node == nullptr) return nullptr;
    node->list = PathNode::List::none;
    std::vector<PathNode*>& heap = arena_.heap_;
    if (heap.empty()) {
        head_ = nullptr;
        return node;
    }
    head_ = heap.front();
    head_->heapIndex = -1;
    heap.front() = heap.back();
    heap.pop_back();
    if (!heap.empty()) {
        heap.front()->heapIndex = 0;
        heapDown(0);
    }
    return node;
}

void AStar::openRemove(PathNode* node) {
    if (node == head_) {
        openPop();
        return;
    }
    std::vector<PathNode*>& heap = arena_.heap_;
    const std::size_t k = std::size_t(node->heapIndex);
    node->list = PathNode::List::none;
    node->heapIndex = -1;
    PathNode* last = heap.back();
    heap.pop_back();
    if (last == node) return;
    heap[k] = last;
    last->heapIndex = std::int32_t(k);
    heapUp(k);
    heapDown(std::size_t(last->heapIndex));
}

// Open-list order after the head: F ascending, then first inserted first.
bool AStar::openBefore(const PathNode* a, const PathNode* b) {
    return a->F < b->F || (a->F == b->F && a->order < b->order);
}

void AStar::heapUp(std::size_t k) {
    std::vector<PathNode*>& heap = arena_.heap_;
    PathNode* const n = heap[k];
    while (k > 0) {
        const std::size_t parent = (k - 1) / 2;
        PathNode* const p = heap[parent];
        if (!openBefore(n, p)) break;
        heap[k] = p;
        p->heapIndex = std::int32_t(k);
        k = parent;
    }
    heap[k] = n;
    n->heapIndex = std::int32_t(k);
}

void AStar::heapDown(std::size_t k) {
    std::vector<PathNode*>& heap = arena_.heap_;
    const std::size_t size = heap.size();
    PathNode* const n = heap[k];
    for (;;) {
        std::size_t child = 2 * k + 1;
        if (child >= size) break;
        if (child + 1 < size) {
            const PathNode* a = heap[child + 1];
            const PathNode* b = heap[child];
            if (openBefore(a, b)) ++child;
        }
        PathNode* const c = heap[child];
        if (!openBefore(c, n)) break;
        heap[k] = c;
        c->heapIndex = std::int32_t(k);
        k = child;
    }
    heap[k] = n;
    n->heapIndex = std::int32_t(k);
}
