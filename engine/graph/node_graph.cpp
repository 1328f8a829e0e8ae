/*
 * Builds a node tree from a JSON document. readFromData parses the bytes, checks the format, loads
 * the listed sprite sheets and hands the root object to a GraphBuilder. The builder recurses
 * through the children, makes each node with the loader registered for its class and applies its
 * fields. Timelines and owner bindings are only collected on the way; finish starts the actions
 * and calls the owner once the whole tree has been read. Errors from all stages meet in the
 * builder's JsonFields, and the first one is logged.
 */
#include "engine/graph/node_graph.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/core/layer.h"
#include "engine/draw/color_layer.h"
#include "engine/draw/label.h"
#include "engine/draw/sprite.h"
#include "engine/graph/json_fields.h"

namespace engine {
namespace {

// Compared as a whole string, so a document with another format text is refused.
constexpr const char* kFormat = "nodegraph/1";
// A label made by the default loader keeps this size unless its "fontSize" says otherwise.
constexpr float kDefaultFontSize = 20;

// Adapts a plain function to the NodeLoader interface. An empty function yields null, which build
// reports as a loader that made no node.
class FunctionLoader : public NodeLoader {
public:
    explicit FunctionLoader(std::function<Node*()> make) : make_(std::move(make)) {}
    Node* createNode() override { return make_ ? make_() : nullptr; }

private:
    std::function<Node*()> make_;
};

// The properties a node and a timeline key share; unset ones stay as they are.
struct Look {
    // The optionals tell an absent field from one set to a plain value: opacity 0 hides a node, no
    // opacity leaves it alone.
    std::optional<Point> position;
    std::optional<std::pair<float, float>> scale;
    std::optional<float> rotation;
    std::optional<uint8_t> opacity;
    std::optional<bool> visible;
};

// Only the differences between the times of neighbouring keys become durations; the time of the
// first key is not waited for.
struct TimelineKey {
    double t = 0;
    Look look;
};

// The node pointer is not retained. It is used by finish within the same readFromData call, while
// the parent or the autorelease pool still holds the node.
struct Timeline {
    Node* node = nullptr;
    bool loop = false;
    std::vector<TimelineKey> keys;
};

// Serves both the fields of a node itself and the first key of its timeline.
void applyLook(Node& node, const Look& look) {
    if (look.position) node.setPosition(*look.position);
    if (look.scale) {
        node.setScaleX(look.scale->first);
        node.setScaleY(look.scale->second);
    }
    if (look.rotation) node.setRotation(*look.rotation);
    if (look.opacity) node.setOpacity(*look.opacity);
    if (look.visible) node.setVisible(*look.visible);
}

// Builds one graph. Nodes are autoreleased as they are made and held by
// their parents, so a failed build leaves nothing behind once the pool
// drains; timelines and owner bindings wait until the whole graph is built.
class GraphBuilder {
public:
    explicit GraphBuilder(NodeLoaderLibrary& library) : library_(library) {}

    Node* build(const Json::Value& v, const std::string& path, int depth);
    void finish(EngineObject* owner);
    const std::string& error() const { return json_.error(); }
    detail::JsonFields& json() { return json_; }

private:
    bool applyContent(Node& node, const Json::Value& v, const std::string& path);
    bool applyCommon(Node& node, const Json::Value& v, const std::string& path);
    bool readTimeline(Node& node, const Json::Value& v, const std::string& path);
    bool readLook(const Json::Value& v, const std::string& path, Look& look);
    bool readKey(const Json::Value& v, const std::string& path, TimelineKey& key);
    void warnUnknownFields(const Json::Value& v, const std::string& path);

