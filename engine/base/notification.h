// NotificationCenter: every event source of the system is its own centre.
//
// Rules:
// - Names compare as text; observers of a name run in registration order.
// - A (target, name) pair is registered once; a second addObserver keeps the
//   first entry, its place and its handler.
// - A post walks the list as it was when the post began: an observer added
//   during a post is first called by the next post; one removed during a post
//   (by itself or anyone) is skipped for the rest of it. Posts may nest.
// - The centre retains neither targets nor the posted object; the poster may
//   delete the object right after the post.
// - A target destroyed while registered is dropped from every centre, with a
//   log line.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/handlers.h"
#include "engine/base/object.h"

namespace engine {

class NotificationCenter : public EngineObject {
public:
    static NotificationCenter* create();
    NotificationCenter();
    ~NotificationCenter() override;

    // False when (target, name) is already registered.
    bool addObserver(EngineObject* target, ObjectHandler handler, const std::string& name,
                     EngineObject* sender = nullptr);
    bool removeObserver(EngineObject* target, const std::string& name);
    int removeAllObservers(EngineObject* target);
    void post(const std::string& name, EngineObject* object = nullptr);

    bool hasObserver(const EngineObject* target, const std::string& name) const;
    size_t observerCount(const std::string& name) const;

    // The event-source pair of the system's classes.
    bool addEventListener(const std::string& name, EngineObject* target, ObjectHandler handler) {
        return addObserver(target, handler, name);
    }
    bool removeEventListener(const std::string& name, EngineObject* target) {
        return removeObserver(target, name);
    }

private:
    friend class EngineObject;
    struct Entry {
        EngineObject* target;
        ObjectHandler handler;
        EngineObject* sender;
        bool removed = false;
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;

    static void dropDestroyedTarget(EngineObject* target);
    // Removes every entry of the target; `destroyed` logs each one.
    int removeEntriesOf(const EngineObject* target, bool destroyed);
    static void unlink(Entry& entry);

    std::unordered_map<std::string, EntryList> observers_;
    int postDepth_ = 0;
};

}  // namespace engine
