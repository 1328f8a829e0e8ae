// Typed reads of JSON fields for the engine's readers of JSON documents.
//
// Every read names the field by its JSON path ("root.children[2].position")
// and checks the type and range before converting, so no jsoncpp accessor
// ever throws. The first failure is kept as error(); later reads still
// answer but do not overwrite it.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

#include "engine/base/geometry.h"

namespace engine::detail {

class JsonFields {
public:
    // Parses a whole document strictly (no comments, no trailing data, no
    // repeated keys, bounded nesting). False with error() set on failure.
    bool parse(const char* bytes, size_t len, Json::Value& out);

    // Each read: false (and error set) when the value has the wrong type or
    // range; `out` is only written on success.
    bool text(const Json::Value& v, const std::string& path, std::string& out);
    bool boolean(const Json::Value& v, const std::string& path, bool& out);
    bool integer(const Json::Value& v, const std::string& path, int& out);
    // A finite number within [lo, hi].
    bool number(const Json::Value& v, const std::string& path, double lo, double hi, double& out);
    // A finite number that fits a float.
    bool decimal(const Json::Value& v, const std::string& path, float& out);
    // [a, b] of decimals.
    bool pair(const Json::Value& v, const std::string& path, float& a, float& b);
    bool point(const Json::Value& v, const std::string& path, Point& out);
    bool size(const Json::Value& v, const std::string& path, Size& out);
    // A number s (both axes) or [sx, sy].
    bool scale(const Json::Value& v, const std::string& path, float& sx, float& sy);
    // An integer 0..255.
    bool byte(const Json::Value& v, const std::string& path, uint8_t& out);
    // [r, g, b], each 0..255.
    bool color(const Json::Value& v, const std::string& path, Color3& out);

    bool fail(const std::string& path, const std::string& what);
    const std::string& error() const { return error_; }

    static std::string member(const std::string& path, const std::string& key) {
        return path + "." + key;
    }
    static std::string element(const std::string& path, size_t index) {
        return path + "[" + std::to_string(index) + "]";
    }

private:
    std::string error_;
};

}  // namespace engine::detail
