/*
 * Posts scheduled notices to the listeners of this centre, one at a time. update hands the ids
 * already read to the configuration and raises the flag isActivated tests, so run_once does
 * nothing before that call. A tick then takes the first due row, builds its JSON, posts it and
 * ends in readNotice, which marks the row in the configuration and reports it to the server. The
 * schedule itself lives in the configuration; this object keeps only the flag.
 */
#include "game/notice/notice_manager.h"

#include <ctime>

#include "assert/lang_helper.h"
#include "engine/base/values.h"
#include "game/root/game.h"
#include "game/root/ordered_json.h"
#include "net/game_client.h"
#include "net/protocol/chat/chat_messages.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace game::notice {
namespace {

// The chat server's notice, whose form the scheduled notices take.
constexpr int kChatNoticeId = 4;

// "2015-1-24 ": the local date of `now`, numbers without leading zeros.
std::string datePrefix(int64_t now) {
    const auto seconds = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 115, 0 and 24 give "2015-1-24 ".
    return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
           std::to_string(local.tm_mday) + " ";
}

}  // namespace

NoticeManager::~NoticeManager() = default;

void NoticeManager::update(const std::vector<int>& readIds) {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (int id : readIds) config->readNotice(id);
    activated_ = true;
}

bool NoticeManager::isActivated() const {
    return activated_ && net::GameClient::getInstance()->isOpen();
}

bool NoticeManager::isDue(const NoticeConfig& notice, int64_t now) {
    const std::string prefix = notice.daily ? datePrefix(now) : std::string();
    int64_t start = 0;
    int64_t end = 0;
    // Both ends belong to the window. An end that does not read stops the chain, so its zero is
    // never compared.
    return Game::readServerTime(prefix + notice.start, start) &&
           Game::readServerTime(prefix + notice.end, end) && start <= now && now <= end;
}

void NoticeManager::run_once(float /*dt*/) {
    if (!isActivated()) return;
    const std::vector<NoticeConfig*>& schedule =
        utils::ConfigManager::getInstance()->getNoticeList();
    if (schedule.empty()) return;
    const int64_t now = Game::getInstance()->getServerTime();
    const NoticeConfig* due = nullptr;
    for (const NoticeConfig* notice : schedule) {
        if (notice != nullptr && isDue(*notice, now)) {
            due = notice;
            break;
        }
    }
    if (due == nullptr) return;

    const std::string json =
        OrderedJson()
            .number("type", 0)
            .number("value", 0)
            .text("name", assert::LangHelper::getInstance()->getString(due->text.c_str()))
            .str();
    // The row stays alive with the configuration after it leaves the list.
    const int id = due->id;
    auto* text = new engine::String(json);
    post(net::protocol::chat::_EMSG_ServerEvent::getName(kChatNoticeId), text);
    text->release();
    // Marked only after the post; the search loop has ended by now, so changing the list disturbs
    // no iteration.
    readNotice(id);
}

void NoticeManager::readNotice(int id) {
    utils::ConfigManager::getInstance()->readNotice(id);
    net::GameClient::getInstance()->sendReadNotice(id);
}

}  // namespace game::notice
