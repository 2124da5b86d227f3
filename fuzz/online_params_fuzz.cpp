// The online parameters from outside, both ways they reach the game:
//  - the input as the desktop host's online_params.json, read by the host's own parser
//    (host/OnlineParams): its answer is always a whole record the game takes, every member of
//    the file's record that fits its field is in it, and a member that does not is left out alone;
//  - the input as a host's reply, through the real polling path: the ads bridge asks the
//    recording host in its first frame with a network and takes the reply in. Whatever the
//    reply, the parameters in force stay within what the game needs, and a reply that was taken
//    reads back the same from its own JSON form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/TavrelAdsInstance.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "fuzz/FuzzCheck.h"
#include "host/OnlineParams.h"
#include "host/RecordingHost.h"

namespace {

using com::tavrel::TavrelAds;
using com::tavrel::TavrelAdsInstance;
using engine::json::Json;

bool Same(const AdData& a, const AdData& b) {
    return a.busyAd == b.busyAd && a.isReview == b.isReview && a.reviewTim == b.reviewTim &&
           a.ngsCount == b.ngsCount && a.minNgsTim == b.minNgsTim && a.ngsTim == b.ngsTim &&
           a.banner == b.banner && a.rankScope == b.rankScope && a.gameMaxNum == b.gameMaxNum &&
           a.gameAdMaxNum == b.gameAdMaxNum && a.gameDropSpeedRate == b.gameDropSpeedRate;
}

std::string Shown(const std::string& s) { return s.size() > 400 ? s.substr(0, 400) + "..." : s; }

void CheckInRange(const AdData& d, const std::string& reply) {
    FUZZ_CHECK(d.gameMaxNum >= 6 && d.gameMaxNum <= 9, "gameMaxNum out of 6..9 after " + Shown(reply));
    FUZZ_CHECK(d.gameAdMaxNum >= 6, "gameAdMaxNum below 6 after " + Shown(reply));
    FUZZ_CHECK(std::isfinite(d.gameDropSpeedRate) && d.gameDropSpeedRate >= 1.0f && d.gameDropSpeedRate <= 1.5f,
               "gameDropSpeedRate out of 1.0..1.5 after " + Shown(reply));
}

// The record the host reads out of a file text, found the way the host finds it; null when
// there is none.
std::optional<Json> FileRecord(const std::string& text) {
    auto root = engine::json::Parse(text);
    if (!root || !root->is_object()) return std::nullopt;
    Json rec;
    if (auto it = root->find("vuzudo_data"); it != root->end()) {
        rec = *it;
        if (rec.is_string()) rec = engine::json::Parse(rec.get<std::string>()).value_or(Json());
    } else if (root->contains("ngsTim") || root->contains("gameMaxNum") || root->contains("reviewTim")) {
        rec = *root;
    }
    if (!rec.is_object()) return std::nullopt;
    return rec;
}

// The integer fields: a member holding a whole number within 32 bits, in any JSON form, is
// taken as it stands; any other member leaves the default.
void CheckIntegerMember(const Json& rec, const char* name, std::int32_t got, std::int32_t def, const std::string& text) {
    auto it = rec.find(name);
    std::int32_t want = def;
    if (it != rec.end() && it->is_number()) {
        if (it->is_number_integer() && !it->is_number_unsigned()) {
            std::int64_t v = it->get<std::int64_t>();
            if (v >= INT32_MIN && v <= INT32_MAX) want = static_cast<std::int32_t>(v);
        } else if (it->is_number_unsigned()) {
            std::uint64_t v = it->get<std::uint64_t>();
            if (v <= INT32_MAX) want = static_cast<std::int32_t>(v);
        } else {
            double d = it->get<double>();
            if (std::isfinite(d) && std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0)
                want = static_cast<std::int32_t>(d);
        }
    }
    FUZZ_CHECK(got == want, std::string(name) + " is " + std::to_string(got) + ", not " + std::to_string(want) +
                                 ", after the file " + Shown(text));
}

void FileThroughTheDesktopHost(const std::string& text) {
    engine::Application::platform = engine::RuntimePlatform::Desktop;
    const AdData defaults = host::DefaultOnlineParameters();
    std::vector<std::string> problems;
    const std::string reply = host::OnlineParameterFromText(text, "vuzudo_data", defaults, "online_params.json", problems);
    auto answered = TavrelAdsInstance::ParseAdData(reply, AdData{});
    FUZZ_CHECK(answered.has_value(), "the desktop host answered with something that is not the parameters: " + reply);
    engine::Debug::Clear();

    auto rec = FileRecord(text);
    if (!rec) {
        FUZZ_CHECK(Same(*answered, defaults), "a file without a usable record did not give the defaults: " + Shown(text));
        FUZZ_CHECK(!problems.empty(), "a file without a usable record was not reported: " + Shown(text));
        return;
    }
    CheckIntegerMember(*rec, "reviewTim", answered->reviewTim, defaults.reviewTim, text);
    CheckIntegerMember(*rec, "ngsCount", answered->ngsCount, defaults.ngsCount, text);
    CheckIntegerMember(*rec, "minNgsTim", answered->minNgsTim, defaults.minNgsTim, text);
    CheckIntegerMember(*rec, "ngsTim", answered->ngsTim, defaults.ngsTim, text);
    CheckIntegerMember(*rec, "rankScope", answered->rankScope, defaults.rankScope, text);
    CheckIntegerMember(*rec, "gameMaxNum", answered->gameMaxNum, defaults.gameMaxNum, text);
    CheckIntegerMember(*rec, "gameAdMaxNum", answered->gameAdMaxNum, defaults.gameAdMaxNum, text);
    for (const char* name : {"busyAd", "isReview", "banner"}) {
        auto it = rec->find(name);
        bool want = std::string(name) == "banner" ? defaults.banner
                    : std::string(name) == "busyAd" ? defaults.busyAd
                                                    : defaults.isReview;
        if (it != rec->end() && it->is_boolean()) want = it->get<bool>();
        bool got = std::string(name) == "banner" ? answered->banner
                   : std::string(name) == "busyAd" ? answered->busyAd
                                                   : answered->isReview;
        FUZZ_CHECK(got == want, std::string(name) + " does not follow the file " + Shown(text));
    }
    // The host's reply reads back the same from its own form.
    FUZZ_CHECK(host::OnlineParametersReply(*answered) == reply, "the host's reply does not read back: " + reply);
}

void ReplyThroughThePollingPath(const std::string& reply) {
    engine::Application::platform = engine::RuntimePlatform::Android;
    engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;

    host::RecordingHost host;
    host::ScopedHost scoped(&host);
    host.SetReply(host::Bridge::Ads, TavrelAds::TA_GET_UM_OLPARAMS, reply);

    auto world = std::make_unique<engine::World>();
    auto* bridge = world->CreateObject("TavrelAds")->AddComponent<TavrelAdsInstance>();
    const AdData before = bridge->adData;
    world->StepFixed();
    engine::Debug::Clear();

    FUZZ_CHECK(host.CountOf(host::Bridge::Ads, TavrelAds::TA_GET_UM_OLPARAMS) == 1,
               "the first frame with a network did not ask once for the parameters");

    auto parsed = TavrelAdsInstance::ParseAdData(reply, before);
    engine::Debug::Clear();
    if (!parsed || reply.empty()) {
        FUZZ_CHECK(!bridge->busyAdCheck, "a reply that is not the parameters stopped the polling: " + Shown(reply));
        FUZZ_CHECK(Same(bridge->adData, before), "a reply that is not the parameters changed them: " + Shown(reply));
        return;
    }

    // Taken: the parsed reply with the three corrections, and no more requests.
    AdData expected = *parsed;
    TavrelAdsInstance::ApplyCorrections(expected);
    FUZZ_CHECK(bridge->busyAdCheck, "a usable reply did not stop the polling: " + Shown(reply));
    FUZZ_CHECK(Same(bridge->adData, expected), "the parameters in force are not the corrected reply: " + Shown(reply));
    CheckInRange(bridge->adData, reply);

    AdData twice = expected;
    TavrelAdsInstance::ApplyCorrections(twice);
    FUZZ_CHECK(Same(twice, expected), "the corrections are not stable: " + Shown(reply));

    // Round trip: the parsed record written in the reply form reads back the same over any base.
    const std::string again = host::OnlineParametersReply(*parsed);
    auto reread = TavrelAdsInstance::ParseAdData(again, AdData{});
    FUZZ_CHECK(reread && Same(*reread, *parsed), "the reply form of a parsed reply does not read back: " + again);

    world->StepFixed(60 * 6);
    FUZZ_CHECK(host.CountOf(host::Bridge::Ads, TavrelAds::TA_GET_UM_OLPARAMS) == 1,
               "the parameters were asked for again after a usable reply");
    engine::Debug::Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    FileThroughTheDesktopHost(text);
    ReplyThroughThePollingPath(text);
    return 0;
}
