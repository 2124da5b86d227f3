/*
 * Turns the text of an online-parameter file into the reply for one key, and an AdData record into
 * and out of its JSON form. OnlineParameterFromText parses the text, finds the record, has
 * ReadAdData lay its members over a copy of the defaults and writes the result with
 * OnlineParametersReply. Reading and writing both go through ForEachAdDataMember, so they agree on
 * member names. Failures are collected as text for the caller, and a record request still gets a
 * whole record.
 */
#include "host/OnlineParams.h"

#include <cmath>
#include <limits>

#include "engine/Platform.h"

namespace host {

using engine::json::Json;

namespace {
// What a member held, short enough for a log line.
std::string Shown(const Json& v) {
    std::string s = engine::json::Dump(v);
    return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

// One member read into its field; the reason it cannot be, otherwise.
std::string Take(const Json& v, bool& out) {
    // In the Take overloads an empty result means the value was stored; after a reason, `out` must
    // still hold its earlier value.
    if (!v.is_boolean()) return Shown(v) + " is not true or false";
    out = v.get<bool>();
    return {};
}
std::string Take(const Json& v, std::int32_t& out) {
    if (!v.is_number()) return Shown(v) + " is not a number";
    if (engine::json::WholeNumber(v, out)) return {};
    // WholeNumber has refused the value, so this only picks the reason: 3000000000 has no fraction
    // and is out of range, 1.5 is not whole.
    double d = v.get<double>();
    if (std::isfinite(d) && std::trunc(d) == d) return Shown(v) + " is out of range";
    return Shown(v) + " is not a whole number";
}
std::string Take(const Json& v, float& out) {
    if (!v.is_number()) return Shown(v) + " is not a number";
    double d = v.get<double>();
    // Checked while still a double, because converting a value beyond float's range is undefined:
    // 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return Shown(v) + " is out of range";
    out = static_cast<float>(d);
    return {};
}
}  // namespace

void ReadAdData(const Json& record, AdData& d, std::vector<std::string>& rejected) {
    // A record of another kind changes nothing and reports nothing; OnlineParameterFromText tests
    // for it first so that it can add a problem line.
    if (!record.is_object()) return;
    auto member = [&](const char* name, auto& field) {
        auto it = record.find(name);
        if (it == record.end()) return;
        // The field's type picks the Take overload, so a new field of another type needs its own.
        std::string why = Take(*it, field);
        if (!why.empty()) rejected.push_back(std::string(name) + ": " + why);
    };
    ForEachAdDataMember(d, member);
}

AdData DefaultOnlineParameters() {
    AdData d;
    // The platform is read on each call, so the defaults follow a change of it.
    bool ios = engine::Application::platform == engine::RuntimePlatform::IPhone;
    d.busyAd = !ios;
    d.isReview = !ios;
    return d;
}

std::string OnlineParametersReply(const AdData& d) {
    engine::json::Ordered j;
    ForEachAdDataMember(d, [&](const char* name, const auto& field) { j[name] = field; });
    return engine::json::Dump(j);
}

std::string OnlineParameterFromText(const std::string& text, const std::string& key, const AdData& defaults,
                                    const std::string& origin, std::vector<std::string>& problems) {
    const bool record = key == "vuzudo_data";
    auto fallback = [&] { return record ? OnlineParametersReply(defaults) : std::string(); };
    std::string why;
    auto parsed = engine::json::Parse(text, why);
    if (!parsed) {
        problems.push_back("online parameters: " + origin + " cannot be read (" + why + "); the defaults are used");
        return fallback();
    }
    if (!parsed->is_object()) {
        problems.push_back("online parameters: " + origin + " is not a JSON object; the defaults are used");
        return fallback();
    }
    const Json& root = *parsed;
    if (!record) {
        auto it = root.find(key);
        // A null member counts as absent, giving empty text rather than "null".
        if (it == root.end() || it->is_null()) return {};
        return it->is_string() ? it->get<std::string>() : engine::json::Dump(*it);
    }
    Json rec;
    if (auto it = root.find(key); it != root.end()) {
        rec = *it;
        if (rec.is_string()) {
            // The record may be JSON text inside a JSON string, which needs a second parse.
            std::optional<Json> inner = engine::json::Parse(rec.get<std::string>(), why);
            if (!inner) {
                problems.push_back("online parameters: \"vuzudo_data\" in " + origin + " cannot be read (" + why +
                                   "); the defaults are used");
                return fallback();
            }
            rec = std::move(*inner);
        }
    } else if (root.contains("ngsTim") || root.contains("gameMaxNum") || root.contains("reviewTim")) {
        // One of the three names is enough to recognise a bare record; {"banner": false} alone is
        // not taken as one.
        rec = root;  // the record itself at the top
    } else {
        problems.push_back("online parameters: " + origin + " has no \"vuzudo_data\"; the defaults are used");
        return fallback();
    }
    if (!rec.is_object()) {
        problems.push_back("online parameters: \"vuzudo_data\" in " + origin + " is not a JSON object; the defaults are used");
        return fallback();
    }
    // Starting from the defaults keeps them for members absent or rejected: {"ngsTim": 60,
    // "banner": 1} changes ngsTim to 60, leaves banner alone and adds one problem line.
    AdData d = defaults;
    std::vector<std::string> rejected;
    ReadAdData(rec, d, rejected);
    if (!rejected.empty()) {
        std::string list;
        for (const std::string& r : rejected) list += (list.empty() ? "" : "; ") + r;
        problems.push_back("online parameters: in " + origin + ", " + list + " (left out; " +
                           (rejected.size() == 1 ? "its default is" : "their defaults are") + " used)");
    }
    return OnlineParametersReply(d);
}

}  // namespace host