    NodeLoaderLibrary& library_;
    // readFromData uses this same object through json(), so document errors and node errors share
    // one first-failure record.
    detail::JsonFields json_;
    // Holds plain pointers that finish uses. A node is entered before its children are built, so a
    // parent comes ahead of its descendants.
    std::vector<std::pair<std::string, Node*>> members_;  // document order
    std::vector<Timeline> timelines_;
    // Holds field names without paths, so an unknown field is logged once per graph, at the first
    // place it is met.
    std::set<std::string> warned_;
};

// A field newly read by applyContent, applyCommon or build must be added here too, or it will be
// logged as ignored although it takes effect.
const std::set<std::string>& knownFields() {
    static const std::set<std::string> fields = {
        "class",    "name",     "tag",     "position", "anchor",  "size",  "scale",
        "rotation", "visible",  "opacity", "color",    "zOrder",  "frame", "image",
        "text",     "fontSize", "owner",   "children", "timeline"};
    return fields;
}

void GraphBuilder::warnUnknownFields(const Json::Value& v, const std::string& path) {
    for (const std::string& key : v.getMemberNames()) {
        // The order of the tests matters: only unknown names get as far as the insert into
        // warned_.
        if (knownFields().count(key) || !warned_.insert(key).second) continue;
        detail::engineLog("node graph: unknown field %s ignored",
                          detail::JsonFields::member(path, key).c_str());
    }
}

// Returns null after recording an error, and the callers above pass that null up, so one bad node
// fails the whole graph.
Node* GraphBuilder::build(const Json::Value& v, const std::string& path, int depth) {
    // The root has depth 0, so a node exactly kMaxDepth levels below it is still accepted.
    if (depth > NodeGraphReader::kMaxDepth) {
        json_.fail(path, "nested too deeply");
        return nullptr;
    }
    if (!v.isObject()) {
        json_.fail(path, "a node object is expected");
        return nullptr;
    }
    std::string className;
    if (!v.isMember("class")) {
        json_.fail(path, "no class");
        return nullptr;
    }
    if (!json_.text(v["class"], detail::JsonFields::member(path, "class"), className))
        return nullptr;
    NodeLoader* loader = library_.getLoader(className);
    if (!loader) {
        json_.fail(path, "unknown class " + className);
        return nullptr;
    }
    Node* node = loader->createNode();
    if (!node) {
        json_.fail(path, "the loader of " + className + " made no node");
        return nullptr;
    }
    warnUnknownFields(v, path);
    // Content goes first because showing a frame or image sets the content size; an explicit
    // "size" in applyCommon then has the last word.
    if (!applyContent(*node, v, path) || !applyCommon(*node, v, path)) return nullptr;

    if (v.isMember("children")) {
        const Json::Value& children = v["children"];
        std::string childrenPath = detail::JsonFields::member(path, "children");
        if (!children.isArray()) {
            json_.fail(childrenPath, "an array is expected");
            return nullptr;
        }
        for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
            Node* child =
                build(children[i], detail::JsonFields::element(childrenPath, i), depth + 1);
            if (!child) return nullptr;
            // The child is complete here, so the zOrder and tag read from its own JSON are the
            // ones handed to addChild.
            node->addChild(child, child->getZOrder(), child->getTag());
        }
    }
    // Read after the children, so timelines of descendants stand before this one in timelines_.
    if (v.isMember("timeline") &&
        !readTimeline(*node, v["timeline"], detail::JsonFields::member(path, "timeline")))
        return nullptr;
    return node;
}

bool GraphBuilder::applyContent(Node& node, const Json::Value& v, const std::string& path) {
    // The casts look at the node, not the class name, so a registered loader may make a subclass
    // of Sprite or Label and still use these fields.
    auto* sprite = dynamic_cast<Sprite*>(&node);
    auto* label = dynamic_cast<Label*>(&node);
    std::string name;
    // "frame" wins over "image": when both are present, "image" is neither read nor checked.
    if (v.isMember("frame")) {
        std::string at = detail::JsonFields::member(path, "frame");
        if (!json_.text(v["frame"], at, name)) return false;
        if (!sprite) return json_.fail(at, "only a sprite shows a frame");
        SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
        if (!frame) return json_.fail(at, "sprite frame " + name + " not found");
        sprite->setDisplayFrame(frame);
    } else if (v.isMember("image")) {
        std::string at = detail::JsonFields::member(path, "image");
        if (!json_.text(v["image"], at, name)) return false;
        if (!sprite) return json_.fail(at, "only a sprite shows an image");
        Texture* texture = TextureCache::instance().addImage(name);
        if (!texture) return json_.fail(at, "image " + name + " not found");
        sprite->setTexture(texture);
        // setTexture keeps a rectangle that is not empty, so a sprite whose loader already gave it
        // one needs this to show the whole image.
        sprite->setTextureRect(Rect(Point::Zero, texture->getContentSize()));
    }
    if (v.isMember("text") || v.isMember("fontSize")) {
        if (!label) return json_.fail(path, "only a label has text");
        // Starting from the label's present values lets a document give just one of the two fields
        // and keep the other.
        std::string text = label->getString();
        double size = label->getFontSize();
        if (v.isMember("text") &&
            !json_.text(v["text"], detail::JsonFields::member(path, "text"), text))
            return false;
        if (v.isMember("fontSize") &&
            !json_.number(v["fontSize"], detail::JsonFields::member(path, "fontSize"), 0, 10000,
                          size))
            return false;
        label->setFontSize(static_cast<float>(size));
        label->setString(text);
    }
    return true;
}

bool GraphBuilder::applyCommon(Node& node, const Json::Value& v, const std::string& path) {
    const auto at = [&](const char* key) { return detail::JsonFields::member(path, key); };
    const auto has = [&](const char* key) { return v.isMember(key); };
    std::string text;
    int integer = 0;
    Point point;
    Size size;
    Color3 color;
    Look look;
    // All look fields are read before the first is applied, so a bad one leaves the node's look as
    // its loader made it.
    if (!readLook(v, path, look)) return false;
    applyLook(node, look);
    if (has("name")) {
        if (!json_.text(v["name"], at("name"), text)) return false;
        node.setName(text);
    }
    if (has("tag")) {
        if (!json_.integer(v["tag"], at("tag"), integer)) return false;
        node.setTag(integer);
    }
    if (has("zOrder")) {
        if (!json_.integer(v["zOrder"], at("zOrder"), integer)) return false;
        node.setZOrder(integer);
    }
    if (has("anchor")) {
        if (!json_.point(v["anchor"], at("anchor"), point)) return false;
        node.setAnchorPoint(point);
    }
    if (has("size")) {
        if (!json_.size(v["size"], at("size"), size)) return false;
        node.setContentSize(size);
    }
    if (has("color")) {
        if (!json_.color(v["color"], at("color"), color)) return false;
        node.setColor(color);
    }
    if (has("owner")) {
        if (!json_.text(v["owner"], at("owner"), text)) return false;
        // Names are not checked for duplicates; two nodes with the same owner name lead to two
        // assignMember calls in document order.
        members_.emplace_back(text, &node);
    }
    return true;
}

// On failure the fields read so far stay in look, so callers must not use it after a false return.
bool GraphBuilder::readLook(const Json::Value& v, const std::string& path, Look& look) {
    const auto at = [&](const char* name) { return detail::JsonFields::member(path, name); };
    Point point;
    float a = 0, b = 0;
    uint8_t byte = 0;
    bool flag = false;
    if (v.isMember("position")) {
        if (!json_.point(v["position"], at("position"), point)) return false;
        look.position = point;
    }
    if (v.isMember("scale")) {
        if (!json_.scale(v["scale"], at("scale"), a, b)) return false;
        look.scale = std::make_pair(a, b);
    }
    if (v.isMember("rotation")) {
        if (!json_.decimal(v["rotation"], at("rotation"), a)) return false;
        look.rotation = a;
    }
    if (v.isMember("opacity")) {
        if (!json_.byte(v["opacity"], at("opacity"), byte)) return false;
        look.opacity = byte;
    }
    if (v.isMember("visible")) {
        if (!json_.boolean(v["visible"], at("visible"), flag)) return false;
        look.visible = flag;
    }
    return true;
}

bool GraphBuilder::readKey(const Json::Value& v, const std::string& path, TimelineKey& key) {
    if (!v.isObject()) return json_.fail(path, "a key object is expected");
    if (!v.isMember("t")) return json_.fail(path, "no t");
    // The time is mandatory and lies within 0 to 1e9; the look fields are read only if it is
    // valid.
    return json_.number(v["t"], detail::JsonFields::member(path, "t"), 0, 1.0e9, key.t) &&
           readLook(v, path, key.look);
}

bool GraphBuilder::readTimeline(Node& node, const Json::Value& v, const std::string& path) {
    if (!v.isObject()) return json_.fail(path, "a timeline object is expected");
    Timeline timeline;
    timeline.node = &node;
    if (v.isMember("loop") &&
        !json_.boolean(v["loop"], detail::JsonFields::member(path, "loop"), timeline.loop))
        return false;
    // v is const, so a missing "keys" gives a null value, which the array test below refuses. An
    // empty array is accepted.
    const Json::Value& keys = v["keys"];
    std::string keysPath = detail::JsonFields::member(path, "keys");
    if (!keys.isArray()) return json_.fail(keysPath, "an array of keys is expected");
    for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
        TimelineKey key;
        if (!readKey(keys[i], detail::JsonFields::element(keysPath, i), key)) return false;
        timeline.keys.push_back(key);
    }
    // stepTo needs ascending times, or durations would be negative. Keys may be written in any
    // order: times 2, 0, 1 become 0, 1, 2. The stable sort leaves keys of equal time in document
    // order, and the later one follows with duration 0.
    std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                     [](const TimelineKey& x, const TimelineKey& y) { return x.t < y.t; });
    timelines_.push_back(std::move(timeline));
    return true;
}

