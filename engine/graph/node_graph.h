// The node-graph reader: node trees, with optional timelines, from our JSON
// node-graph format.
//
//   { "format": "nodegraph/1", "sheets": [plist names], "root": <node> }
//
// A node is an object with "class" (required: a class the loader library
// knows) and the optional fields
//   "name" text, "tag" int, "position" [x, y], "anchor" [ax, ay],
//   "size" [w, h], "scale" s or [sx, sy], "rotation" degrees,
//   "visible" bool, "opacity" 0..255, "color" [r, g, b], "zOrder" int,
//   "frame" (a sprite-frame name) or "image" (a file), for sprites,
//   "text" and "fontSize", for labels,
//   "owner" (the member name under which the owner gets the node),
//   "children" [nodes],
//   "timeline" {"loop": bool, "keys": [{"t": seconds, "position",
//               "scale", "rotation", "opacity", "visible"}, ...]}.
// Unknown fields are logged and ignored.
//
// Rules:
// - Every sheet of "sheets" that is not in the loaded set is added to the
//   sprite-frame cache before the nodes are built (and joins the set).
// - A root without "size" that is not a sprite or a label takes the parent
//   size given to the read.
// - Any failure (malformed JSON, a wrong format, an unknown class, a missing
//   frame or image, a field of the wrong type, nesting deeper than
//   kMaxDepth) gives null and one log line naming the JSON path; nothing of
//   the graph is kept and the owner is not called.
// - After the whole graph is built, the owner's assignMember runs for each
//   node with an "owner" field, in document order.
// - Timelines: the keys are sorted by t and the first key's properties are
//   applied at once. Each following key is one step of a Sequence: a Spawn
//   of MoveTo, ScaleTo, RotateTo and FadeTo for the properties it names,
//   lasting t(k) - t(k - 1), then Show or Hide for "visible". With "loop"
//   the sequence repeats for ever. It runs on the node, so it starts when
//   the node enters the stage.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>

#include "engine/assets/named_cache.h"
#include "engine/base/geometry.h"
#include "engine/base/object.h"

namespace engine {

class Node;

// Makes the node of one class.
class NodeLoader : public EngineObject {
public:
    // A loader calling make (which returns an autoreleased node). Autoreleased.
    static NodeLoader* create(std::function<Node*()> make);
    // An autoreleased node, or null.
    virtual Node* createNode() = 0;
};

class NodeLoaderLibrary : public EngineObject {
public:
    // Autoreleased: no classes.
    static NodeLoaderLibrary* create();
    // Autoreleased: Node, Sprite, Layer, ColorLayer and Label.
    static NodeLoaderLibrary* createDefault();

    // Retained; replaces the loader of the same class.
    void registerLoader(const std::string& className, NodeLoader* loader);
    NodeLoader* getLoader(const std::string& className) const { return loaders_.find(className); }

private:
    NodeLoaderLibrary() = default;
    detail::NamedCache<NodeLoader> loaders_;
};

// What an owner implements to get the nodes named in "owner" fields.
class NodeGraphOwner {
public:
    virtual ~NodeGraphOwner() = default;
    // True when the owner took the node.
    virtual bool assignMember(const std::string& name, Node* node) = 0;
};

class NodeGraphReader : public EngineObject {
public:
    static constexpr int kMaxDepth = 64;

    // Retains the library. Null (logged) without one. Autoreleased.
    static NodeGraphReader* create(NodeLoaderLibrary* library);
    ~NodeGraphReader() override;

    // The sheets already in the sprite-frame cache.
    void setLoadedSheets(const std::set<std::string>& sheets) { loadedSheets_ = sheets; }
    const std::set<std::string>& getLoadedSheets() const { return loadedSheets_; }

    // The root node (autoreleased), or null. The owner is called back when
    // it is a NodeGraphOwner; it may be null.
    Node* readFromData(const char* bytes, size_t len, EngineObject* owner, const Size& parentSize);

private:
    explicit NodeGraphReader(NodeLoaderLibrary* library);

    NodeLoaderLibrary* library_;
    std::set<std::string> loadedSheets_;
};

}  // namespace engine
