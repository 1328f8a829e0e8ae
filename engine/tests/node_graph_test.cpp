/*
 * Checks how node graph JSON becomes a tree of nodes, with sprite sheets loaded beforehand, named
 * members handed to an owner, and timelines turned into actions. The reader asks a loader library
 * for the node of each class name, so the tests can add a class or replace one. An owner is told
 * of its members only after the whole tree exists, which lets a failed read leave no trace. The
 * timeline tests put the root into a running scene and step the harness frame by frame.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/files.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/draw/color_layer.h"
#include "engine/draw/label.h"
#include "engine/draw/sprite.h"
#include "engine/graph/node_graph.h"
#include "engine/testkit/harness.h"
#include "probes.h"

namespace {

using namespace engine;

// Records the members it is offered, in the order they come, and answers with accept, so a test
// can play an owner that refuses them.
struct Owner : EngineObject, NodeGraphOwner {
    std::vector<std::pair<std::string, Node*>> members;
    std::vector<size_t> childrenSeen;  // the root's children when each member came
    Node* root = nullptr;
    bool accept = true;
    bool assignMember(const std::string& name, Node* node) override {
        members.emplace_back(name, node);
        // Climbs from the member to the top of its tree and counts the children there. A member
        // handed over while the tree was still being built would see fewer children than one
        // handed over at the end.
        Node* top = node;
        while (top->getParent()) top = top->getParent();
        childrenSeen.push_back(top->getChildrenCount());
        return accept;
    }
};

// A class the default library does not know, made available through a loader that only creates it.
// Position, scale and the other common fields need no code here.
class Badge : public Node {
public:
    static Badge* create() { return initialized(new Badge); }
};

class NodeGraphTest : public ::testing::Test {
protected:
    // h is constructed before this body runs, so the frame and the texture are put into the caches
    // after the harness has set up the engine.
    NodeGraphTest() {
        SpriteFrameCache::instance().insert("glow0001.png", 40, 30, "glow.png");
        TextureCache::instance().insert("ui/bg.png", 320, 200);
        library = NodeLoaderLibrary::createDefault();
        library->registerLoader("Badge",
                                NodeLoader::create([]() -> Node* { return Badge::create(); }));
        reader = NodeGraphReader::create(library);
    }
    // The size passed on stands for the parent of the root; a root without a size field takes it
    // over.
    Node* read(const std::string& json, EngineObject* owner = nullptr) {
        return reader->readFromData(json.data(), json.size(), owner, Size(1280, 720));
    }
    test::Harness h;
    NodeLoaderLibrary* library;
    NodeGraphReader* reader;
};

TEST_F(NodeGraphTest, ATreeIsBuiltWithItsClassesFieldsAndChildOrder) {
    Node* root =
        read(R"({"format": "nodegraph/1", "root": {"class": "Node", "name": "root", "children": [
        {"class": "Sprite", "name": "glow", "frame": "glow0001.png", "position": [640, 360], "zOrder": 2,
         "tag": 7, "scale": [2, 0.5], "rotation": 45, "opacity": 128, "color": [255, 0, 10], "anchor": [0, 1]},
        {"class": "Sprite", "name": "bg", "image": "ui/bg.png", "visible": false},
        {"class": "Label", "name": "title", "text": "Level 12", "fontSize": 20},
        {"class": "Layer", "name": "layer", "size": [100, 50]},
        {"class": "ColorLayer", "name": "cover", "color": [0, 0, 0], "opacity": 150},
        {"class": "Badge", "name": "badge", "position": [100, 100], "scale": 3}]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(1280, 720));  // no size: the parent's
    std::vector<std::string> names;
    for (EngineObject* child : *root->getChildren())
        names.push_back(static_cast<Node*>(child)->getName());
    // glow is written first but has zOrder 2, so it comes last. The others share the default order
    // and keep the order of the document.
    EXPECT_EQ(names, (std::vector<std::string>{"bg", "title", "layer", "cover", "badge", "glow"}));

    auto* glow = dynamic_cast<Sprite*>(root->getChildByName("glow"));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getFrameName(), "glow0001.png");
    EXPECT_EQ(glow->getContentSize(), Size(40, 30));
    EXPECT_EQ(glow->getPosition(), Point(640, 360));
    EXPECT_EQ(glow->getZOrder(), 2);
    EXPECT_EQ(glow->getTag(), 7);
    EXPECT_EQ(glow->getScaleX(), 2);
    EXPECT_EQ(glow->getScaleY(), 0.5f);
    EXPECT_EQ(glow->getRotation(), 45);
    EXPECT_EQ(glow->getOpacity(), 128);
    EXPECT_EQ(glow->getColor(), (Color3{255, 0, 10}));
    EXPECT_EQ(glow->getAnchorPoint(), Point(0, 1));

    auto* bg = dynamic_cast<Sprite*>(root->getChildByName("bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getTexture()->getKey(), "ui/bg.png");
    EXPECT_EQ(bg->getContentSize(), Size(320, 200));
    EXPECT_FALSE(bg->isVisible());

    auto* title = dynamic_cast<Label*>(root->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Level 12");
    EXPECT_EQ(title->getContentSize(), Size(80, 25));

    EXPECT_NE(dynamic_cast<Layer*>(root->getChildByName("layer")), nullptr);
    EXPECT_EQ(root->getChildByName("layer")->getContentSize(), Size(100, 50));
    auto* cover = dynamic_cast<ColorLayer*>(root->getChildByName("cover"));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getOpacity(), 150);
    EXPECT_EQ(cover->getColor(), (Color3{0, 0, 0}));
    auto* badge = dynamic_cast<Badge*>(root->getChildByName("badge"));
    ASSERT_NE(badge, nullptr);
    // A single number sets the scale of both axes, whereas glow's pair above sets each on its own.
    EXPECT_EQ(badge->getScaleY(), 3);
}

TEST_F(NodeGraphTest, TheOwnerGetsItsMembersInDocumentOrderOnceTheWholeGraphIsBuilt) {
    Retained<Owner> owner(new Owner);
    // Retained took a reference in addition to the one from new. Giving that one back leaves the
    // wrapper as the sole owner.
    owner->release();
    Node* root =
        read(R"({"format": "nodegraph/1", "root": {"class": "Layer", "owner": "root", "children": [
        {"class": "Node", "owner": "first", "children": [{"class": "Sprite", "owner": "inner"}]},
        {"class": "Label", "owner": "last"}]}})",
             owner.get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(owner->members.size(), 4u);
    // Parents come before their children and siblings follow the document: root, first, inner,
    // last.
    EXPECT_EQ(owner->members[0], std::make_pair(std::string("root"), root));
    EXPECT_EQ(owner->members[1].first, "first");
    EXPECT_EQ(owner->members[2].first, "inner");
    EXPECT_EQ(owner->members[2].second->getParent(), owner->members[1].second);
    EXPECT_EQ(owner->members[3].first, "last");
    // Even the first call sees both children of the root, so no member is assigned before the tree
    // is complete.
    EXPECT_EQ(owner->childrenSeen, (std::vector<size_t>{2, 2, 2, 2}));

    // An owner's refusal does not fail the read: the node is still returned and the refusal goes
    // to the log. The same holds below, where there is a member name but no owner to take it.
    owner->accept = false;
    h.log().clear();
    ASSERT_NE(
        read(R"({"format": "nodegraph/1", "root": {"class": "Node", "owner": "x"}})", owner.get()),
        nullptr);
    EXPECT_TRUE(h.log().contains("node graph: member x not taken by the owner"));
    ASSERT_NE(
        read(R"({"format": "nodegraph/1", "root": {"class": "Node", "owner": "y"}})", nullptr),
        nullptr);
    EXPECT_TRUE(h.log().contains("member y not taken"));
}

TEST_F(NodeGraphTest, SheetsNotYetLoadedAreAddedBeforeTheNodesAreBuilt) {
    test::TempDir fixtures;
    Files::instance().createDirectory(fixtures.file("ui/effect"));
    h.writeSheet(fixtures.file("ui/effect/spark.plist"), {{"spark0001.png", Rect(0, 0, 8, 8)}});
    h.writePng(fixtures.file("ui/effect/spark.png"), 16, 16);
    h.writeSheet(fixtures.file("ui/effect/known.plist"), {{"known0001.png", Rect(0, 0, 8, 8)}});
    h.writePng(fixtures.file("ui/effect/known.png"), 16, 16);
    h.assets().useDirectory(fixtures.path());
    AssetHooks::setFrameHook(nullptr);  // frames only from the sheets the graph loads
    // Marks one of the two sheets as loaded. Its files do exist, so a reader that ignored this set
    // would bring known0001.png into the cache; its absence there shows that the sheet was
    // skipped.
    reader->setLoadedSheets({"ui/effect/known.plist"});
    std::string json =
        R"({"format": "nodegraph/1", "sheets": ["ui/effect/spark.plist", "ui/effect/known.plist"],
        "root": {"class": "Sprite", "frame": "spark0001.png"}})";
    Node* root = read(json);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(static_cast<Sprite*>(root)->getFrameName(), "spark0001.png");
    EXPECT_EQ(root->getContentSize(), Size(8, 8));  // a sprite keeps its own size
    EXPECT_EQ(SpriteFrameCache::instance().cachedFrame("known0001.png"), nullptr);
    // The set now holds the sheet marked at the start and the one this read has added.
    EXPECT_EQ(reader->getLoadedSheets(),
              (std::set<std::string>{"ui/effect/known.plist", "ui/effect/spark.plist"}));
}

TEST_F(NodeGraphTest, ALoopingTimelineAppliesItsFirstKeyAndPlaysOnceOnTheStage) {
    Node* root =
        read(R"({"format": "nodegraph/1", "root": {"class": "Sprite", "frame": "glow0001.png",
        "timeline": {"loop": true, "keys": [{"t": 1.0, "opacity": 0}, {"t": 0, "opacity": 0},
                                            {"t": 0.5, "opacity": 255}]}}})");
    ASSERT_NE(root, nullptr);
    // The keys are written as 1.0, 0, 0.5 and have to be put in order of time. The key at 0 is
    // applied by the read itself, before any frame runs.
    EXPECT_EQ(root->getOpacity(), 0);
    h.frames(10);  // off the stage: the timeline waits
    EXPECT_EQ(root->getOpacity(), 0);
    probes::runningScene()->addChild(root);
    // A frame lasts 1/60 second, so 15 frames are 0.25 s, half of the way to the key at 0.5.
    h.frames(15);
    EXPECT_EQ(root->getOpacity(), 127);  // 255 x 15 / 30, truncated
    h.frames(15);
    EXPECT_EQ(root->getOpacity(), 255);
    // 60 frames in all reach the key at 1.0, where the round ends; 30 more are the middle of the
    // next one.
    h.frames(30);
    EXPECT_EQ(root->getOpacity(), 0);
    h.frames(30);
    EXPECT_EQ(root->getOpacity(), 255);  // it loops
}

TEST_F(NodeGraphTest, TimelineKeysMoveScaleTurnAndShowOrHideAtTheEndOfTheirStep) {
    Node* root = read(R"({"format": "nodegraph/1", "root": {"class": "Node", "visible": true,
        "timeline": {"keys": [{"t": 0, "position": [0, 0], "scale": 1, "rotation": 0, "visible": false},
                              {"t": 0.5, "position": [100, 50], "scale": [2, 3], "rotation": 90, "visible": true},
                              {"t": 0.6, "visible": false}]}}})");
    ASSERT_NE(root, nullptr);
    // The first key overrides the node's own visible field, which is true.
    EXPECT_FALSE(root->isVisible());
    probes::runningScene()->addChild(root);
    h.frames(15);
    EXPECT_TRUE(root->getPosition().equals(Point(50, 25)));
    // The halfway values are compared with room for rounding; the values at the end of the step
    // must match exactly.
    EXPECT_FLOAT_EQ(root->getRotation(), 45);
    // Visibility has no halfway value: it keeps the last key's state until the step is over, even
    // though the next key says true.
    EXPECT_FALSE(root->isVisible());
    h.frames(15);
    EXPECT_EQ(root->getPosition(), Point(100, 50));
    EXPECT_EQ(root->getScaleX(), 2);
    EXPECT_EQ(root->getScaleY(), 3);
    EXPECT_TRUE(root->isVisible());
    // Six frames are the 0.1 s between the keys at 0.5 and 0.6.
    h.frames(6);
    EXPECT_FALSE(root->isVisible());
    // Without loop the action ends with the last key and is not kept on the node.
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeGraphTest, AFailedReadGivesNullALogLineAndLeavesNothingBehind) {
    // Each row has to be refused as a whole. A known field on a class that cannot use it, such as
    // frame on a Node or text on a Sprite, is an error, unlike a name the reader does not know at
    // all, which is only logged. 1e300 is a valid double but far above the largest float, about
    // 3.4e38.
    const std::pair<const char*, std::string> cases[] = {
        {"malformed JSON", R"({"format": "nodegraph/1", "root": )"},
        {"trailing data", R"({"format": "nodegraph/1", "root": {"class": "Node"}} x)"},
        {"a repeated key",
         R"({"format": "nodegraph/1", "format": "nodegraph/1", "root": {"class": "Node"}})"},
        {"not an object", R"([1, 2])"},
        {"a wrong format", R"({"format": "layout/1", "root": {"class": "Node"}})"},
        {"no root", R"({"format": "nodegraph/1"})"},
        {"no class", R"({"format": "nodegraph/1", "root": {"name": "x"}})"},
        {"an unknown class",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "children": [{"class": "Gadget"}]}})"},
        {"a missing frame",
         R"({"format": "nodegraph/1", "root": {"class": "Sprite", "frame": "none.png"}})"},
        {"a missing image",
         R"({"format": "nodegraph/1", "root": {"class": "Sprite", "image": "none.png"}})"},
        {"a frame on a plain node",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "frame": "glow0001.png"}})"},
        {"text on a sprite",
         R"({"format": "nodegraph/1", "root": {"class": "Sprite", "text": "x"}})"},
        {"a position of the wrong shape",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "position": [1]}})"},
        {"a tag that is not an integer",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "tag": 1.5}})"},
        {"an opacity out of range",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "opacity": 300}})"},
        {"a colour out of range",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "color": [0, 0, -1]}})"},
        {"a number too large for a float",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "rotation": 1e300}})"},
        {"children that are not an array",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "children": {}}})"},
        {"sheets that are not names",
         R"({"format": "nodegraph/1", "sheets": [3], "root": {"class": "Node"}})"},
        {"a timeline without keys",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "timeline": {"loop": true}}})"},
        {"a key without t",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "timeline": {"keys": [{"opacity": 1}]}}})"},
        {"a negative t",
         R"({"format": "nodegraph/1", "root": {"class": "Node", "timeline": {"keys": [{"t": -1}]}}})"},
    };
    Retained<Owner> owner(new Owner);
    owner->release();
    for (const auto& [what, json] : cases) {
        SCOPED_TRACE(what);
        h.log().clear();
        EXPECT_EQ(read(json, owner.get()), nullptr);
        // Exactly one line for each failure, however deep in the graph the fault lies.
        EXPECT_EQ(h.log().count("engine: node graph not read: "), 1u);
    }
    std::string deep = R"({"format": "nodegraph/1", "root": )";
    // The loop runs kMaxDepth + 1 times, and one more node goes inside, which takes the nesting
    // past the limit. The second loop closes each level again, so the JSON is valid and only its
    // depth can be the reason for the refusal.
    for (int i = 0; i <= NodeGraphReader::kMaxDepth; ++i)
        deep += R"({"class": "Node", "children": [)";
    deep += R"({"class": "Node"})";
    for (int i = 0; i <= NodeGraphReader::kMaxDepth; ++i) deep += "]}";
    deep += "}";
    EXPECT_EQ(read(deep, owner.get()), nullptr);
    EXPECT_TRUE(h.log().contains("nested too deeply"));

    // The faulty child comes after a root that has both an owner name and a timeline. A reader
    // that assigned members or started actions as it went would have done so by then; the empty
    // member list and the action count of 0 below rule that out.
    EXPECT_EQ(read(R"({"format": "nodegraph/1", "root": {"class": "Node", "owner": "a",
        "timeline": {"keys": [{"t": 0}, {"t": 1, "opacity": 0}]}, "children": [{"class": "Gadget"}]}})",
                   owner.get()),
              nullptr);
    EXPECT_TRUE(h.log().contains("root.children[0]: unknown class Gadget"));
    EXPECT_TRUE(owner->members.empty());
    EXPECT_EQ(Director::instance()->getActionManager()->runningActionCount(), 0u);
    // No data at all is answered like any other failed read, with null.
    EXPECT_EQ(reader->readFromData(nullptr, 0, nullptr, Size::Zero), nullptr);
}

TEST_F(NodeGraphTest, UnknownFieldsAreLoggedOnceAndIgnored) {
    Node* root = read(R"({"format": "nodegraph/1", "root": {"class": "Node", "colour": [1, 2, 3],
        "children": [{"class": "Node", "colour": 1}]}})");
    ASSERT_NE(root, nullptr);
    // The field appears on the root and on its child, but is logged once, with the path of the
    // first.
    EXPECT_EQ(h.log().count("unknown field"), 1u);
    EXPECT_TRUE(h.log().contains("root.colour"));
}

TEST_F(NodeGraphTest, TheDefaultLibraryKnowsTheFiveClassesAndLoadersCanBeReplaced) {
    NodeLoaderLibrary* lib = NodeLoaderLibrary::createDefault();
    for (const char* name : {"Node", "Sprite", "Layer", "ColorLayer", "Label"})
        EXPECT_NE(lib->getLoader(name), nullptr) << name;
    EXPECT_EQ(lib->getLoader("Badge"), nullptr);
    // Registering under a name already taken replaces the loader. This library belongs to the test
    // alone, so the fixture's own keeps making plain nodes.
    lib->registerLoader("Node", NodeLoader::create([]() -> Node* { return Badge::create(); }));
    NodeGraphReader* own = NodeGraphReader::create(lib);
    std::string json = R"({"format": "nodegraph/1", "root": {"class": "Node"}})";
    EXPECT_NE(
        dynamic_cast<Badge*>(own->readFromData(json.data(), json.size(), nullptr, Size::Zero)),
        nullptr);
    // A reader cannot be made without a library to look its classes up in.
    EXPECT_EQ(NodeGraphReader::create(nullptr), nullptr);
}

}  // namespace
