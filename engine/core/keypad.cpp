#include "engine/core/keypad.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/object.h"
#include "engine/core/node.h"

namespace engine {
namespace {

// Every live dispatcher, so that a delegate destroyed while registered leaves
// them all.
std::unordered_set<KeypadDispatcher*>& dispatchers() {
    static auto* all = new std::unordered_set<KeypadDispatcher*>;
    return *all;
}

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
    entries_.push_back(std::make_shared<Entry>(Entry{delegate}));
    return true;
}

bool KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& e) { return e->delegate == delegate; });
    if (it == entries_.end()) return false;
    (*it)->removed = true;
    entries_.erase(it);
    return true;
}

void KeypadDispatcher::removeAllDelegates() {
    for (auto& entry : entries_) entry->removed = true;
    entries_.clear();
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->delegate == delegate; });
}

void KeypadDispatcher::back() { deliver(&KeypadDelegate::keyBackClicked); }
void KeypadDispatcher::menu() { deliver(&KeypadDelegate::keyMenuClicked); }

void KeypadDispatcher::deliver(void (KeypadDelegate::*key)()) {
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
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
