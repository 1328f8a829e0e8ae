// The grid A* written the plain way, as the reference the real search must
// match step for step: singly linked open and closed lists walked for every
// membership test, the open list kept by F behind a head that is never
// compared. Slow on purpose; only the tests use it.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "battlefield/path/grid_view.h"

namespace literal {

// next links the node into the open or the closed list, so it can be in just one of them at a
// time.
struct Node {
    int kind = 0;  // 100 start, 111 goal
    int i = 0;
    int j = 0;
    double G = 0;
    double H = 0;
    Node* parent = nullptr;
    Node* next = nullptr;
};

class AStar {
public:
    AStar(int rows, int columns) : rows_(rows), columns_(columns) {}
    virtual ~AStar() = default;

    Node* a_star_search(int si, int sj, int gi, int gj) {
        si_ = si;
        sj_ = sj;
        gi_ = gi;
        gj_ = gj;
        Node* start = make(100, si, sj);
        start->H = calc_H(si, sj, gi, gj);
        Node* goal = make(111, gi, gj);
        goal->G = 9999.0;
        open_ = closed_ = nullptr;
        insertOpen(start);
        for (;;) {
            Node* n = popOpen();
            if (n == nullptr) return nullptr;
            // The kind is tested, not the cell. A start on the goal cell has kind 100, so it is
            // expanded and closed; the goal node is then never inserted and the search ends with
            // an empty open list.
            if (n->kind == 111) return n;
            extend_node(n, goal);
            n->next = closed_;
            closed_ = n;
        }
    }

    // A diagonal step costs 14 but can lower H by 20, so H can exceed the cost left. A closed node
    // can thus be reached more cheaply later, and the path found need not be the cheapest.
    virtual double calc_H(int i, int j, int gi, int gj) {
        return double(float(std::abs(gj - j) + std::abs(gi - i)) * 10.0f);
    }
    virtual double calc_G(Node* n) {
        return n->parent->G +
               (std::abs(n->parent->i - n->i) + std::abs(n->parent->j - n->j) < 2 ? 10 : 14);
    }
    virtual bool is_open(int i, int j) = 0;
    // The four straight neighbours go first because their results decide the diagonals: a corner
    // is tried when both cells beside it are open, whether or not those cells gained anything.
    virtual void extend_node(Node* n, Node* goal) {
        const int i = n->i, j = n->j;
        const bool l = check_neighbor(i - 1, j, n, goal) == 0;
        const bool r = check_neighbor(i + 1, j, n, goal) == 0;
        const bool u = check_neighbor(i, j - 1, n, goal) == 0;
        const bool d = check_neighbor(i, j + 1, n, goal) == 0;
        if (l && u) check_neighbor(i - 1, j - 1, n, goal);
        if (l && d) check_neighbor(i - 1, j + 1, n, goal);
        if (r && u) check_neighbor(i + 1, j - 1, n, goal);
        if (r && d) check_neighbor(i + 1, j + 1, n, goal);
    }

