/*
 * Registers one listener per distinct name on a notification centre and gathers their posts in one
 * list. The listeners share that list with the recorder, so entries from different names stand in
 * the order they were posted. The recorder owns a reference to the centre and to each listener
 * from construction to destruction.
 */
#include "engine/testkit/post_recorder.h"

#include <algorithm>

#include "engine/base/notification.h"
#include "engine/base/values.h"
#include "engine/core/director.h"

namespace engine::test {

// One observer per name: a notification handler is not told the name.
class PostRecorder::Listener : public EngineObject {
public:
    Listener(std::string name, std::shared_ptr<std::vector<PostRecord>> records)
        : name_(std::move(name)), records_(std::move(records)) {}

    const std::string& name() const { return name_; }

    // Runs during the post, so the frame index is that of the post itself. The payload's type is
    // found by casting: null stays None, and an object that is neither Integer nor String is noted
    // as Other without its content.
    void onPost(EngineObject* object) {
        PostRecord record{Director::instance()->frameIndex(), name_, PayloadKind::None, 0, {}};
        if (auto* integer = dynamic_cast<Integer*>(object)) {
            record.kind = PayloadKind::Integer;
            record.intValue = integer->getValue();
        } else if (auto* text = dynamic_cast<String*>(object)) {
            record.kind = PayloadKind::String;
            record.text = text->str();
        } else if (object) {
            record.kind = PayloadKind::Other;
        }
        records_->push_back(std::move(record));
    }

private:
    std::string name_;
    std::shared_ptr<std::vector<PostRecord>> records_;
};

PostRecorder::PostRecorder(NotificationCenter* centre, const std::vector<std::string>& names)
    : centre_(centre), records_(std::make_shared<std::vector<PostRecord>>()) {
    // Without a centre there are no listeners, but the list exists, so the queries work and find
    // nothing.
    if (!centre_) return;
    centre_->retain();
    for (const std::string& name : names) {
        // A repeated name gets no second listener; otherwise each of its posts would be recorded
        // twice.
        if (std::any_of(listeners_.begin(), listeners_.end(),
                        [&](Listener* l) { return l->name() == name; }))
            continue;
        // The reference from new belongs to the recorder. It is kept for the destructor when
        // registration succeeds and released at once when it is refused, so listeners_ holds
        // registered listeners only.
        auto* listener = new Listener(name, records_);
        if (centre_->addObserver(listener, handler(&Listener::onPost), name))
            listeners_.push_back(listener);
        else
            listener->release();
    }
}

PostRecorder::~PostRecorder() {
    // Each listener is unregistered before its reference is given up, and the centre is released
    // last because the loop needs it. With a null centre the loop has nothing to visit.
    for (Listener* listener : listeners_) {
        centre_->removeObserver(listener, listener->name());
        listener->release();
    }
    if (centre_) centre_->release();
}

std::vector<std::string> PostRecorder::names() const {
    std::vector<std::string> out;
    for (const PostRecord& r : *records_) out.push_back(r.name);
    return out;
}

size_t PostRecorder::count(const std::string& name) const {
    return static_cast<size_t>(std::count_if(records_->begin(), records_->end(),
                                             [&](const PostRecord& r) { return r.name == name; }));
}

}  // namespace engine::test
