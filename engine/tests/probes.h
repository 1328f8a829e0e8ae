// Small recording targets shared by the engine's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/testkit/counted.h"

namespace probes {

using Events = std::vector<std::string>;

inline uint64_t currentFrame() { return engine::Director::instance()->frameIndex(); }

// What every probe records: the frame of each callback and its dt, plus an
// optional shared event list and a hook run inside the callback.
struct Trace {
    Events* events = nullptr;
    std::string name;
    std::vector<uint64_t> frames;
    std::vector<float> dts;
    std::function<void()> hook;

    void hit(const std::string& what, float dt = 0) {
        frames.push_back(currentFrame());
        dts.push_back(dt);
        if (events) events->push_back(what.empty() ? name : name + ":" + what);
        if (hook) hook();
    }
};

// A plain engine object with timer, update and callback slots.
struct Probe : engine::EngineObject, engine::test::Counted<Probe> {
    Probe() = default;
    Probe(Events* events, std::string name) {
        trace.events = events;
        trace.name = std::move(name);
    }
    void tick(float dt) { trace.hit("", dt); }
    void other(float dt) { trace.hit("other", dt); }
    void update(float dt) override { trace.hit("update", dt); }
    void call() { trace.hit(""); }
    void callNode(engine::Node* node) {
        lastNode = node;
        trace.hit("node");
    }
    Trace trace;
    engine::Node* lastNode = nullptr;
};

// A node that records its lifecycle and its callbacks.
template <class Base>
struct RecordingNodeOf : Base, engine::test::Counted<RecordingNodeOf<Base>> {
    RecordingNodeOf(Events* events, std::string name) {
        trace.events = events;
        trace.name = std::move(name);
        this->init();
    }
    void onEnter() override {
        if (trace.events) trace.events->push_back(trace.name + ":enter");
        if (onEnterHook) onEnterHook();
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        if (trace.events) trace.events->push_back(trace.name + ":entered");
        Base::onEnterTransitionDidFinish();
    }
    void onExit() override {
        if (onExitHook) onExitHook();
        Base::onExit();
        if (trace.events) trace.events->push_back(trace.name + ":exit");
    }
    void cleanup() override {
        if (trace.events) trace.events->push_back(trace.name + ":cleanup");
        Base::cleanup();
    }
    void draw() override {
        if (trace.events) trace.events->push_back(trace.name + ":draw");
    }
    void tick(float dt) { trace.hit("", dt); }
    void update(float dt) override { trace.hit("update", dt); }
    void call() { trace.hit(""); }

    Trace trace;
    std::function<void()> onEnterHook;
    std::function<void()> onExitHook;
};

using RecordingNode = RecordingNodeOf<engine::Node>;
using RecordingScene = RecordingNodeOf<engine::Scene>;

// Autoreleased, like every factory result.
template <class T, class... A>
T* make(A&&... args) {
    return engine::autoreleased(new T(std::forward<A>(args)...));
}

// A scene already running, for nodes that must be on the stage.
inline engine::Scene* runningScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::instance()->runWithScene(scene);
    return scene;
}

}  // namespace probes
