/*
 * Reads typed values out of jsoncpp documents and records the first failure with its path. Each
 * read checks type and range, converts, and writes its output last; on a mismatch it goes through
 * fail, which sets the shared error_. The compound reads pair and color try their elements without
 * paths first and repeat the work with paths when that fails.
 */
#include "engine/graph/json_fields.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <exception>
#include <memory>

namespace engine::detail {
namespace {

constexpr int kStackLimit = 256;

}  // namespace

// Returns false in both cases so that a read can end with "return fail(...)". Nothing clears
// error_, so an object that has failed keeps reporting that failure; use a new one per document.
bool JsonFields::fail(const std::string& path, const std::string& what) {
    if (error_.empty()) error_ = path + ": " + what;
    return false;
}

bool JsonFields::parse(const char* bytes, size_t len, Json::Value& out) {
    if (!bytes) return fail("document", "no data");
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Must follow strictMode, which writes a stack limit of its own into the settings.
    builder.settings_["stackLimit"] = kStackLimit;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // jsoncpp throws when the nesting passes the stack limit; the catch turns that into an
    // ordinary failure.
    try {
        if (!reader->parse(bytes, bytes + len, &out, &errors)) {
            while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' '))
                errors.pop_back();
            return fail("document", "malformed JSON: " + errors);
        }
    } catch (const std::exception& e) {
        return fail("document", std::string("malformed JSON: ") + e.what());
    }
    return true;
}

bool JsonFields::text(const Json::Value& v, const std::string& path, std::string& out) {
    // asString would also convert numbers and booleans, so the type is tested first. A missing
    // member looked up in a const value arrives as null and fails here.
    if (!v.isString()) return fail(path, "a text is expected");
    out = v.asString();
    return true;
}

bool JsonFields::boolean(const Json::Value& v, const std::string& path, bool& out) {
    if (!v.isBool()) return fail(path, "true or false is expected");
    out = v.asBool();
    return true;
}

bool JsonFields::integer(const Json::Value& v, const std::string& path, int& out) {
    // isInt looks at the value, not the spelling: 3.0 passes as 3, while 3.5 and 3000000000 are
    // refused.
    if (!v.isInt()) return fail(path, "an integer is expected");
    out = v.asInt();
    return true;
}

bool JsonFields::number(const Json::Value& v, const std::string& path, double lo, double hi,
                        double& out) {
    if (!v.isNumeric() || v.isBool()) return fail(path, "a number is expected");
    double d = v.asDouble();
    // NaN would pass both comparisons, hence the separate test for finite values.
    if (!std::isfinite(d) || d < lo || d > hi) return fail(path, "the number is out of range");
    out = d;
    return true;
}

bool JsonFields::decimal(const Json::Value& v, const std::string& path, float& out) {
    double d = 0;
    // The bounds come before the cast because converting a double beyond the float range is
    // undefined; 1e39 is refused.
    if (!number(v, path, -FLT_MAX, FLT_MAX, d)) return false;
    out = static_cast<float>(d);
    return true;
}

namespace {

// A finite number that fits a float, read without naming its path.
bool plainDecimal(const Json::Value& v, float& out) {
    if (!v.isNumeric() || v.isBool()) return false;
    const double d = v.asDouble();
    if (!std::isfinite(d) || d < -FLT_MAX || d > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

bool JsonFields::pair(const Json::Value& v, const std::string& path, float& a, float& b) {
    if (!v.isArray() || v.size() != 2) return fail(path, "[a, b] is expected");
    // The element paths are only spelled out for a failure.
    if (float x = 0, y = 0; plainDecimal(v[0u], x) && plainDecimal(v[1u], y)) {
        a = x;
        b = y;
        return true;
    }
    float x = 0, y = 0;
    // decimal applies the same tests as plainDecimal, so this pass is there to put the bad element
    // into the error, such as "root.position[1]".
    if (!decimal(v[0u], element(path, 0), x) || !decimal(v[1u], element(path, 1), y)) return false;
    a = x;
    b = y;
    return true;
}

bool JsonFields::point(const Json::Value& v, const std::string& path, Point& out) {
    return pair(v, path, out.x, out.y);
}

bool JsonFields::size(const Json::Value& v, const std::string& path, Size& out) {
    return pair(v, path, out.width, out.height);
}

bool JsonFields::scale(const Json::Value& v, const std::string& path, float& sx, float& sy) {
    // [2, 3] sets the axes apart; a plain 1.5 sets both to 1.5.
    if (v.isArray()) return pair(v, path, sx, sy);
    float s = 0;
    if (!decimal(v, path, s)) return false;
    sx = sy = s;
    return true;
}

bool JsonFields::byte(const Json::Value& v, const std::string& path, uint8_t& out) {
    // isInt comes first because asInt throws on a value it cannot convert.
    if (!v.isInt() || v.asInt() < 0 || v.asInt() > 255)
        return fail(path, "an integer 0..255 is expected");
    out = static_cast<uint8_t>(v.asInt());
    return true;
}

bool JsonFields::color(const Json::Value& v, const std::string& path, Color3& out) {
    if (!v.isArray() || v.size() != 3) return fail(path, "[r, g, b] is expected");
    const auto plainByte = [](const Json::Value& x) {
        return x.isInt() && x.asInt() >= 0 && x.asInt() <= 255;
    };
    if (plainByte(v[0u]) && plainByte(v[1u]) && plainByte(v[2u])) {
        out = Color3{static_cast<uint8_t>(v[0u].asInt()), static_cast<uint8_t>(v[1u].asInt()),
                     static_cast<uint8_t>(v[2u].asInt())};
        return true;
    }
    // Reads into a local so that [10, 300, 0] fails at element 1 without leaving 10 in out.
    Color3 c;
    if (!byte(v[0u], element(path, 0), c.r) || !byte(v[1u], element(path, 1), c.g) ||
        !byte(v[2u], element(path, 2), c.b))
        return false;
    out = c;
    return true;
}

}  // namespace engine::detail
