/*
 * Turns the bytes of an account reply into a typed result in two steps: one strict JSON parse,
 * then a type check on each member before it is converted.
 */
#include "game/root/account_reply.h"

#include <json/json.h>

#include <exception>
#include <memory>
#include <string>

namespace game {

bool readJsonObject(const char* data, size_t length, Json::Value& root) {
    if (data == nullptr || length == 0) return false;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = 64;
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        // The parse must succeed before the root's type is looked at: "[1]" parses but is refused
        // here, so callers may index the root by name.
        return reader->parse(data, data + length, &root, &errors) && root.isObject();
    } catch (const std::exception&) {
        // The reader throws past its nesting limit.
        return false;
    }
}

std::optional<AccountReply> readAccountReply(const char* data, size_t length) {
    Json::Value root;
    if (!readJsonObject(data, length, root)) return std::nullopt;
    // A missing member reads as null, which fails the integer test like text does.
    const Json::Value& code = root["error_code"];
    if (!code.isInt()) return std::nullopt;
    AccountReply reply;
    reply.errorCode = code.asInt();
    const Json::Value& id = root["user_id"];
    if (id.isUInt64()) reply.userId = static_cast<RecordId>(id.asUInt64());
    return reply;
}

}  // namespace game
