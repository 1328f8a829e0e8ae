// Tree dumps for tests: one line per node, depth first in child order,
// indented two spaces per level:
//   <class> "<name>" tag=<t> pos=(x,y) size=(w,h) z=<z> visible=<0|1>
//   opacity=<o> color=(r,g,b) [texture=<key>] [frame=<name>] [shader=<key>]
//   [text="<text>"]
// The texture, frame, shader and text come from the node, or for a widget
// from its renderer. Scroll and page views list their content (the inner
// container's children) as their children.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace engine::test {

std::string dumpTree(Node* node);
// On the stage and visible together with all its ancestors.
bool isShownNode(Node* node);

}  // namespace engine::test