// The step that leads from the previous key to this one.
Action* stepTo(const TimelineKey& key, double previousT) {
    // Keys at 0.5 and 2 give a step of 1.5. Subtracting as doubles before narrowing keeps small
    // gaps between large times.
    float d = static_cast<float>(key.t - previousT);
    const Look& to = key.look;
    std::vector<Action*> tweens;
    if (to.position) tweens.push_back(MoveTo::create(d, *to.position));
    if (to.scale) tweens.push_back(ScaleTo::create(d, to.scale->first, to.scale->second));
    if (to.rotation) tweens.push_back(RotateTo::create(d, *to.rotation));
    if (to.opacity) tweens.push_back(FadeTo::create(d, *to.opacity));
    // A key without tweens still has to use up its time, otherwise the following keys would start
    // early. Several tweens run side by side in a Spawn.
    Action* step =
        tweens.empty() ? static_cast<Action*>(DelayTime::create(d)) : Spawn::create(tweens);
    if (!to.visible) return step;
    // Visibility cannot be blended, so it switches after the step, at the time of the key.
    return Sequence::create(step,
                            *to.visible ? static_cast<Action*>(Show::create()) : Hide::create());
}

// Call once, after build has returned the root: it starts the actions and makes the owner calls.
void GraphBuilder::finish(EngineObject* owner) {
    for (const Timeline& timeline : timelines_) {
        if (timeline.keys.empty()) continue;
        // The first key takes effect at once and overrides the node's own fields. With keys at 0,
        // 1 and 3 the steps that follow last 1 and 2.
        applyLook(*timeline.node, timeline.keys.front().look);
        // A single key has no step to run, so no empty sequence is made.
        if (timeline.keys.size() < 2) continue;
        std::vector<Action*> steps;
        for (size_t k = 1; k < timeline.keys.size(); ++k)
            steps.push_back(stepTo(timeline.keys[k], timeline.keys[k - 1].t));
        Action* sequence = Sequence::create(steps);
        timeline.node->runAction(
            timeline.loop ? static_cast<Action*>(RepeatForever::create(sequence)) : sequence);
    }
    if (members_.empty()) return;
    // A null owner, or one that is not a NodeGraphOwner, gives a null target. Each binding is then
    // logged, and the graph is still returned.
    auto* target = dynamic_cast<NodeGraphOwner*>(owner);
    for (const auto& [name, node] : members_) {
        if (!target || !target->assignMember(name, node))
            detail::engineLog("node graph: member %s not taken by the owner", name.c_str());
    }
}

}  // namespace

