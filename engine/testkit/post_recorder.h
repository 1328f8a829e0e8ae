// PostRecorder: records the posts of chosen names on one notification centre.
//
// It registers ordinary observers, so it sees each post after the observers
// that registered before it. It retains the centre and unregisters when it is
// destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class NotificationCenter;
}

namespace engine::test {

enum class PayloadKind { None, Integer, String, Other };

struct PostRecord {
    uint64_t frame;  // the director's frame index at the post
    std::string name;
    PayloadKind kind;
    int intValue = 0;  // for an Integer payload
    std::string text;  // for a String payload
};

class PostRecorder {
public:
    PostRecorder(NotificationCenter* centre, const std::vector<std::string>& names);
    ~PostRecorder();
    PostRecorder(const PostRecorder&) = delete;
    PostRecorder& operator=(const PostRecorder&) = delete;

    const std::vector<PostRecord>& entries() const { return *records_; }
    // The recorded names in post order.
    std::vector<std::string> names() const;
    size_t count(const std::string& name) const;
    void clear() { records_->clear(); }

private:
    class Listener;
    NotificationCenter* centre_;
    std::vector<Listener*> listeners_;
    std::shared_ptr<std::vector<PostRecord>> records_;
};

}  // namespace engine::test
