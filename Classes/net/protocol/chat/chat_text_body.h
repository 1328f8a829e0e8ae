// ChatTextBody: the text of one world-chat line, as the client sends it in
// "CMSG_SendText" and receives it as the third string of "SMSG_OnText":
//
//     {"lv":20,"border":1,"text":"the typed line"}
//
// A JSON object without spaces, exactly these members in this order: "lv" the
// sender's ladder level (integer), "border" the sender's border frame
// (integer), "text" the typed line (string, escaped as JSON requires).
//
// Bodies arrive from other players through the chat server, so reading trusts
// nothing: the text must be one well-formed UTF-8 JSON object (no nesting
// limit can be exhausted, trailing bytes are refused), and a member counts
// only when it has its type (an int32 integer, or a string). A missing member,
// or one of another type, does not parse and keeps its default.
#pragma once

#include <string>
#include <string_view>

namespace net::protocol::chat {

struct ChatTextBody {
    // What a reader shows for a member that does not parse.
    static constexpr int kDefaultLevel = 20;
    static constexpr int kDefaultBorder = 1;

    int lv = kDefaultLevel;
    int border = kDefaultBorder;
    std::string text;

    // The JSON text, written by a JSON writer (quotes, backslashes and control
    // characters escaped).
    std::string toJson() const;

    // Reads json into out, member by member: each member that parses replaces
    // its default, every other member is left at its default. True only when
    // the text is an object whose three members all parse.
    static bool read(std::string_view json, ChatTextBody& out);

    bool operator==(const ChatTextBody&) const = default;
};

}  // namespace net::protocol::chat