NodeLoader* NodeLoader::create(std::function<Node*()> make) {
    return autoreleased(new FunctionLoader(std::move(make)));
}

NodeLoaderLibrary* NodeLoaderLibrary::create() { return autoreleased(new NodeLoaderLibrary()); }

// Supplies the class names a document can use without further registration; others need
// registerLoader before reading.
NodeLoaderLibrary* NodeLoaderLibrary::createDefault() {
    NodeLoaderLibrary* library = create();
    library->registerLoader("Node", NodeLoader::create([] { return Node::create(); }));
    library->registerLoader("Sprite",
                            NodeLoader::create([]() -> Node* { return Sprite::create(); }));
    library->registerLoader("Layer", NodeLoader::create([]() -> Node* { return Layer::create(); }));
    library->registerLoader(
        "ColorLayer", NodeLoader::create([]() -> Node* { return ColorLayer::create(Color4{}); }));
    // The label starts without content of its own; applyContent fills in the text and size from
    // the document.
    library->registerLoader("Label", NodeLoader::create([]() -> Node* {
                                return Label::create("", "", kDefaultFontSize);
                            }));
    return library;
}

void NodeLoaderLibrary::registerLoader(const std::string& className, NodeLoader* loader) {
    // build takes a null from getLoader to mean an unknown class, so a null loader is not stored.
    if (!loader) {
        detail::engineLog("null node loader for %s ignored", className.c_str());
        return;
    }
    loaders_.put(className, loader);
}

