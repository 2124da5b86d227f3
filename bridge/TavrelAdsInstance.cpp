/*
 * Fetches the online parameters from the host and keeps the record the rest of the game reads.
 * Update asks through invokeAds, ParseAdData reads the reply over the parameters in force, and
 * ApplyCorrections then brings them into range. The first usable reply sets busyAdCheck, which
 * stops further requests.
 */
#include "bridge/TavrelAdsInstance.h"

#include <vector>

#include "engine/ClassWide.h"
#include "engine/Json.h"
#include "engine/Platform.h"
#include "engine/World.h"

namespace com::tavrel {

QORB_CLASSWIDE(TavrelAdsInstance::alreadyCreate, false);
QORB_CLASSWIDE(TavrelAdsInstance::instance, nullptr);

// The reference points into the instance when there is one, so it must not outlive that instance.
const AdData& TavrelAdsInstance::CurrentAdData() {
    static const AdData defaults;
    return instance ? instance->adData : defaults;
}

void TavrelAdsInstance::AwakeAsInstance() {
    if (engine::Application::platform != engine::RuntimePlatform::IPhone) {
        adData.isReview = true;
        adData.busyAd = true;
    }
}

void TavrelAdsInstance::AdsCallback(int type, std::string msg) {
    if (mCallBack.Empty()) return;
    mCallBack.Invoke(type, msg);
}

std::optional<AdData> TavrelAdsInstance::ParseAdData(const std::string& reply, const AdData& base) {
    std::string why;
    auto j = engine::json::Parse(reply, why);
    if (!j || !j->is_object()) {
        engine::Debug::Log("vuzudo : the reply is not a record (" + (why.empty() ? "not a JSON object" : why) + ")");
        return std::nullopt;
    }
    // Starting from a copy of the base means that members missing from the reply keep their
    // present value.
    AdData d = base;
    std::vector<std::string> rejected;
    host::ReadAdData(*j, d, rejected);
    for (const std::string& r : rejected) engine::Debug::Log("vuzudo : left out of the reply, " + r);
    return d;
}

// An out-of-range value goes to a fixed replacement, not to the nearest bound: a gameMaxNum of 10
// or 5 becomes 7, and a gameDropSpeedRate of 0.8 becomes 1.5.
void TavrelAdsInstance::ApplyCorrections(AdData& d) {
    if (d.gameMaxNum > 9 || d.gameMaxNum <= 5) d.gameMaxNum = 7;
    if (d.gameAdMaxNum <= 5) d.gameAdMaxNum = 6;
    // Written so that a value that is not a number is left as it is.
    if (d.gameDropSpeedRate > 1.5f || d.gameDropSpeedRate < 1.0f) d.gameDropSpeedRate = 1.5f;
}

void TavrelAdsInstance::Update() {
    if (instance != this) return;
    // Returning before the countdown freezes it while offline. As checkTime starts at 0, the first
    // request goes out on the first frame with a connection.
    if (engine::Application::internetReachability == engine::NetworkReachability::NotReachable) return;
    checkTime -= engine::Time::unscaledDeltaTime();
    if (checkTime <= 0) {
        if (!busyAdCheck) {
            std::string reply = invokeAds(TA_GET_UM_OLPARAMS, OLPARAMS_KEY);
            if (!reply.empty()) {
                engine::Debug::Log("vuzudo : " + reply);
                if (auto parsed = ParseAdData(reply, adData)) {
                    adData = *parsed;
                    busyAdCheck = true;
                    ApplyCorrections(adData);
                } else {
                    engine::Debug::Log("vuzudo : the reply is not the online parameters; keeping those in force");
                }
            }
        }
        // An empty or unreadable reply leaves busyAdCheck false, so the next attempt follows after
        // kPollInterval.
        if (checkTime <= 0) checkTime = kPollInterval;
    }
}

}  // namespace com::tavrel
