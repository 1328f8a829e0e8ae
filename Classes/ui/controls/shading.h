// Greying a picture (and what it holds) through the grey shader, or
// restoring its normal shading.
#pragma once

namespace engine {
class Node;
}

namespace ui::controls {

void shadeGrey(engine::Node* node, bool grey);

}  // namespace ui::controls
