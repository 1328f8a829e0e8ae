/*
 * Prints a node tree as text for tests and tells whether a node can be seen. The dump is one
 * recursive walk that appends to a single string: a node's line first, then its children one level
 * deeper. Position, size, tag and colour are read from the node itself, while the picture, shader
 * and text may come from the renderer behind a widget.
 */
#include "engine/testkit/tree_dump.h"

#include <cstdio>
#include <typeinfo>
#include <vector>

#include "engine/assets/texture_cache.h"
#include "engine/draw/label.h"
#include "engine/draw/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "engine/ui/widget.h"

namespace engine::test {
namespace {

// Itanium mangling writes a name after its length, so N6engine5LabelE has the digit 5 after the
// prefix and yields Label. A name outside the namespace comes back as it is, still mangled.
std::string className(Node* node) {
    std::string name = typeid(*node).name();
    // Itanium mangling of engine::X: N6engine<len>XE.
    const std::string prefix = "N6engine";
    if (name.compare(0, prefix.size(), prefix) == 0) {
        size_t i = prefix.size(), len = 0;
        while (i < name.size() && name[i] >= '0' && name[i] <= '9')
            len = len * 10 + static_cast<size_t>(name[i++] - '0');
        if (i + len <= name.size()) return name.substr(i, len);
    }
    return name;
}

// Fields and buttons answer from the widget itself, before the tests on shown, so the type of
// their renderer does not matter. Other nodes are read through shown; with no match the text is
// empty and the caller leaves the column out.
std::string textOf(Node* node, Node* shown) {
    if (auto* field = dynamic_cast<TextField*>(node)) return field->getStringValue();
    if (auto* button = dynamic_cast<Button*>(node)) return button->getTitleText();
    if (auto* label = dynamic_cast<Label*>(shown)) return label->getString();
    if (auto* label = dynamic_cast<BitmapLabel*>(shown)) return label->getString();
    if (auto* label = dynamic_cast<AtlasLabel*>(shown)) return label->getString();
    return {};
}

void dumpNode(Node* node, int depth, std::string& out) {
    Node* shown = node;
    if (auto* widget = dynamic_cast<Widget*>(node)) shown = widget->getVirtualRenderer();
    // The fixed columns are cut at 511 characters. Frame, shader and text are appended to the
    // string afterwards and have no such limit.
    char line[512];
    const Point& p = node->getPosition();
    const Size& s = node->getContentSize();
    const Color3& c = node->getColor();
    std::snprintf(
        line, sizeof line,
        "%s\"%s\" tag=%d pos=(%g,%g) size=(%g,%g) z=%d visible=%d opacity=%u "
        "color=(%u,%u,%u)",
        (std::string(static_cast<size_t>(depth) * 2, ' ') + className(node) + " ").c_str(),
        node->getName().c_str(), node->getTag(), p.x, p.y, s.width, s.height, node->getZOrder(),
        node->isVisible() ? 1 : 0, node->getOpacity(), c.r, c.g, c.b);
    out += line;
    if (auto* sprite = dynamic_cast<Sprite*>(shown)) {
        if (!sprite->getFrameName().empty())
            out += " frame=" + sprite->getFrameName();
        else if (sprite->getTexture())
            out += " texture=" + sprite->getTexture()->getKey();
    }
    if (!shown->getShaderKey().empty()) out += " shader=" + shown->getShaderKey();
    std::string text = textOf(node, shown);
    if (!text.empty()) out += " text=\"" + text + "\"";
    out += "\n";
    std::vector<EngineObject*> children = node->getChildren()->snapshot();
    for (EngineObject* child : children) dumpNode(static_cast<Node*>(child), depth + 1, out);
}

}  // namespace

std::string dumpTree(Node* node) {
    std::string out;
    if (node) dumpNode(node, 0, out);
    return out;
}

bool isShownNode(Node* node) {
    if (!node || !node->isOnStage()) return false;
    // A hidden ancestor hides its whole subtree, so the walk starts at the node itself and goes up
    // to the root.
    for (Node* at = node; at; at = at->getParent())
        if (!at->isVisible()) return false;
    return true;
}

}  // namespace engine::test
