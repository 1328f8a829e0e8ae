/*
 * Exercises scene graph nodes: child order, parent links, enter and exit callbacks, retained user
 * objects, coordinate conversion and displayed opacity and colour. The tests build small trees by
 * hand and read the results back. Where callback order matters, the recording nodes write into one
 * shared event list that is compared as a whole, so a missing, extra or misplaced callback fails.
 * That list is declared before the harness and so outlives it, which leaves nodes torn down with
 * the harness a valid place to write. Frames are stepped explicitly, which makes the expected
 * frame numbers exact.
 */
#include <gtest/gtest.h>

#include "engine/core/action.h"
#include "engine/testkit/harness.h"
#include "probes.h"

namespace {

using namespace engine;
using probes::Events;
using probes::Probe;
using probes::RecordingNode;

// Returns the names in stored child order, which is what the ordering tests compare. The unchecked
// cast relies on the array holding nothing but nodes.
std::vector<std::string> namesOf(Node* parent) {
    std::vector<std::string> names;
    for (EngineObject* child : *parent->getChildren())
        names.push_back(static_cast<Node*>(child)->getName());
    return names;
}

Node* named(const char* name, int tag = Node::kInvalidTag) {
    Node* node = Node::create();
    node->setName(name);
    node->setTag(tag);
    return node;
}

TEST(NodeChildren, ChildrenAreOrderedByZThenArrivalAndReorderMovesToTheEndOfTheGroup) {
    test::Harness h;
    Node* parent = Node::create();
    parent->addChild(named("a"), 1);
    parent->addChild(named("b"), -1);
    // The third argument sets the tag at insertion, so "c" ends up sharing tag 5 with "d", which
    // got it from named(). The lookup and the removal by tag below depend on this duplicate.
    parent->addChild(named("c"), 1, 5);
    parent->addChild(named("d", 5), 0);
    parent->addChild(named("e"));
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"b", "d", "e", "a", "c"}));
    EXPECT_EQ(parent->getChildByTag(5)->getName(), "d");  // first in child order
    EXPECT_EQ(parent->getChildByName("c")->getTag(), 5);
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);

    // The z value stays 1, yet "a" moves behind "c", because reordering counts as a new arrival in
    // the group. In the same way "b" joins the z 0 group after "d" and "e".
    parent->reorderChild(parent->getChildByName("a"), 1);
    parent->getChildByName("b")->setZOrder(0);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"d", "e", "b", "c", "a"}));
    EXPECT_EQ(parent->getChildByName("b")->getZOrder(), 0);

    // Removes the first match only: "d" goes, while "c" stays although it has the same tag.
    parent->removeChildByTag(5);
    EXPECT_EQ(namesOf(parent), (std::vector<std::string>{"e", "b", "c", "a"}));
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST(NodeChildren, WrongParentsAreRefusedAndChildrenGoWithTheirParent) {
    test::Harness h;
    h.failOnLeaks();
    Node* first = Node::create();
    Node* second = Node::create();
    auto* child = probes::make<RecordingNode>(nullptr, "c");
    first->addChild(child);
    // In debug builds the statement runs in a forked or re-executed process that has to die, so
    // this process keeps its tree. With NDEBUG it runs right here and must be refused without
    // effect. The parent and count checks below therefore have to hold in both kinds of build.
    EXPECT_DEBUG_DEATH(second->addChild(child), "already has a parent");
    EXPECT_DEBUG_DEATH(child->addChild(first), "below itself");
    second->removeChild(child);  // not its child: ignored
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0u);
    // The test holds no reference of its own, so draining the pool frees the parents, and the
    // child must go with the one that holds it.
    h.drainPool();
    EXPECT_EQ(test::Counted<RecordingNode>::live(), 0);
}

