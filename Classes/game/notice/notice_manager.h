// game::notice::NoticeManager: the notices of the configuration's schedule.
//
// Once the server has said which notices the player has read, every tick
// (while the game client is connected) finds the first notice of the
// schedule whose window holds the server's time, posts it on this centre in
// the chat server's form ("SMSG_OnNotice" with the JSON text as an engine
// String), drops it from the schedule and tells the server it was read. At
// most one notice a tick. Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/notification.h"
#include "utils/singleton.h"

struct NoticeConfig;

namespace game::notice {

class NoticeManager : public engine::NotificationCenter,
                      public utils::Singleton::Of<NoticeManager>,
                      private boost::noncopyable {
    friend class utils::Singleton::Of<NoticeManager>;
    NoticeManager() = default;

public:
    ~NoticeManager() override;

    using engine::NotificationCenter::update;
    // The notices the server says were read leave the schedule; the check
    // starts.
    void update(const std::vector<int>& readIds);
    // The read notices have arrived and the game client is connected.
    bool isActivated() const;
    // The schedule check; dt plays no part.
    void run_once(float dt);
    // The notice leaves the schedule and the server is told.
    void readNotice(int id);

    // The notice's window at the server time `now`: false when either end
    // does not read as a time (a daily notice's ends are times of that day).
    static bool isDue(const NoticeConfig& notice, int64_t now);

private:
    bool activated_ = false;
};

}  // namespace game::notice
