// The host's reply to the online-parameter request, through the real polling path: the ads
// bridge asks the recording host in its first frame with a network and takes the reply in.
// Whatever the reply, the parameters in force stay within what the game needs, and a reply that
// was taken reads back the same from its own JSON form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "bridge/TavrelAdsInstance.h"
#include "engine/Engine.h"
#include "engine/Json.h"
#include "fuzz/FuzzCheck.h"
#include "host/RecordingHost.h"

namespace {

using com::tavrel::TavrelAds;
using com::tavrel::TavrelAdsInstance;

bool Same(const AdData& a, const AdData& b) {
    return a.busyAd == b.busyAd && a.isReview == b.isReview && a.reviewTim == b.reviewTim &&
           a.ngsCount == b.ngsCount && a.minNgsTim == b.minNgsTim && a.ngsTim == b.ngsTim &&
           a.banner == b.banner && a.rankScope == b.rankScope && a.gameMaxNum == b.gameMaxNum &&
           a.gameAdMaxNum == b.gameAdMaxNum && a.gameDropSpeedRate == b.gameDropSpeedRate;
}

// The reply form: one member per field, by the field's name.
std::string ToJson(const AdData& d) {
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

std::string Shown(const std::string& s) { return s.size() > 400 ? s.substr(0, 400) + "..." : s; }

void CheckInRange(const AdData& d, const std::string& reply) {
    FUZZ_CHECK(d.gameMaxNum >= 6 && d.gameMaxNum <= 9, "gameMaxNum out of 6..9 after " + Shown(reply));
    FUZZ_CHECK(d.gameAdMaxNum >= 6, "gameAdMaxNum below 6 after " + Shown(reply));
    FUZZ_CHECK(std::isfinite(d.gameDropSpeedRate) && d.gameDropSpeedRate >= 1.0f && d.gameDropSpeedRate <= 1.5f,
               "gameDropSpeedRate out of 1.0..1.5 after " + Shown(reply));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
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
    if (!parsed || reply.empty()) {
        FUZZ_CHECK(!bridge->busyAdCheck, "a reply that is not the parameters stopped the polling: " + Shown(reply));
        FUZZ_CHECK(Same(bridge->adData, before), "a reply that is not the parameters changed them: " + Shown(reply));
        return 0;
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
    const std::string again = ToJson(*parsed);
    auto reread = TavrelAdsInstance::ParseAdData(again, AdData{});
    FUZZ_CHECK(reread && Same(*reread, *parsed), "the reply form of a parsed reply does not read back: " + again);

    world->StepFixed(60 * 6);
    FUZZ_CHECK(host.CountOf(host::Bridge::Ads, TavrelAds::TA_GET_UM_OLPARAMS) == 1,
               "the parameters were asked for again after a usable reply");
    engine::Debug::Clear();
    return 0;
}