TEST(NodeLifecycle, EnterAndExitRunOverTheWholeSubtreeInOrder) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    auto* a = probes::make<RecordingNode>(&events, "a");
    auto* b = probes::make<RecordingNode>(&events, "b");
    auto* c = probes::make<RecordingNode>(&events, "c");
    // "c" is added first but has the higher z, so the expected b-before-c order proves that
    // callbacks follow child order and not insertion order.
    a->addChild(c, 2);
    a->addChild(b, 1);
    EXPECT_TRUE(events.empty());
    // By the time a child enters, its parent must already count as on stage.
    b->onEnterHook = [&] { EXPECT_TRUE(a->isOnStage()); };
    scene->addChild(a);
    // Two passes run over the subtree, each parent first: all enter callbacks, then all entered
    // callbacks. A node in its entered callback can thus rely on its whole subtree having entered.
    EXPECT_EQ(events,
              (Events{"a:enter", "b:enter", "c:enter", "a:entered", "b:entered", "c:entered"}));
    EXPECT_TRUE(c->isOnStage());

    events.clear();
    // Exit handlers may still use the parent link, so children must not be detached before they
    // have been told.
    b->onExitHook = [&] { EXPECT_EQ(b->getParent(), a); };
    // Without this reference, removal could destroy "a" and its children before the checks below
    // look at them.
    Retained<RecordingNode> keepA(a);
    scene->removeChild(a);
    // Exit runs children first, the reverse of enter, while the cleanup pass that follows goes
    // parent first again.
    EXPECT_EQ(events,
              (Events{"b:exit", "c:exit", "a:exit", "a:cleanup", "b:cleanup", "c:cleanup"}));
    EXPECT_FALSE(b->isOnStage());
    EXPECT_EQ(a->getParent(), nullptr);
}

// Removing a later sibling while the parent is still walking its children must neither break the
// walk nor enter the removed node. "second" gets its cleanup but no exit, since it never entered.
TEST(NodeLifecycle, ASiblingRemovedByAnEnterHandlerIsSkipped) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    Node* parent = Node::create();
    auto* first = probes::make<RecordingNode>(&events, "first");
    auto* second = probes::make<RecordingNode>(&events, "second");
    parent->addChild(first);
    parent->addChild(second);
    first->onEnterHook = [&] { parent->removeChild(second); };
    scene->addChild(parent);
    EXPECT_EQ(events, (Events{"first:enter", "second:cleanup", "first:entered"}));
}

TEST(NodeLifecycle, RemovalWithoutCleanUpKeepsActionsAndTimersForTheNextEntry) {
    test::Harness h;
    Scene* scene = probes::runningScene();
    // The node is off the scene while frames run, so the test needs its own reference to keep it
    // alive.
    Retained<RecordingNode> node(probes::make<RecordingNode>(nullptr, "n"));
    scene->addChild(node.get());
    node->schedule(handler(&RecordingNode::tick));
    // A repeating action cannot finish by itself, so a count of 1 later means it was kept and a
    // count of 0 means it was removed.
    node->runAction(RepeatForever::create(DelayTime::create(1)));
    node->removeFromParentAndCleanup(false);
    EXPECT_TRUE(node->isScheduled(handler(&RecordingNode::tick)));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    h.frames(2);
    EXPECT_TRUE(node->trace.frames.empty());
    scene->addChild(node.get());
    h.frame();
    // Frames 1 and 2 passed while the node was detached and are not made up for. The kept timer
    // first fires in frame 3, after the node is back.
    EXPECT_EQ(node->trace.frames, (std::vector<uint64_t>{3}));
    // The default removal does clean up, in contrast to the call with false above.
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled(handler(&RecordingNode::tick)));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A node that tells the game it is "running" only while it plays.
struct Effect : RecordingNode {
    using RecordingNode::RecordingNode;
    bool isRunning() const override { return false; }
};

// Timers, actions and the entering of children must depend on the real stage state. If they asked
// the virtual isRunning(), this override would silence the node and its child.
TEST(NodeLifecycle, AnOverriddenIsRunningDoesNotChangeTheStage) {
    Events events;
    test::Harness h;
    Scene* scene = probes::runningScene();
    auto* effect = probes::make<Effect>(&events, "fx");
    auto* child = probes::make<RecordingNode>(&events, "child");
    effect->addChild(child);
    scene->addChild(effect);
    effect->schedule(handler(&RecordingNode::tick));
    effect->runAction(CallFunc::create(effect, handler(&RecordingNode::call)));
    effect->setVisible(false);  // invisible nodes still run
    h.frame();
    EXPECT_FALSE(effect->isRunning());
    EXPECT_TRUE(effect->isOnStage());
    EXPECT_TRUE(child->isOnStage());
    // Both entries belong to frame 1, one from the scheduled tick and one from the CallFunc.
    EXPECT_EQ(effect->trace.frames, (std::vector<uint64_t>{1, 1}));
}