    int check_neighbor(int i, int j, Node* cur, Node* goal) {
        if (i < 0 || j < 0 || i > columns_ - 1 || j > rows_ - 1 || !is_open(i, j)) return -1;
        // A closed node that improves goes back to the open list and will be expanded again if
        // taken. It must be unlinked first, since insertOpen overwrites next.
        if (Node* n = find(closed_, i, j)) {
            if (improve(n, cur)) {
                remove(closed_, n);
                insertOpen(n);
            }
        } else if (Node* m = find(open_, i, j)) {
            if (improve(m, cur)) {
                remove(open_, m);
                insertOpen(m);
            }
        } else if (i == gi_ && j == gj_) {
            // Reached at most once in a search: from then on the goal is in the open list and find
            // meets it by its cell. The parent is set first because calc_G reads it.
            goal->parent = cur;
            goal->G = calc_G(goal);
            insertOpen(goal);
        } else {
            Node* k = make(0, i, j);
            k->parent = cur;
            k->H = calc_H(i, j, gi_, gj_);
            k->G = calc_G(k);
            insertOpen(k);
        }
        return 0;
    }

protected:
    int gi_ = 0, gj_ = 0;

private:
    Node* make(int kind, int i, int j) {
        nodes_.push_back(std::make_unique<Node>());
        Node* n = nodes_.back().get();
        n->kind = kind;
        n->i = i;
        n->j = j;
        return n;
    }
    // The new parent is put in place for calc_G and taken back unless G gets strictly smaller: a
    // node at 24 offered 24 keeps its old parent. The start has G 0 and steps cost more than 0, so
    // it does not gain a parent.
    bool improve(Node* n, Node* cur) {
        Node* old = n->parent;
        n->parent = cur;
        const double g = calc_G(n);
        if (n->G <= g) {
            n->parent = old;
            return false;
        }
        n->G = g;
        return true;
    }
    // F is G + H. The walk starts behind the head, so a node of F 40 entering a list of 60, 40, 70
    // lands between 40 and 70, after its equals, and 60 is still taken first. The first open
    // neighbour of the start enters an empty list and is thus taken next whatever its F.
    void insertOpen(Node* n) {
        n->next = nullptr;
        if (open_ == nullptr) {
            open_ = n;
            return;
        }
        Node* p = open_;
        while (p->next != nullptr && !(p->next->G + p->next->H > n->G + n->H)) p = p->next;
        n->next = p->next;
        p->next = n;
    }
    Node* popOpen() {
        Node* n = open_;
        if (n != nullptr) {
            open_ = n->next;
            n->next = nullptr;
        }
        return n;
    }
    static Node* find(Node* list, int i, int j) {
        for (; list != nullptr; list = list->next)
            if (list->i == i && list->j == j) return list;
        return nullptr;
    }
    // p points at the link to change, so the first node needs no special case. A list without n is
    // left as it is.
    static void remove(Node*& list, Node* n) {
        for (Node** p = &list; *p != nullptr; p = &(*p)->next)
            if (*p == n) {
                *p = n->next;
                n->next = nullptr;
                return;
            }
    }

    int rows_, columns_;
    int si_ = 0, sj_ = 0;
    Node* open_ = nullptr;
    Node* closed_ = nullptr;
    std::vector<std::unique_ptr<Node>> nodes_;  // every node made, freed with the search
};

// The battle finder's grid rules, written out again from their description.
class Finder : public AStar {
public:
    Finder(const battlefield::path::Mover& mover, const battlefield::path::GridView& map, int rows,
           int columns)
        : AStar(rows, columns), mover_(mover), map_(map) {}

    bool is_open(int i, int j) override {
        battlefield::path::CellView c;
        if (!map_.readCell(i, j, c)) return false;
        if (c.blocked || c.building) return false;
        // A unit that keeps others out closes its cell except on the goal, so a path can end
        // there. The mover's own cell stays open.
        if (c.unit != nullptr && c.unit != mover_.unit && !c.passable) return i == gi_ && j == gj_;
        return true;
    }
    double calc_G(Node* n) override {
        const bool straight = std::abs(n->parent->i - n->i) + std::abs(n->parent->j - n->j) < 2;
        battlefield::path::CellView c;
        map_.readCell(n->i, n->j, c);
        // Beside means distance 1 from the mover's starting cell; its corners have distance 2.
        // With the mover at (1,1) and a unit at (1,0), going in from (1,1) costs 14 and from (0,1)
        // costs 10.
        const bool beside = c.unit != nullptr && c.unit != mover_.unit &&
                            std::abs(n->i - mover_.cell.i) + std::abs(n->j - mover_.cell.j) == 1;
        double step = straight ? 10 : 14;
        if (beside) step = straight ? 14 : 10;
        return n->parent->G + step;
    }
    void extend_node(Node* n, Node* goal) override {
        const int i = n->i, j = n->j;
        const int order[8][2] = {{0, -1},  {0, 1},  {-1, 0}, {1, 0},
                                 {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        // The results are ignored, so a diagonal passes between two closed cells. The order
        // settles ties and which node becomes the head, so it must match that of the real finder.
        for (const auto& d : order) check_neighbor(i + d[0], j + d[1], n, goal);
    }

private:
    battlefield::path::Mover mover_;
    const battlefield::path::GridView& map_;
};

}  // namespace literal