NodeGraphReader* NodeGraphReader::create(NodeLoaderLibrary* library) {
    // Must be refused here, since the constructor retains the library straight away.
    if (!library) {
        detail::engineLog("node graph reader without a loader library refused");
        return nullptr;
    }
    return autoreleased(new NodeGraphReader(library));
}

NodeGraphReader::NodeGraphReader(NodeLoaderLibrary* library) : library_(library) {
    // Balanced by the release in the destructor; the library therefore stays alive while a
    // GraphBuilder refers to it.
    library_->retain();
}

NodeGraphReader::~NodeGraphReader() { library_->release(); }

Node* NodeGraphReader::readFromData(const char* bytes, size_t len, EngineObject* owner,
                                    const Size& parentSize) {
    GraphBuilder builder(*library_);
    detail::JsonFields& json = builder.json();
    Json::Value parsed;
    const Json::Value& document = parsed;  // const: lookups never add members
    // The single exit for failures; it logs the first error recorded, so json.fail or a failed
    // read must come before it.
    const auto failed = [&]() -> Node* {
        detail::engineLog("node graph not read: %s", builder.error().c_str());
        return nullptr;
    };
    if (!json.parse(bytes, len, parsed)) return failed();
    if (!document.isObject()) {
        json.fail("document", "an object is expected");
        return failed();
    }
    std::string format;
    // A missing "format" reads as null and fails as not being a text.
    if (!json.text(document["format"], "format", format)) return failed();
    if (format != kFormat) {
        json.fail("format", "not " + std::string(kFormat));
        return failed();
    }
    // Sheets load before the root is built because "frame" fields look their names up in
    // SpriteFrameCache.
    if (document.isMember("sheets")) {
        const Json::Value& sheets = document["sheets"];
        if (!sheets.isArray()) {
            json.fail("sheets", "an array of plist names is expected");
            return failed();
        }
        for (Json::ArrayIndex i = 0; i < sheets.size(); ++i) {
            std::string sheet;
            if (!json.text(sheets[i], detail::JsonFields::element("sheets", i), sheet))
                return failed();
            // loadedSheets_ belongs to the reader and spans several reads. Only successes are
            // remembered, so a sheet that failed is tried again next time. Its failure does not
            // stop the read here, but a sprite naming a frame that is not in the cache will.
            if (loadedSheets_.count(sheet)) continue;
            if (SpriteFrameCache::instance().addSpriteFramesWithFile(sheet))
                loadedSheets_.insert(sheet);
        }
    }
    if (!document.isMember("root")) {
        json.fail("root", "no root node");
        return failed();
    }
    const Json::Value& rootValue = document["root"];
    Node* root = builder.build(rootValue, "root", 0);
    if (!root) return failed();
    // Sprites and labels are left out because their size comes from what they show. A plain root
    // without "size" read with a parent size of 480x320 becomes 480x320.
    if (!rootValue.isMember("size") && !dynamic_cast<Sprite*>(root) && !dynamic_cast<Label*>(root))
        root->setContentSize(parentSize);
    // Comes after the root has its size, so owner callbacks already see it.
    builder.finish(owner);
    return root;
}

}  // namespace engine