TEST(NodeIdentity, TheUserObjectIsRetainedAndTheOldOneReleased) {
    test::Harness h;
    Node* node = Node::create();
    auto* first = new Probe;
    auto* second = new Probe;
    node->setUserObject(first);
    // One reference is the test's own from new, the other is the node's. Replacing the object
    // gives back only the node's, so the count returns to 1 and the object lives on.
    EXPECT_EQ(first->retainCount(), 2u);
    node->setUserObject(second);
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(node->getUserObject(), second);
    int data = 3;
    node->setUserData(&data);
    EXPECT_EQ(node->getUserData(), &data);
    first->release();
    second->release();
    // "first" died with the test's release, but "second" is still held by the node until the pool
    // lets the node go.
    h.drainPool();
    EXPECT_EQ(test::Counted<Probe>::live(), 0);
}

// The steps for the corner (40,20): minus the anchor offset (20,10) gives (20,10), a clockwise
// quarter turn gives (10,-20), and adding the position (10,10) gives (20,-10). The parent then
// doubles that and adds (100,50), which makes (140,30) in world space.
TEST(NodeSpace, TheTransformIsTranslateRotateScaleThenMinusTheAnchor) {
    test::Harness h;
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* node = Node::create();
    parent->addChild(node);
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(10, 10);
    node->setRotation(90);  // clockwise

    Point local{40, 20};  // the upper-right corner
    Point inParent = node->nodeToParentTransform().apply(local);
    EXPECT_TRUE(inParent.equals({20, -10}, 1e-4f)) << inParent.x << "," << inParent.y;
    Point world = node->convertToWorldSpace(local);
    EXPECT_TRUE(world.equals({140, 30}, 1e-3f)) << world.x << "," << world.y;
    EXPECT_TRUE(node->convertToNodeSpace(world).equals(local, 1e-3f));
    // The AR variants measure from the anchor instead of the lower-left corner. The anchor sits at
    // the node's position (10,10), so in world space it is 2 * 10 + 100 = 120 and 2 * 10 + 50 =
    // 70.
    EXPECT_TRUE(node->convertToWorldSpaceAR(Point::Zero).equals({120, 70}, 1e-3f));
    EXPECT_TRUE(node->convertToNodeSpaceAR({120, 70}).equals(Point::Zero, 1e-3f));

    // The box is in parent space and encloses the turned corners: (0,0) lands on (0,30) and
    // (40,20) on (20,-10), so width and height swap.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0, 1e-4);
    EXPECT_NEAR(box.getMinY(), -10, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
}

TEST(NodeLook, DisplayedOpacityAndColourCascadeOnlyFromParentsThatCascade) {
    test::Harness h;
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setOpacity(128);
    middle->setOpacity(255);
    leaf->setOpacity(200);
    root->setColor({255, 0, 128});
    leaf->setColor({128, 255, 255});
    EXPECT_EQ(leaf->getDisplayedOpacity(), 200);
    EXPECT_EQ(middle->getDisplayedOpacity(), 255);

    // Switching the flag must update the displayed values at once, without a frame in between.
    // Both flags are needed for the root to reach the leaf, since each node passes on only its own
    // displayed value.
    root->setCascadeOpacityEnabled(true);
    middle->setCascadeOpacityEnabled(true);
    EXPECT_EQ(middle->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 100);  // 200 * 128 / 255

    root->setCascadeColorEnabled(true);
    // The root cascades now, but the middle node does not yet, so the leaf keeps its own colour.
    EXPECT_EQ(leaf->getDisplayedColor(), (Color3{128, 255, 255}));
    middle->setCascadeColorEnabled(true);
    // Each channel is multiplied and divided by 255: red 128 * 255 / 255 = 128, green 255 * 0 /
    // 255 = 0, blue 255 * 128 / 255 = 128.
    EXPECT_EQ(leaf->getDisplayedColor(), (Color3{128, 0, 128}));

    leaf->setBlendFunc({BlendFactor::SrcAlpha, BlendFactor::One});
    leaf->setFlipX(true);
    EXPECT_EQ(leaf->getBlendFunc().dst, BlendFactor::One);
    EXPECT_TRUE(leaf->isFlipX());
    EXPECT_FALSE(leaf->isFlipY());
}

}  // namespace
