/*
 * Implements reference counting and the stack of autorelease pools. The inline release handles
 * counts above 1, and releaseLast deletes the object or reports a surplus release. autorelease
 * leaves the count alone and puts the object into the top pool, whose drain performs the release
 * later. pooled_ and observed_ tell the destructor whether pools or notification centres still
 * refer to the object.
 */
#include "engine/base/object.h"

#include <algorithm>
#include <atomic>

#include "engine/base/log.h"
#include "engine/base/notification.h"

namespace engine {
namespace {

std::atomic<size_t> g_live{0};
// Atomic, so objects made on different threads still get distinct ids; the reference count itself
// is a plain integer.
std::atomic<uint64_t> g_nextId{1};

}  // namespace

EngineObject::EngineObject() : id_(g_nextId++) { ++g_live; }

EngineObject::~EngineObject() {
    if (pooled_ > 0) detail::reportMisuse("object deleted while still in an autorelease pool");
    if (observed_ > 0) NotificationCenter::dropDestroyedTarget(this);
    if (!immortal_) --g_live;
}

void EngineObject::releaseLast() {
    if (refs_ == 0) {
        detail::reportMisuse("release of an object whose count is already 0");
        // Going on would wrap the unsigned count around.
        return;
    }
    if (--refs_ == 0) delete this;
}

EngineObject* EngineObject::autorelease() {
    PoolManager::instance().current().add(this);
    return this;
}

void EngineObject::update(float) {}

size_t EngineObject::liveCount() { return g_live; }

void EngineObject::makeImmortal() {
    // The test makes repeated calls harmless to the live count, and the destructor skips immortal
    // objects for the same reason.
    if (!immortal_) {
        immortal_ = true;
        --g_live;
    }
}

AutoreleasePool::~AutoreleasePool() { drain(); }

void AutoreleasePool::add(EngineObject* object) {
    if (!object) return;
    // An object may be added several times; each entry stands for one reference to give up.
    ++object->pooled_;
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // A release can run destructors that autorelease more objects into this pool, so it loops
    // until nothing new arrives.
    while (!objects_.empty()) {
        // The batch takes the entries; the pool goes on in the spare list,
        // so that neither list is allocated afresh from frame to frame.
        std::vector<EngineObject*> batch = std::move(spare_);
        batch.clear();
        batch.swap(objects_);
        for (EngineObject* object : batch) {
            // Lowered first, because release may delete the object and its destructor reports a
            // non-zero pooled_.
            --object->pooled_;
            object->release();
        }
        batch.clear();
        spare_ = std::move(batch);
    }
}

bool AutoreleasePool::contains(const EngineObject* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

PoolManager& PoolManager::instance() {
    // Never destroyed: objects may still sit in the bottom pool at exit.
    static PoolManager* manager = new PoolManager;
    return *manager;
}

PoolManager::PoolManager() { pools_.push_back(new AutoreleasePool); }

AutoreleasePool& PoolManager::current() { return *pools_.back(); }
AutoreleasePool& PoolManager::bottom() { return *pools_.front(); }

void PoolManager::push() { pools_.push_back(new AutoreleasePool); }

void PoolManager::pop() {
    if (pools_.size() <= 1) return;
    AutoreleasePool* top = pools_.back();
    // Drained while still on top, so that objects autoreleased meanwhile land in this pool and not
    // in the one below.
    top->drain();
    pools_.pop_back();
    delete top;
}

ScopedPool::ScopedPool() { PoolManager::instance().push(); }
ScopedPool::~ScopedPool() { PoolManager::instance().pop(); }

}  // namespace engine
