// ReceivedMessages: what both connections do with the messages their frames
// decode to. A pump decodes frames into the queue; the next pump posts them,
// oldest first, each destroyed right after its own post; a completed close
// posts what is left before its disconnect event.
#pragma once

#include <list>
#include <utility>

#include "net/xproto.h"

namespace net::detail {

// Message: an owning pointer to a message (std::unique_ptr with its deleter).
template <class Message>
class ReceivedMessages {
public:
    // Decodes one frame with the endpoint's reader for its id and keeps the
    // message unless skip(message) holds; frames without a reader, or that do
    // not decode to exactly their size, are dropped.
    template <class Endpoint, class Skip>
    void decode(Endpoint& endpoint, const XPROTO_PACKET_HEADER* frame, Skip skip) {
        const auto reader = endpoint.getEventHandler(unsigned(frame->id));
        if (reader == nullptr) return;
        Message message(
            (endpoint.*reader)(reinterpret_cast<const char*>(frame), unsigned(frame->size)));
        if (message && !skip(*message)) queue_.push_back(std::move(message));
    }

    // Calls post(message) for each message, taken out of the queue first: a
    // listener may close, and a close completing in a nested pump posts the rest.
    template <class Post>
    void postAll(Post post) {
        while (!queue_.empty()) {
            Message message = std::move(queue_.front());
            queue_.pop_front();
            post(*message);
        }
    }

private:
    std::list<Message> queue_;  // oldest first
};

}  // namespace net::detail
