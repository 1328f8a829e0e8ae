/*
 * Passes the back and menu keys to the registered delegates. back() and menu() give deliver() a
 * member pointer, and it calls that handler on one delegate after another. Live dispatchers are
 * kept in a shared set, through which a dying delegate takes itself off their lists.
 */
#include "engine/core/keypad.h"

#include "engine/base/object.h"
#include "engine/core/node.h"

namespace engine {
namespace {

auto& dispatchers() { return detail::liveDispatchers<KeypadDispatcher>(); }

}  // namespace

KeypadDelegate::~KeypadDelegate() {
    for (KeypadDispatcher* dispatcher : dispatchers()) dispatcher->removeDelegate(this);
}

KeypadDispatcher::KeypadDispatcher() { dispatchers().insert(this); }

KeypadDispatcher::~KeypadDispatcher() {
    removeAllDelegates();
    dispatchers().erase(this);
}

bool KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || hasDelegate(delegate)) return false;
    // A new entry each time: a delegate removed and added again during a delivery has its old
    // entry marked and its new one outside the snapshot, so it misses that key.
    entries_.entries().push_back(std::make_shared<Entry>(Entry{delegate}));
    return true;
}

bool KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    return entries_.remove(delegate);
}

void KeypadDispatcher::removeAllDelegates() { entries_.clear(); }

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return entries_.contains(delegate);
}

void KeypadDispatcher::back() { deliver(&KeypadDelegate::keyBackClicked); }
void KeypadDispatcher::menu() { deliver(&KeypadDelegate::keyMenuClicked); }

void KeypadDispatcher::deliver(void (KeypadDelegate::*key)()) {
    // Copies the shared pointers, so an entry taken off the list can still be read for its removed
    // flag.
    std::vector<std::shared_ptr<Entry>> snapshot = entries_.entries();
    for (auto& entry : snapshot) {
        if (entry->removed) continue;
        KeypadDelegate* delegate = entry->delegate;
        auto* node = dynamic_cast<Node*>(delegate);
        if (node && !node->isOnStage()) continue;
        Retained<EngineObject> hold(dynamic_cast<EngineObject*>(delegate));
        (delegate->*key)();
    }
}

}  // namespace engine
