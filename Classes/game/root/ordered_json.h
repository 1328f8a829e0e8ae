// OrderedJson: a flat JSON object whose members keep the order they are
// written in (peers read them in that order), every string quoted and
// escaped by the JSON library.
//
//   OrderedJson().number("type", 0).text("name", name).str()
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

namespace game {

class OrderedJson {
public:
    OrderedJson& text(const char* name, const std::string& value) {
        return member(name, Json::valueToQuotedString(value.c_str()));
    }
    OrderedJson& number(const char* name, int64_t value) {
        return member(name, Json::valueToString(static_cast<Json::Int64>(value)));
    }
    std::string str() const { return json_ + "}"; }

private:
    OrderedJson& member(const char* name, const std::string& value) {
        json_ += json_.size() > 1 ? "," : "";
        json_ += Json::valueToQuotedString(name) + ":" + value;
        return *this;
    }
    std::string json_ = "{";
};

}  // namespace game
