/*
 * Swaps the shader program of a whole node tree: shadeGrey looks up the grey or the standard
 * program once, and shadeOne hands it down recursively.
 */
#include "ui/controls/shading.h"

#include "engine/base/values.h"
#include "engine/core/node.h"
#include "engine/draw/shader.h"
#include "engine/draw/sprite.h"
#include "engine/ui/widget.h"

namespace ui::controls {

namespace {

void shadeOne(engine::Node* node, engine::ShaderProgram* program) {
    if (auto* widget = dynamic_cast<engine::Widget*>(node)) {
        // The program goes to the widget's renderer; a widget that is its own renderer gets none,
        // but its children are still visited.
        if (engine::Node* renderer = widget->getVirtualRenderer(); renderer != widget)
            renderer->setShaderProgram(program);
    } else if (dynamic_cast<engine::Sprite*>(node)) {
        node->setShaderProgram(program);
    }
    engine::Array* children = node->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i)
        shadeOne(dynamic_cast<engine::Node*>(children->objectAtIndex(i)), program);
}

}  // namespace

void shadeGrey(engine::Node* node, bool grey) {
    if (!node) return;
    engine::ShaderProgram* program = engine::ShaderCache::instance().programForKey(
        grey ? "ShaderGray" : engine::kStandardShaderKey);
    shadeOne(node, program);
}

}  // namespace ui::controls
