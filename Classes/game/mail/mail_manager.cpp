/*
 * Keeps the mail list in step with the server: run_once asks for titles and removes expired mails,
 * update merges the answers by id, and the remaining methods read mails or change their state. The
 * mails live in one list of shared handles, so a state change shows through the handles given out,
 * except for the copies made for defence reports. setStart must come first, or run_once does
 * nothing.
 */
#include "game/mail/mail_manager.h"

#include <algorithm>

#include "game/bag/bag_manager.h"
#include "net/game_client.h"
#include "net/protocol/codes.h"
#include "net/protocol/records.h"
#include "utils/lexical_cast.h"

namespace game::mail {
namespace {

namespace proto = net::protocol::game;

constexpr int kDefend = static_cast<int>(proto::MailTypeCode::MAIL_DEFEND);
constexpr int kDefendReward = static_cast<int>(proto::MailTypeCode::MAIL_DEF_REWARD);
constexpr int kUnread = static_cast<int>(proto::MailStateCode::STATE_UNREAD);
constexpr int kRead = static_cast<int>(proto::MailStateCode::STATE_READ);
constexpr int kRewarded = static_cast<int>(proto::MailStateCode::STATE_REWARD);

}  // namespace

MailManager::~MailManager() = default;

void MailManager::run_once(float dt) {
    if (!started_) return;
    pollTimer_ += dt;
    if (pollTimer_ >= POLL_INTERVAL) {
        // Subtracting keeps the overshoot: a timer at 120.3 goes on from 0.3, so the requests do
        // not drift. The timer starts at a full interval, which makes the first tick after the
        // start send at once.
        pollTimer_ -= POLL_INTERVAL;
        // The first request carries 1 and later ones 0.
        net::GameClient::getInstance()->sendLoadMailTitles(firstLoad_);
        if (firstLoad_ > 0) firstLoad_ = 0;
    }
    if (firstLoad_ != 0 || mails_.empty()) return;

    const size_t before = mails_.size();
    // The countdown happens inside the predicate, so it must run exactly once per mail and tick.
    // Mails without an expiry are not counted down.
    std::erase_if(mails_, [dt](const MailPtr& mail) {
        if (!mail->expires) return false;
        mail->expireLeft -= dt;
        return mail->expireLeft <= 0;
    });
    if (mails_.size() != before) post(MAIL_UPDATE_EVENT);
}

void MailManager::update(const net::protocol::RecordList<proto::MailData>& list) {
    for (const auto& wire : list) {
        if (!wire) continue;
        const RecordId id = parseRecordId(wire->id);
        // Looked up for each record, so an id that appears twice in one answer updates the mail
        // added a moment before.
        MailData* mail = getMail(id);
        if (mail == nullptr) {
            mails_.push_back(std::make_shared<MailData>());
            mail = mails_.back().get();
        }
        mail->id = id;
        mail->refId = parseRecordId(wire->userId);
        mail->type = wire->type;
        mail->title = wire->title;
        mail->result = wire->battleResult;
        mail->state = wire->state;
        mail->otherName = wire->senderName;
        mail->text = wire->summary;
        mail->sendTime = utils::lexical_long_cast(wire->sendTime);
        mail->expireLeft = wire->expireTime;
        mail->expires = wire->expires > 0;
        // Cleared first, otherwise each poll would append the same attachments again.
        mail->rewards.clear();
        for (const auto& stuff : wire->rewards)
            if (stuff) mail->rewards.push_back({stuff->id, stuff->num});
    }
}

MailManager::MailList MailManager::getMailDataListByType(int type, int alsoType) {
    MailList page;
    for (const MailPtr& mail : mails_) {
        if (mail->type == type) {
            // The copy is taken before the state changes below, so the page can still show the
            // report as unread. Mails of both types come out mixed in list order, and if both
            // types are equal the first branch takes each mail once.
            page.push_back(type == kDefend ? std::make_shared<MailData>(*mail) : mail);
            if (type == kDefend || (type == kDefendReward && mail->rewards.empty()))
                mail->state = kRead;
        } else if (alsoType >= 1 && mail->type == alsoType) {
            page.push_back(mail);
        }
    }
    return page;
}

MailManager::MailData* MailManager::getMail(RecordId id) const {
    auto it = std::find_if(mails_.begin(), mails_.end(),
                           [id](const MailPtr& mail) { return mail->id == id; });
    return it != mails_.end() ? it->get() : nullptr;
}

void MailManager::readMail(RecordId id) {
    if (MailData* mail = getMail(id)) mail->state = kRead;
}

int MailManager::getMailNewNum(int type) const {
    return static_cast<int>(std::count_if(mails_.begin(), mails_.end(), [type](const MailPtr& m) {
        // Relies on the states being numbered in order, with those up to STATE_UNREAD meaning not
        // yet read.
        return m->state <= kUnread && (type == -1 || m->type == type);
    }));
}

void MailManager::onMailReward(RecordId id) {
    auto it = std::find_if(mails_.begin(), mails_.end(),
                           [id](const MailPtr& mail) { return mail->id == id; });
    // A defence reward keeps its attachments in the list: they are taken once.
    if (it == mails_.end() || (*it)->credited) return;
    (*it)->credited = true;
    // The credited flag is already set here, so a repeated confirmation adds nothing. The iterator
    // is used again afterwards, so the list must not change while the items are added.
    for (const auto& [item, count] : (*it)->rewards)
        bag::BagManager::getInstance()->addItem(item, count);
    if ((*it)->type == kDefendReward) {
        (*it)->state = kRewarded;
    } else {
        mails_.erase(it);
    }
}

}  // namespace game::mail
