// The plan text: a bounded reader that tests every member's type before it
// reads it, and the writer of the exact text the server stores.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

#include "game/plan/plan.h"

namespace game::plan {
namespace {

using Value = rapidjson::Value;

// The member `name` of an object, or null when absent.
const Value* member(const Value& object, const char* name) {
    const auto it = object.FindMember(name);
    return it != object.MemberEnd() ? &it->value : nullptr;
}

// An integer member: false when present with another type or absent and
// required; `out` keeps its value when absent and optional.
bool readInt(const Value& object, const char* name, bool required, int& out) {
    const Value* v = member(object, name);
    if (v == nullptr) return !required;
    if (!v->IsInt()) return false;
    out = v->GetInt();
    return true;
}

// An array member: null when absent; false (through ok) when not an array.
const Value* readArray(const Value& object, const char* name, bool& ok) {
    const Value* v = member(object, name);
    if (v != nullptr && !v->IsArray()) ok = false;
    return ok ? v : nullptr;
}

bool readTankSets(const Value& list, std::vector<PlanTankSet>& out) {
    for (const Value& entry : list.GetArray()) {
        if (!entry.IsObject()) return false;
        PlanTankSet set;
        if (!readInt(entry, "tankid", true, set.tankId) ||
            !readInt(entry, "postion", true, set.cell))
            return false;
        out.push_back(set);
    }
    return true;
}

bool readGenerals(const Value& list, std::vector<RecordId>& out) {
    for (const Value& entry : list.GetArray()) {
        if (!entry.IsObject()) return false;
        const Value* id = member(entry, "generalid");
        if (id == nullptr || !id->IsString()) return false;
        out.push_back(parseRecordId(std::string_view(id->GetString(), id->GetStringLength())));
    }
    return true;
}

}  // namespace

bool readPlanText(std::string_view text, Plan& out) {
    if (text.empty() || text.size() > kMaxPlanTextBytes) return false;
    std::string json;
    json.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(json),
                 [](char c) { return c != '\\'; });

    // Iterative: a hostile text nested a million deep cannot exhaust the stack.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;

    out = Plan{};
    int isPve = 0;
    if (!readInt(doc, "planid", true, out.id) || !readInt(doc, "ispve", true, isPve) ||
        !readInt(doc, "lineupid", false, out.lineupId) ||
        !readInt(doc, "buffid", false, out.buffId))
        return false;
    out.isPve = isPve != 0;

    bool ok = true;
    const Value* tanks = readArray(doc, "tankset", ok);
    const Value* generals = readArray(doc, "generalset", ok);
    if (!ok) return false;
    if (tanks != nullptr && !readTankSets(*tanks, out.tankSets)) return false;
    if (generals != nullptr && !readGenerals(*generals, out.generals)) return false;
    return true;
}

std::string writePlanText(const Plan& plan) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("ispve");
    w.Int(plan.isPve ? 1 : 0);
    w.Key("planid");
    w.Int(plan.id);
    w.Key("lineupid");
    w.Int(plan.lineupId);
    w.Key("buffid");
    w.Int(plan.buffId);
    w.Key("tankset");
    w.StartArray();
    for (const PlanTankSet& set : plan.tankSets) {
        w.StartObject();
        w.Key("tankid");
        w.Int(set.tankId);
        w.Key("postion");
        w.Int(set.cell);
        w.EndObject();
    }
    w.EndArray();
    w.Key("generalset");
    w.StartArray();
    for (RecordId id : plan.generals) {
        const std::string digits = recordIdText(id);
        w.StartObject();
        w.Key("generalid");
        w.String(digits.data(), static_cast<rapidjson::SizeType>(digits.size()));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace game::plan
