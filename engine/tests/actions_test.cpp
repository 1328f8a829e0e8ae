/*
 * Tests actions by counting frames: a harness runs the engine for a set number of frames, and
 * probes record the numbers of the frames in which callbacks came. Time is counted in whole units,
 * 600 000 to the second and 10 000 to a frame, so an action ends in the first frame whose total
 * reaches its duration: 0.1 s is 60 000 units, frame 6. A test builds its harness first, then a
 * stage on the running scene, then starts actions and steps. The pool gives up its references as
 * frames run, so a test that reads an action after its end retains it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/action.h"
#include "engine/testkit/harness.h"
#include "probes.h"

namespace {

using namespace engine;
using probes::Events;
using probes::Probe;
using probes::RecordingNode;

// A node on the running scene, held by the test.
struct Stage {
    // The scene comes from the current harness, so a Stage is declared after its Harness. Reverse
    // destruction then drops the node before the engine goes.
    Scene* scene = probes::runningScene();
    Retained<RecordingNode> node{probes::make<RecordingNode>(nullptr, "n")};
    Stage() { scene->addChild(node.get()); }
};

// The first call takes no time, so the delay starts at time zero and uses the whole of frame 1.
// Its 60 000 units are reached in frame 6, not 7.
TEST(ActionTiming, CallThenDelayThenCallFiresInFramesOneAndSix) {
    test::Harness h;
    Stage stage;
    Retained<Probe> first(probes::make<Probe>()), second(probes::make<Probe>());
    stage.node->runAction(Sequence::create(CallFunc::create(first.get(), handler(&Probe::call)),
                                           DelayTime::create(0.1f),
                                           CallFunc::create(second.get(), handler(&Probe::call))));
    h.frames(10);
    EXPECT_EQ(first->trace.frames, (std::vector<uint64_t>{1}));
    EXPECT_EQ(second->trace.frames, (std::vector<uint64_t>{6}));
}

TEST(ActionTiming, CallbackTimeIsTheExactSumOfTheDurationsRoundedUpToAFrame) {
    struct Case {
        const char* what;
        // Takes the call action and wraps it in the timing under test.
        std::function<Action*(Action* call)> build;
        std::vector<uint64_t> frames;
    };
    // The expected frames are the running sum of units, rounded up to a frame only where the call
    // comes, not at the end of each action.
    const Case cases[] = {
        {"delay 0.3 then call",
         [](Action* call) { return Sequence::create(DelayTime::create(0.3f), call); },
         {18}},
        {"two delays of 0.025 carry the leftover",
         [](Action* call) {
             // 15 000 + 15 000 units make 30 000, frame 3. Rounding each delay up to two frames
             // would give 4.
             return Sequence::create(DelayTime::create(0.025f), DelayTime::create(0.025f), call);
         },
         {3}},
        {"repeat 4 times delay 0.025 then call",
         [](Action* call) {
             // The passes end at 15 000, 30 000, 45 000 and 60 000 units, which fall in frames 2,
             // 3, 5 and 6. If each pass began on a frame border the calls would come in 2, 4, 6
             // and 8.
             return Repeat::create(Sequence::create(DelayTime::create(0.025f), call), 4);
         },
         {2, 3, 5, 6}},
        {"repeat forever call then delay 0.1",
         [](Action* call) {
             // The call opens each pass, at 0, 60 000, 120 000 and 180 000 units. Time zero is
             // handled by the first step, so that call lands in frame 1 and the others in 6, 12
             // and 18.
             return RepeatForever::create(Sequence::create(call, DelayTime::create(0.1f)));
         },
         {1, 6, 12, 18}},
        {"a spawn lasts as long as its longest child",
         [](Action* call) {
             // The move is over in frame 3, but the call waits for the delay of 0.1 s, frame 6.
             return Sequence::create(
                 Spawn::create(DelayTime::create(0.1f), MoveBy::create(0.05f, {5, 0})), call);
         },
         {6}},
        {"an instant repeated runs once per frame",
         [](Action* call) { return Repeat::create(call, 3); },
         {1, 2, 3}},
        {"an instant repeated forever runs once per frame",
         [](Action* call) { return RepeatForever::create(call); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
    };
    // A new harness per case starts the frame numbers at 1 again.
    for (const Case& c : cases) {
        test::Harness h;
        Stage stage;
        Retained<Probe> probe(probes::make<Probe>());
        stage.node->runAction(c.build(CallFunc::create(probe.get(), handler(&Probe::call))));
        h.frames(18);
        EXPECT_EQ(probe->trace.frames, c.frames) << c.what;
    }
}

TEST(ActionTiming, AnActionRunDuringTheActionPhaseIsFirstSteppedNextFrame) {
    test::Harness h;
    Stage stage;
    Retained<Probe> outer(probes::make<Probe>()), inner(probes::make<Probe>());
    // The hook starts the inner action while the manager is still stepping the outer one. If a new
    // action joined the same pass, callbacks that start each other could keep a frame from ending.
    outer->trace.hook = [&] {
        stage.node->runAction(CallFunc::create(inner.get(), handler(&Probe::call)));
    };
    stage.node->runAction(CallFunc::create(outer.get(), handler(&Probe::call)));
    h.frames(3);
    EXPECT_EQ(outer->trace.frames, (std::vector<uint64_t>{1}));
    EXPECT_EQ(inner->trace.frames, (std::vector<uint64_t>{2}));
}

TEST(ActionProperties, IntervalActionsInterpolateFromTheStartValueAndEndExactly) {
    test::Harness h;
    Stage stage;
    RecordingNode* n = stage.node.get();
    n->setPosition(10, 20);
    n->setRotation(30);
    n->setScale(2);
    n->setOpacity(200);
    n->setColor({0, 100, 255});
    n->runAction(MoveTo::create(0.1f, {70, 80}));
    n->runAction(RotateTo::create(0.1f, 720));
    n->runAction(ScaleBy::create(0.1f, 1.5f));
    n->runAction(FadeTo::create(0.1f, 0));
    n->runAction(TintTo::create(0.1f, 255, 0, 100));
    // Halfway, x is 10 + 60 / 2 = 40 and the angle 30 + 690 / 2 = 375. ScaleBy multiplies, so the
    // scale goes from 2 to 3 and stands at 2.5. Colour channels truncate: 127.5 gives 127 and
    // 177.5 gives 177.
    h.frames(3);  // t = 0.5
    EXPECT_FLOAT_EQ(n->getPositionX(), 40);
    EXPECT_FLOAT_EQ(n->getPositionY(), 50);
    EXPECT_FLOAT_EQ(n->getRotation(), 375);  // literal: no shortest path
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.5f);
    EXPECT_EQ(n->getOpacity(), 100);
    EXPECT_EQ(n->getColor(), (Color3{127, 50, 177}));
    h.frame();  // t = 2/3: 200 - 133.33 truncates to 66
    EXPECT_EQ(n->getOpacity(), 66);
    h.frames(2);
    // These compare exactly, unlike the checks halfway: the last step has to set the end value
    // itself, not something a rounding error away from it.
    EXPECT_EQ(n->getPosition(), (Point{70, 80}));
    EXPECT_EQ(n->getRotation(), 720);
    EXPECT_EQ(n->getScaleX(), 3);
    EXPECT_EQ(n->getScaleY(), 3);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->getColor(), (Color3{255, 0, 100}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(ActionProperties, RelativeActionsAndTheirReversesReturnToTheStart) {
    test::Harness h;
    Stage stage;
    RecordingNode* n = stage.node.get();
    n->setPosition(1, 2);
    n->setRotation(10);
    // The two moves add up to (33, -6), so (1, 2) becomes (34, -4). The turn adds 90 to 10, and
    // the scale factors apply to a starting scale of 1.
    auto* there = Spawn::create(
        Sequence::create(MoveBy::create(0.05f, {30, -10}), MoveBy::create(0.05f, {3, 4})),
        RotateBy::create(0.1f, 90), ScaleBy::create(0.1f, 2, 4));
    n->runAction(there);
    h.frames(6);
    EXPECT_EQ(n->getPosition(), (Point{34, -4}));
    EXPECT_EQ(n->getRotation(), 100);
    EXPECT_EQ(n->getScaleY(), 4);
    // Played forward and then reversed, this goes out to (67, -10) and back to (34, -4). With the
    // turn and the scaling behind it the chain lasts 0.42 s, so the one second below finishes it.
    auto* moves = Sequence::create(MoveBy::create(0.05f, {30, -10}), DelayTime::create(0.01f),
                                   MoveBy::create(0.05f, {3, 4}));
    n->runAction(Sequence::create(moves, moves->reverse(), RotateBy::create(0.1f, 90)->reverse(),
                                  ScaleBy::create(0.1f, 2, 4)->reverse()));
    h.advance(1.0);
    // Float steps out and back need not cancel to the last bit, so the position gets a tolerance.
    EXPECT_TRUE(n->getPosition().equals({34, -4}, 1e-4f));
    EXPECT_EQ(n->getRotation(), 10);
    EXPECT_EQ(n->getScaleX(), 1);
    EXPECT_EQ(n->getScaleY(), 1);
    // A call cannot be undone, so its reverse is null, and code that reverses an action has to
    // expect that.
    EXPECT_EQ(CallFunc::create(nullptr, nullptr)->reverse(), nullptr);
}

TEST(ActionProperties, FadeInAndOutStartFromTheCurrentOpacity) {
    test::Harness h;
    Stage stage;
    stage.node->setOpacity(100);
    // 0.05 s is three frames, and the fade spreads only the remaining 155 over them instead of
    // starting again from 0.
    stage.node->runAction(FadeIn::create(0.05f));
    h.frame();
    EXPECT_EQ(stage.node->getOpacity(), 151);  // 100 + 155 / 3, truncated
    h.frames(2);
    EXPECT_EQ(stage.node->getOpacity(), 255);
    stage.node->runAction(FadeOut::create(0.05f));
    h.frames(3);
    EXPECT_EQ(stage.node->getOpacity(), 0);
}

TEST(ActionProperties, InstantNodeChangesApplyWhenReached) {
    test::Harness h;
    Stage stage;
    RecordingNode* n = stage.node.get();
    // Hide acts in frame 1. The first delay ends at 30 000 units, so Show and Place both act in
    // frame 3, in one step; the second ends at 60 000, so RemoveSelf acts in frame 6.
    n->runAction(Sequence::create(Hide::create(), DelayTime::create(0.05f), Show::create(),
                                  Place::create({9, 8}), DelayTime::create(0.05f),
                                  RemoveSelf::create()));
    h.frame();
    EXPECT_FALSE(n->isVisible());
    h.frames(2);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getPosition(), (Point{9, 8}));
    EXPECT_EQ(n->getParent(), stage.scene);
    h.frames(3);
    // The stage still holds a reference, so the node can be asked after it has left the scene.
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_FALSE(n->isOnStage());
}

TEST(ActionProperties, CallFuncNPassesTheNodeThatRunsTheAction) {
    test::Harness h;
    Stage stage;
    Retained<Probe> probe(probes::make<Probe>());
    // 0.02 s is 12 000 units, so the call comes in frame 2. The node it gets is the one given the
    // whole sequence, though the call is nested inside.
    stage.node->runAction(Sequence::create(
        DelayTime::create(0.02f), CallFuncN::create(probe.get(), handler(&Probe::callNode))));
    h.frames(2);
    EXPECT_EQ(probe->lastNode, stage.node.get());
    EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{2}));
}

TEST(ActionStopping, AStoppedActionNeverCallsBackAndStopAllActionsStopsOnlyThatNode) {
    test::Harness h;
    Stage stage;
    Retained<RecordingNode> other(probes::make<RecordingNode>(nullptr, "o"));
    stage.scene->addChild(other.get());
    Retained<Probe> mine(probes::make<Probe>()), theirs(probes::make<Probe>());
    // Left alone, this would call in frame 3, but it is stopped by its tag after frame 1.
    // runAction hands the action back, and the tag can be set while it is running.
    auto* tagged = stage.node->runAction(Sequence::create(
        DelayTime::create(0.05f), CallFunc::create(mine.get(), handler(&Probe::call))));
    tagged->setTag(7);
    stage.node->runAction(
        RepeatForever::create(CallFunc::create(mine.get(), handler(&Probe::call))));
    other->runAction(Sequence::create(DelayTime::create(0.05f),
                                      CallFunc::create(theirs.get(), handler(&Probe::call))));
    EXPECT_EQ(stage.node->getActionByTag(7), tagged);
    EXPECT_EQ(stage.node->getNumberOfRunningActions(), 2u);
    h.frame();
    stage.node->stopActionByTag(7);
    EXPECT_EQ(stage.node->getActionByTag(7), nullptr);
    h.frame();
    stage.node->stopAllActions();
    h.frames(5);
    // Both entries come from the endless action. A call from the stopped sequence would add a 3.
    EXPECT_EQ(mine->trace.frames, (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(theirs->trace.frames, (std::vector<uint64_t>{3}));
}

TEST(ActionStopping, ACallbackThatStopsItsOwnSequenceAbandonsTheRestOfIt) {
    test::Harness h;
    Stage stage;
    Retained<Probe> first(probes::make<Probe>()), later(probes::make<Probe>());
    // Stops the sequence from inside its own first call, while it is being stepped. Both the next
    // call in this pass and the two further passes must be dropped.
    first->trace.hook = [&] { stage.node->stopAllActions(); };
    stage.node->runAction(
        Repeat::create(Sequence::create(CallFunc::create(first.get(), handler(&Probe::call)),
                                        CallFunc::create(later.get(), handler(&Probe::call))),
                       3));
    h.frames(4);
    EXPECT_EQ(first->trace.frames, (std::vector<uint64_t>{1}));
    EXPECT_TRUE(later->trace.frames.empty());
}

// An effect: an owner keeps a node that plays once and, at its end, the owner
// stops it, takes it off and drops its reference, from inside the callback.
struct EffectOwner : EngineObject {
    // Owns the reference from new through a plain pointer; onEnd is the one place that gives it
    // back.
    RecordingNode* effect = nullptr;
    bool aliveDuringCallback = false;
    int afterEnd = 0;
    void onEnd() {
        // Gives up the action, the parent's reference and the owner's, in that order. After the
        // release the node lives only through what the running step holds, and the check below
        // relies on that when it reads the node.
        effect->stopAllActions();
        effect->removeFromParent();
        effect->release();
        aliveDuringCallback =
            test::Counted<RecordingNode>::live() == 1 && effect->getParent() == nullptr;
        effect = nullptr;
    }
    // Comes after onEnd in the sequence, so it counts only if a stopped sequence goes on.
    void never() { ++afterEnd; }
};

TEST(ActionRetention, ANodeRemovedAndReleasedInsideItsOwnEndCallbackSurvivesUntilTheStepReturns) {
    test::Harness h;
    h.failOnLeaks();
    Scene* scene = probes::runningScene();
    Retained<EffectOwner> owner(new EffectOwner);
    // new gives one reference and Retained adds a second; this hands back the first, so the owner
    // goes with the test.
    owner->release();
    owner->effect = new RecordingNode(nullptr, "effect");
    scene->addChild(owner->effect);
    owner->effect->runAction(Sequence::create(
        DelayTime::create(1.0f / 24), CallFunc::create(owner.get(), handler(&EffectOwner::onEnd)),
        CallFunc::create(owner.get(), handler(&EffectOwner::never))));
    h.frames(2);
    EXPECT_EQ(test::Counted<RecordingNode>::live(), 1);
    h.frame();  // 30 000 units >= 25 000: the end callback
    EXPECT_TRUE(owner->aliveDuringCallback);
    // The step has returned and let go of its hold, so the node is destroyed by now.
    EXPECT_EQ(test::Counted<RecordingNode>::live(), 0);
    h.frames(3);
    EXPECT_EQ(owner->afterEnd, 0);
}

TEST(ActionRetention, TheManagerHoldsRunningActionsAndNodesAndCallFuncHoldsItsTarget) {
    test::Harness h;
    Stage stage;
    Retained<Probe> probe(probes::make<Probe>());
    // A frame drains the pool, so the counts taken below are not disturbed later by pooled
    // references to the probe or the node.
    h.frame();
    unsigned before = probe->retainCount();
    Retained<Action> call(CallFunc::create(probe.get(), handler(&Probe::call)));
    EXPECT_EQ(probe->retainCount(), before + 1);
    unsigned nodeCount = stage.node->retainCount();
    stage.node->runAction(call.get());
    EXPECT_EQ(call->retainCount(), 3u);  // the pool, the test, the manager
    EXPECT_EQ(stage.node->retainCount(), nodeCount + 1);
    h.frame();
    // The call ended in this frame and the pool was drained, which leaves only the test's
    // reference. The probe stays held until the call itself is destroyed by the reset below.
    EXPECT_EQ(call->retainCount(), 1u);
    EXPECT_EQ(stage.node->retainCount(), nodeCount);
    call.reset();
    EXPECT_EQ(probe->retainCount(), before);
}

TEST(ActionStage, ActionsWaitOffTheStageAndCleanUpDiscardsThemWithoutCallbacks) {
    test::Harness h;
    Scene* scene = probes::runningScene();
    Retained<Probe> probe(probes::make<Probe>());
    Retained<RecordingNode> node(probes::make<RecordingNode>(nullptr, "n"));
    // Needs three frames on the stage. Frames 1 to 5 do not count, 6 and 7 do, 8 to 12 do not, so
    // the third is frame 13.
    node->runAction(Sequence::create(DelayTime::create(0.05f),
                                     CallFunc::create(probe.get(), handler(&Probe::call))));
    h.frames(5);
    scene->addChild(node.get());
    h.frames(2);
    // Passing false keeps the node's actions, with the time they have used, while it is away.
    node->removeFromParentAndCleanup(false);
    h.frames(5);
    EXPECT_TRUE(probe->trace.frames.empty());
    scene->addChild(node.get());
    h.frame();
    EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{13}));

    node->runAction(Sequence::create(DelayTime::create(0.05f),
                                     CallFunc::create(probe.get(), handler(&Probe::call))));
    h.frame();
    // The default cleans up: the action is discarded after one of its three frames, so putting the
    // node back brings no second call.
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    scene->addChild(node.get());
    h.frames(5);
    EXPECT_EQ(probe->trace.frames.size(), 1u);
}

TEST(ActionStage, PausingTheNodeOrTheDirectorStopsItsActionsUntilResumed) {
    test::Harness h;
    Stage stage;
    // 60 over six frames is 10 a frame, so the position tells how many frames the action really
    // ran.
    stage.node->runAction(MoveBy::create(0.1f, {60, 0}));
    h.frame();
    stage.node->pauseSchedulerAndActions();
    h.frames(3);
    EXPECT_FLOAT_EQ(stage.node->getPositionX(), 10);
    stage.node->resumeSchedulerAndActions();
    h.pauseDirector();
    h.frames(3);
    EXPECT_FLOAT_EQ(stage.node->getPositionX(), 10);
    h.resumeDirector();
    h.frame();
    EXPECT_FLOAT_EQ(stage.node->getPositionX(), 20);
    // The manager can also pause a node directly; here only the state it reports is checked, with
    // no frame run.
    Director::instance()->getActionManager()->pauseTarget(stage.node.get());
    EXPECT_TRUE(Director::instance()->getActionManager()->isTargetPaused(stage.node.get()));
}

// A delay the manager holds back between steps must still count only the
// frames its node was on the stage and not paused, however the wait began.
TEST(ActionStage, ADelayCountsOnlyTheFramesItsNodeCouldRunWhateverStoppedIt) {
    struct Case {
        const char* what;
        std::function<void(Stage&, Node&holder, Node&node)> stop, go;
        bool runWhileStopped;  // the action is run after the stop
    };
    // Each harness has a director of its own.
    const auto manager = [] { return Director::instance()->getActionManager(); };
    // The action runs on the child and the holder is its parent, so the first case takes the child
    // off the stage without touching it. Removal passes false there, since a cleanup would discard
    // the action.
    const Case cases[] = {
        {"the holder leaves the stage",
         [](Stage& s, Node& holder, Node&) { s.scene->removeChild(&holder, false); },
         [](Stage& s, Node& holder, Node&) { s.scene->addChild(&holder); }, false},
        {"the node pauses", [](Stage&, Node&, Node& node) { node.pauseSchedulerAndActions(); },
         [](Stage&, Node&, Node& node) { node.resumeSchedulerAndActions(); }, false},
        {"the manager pauses the node",
         [manager](Stage&, Node&, Node& node) { manager()->pauseTarget(&node); },
         [manager](Stage&, Node&, Node& node) { manager()->resumeTarget(&node); }, false},
        {"run while paused", [](Stage&, Node&, Node& node) { node.pauseSchedulerAndActions(); },
         [](Stage&, Node&, Node& node) { node.resumeSchedulerAndActions(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Harness h;
        Stage stage;
        Retained<RecordingNode> node(probes::make<RecordingNode>(nullptr, "child"));
        stage.node->addChild(node.get());
        Retained<Probe> probe(probes::make<Probe>());
        const auto run = [&] {
            node->runAction(Sequence::create(DelayTime::create(0.2f),
                                             CallFunc::create(probe.get(), handler(&Probe::call))));
        };
        // 12 frames of delay, 3 of them lost to the stop.
        if (!c.runWhileStopped) run();
        h.frames(4);
        c.stop(stage, *stage.node.get(), *node.get());
        if (c.runWhileStopped) run();
        h.frames(3);
        c.go(stage, *stage.node.get(), *node.get());
        h.frames(20);
        // Run at the start, the delay uses 4 frames, waits 3 and needs 8 more: 15. Run while
        // paused after frame 4, it uses nothing until frame 8, and 7 + 12 gives 19.
        EXPECT_EQ(probe->trace.frames, (std::vector<uint64_t>{c.runWhileStopped ? 19u : 15u}));
    }
}

TEST(ActionMisuse, RunningAnActionThatAlreadyRunsIsLoggedAndIgnored) {
    test::Harness h;
    Stage stage;
    auto* delay = DelayTime::create(1);
    stage.node->runAction(delay);
    // In a debug build the second run has to abort. It does so in a child process, so the count
    // below sees only the first run. In a release build the statement runs here and must leave the
    // count at one.
    EXPECT_DEBUG_DEATH(stage.node->runAction(delay), "already running");
    EXPECT_EQ(stage.node->getNumberOfRunningActions(), 1u);
}

TEST(ActionEases, EaseInFollowsItsCurveAndEndsExactlyAtTheInnerEndValue) {
    test::Harness h;
    Stage stage;
    // The curve is t to the power 2. After 30 of 60 frames 0.5 squared gives 25, after 59 the move
    // is at about 96.7, and the last frame gives exactly 100.
    stage.node->runAction(EaseIn::create(MoveBy::create(1.0f, {100, 0}), 2));
    h.frames(30);
    EXPECT_FLOAT_EQ(stage.node->getPositionX(), 25);
    h.frames(29);
    EXPECT_LT(stage.node->getPositionX(), 100);
    h.frame();
    EXPECT_EQ(stage.node->getPositionX(), 100);
    EXPECT_EQ(stage.node->getNumberOfRunningActions(), 0u);
}

TEST(ActionEases, EveryCurveStartsAtZeroEndsAtOneAndTakesTheInnerDuration) {
    struct Case {
        const char* what;
        std::function<Action*(Action*)> ease;
        float atHalf;  // x at t = 0.5 of a move by 100
    };
    // At t = 0.5, sine in is 1 - cos 45 degrees = 0.2929, in 3 is 0.5 cubed = 0.125 and out 2 is
    // the square root of 0.5 = 0.7071. Elastic out and back out stand above 100 here, so an ease
    // must not clamp its result to the range of the move.
    const Case cases[] = {
        {"sine in", [](Action* a) { return EaseSineIn::create(a); }, 29.289322f},
        {"sine out", [](Action* a) { return EaseSineOut::create(a); }, 70.710678f},
        {"sine in-out", [](Action* a) { return EaseSineInOut::create(a); }, 50},
        {"in 3", [](Action* a) { return EaseIn::create(a, 3); }, 12.5f},
        {"out 2", [](Action* a) { return EaseOut::create(a, 2); }, 70.710678f},
        {"elastic out", [](Action* a) { return EaseElasticOut::create(a); }, 101.5625f},
        {"bounce out", [](Action* a) { return EaseBounceOut::create(a); }, 76.5625f},
        {"back out", [](Action* a) { return EaseBackOut::create(a); }, 108.7698f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Harness h;
        Stage stage;
        Action* eased = c.ease(MoveBy::create(0.1f, {100, 0}));
        ASSERT_NE(eased, nullptr);
        // Keeps the ease alive past its end, so isDone can be asked after the manager has let go
        // of it.
        Retained<Action> hold(eased);
        // Both are 60 000 units, six frames, so the curve is read halfway after three and at its
        // end after six.
        EXPECT_EQ(eased->getDurationUnits(), toUnits(0.1));
        eased->setTag(7);
        stage.node->runAction(eased);
        // The manager runs the ease itself, not the move inside it, so the tag and the lookup
        // belong to the ease.
        EXPECT_EQ(stage.node->getActionByTag(7), eased);
        h.frames(3);
        EXPECT_NEAR(stage.node->getPositionX(), c.atHalf, 0.01f);
        h.frames(3);
        EXPECT_EQ(stage.node->getPositionX(), 100);
        EXPECT_TRUE(eased->isDone());
    }
}

TEST(ActionEases, BackOutPassesItsEndValueBeforeSettling) {
    test::Harness h;
    Stage stage;
    // The curve overshoots by about a tenth, to nearly 220 around frame 17, and is back at 200 in
    // frame 30. Checking the highest position after each frame catches a curve that only creeps up
    // to its end.
    stage.node->runAction(EaseBackOut::create(MoveTo::create(0.5f, {200, 0})));
    float highest = 0;
    for (int i = 0; i < 30; ++i) {
        h.frame();
        highest = std::max(highest, stage.node->getPositionX());
    }
    EXPECT_GT(highest, 210);
    EXPECT_EQ(stage.node->getPositionX(), 200);
}

TEST(ActionEases, AnEasedMoveInASequenceKeepsTheSequenceTiming) {
    test::Harness h;
    Stage stage;
    Retained<Probe> done(probes::make<Probe>());
    // The ease bends the move but leaves its length alone: 0.3 s stays 180 000 units, so the call
    // comes in frame 18.
    stage.node->runAction(Sequence::create(EaseSineOut::create(MoveBy::create(0.3f, {30, 0})),
                                           CallFunc::create(done.get(), handler(&Probe::call))));
    h.frames(20);
    EXPECT_EQ(done->trace.frames, (std::vector<uint64_t>{18}));
    EXPECT_EQ(stage.node->getPositionX(), 30);
}

TEST(ActionEases, StoppingAnEaseStopsItsInnerActionAndNonIntervalActionsAreRefused) {
    test::Harness h;
    Stage stage;
    Action* eased = stage.node->runAction(EaseIn::create(MoveBy::create(1.0f, {100, 0}), 2));
    h.frames(30);
    // Stops the outer action halfway. The position can stay at 25 only if the inner move does not
    // run on by itself.
    stage.node->stopAction(eased);
    h.frames(30);
    EXPECT_FLOAT_EQ(stage.node->getPositionX(), 25);
    // A sequence is refused even if its only part is a delay, and so is null. Each attempt returns
    // null and logs once, which makes the count of 2.
    EXPECT_EQ(EaseIn::create(Sequence::create(DelayTime::create(1)), 2), nullptr);
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    EXPECT_EQ(h.log().count("an ease needs an interval action"), 2u);
}

}  // namespace
