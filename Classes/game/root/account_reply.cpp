#include "game/root/account_reply.h"

#include <json/json.h>

#include <memory>
#include <string>

namespace game {

std::optional<AccountReply> readAccountReply(const char* data, size_t length) {
    if (data == nullptr || length == 0) return std::nullopt;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(data, data + length, &root, &errors) || !root.isObject())
        return std::nullopt;
    const Json::Value& code = root["error_code"];
    if (!code.isInt()) return std::nullopt;
    AccountReply reply;
    reply.errorCode = code.asInt();
    const Json::Value& id = root["user_id"];
    if (id.isUInt64()) reply.userId = static_cast<RecordId>(id.asUInt64());
    return reply;
}

}  // namespace game
