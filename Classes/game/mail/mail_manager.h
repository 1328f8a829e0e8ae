// game::mail::MailManager: the player's mails (titles and attachments; the
// mailbox fetches bodies itself).
//
// From the player data on it asks for the titles at once and then every
// 120 s, merges each answer by mail id, counts expiring mails down and drops
// them, posting MAIL_UPDATE_EVENT once for a tick that dropped any. A log-out
// clears nothing; the next answers replace what they name.
//
// Mails are shared handles: a screen that holds one keeps a live record even
// after the mail expires, but should keep the id and look the mail up on use.
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/notification.h"
#include "game/root/record_id.h"
#include "net/protocol/schema.h"
#include "utils/config/cells.h"
#include "utils/singleton.h"

namespace net::protocol::game {
struct MailData;
}

namespace game::mail {

class MailManager : public engine::NotificationCenter,
                    public utils::Singleton::Of<MailManager>,
                    private boost::noncopyable {
    friend class utils::Singleton::Of<MailManager>;
    MailManager() = default;

public:
    ~MailManager() override;

    static constexpr const char* MAIL_UPDATE_EVENT = "MailManager::MAIL_UPDATE_EVENT";
    // Seconds between two title requests.
    static constexpr float POLL_INTERVAL = 120.0f;

    // One mail (not the protocol record of the same short name).
    struct MailData {
        RecordId id = 0;
        RecordId refId = 0;
        int type = 0;  // MailTypeCode
        std::string title;
        int result = 0;  // battle mails: 1 won
        int state = 0;   // MailStateCode
        std::string otherName;
        std::string text;
        int64_t sendTime = 0;  // server seconds
        double expireLeft = 0;
        bool expires = false;
        std::vector<IdValue> rewards;  // item id, count
        bool credited = false;         // onMailReward took the attachments; kept across merges
    };
    using MailPtr = std::shared_ptr<MailData>;
    using MailList = std::vector<MailPtr>;

    // The player data has arrived: the poll starts.
    void setStart() { started_ = true; }
    bool isStarted() const { return started_; }
    // The poll and the expiry countdown.
    void run_once(float dt);
    using engine::NotificationCenter::update;
    // Merges a titles answer: a known id is overwritten in place (its
    // attachments replaced), a new one appended; unlisted mails stay.
    void update(const net::protocol::RecordList<net::protocol::game::MailData>& mails);

    const MailList& getMailDataList() const { return mails_; }
    // The mails of `type`, then (when `alsoType` is 1 or more) those of
    // `alsoType`, in list order. Defence reports (type 2) come as copies
    // showing their state before this call, which marks them read; defence
    // rewards without attachments are marked read too.
    MailList getMailDataListByType(int type, int alsoType);
    // The first mail with that id, or null.
    MailData* getMail(RecordId id) const;
    void readMail(RecordId id);
    // Mails not yet read (STATE_NIL, STATE_UNREAD) of `type`; -1: of all types.
    int getMailNewNum(int type) const;
    // The server confirmed the attachments taken: they go into the bag; a
    // defence reward stays with STATE_REWARD, any other mail is dropped. A
    // mail is credited once: a second call takes nothing.
    void onMailReward(RecordId id);

private:
    bool started_ = false;
    int firstLoad_ = 1;
    float pollTimer_ = POLL_INTERVAL;
    MailList mails_;
};

}  // namespace game::mail
