/*
 * Caches windows and switches them between shown and hidden. An open looks the window up by tag,
 * builds it from the factory map if absent, lets its post accept or refuse, then attaches its root
 * to the UI layer; a close only detaches the root. Whether a window is shown is read from its
 * root's parent and never stored, so no flag has to be kept in step. Closing and freeing can run
 * observers that change the live list, so the loops that free work on snapshots and the window in
 * hand is retained.
 */
#include "ui/window_manager.h"

#include <algorithm>
#include <vector>

#include "engine/base/log.h"
#include "engine/draw/shader.h"
#include "engine/draw/sprite.h"
#include "sdk/channel_sdk.h"
#include "utils/invariant.h"

namespace ui {
namespace {

constexpr int kUILayerZOrder = 2;
constexpr int kBattleLayerZOrder = 1;
constexpr const char* kGrayShaderKey = "ShaderGray";

// Built on first use, so a registration made during static initialisation finds a constructed map.
std::map<int, WindowManager::Factory>& windowTable() {
    static std::map<int, WindowManager::Factory> table;
    return table;
}

void detachFromParent(engine::Node* node) {
    if (node) node->removeFromParent();
}

}  // namespace

void WindowManager::registerWindow(int id, Factory create) {
    if (utils::invariant(create != nullptr, "window registered without a factory"))
        windowTable()[id] = create;
}

bool WindowManager::isRegistered(int id) { return windowTable().count(id) > 0; }

void WindowManager::unregisterWindow(int id) { windowTable().erase(id); }

void WindowManager::clearWindowTable() { windowTable().clear(); }

// The live list is made here rather than in initialize, so that a window made
// before the layers exist is still cached.
WindowManager::WindowManager() : liveList_(engine::Array::create()) {}

// cleanup comes first because it closes windows through the UI layer and empties the battle layer.
WindowManager::~WindowManager() {
    cleanup();
    detachFromParent(uiLayer_.get());
    detachFromParent(battleLayer_.get());
}

bool WindowManager::initialize(engine::Node* parentNode) {
    // This is a copy: an id registered or removed later reaches getWindow only after another
    // initialize. It is taken before the parent check, so a null parent gives false but still
    // leaves the factories and two unattached layers in place.
    factories_ = windowTable();
    // A second initialize replaces the layers: the old ones leave their parent.
    detachFromParent(uiLayer_.get());
    detachFromParent(battleLayer_.get());
    uiLayer_.reset(engine::WidgetLayer::create());
    battleLayer_.reset(engine::Node::create());
    if (!parentNode) {
        engine::log("WindowManager::initialize without a parent node");
        return false;
    }
    if (uiLayer_) parentNode->addChild(uiLayer_.get(), kUILayerZOrder);
    if (battleLayer_) {
        battleLayer_->setAnchorPoint(engine::Point{0.5f, 0.5f});
        parentNode->addChild(battleLayer_.get(), kBattleLayerZOrder);
    }
    return uiLayer_ && battleLayer_;
}

void WindowManager::run_once(float) {}

WindowManager::BaseWindow* WindowManager::findLive(int id) const {
    for (engine::EngineObject* object : *liveList_.get()) {
        auto* window = static_cast<BaseWindow*>(object);
        if (window->getTag() == id) return window;
    }
    return nullptr;
}

bool WindowManager::isShown(const BaseWindow* window) const {
    return window && uiLayer_ && window->getRoot() &&
           window->getRoot()->getParent() == uiLayer_->getRoot();
}

WindowManager::BaseWindow* WindowManager::getWindow(int id) {
    if (BaseWindow* window = findLive(id)) return window;
    auto it = factories_.find(id);
    if (it == factories_.end()) return nullptr;
    BaseWindow* window = it->second();
    // A window is found again by its tag: a class whose tag is not the id it
    // was registered under would be built anew on every call.
    if (window && !utils::invariant(window->getTag() == id, "window tag differs from its id"))
        return nullptr;
    return window;
}

// Because the close comes first, a refusal by post or openWindow leaves a window that was shown
// before the call hidden.
bool WindowManager::open(int id) {
    close(id);
    BaseWindow* window = getWindow(id);
    if (!window) return false;
    // post runs the window's own code, which may free this window; the extra reference keeps the
    // pointer valid for openWindow.
    engine::Retained<BaseWindow> hold(window);
    if (!window->post()) return false;
    if (!openWindow(window)) return false;
    if (id == toInt(WindowId::MainPanel))
        ChannelSdk::showFloatButton(FLOAT_BUTTON_X, FLOAT_BUTTON_Y, true);
    return true;
}

void WindowManager::logArgumentMismatch(int id) {
    engine::log("WindowManager::open of window %d refused: it takes other argument types", id);
}

bool WindowManager::openWindow(BaseWindow* window) {
    // The fatal-error window can still be reopened through open, which detaches it before this
    // test.
    if (isOpen(WindowId::FatalError)) return false;
    if (!uiLayer_ || !window || !window->getRoot()) return false;
    uiLayer_->addWidget(window->getRoot());
    return true;
}

void WindowManager::close(int id) {
    BaseWindow* window = findLive(id);
    // An id with no live window gives null here, which isShown answers with false.
    if (!isShown(window)) return;
    uiLayer_->removeWidget(window->getRoot());
}

void WindowManager::closeAll() {
    if (uiLayer_) uiLayer_->clear();
}

bool WindowManager::isOpen(int id) const { return isShown(findLive(id)); }

bool WindowManager::inBattle() const {
    return battleLayer_ && battleLayer_->getChildrenCount() > 0;
}

// The order matters: detach while the window is still cached, let the class drop its instance,
// then give up the list's reference. The retained hold keeps the object alive until the last step
// is over.
void WindowManager::freeLive(BaseWindow* window) {
    engine::Retained<BaseWindow> hold(window);
    if (isShown(window)) uiLayer_->removeWidget(window->getRoot());
    // An observer of the close may have freed it already.
    if (!liveList_->containsObject(window)) return;
    window->free();
    liveList_->removeObject(window);
}

void WindowManager::freeWindowsExcept(std::initializer_list<int> kept) {
    // Held, so that a window an observer of an earlier close frees is still
    // there to be passed over.
    std::vector<engine::Retained<BaseWindow>> windows;
    for (engine::EngineObject* object : liveList_->snapshot())
        windows.emplace_back(static_cast<BaseWindow*>(object));
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        BaseWindow* window = it->get();
        if (!liveList_->containsObject(window)) continue;
        if (std::find(kept.begin(), kept.end(), window->getTag()) != kept.end()) continue;
        freeLive(window);
    }
}

