// Keypad input: the back and menu keys of the device.
//
// A key goes to every registered delegate, in registration order, over a
// snapshot of the list taken when the key arrives: a delegate registered
// during a delivery is first called for the next key, and one removed during a
// delivery is not called again. A delegate that is a node gets keys only while
// it is on the stage; one that is an EngineObject is retained during its call.
// Keys are delivered while the director is paused.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/delegate_list.h"

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate();
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    KeypadDispatcher();
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // False when the delegate is already registered (it keeps its place).
    bool addDelegate(KeypadDelegate* delegate);
    bool removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const KeypadDelegate* delegate) const;
    size_t delegateCount() const { return entries_.size(); }

    void back();
    void menu();

private:
    friend class KeypadDelegate;
    struct Entry {
        KeypadDelegate* delegate;
        bool removed = false;
    };
    void deliver(void (KeypadDelegate::*key)());

    detail::DelegateList<Entry> entries_;
};

}  // namespace engine
