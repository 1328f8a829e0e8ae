// Scoped widget lookup.
//
// seekByName and seekByTag search the parent's subtree depth first, in
// pre-order and child order, and give the first widget that matches. The
// parent itself is not tested, so a name used twice in a layout is found
// under the parent the caller names. The search passes through plain nodes
// and the inner containers of scroll and page views. findPath applies
// seekByName step by step over "a/b/c". A miss gives null and logs
// "engine: widget <name> not found under <parent>".
#pragma once

#include <string>

namespace engine {

class Node;
class Widget;

Widget* seekByName(Node* parent, const std::string& name);
// seekByName without the log line on a miss, for callers that report a miss
// themselves.
Widget* seekByNameQuietly(Node* parent, const std::string& name);
Widget* seekByTag(Node* parent, int tag);
Widget* findPath(Node* parent, const std::string& path);

}  // namespace engine
