#include "host/OnlineParams.h"

#include "bridge/TavrelAdsInstance.h"
#include "engine/Json.h"
#include "engine/Platform.h"

namespace host {

using engine::json::Json;

AdData DefaultOnlineParameters() {
    AdData d;
    bool ios = engine::Application::platform == engine::RuntimePlatform::IPhone;
    d.busyAd = !ios;
    d.isReview = !ios;
    return d;
}

std::string OnlineParametersReply(const AdData& d) {
    engine::json::Ordered j;
    j["busyAd"] = d.busyAd;
    j["isReview"] = d.isReview;
    j["reviewTim"] = d.reviewTim;
    j["ngsCount"] = d.ngsCount;
    j["minNgsTim"] = d.minNgsTim;
    j["ngsTim"] = d.ngsTim;
    j["banner"] = d.banner;
    j["rankScope"] = d.rankScope;
    j["gameMaxNum"] = d.gameMaxNum;
    j["gameAdMaxNum"] = d.gameAdMaxNum;
    j["gameDropSpeedRate"] = d.gameDropSpeedRate;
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
        if (it == root.end() || it->is_null()) return {};
        return it->is_string() ? it->get<std::string>() : engine::json::Dump(*it);
    }
    Json rec;
    if (auto it = root.find(key); it != root.end()) {
        rec = *it;
        if (rec.is_string()) {
            std::optional<Json> inner = engine::json::Parse(rec.get<std::string>(), why);
            if (!inner) {
                problems.push_back("online parameters: \"vuzudo_data\" in " + origin + " cannot be read (" + why +
                                   "); the defaults are used");
                return fallback();
            }
            rec = std::move(*inner);
        }
    } else if (root.contains("ngsTim") || root.contains("gameMaxNum") || root.contains("reviewTim")) {
        rec = root;  // the record itself at the top
    } else {
        problems.push_back("online parameters: " + origin + " has no \"vuzudo_data\"; the defaults are used");
        return fallback();
    }
    if (!rec.is_object()) {
        problems.push_back("online parameters: \"vuzudo_data\" in " + origin + " is not a JSON object; the defaults are used");
        return fallback();
    }
    AdData d = defaults;
    std::vector<std::string> rejected;
    com::tavrel::TavrelAdsInstance::ReadAdData(rec, d, rejected);
    if (!rejected.empty()) {
        std::string list;
        for (const std::string& r : rejected) list += (list.empty() ? "" : "; ") + r;
        problems.push_back("online parameters: in " + origin + ", " + list + " (left out; " +
                           (rejected.size() == 1 ? "its default is" : "their defaults are") + " used)");
    }
    return OnlineParametersReply(d);
}

}  // namespace host
