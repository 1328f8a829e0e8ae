// The reply of the HTTP account service: a JSON object with the integer
// member "error_code" (0 success, 4 no such account, 5 wrong password, others
// failures) and, on a successful login, the unsigned integer "user_id".
//
// A reply that is not a JSON object, or whose "error_code" is missing or not
// an integer, is no answer at all. A missing or unreadable "user_id" reads 0.
#pragma once

#include <cstddef>
#include <optional>

#include "game/root/record_id.h"

namespace Json {
class Value;
}

namespace game {

// Reads `length` bytes as one JSON object and nothing after it but blanks
// (jsoncpp, no comments, nesting limited); false for anything else.
bool readJsonObject(const char* data, size_t length, Json::Value& root);

struct AccountReply {
    int errorCode = 0;
    RecordId userId = 0;
};

std::optional<AccountReply> readAccountReply(const char* data, size_t length);

}  // namespace game