void WindowManager::freeWindow(int id) {
    if (BaseWindow* window = findLive(id)) freeLive(window);
}

void WindowManager::colorSprite(engine::Node* node, const engine::Color3&, bool restore) {
    if (!node) return;
    engine::ShaderProgram* program = engine::ShaderCache::instance().programForKey(
        restore ? engine::kStandardShaderKey : kGrayShaderKey);
    // Without the program the tree is left wholly unchanged, never half greyed.
    if (!program) return;
    engine::Retained<engine::Array> nodes(engine::Array::create());
    getAllChildren(nodes.get(), node);
    for (engine::EngineObject* object : *nodes.get()) {
        if (auto* widget = dynamic_cast<engine::Widget*>(object))
            widget->getVirtualRenderer()->setShaderProgram(program);
        else if (auto* sprite = dynamic_cast<engine::Sprite*>(object))
            sprite->setShaderProgram(program);
    }
}

// The recursive call meets a child that the loop has just added, which is why the node itself is
// tested first. A node already in the array is still descended into, so its missing descendants
// are added.
void WindowManager::getAllChildren(engine::Array* array, engine::Node* node) {
    if (!array || !node) return;
    if (!array->containsObject(node)) array->addObject(node);
    for (engine::EngineObject* child : node->getChildren()->snapshot()) {
        if (!array->containsObject(child)) array->addObject(child);
        getAllChildren(array, static_cast<engine::Node*>(child));
    }
}

void WindowManager::cleanup() {
    // With the factories gone first, an observer of the closes below cannot have a new window
    // built; getWindow then finds only cached ones.
    factories_.clear();
    closeAll();
    if (battleLayer_) battleLayer_->removeAllChildren();
    // Each class forgets its cached instance before the list lets it go, so
    // that no create() hands out a window that is gone.
    for (engine::EngineObject* object : liveList_->snapshot())
        static_cast<BaseWindow*>(object)->free();
    liveList_->removeAllObjects();
}

void WindowManager::addLiveWindow(BaseWindow* window) {
    if (window && !liveList_->containsObject(window)) liveList_->addObject(window);
}

void WindowManager::removeLiveWindow(BaseWindow* window) {
    if (window) liveList_->removeObject(window);
}

}  // namespace ui
