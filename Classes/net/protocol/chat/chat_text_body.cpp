#include "net/protocol/chat/chat_text_body.h"

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace net::protocol::chat {
namespace {

// An escape such as "\udd9d" (a lone surrogate) decodes to bytes that are not
// UTF-8; such a text would not read back after we write it, so it does not parse.
struct Discard {
    void Put(char) {}
};

bool isUtf8(const char* text, size_t length) {
    rapidjson::MemoryStream bytes(text, length);
    Discard sink;
    while (bytes.Tell() < length)
        if (!rapidjson::UTF8<>::Validate(bytes, sink)) return false;
    return true;
}

}  // namespace

std::string ChatTextBody::toJson() const {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    writer.StartObject();
    writer.Key("lv");
    writer.Int(lv);
    writer.Key("border");
    writer.Int(border);
    writer.Key("text");
    writer.String(text.data(), rapidjson::SizeType(text.size()));
    writer.EndObject();
    return std::string(out.GetString(), out.GetSize());
}

bool ChatTextBody::read(std::string_view json, ChatTextBody& out) {
    out = ChatTextBody{};
    // Iterative: a hostile text nested a million deep cannot exhaust the stack.
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    rapidjson::Document doc;
    doc.Parse<kFlags>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;

    int parsed = 0;
    const auto member = [&doc](const char* name) -> const rapidjson::Value* {
        return doc.HasMember(name) ? &doc[name] : nullptr;
    };
    if (const auto* v = member("lv"); v && v->IsInt()) {
        out.lv = v->GetInt();
        ++parsed;
    }
    if (const auto* v = member("border"); v && v->IsInt()) {
        out.border = v->GetInt();
        ++parsed;
    }
    if (const auto* v = member("text");
        v && v->IsString() && isUtf8(v->GetString(), v->GetStringLength())) {
        out.text.assign(v->GetString(), v->GetStringLength());
        ++parsed;
    }
    return parsed == 3;
}

}  // namespace net::protocol::chat
