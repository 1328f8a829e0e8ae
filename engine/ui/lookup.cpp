/*
 * Finds widgets below a node by walking its subtree with an explicit stack and testing each widget
 * against a predicate. The name and tag searches differ in that predicate and in whether they log
 * a miss; findPath chains name searches, each starting from the widget found before.
 */
#include "engine/ui/lookup.h"

#include <functional>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/node.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {

// Iterative, so a deep tree cannot exhaust the stack.
Widget* seek(Node* parent, const std::function<bool(Widget*)>& matches) {
    if (!parent) return nullptr;
    std::vector<Node*> pending;
    auto pushChildren = [&](Node* node) {
        // Children go on the stack last to first, so the first child is popped first. With
        // children A and B, A and its whole subtree are tested before B, which gives pre-order.
        std::vector<EngineObject*> children = node->getChildren()->snapshot();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(static_cast<Node*>(*it));
    };
    pushChildren(parent);
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && matches(widget)) return widget;
        pushChildren(node);
    }
    return nullptr;
}

std::string describe(Node* parent) {
    if (!parent) return "null";
    return parent->getName().empty() ? "an unnamed node" : parent->getName();
}

}  // namespace

Widget* seekByNameQuietly(Node* parent, const std::string& name) {
    return seek(parent, [&](Widget* w) { return w->getName() == name; });
}

Widget* seekByName(Node* parent, const std::string& name) {
    Widget* found = seekByNameQuietly(parent, name);
    if (!found)
        detail::engineLog("widget %s not found under %s", name.c_str(), describe(parent).c_str());
    return found;
}

Widget* seekByTag(Node* parent, int tag) {
    Widget* found = seek(parent, [&](Widget* w) { return w->getTag() == tag; });
    if (!found) detail::engineLog("widget %d not found under %s", tag, describe(parent).c_str());
    return found;
}

Widget* findPath(Node* parent, const std::string& path) {
    Node* at = parent;
    Widget* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // A step may match at any depth below the previous widget, and there is no going back: for
        // "a/b", if the first "a" has no "b" beneath it, the result is null even when a later "a"
        // has one.
        found = seekByName(at, path.substr(start, end - start));
        if (!found) return nullptr;
        at = found;
        start = end + 1;
    }
    return found;
}

}  // namespace engine
