// EngineObject: the reference-counted base of every engine and system object,
// and the autorelease pools.
//
// A new object has count 1, owned by its creator. retain/release move the
// count; at 0 the object is deleted. autorelease() hands one reference to the
// current pool, which releases it when it drains: the director drains its
// bottom pool once at the end of every frame, a ScopedPool when its scope ends;
// nothing else drains a pool (never a post or a callback).
//
// Debug builds abort on an over-release and on deleting an object that is
// still in a pool; release builds log and go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class NotificationCenter;

class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    void retain() { ++refs_; }
    void release() {
        if (refs_ > 1)
            --refs_;
        else
            releaseLast();
    }
    EngineObject* autorelease();
    unsigned retainCount() const { return refs_; }

    // Per-frame slot of scheduleUpdate entries.
    virtual void update(float dt);

    // Unique, increasing; for tie-breaks and dumps.
    uint64_t objectId() const { return id_; }

    // Objects alive now (objects made immortal are not counted).
    static size_t liveCount();

protected:
    // For process-wide shared values that are never deleted (the shared empty
    // string): they leave the live count.
    void makeImmortal();

private:
    friend class AutoreleasePool;
    friend class NotificationCenter;

    // The release of the last reference, or one too many.
    void releaseLast();

    unsigned refs_ = 1;
    unsigned pooled_ = 0;    // pending releases held by pools
    unsigned observed_ = 0;  // registrations in notification centres
    bool immortal_ = false;
    uint64_t id_;
};

// Hands the creator's reference to the current pool, for factories:
// `return autoreleased(new Thing(...));`
template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

// A list of pending releases.
class AutoreleasePool {
public:
    AutoreleasePool() = default;
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void add(EngineObject* object);
    // Releases every entry once, in the order they were added; entries added
    // while draining are drained too.
    void drain();
    size_t size() const { return objects_.size(); }
    bool contains(const EngineObject* object) const;

private:
    std::vector<EngineObject*> objects_;
    std::vector<EngineObject*> spare_;  // empty; its room is reused by drain
};

// The pool stack. The bottom pool belongs to the director.
class PoolManager {
public:
    static PoolManager& instance();
    AutoreleasePool& current();
    AutoreleasePool& bottom();
    void push();
    void pop();  // drains and removes the top pool; the bottom pool stays
    size_t depth() const { return pools_.size(); }

private:
    PoolManager();
    std::vector<AutoreleasePool*> pools_;
};

// Pushes a pool for its scope and drains it at the end.
class ScopedPool {
public:
    ScopedPool();
    ~ScopedPool();
    ScopedPool(const ScopedPool&) = delete;
    ScopedPool& operator=(const ScopedPool&) = delete;
};

// Holds one reference for its lifetime (null allowed).
template <class T>
class Retained {
public:
    Retained() = default;
    explicit Retained(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    Retained(const Retained& other) : Retained(other.object_) {}
    Retained& operator=(const Retained& other) {
        reset(other.object_);
        return *this;
    }
    ~Retained() { reset(); }
    void reset(T* object = nullptr) {
        if (object) object->retain();
        if (object_) object_->release();
        object_ = object;
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace engine
