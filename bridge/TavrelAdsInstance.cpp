#include "bridge/TavrelAdsInstance.h"

#include <cmath>
#include <limits>

#include "bridge/HostCallbacks.h"
#include "engine/Json.h"
#include "engine/Platform.h"
#include "engine/World.h"

namespace com::tavrel {

bool TavrelAdsInstance::alreadyCreate = false;

namespace {
TavrelAdsInstance* gInstance = nullptr;

// A float member: any JSON number that is finite and fits a 32-bit float.
bool GetFloat(const engine::json::Json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return false;
    double d = it->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// A member of another type makes the whole reply unusable; a missing one keeps `out`.
template <class T>
bool GetMember(const engine::json::Json& j, const char* key, T& out) {
    if (!j.contains(key)) return true;
    return engine::json::Get(j, key, out);
}
}  // namespace

TavrelAdsInstance* TavrelAdsInstance::Instance() { return gInstance; }

const AdData& TavrelAdsInstance::CurrentAdData() {
    static const AdData defaults;
    return gInstance ? gInstance->adData : defaults;
}

void TavrelAdsInstance::ResetForTests() {
    gInstance = nullptr;
    alreadyCreate = false;
}

void TavrelAdsInstance::Awake() {
    if (alreadyCreate) {
        world()->Destroy(object());
        return;
    }
    alreadyCreate = true;
    gInstance = this;
    KeepAcrossSceneLoads(this);
    StartHostCallbackPump(this);
    if (engine::Application::platform != engine::RuntimePlatform::IPhone) {
        adData.isReview = true;
        adData.busyAd = true;
    }
}

void TavrelAdsInstance::OnDestroy() {
    if (gInstance != this) return;
    gInstance = nullptr;
    alreadyCreate = false;
}

void TavrelAdsInstance::AdsCallback(int type, std::string msg) {
    if (mCallBack.Empty()) return;
    mCallBack.Invoke(type, msg);
}

std::optional<AdData> TavrelAdsInstance::ParseAdData(const std::string& reply, const AdData& base) {
    auto j = engine::json::Parse(reply);
    if (!j || !j->is_object()) return std::nullopt;
    AdData d = base;
    bool ok = GetMember(*j, "busyAd", d.busyAd) && GetMember(*j, "isReview", d.isReview) &&
              GetMember(*j, "reviewTim", d.reviewTim) && GetMember(*j, "ngsCount", d.ngsCount) &&
              GetMember(*j, "minNgsTim", d.minNgsTim) && GetMember(*j, "ngsTim", d.ngsTim) &&
              GetMember(*j, "banner", d.banner) && GetMember(*j, "rankScope", d.rankScope) &&
              GetMember(*j, "gameMaxNum", d.gameMaxNum) && GetMember(*j, "gameAdMaxNum", d.gameAdMaxNum) &&
              GetFloat(*j, "gameDropSpeedRate", d.gameDropSpeedRate);
    if (!ok) return std::nullopt;
    return d;
}

void TavrelAdsInstance::ApplyCorrections(AdData& d) {
    if (d.gameMaxNum > 9 || d.gameMaxNum <= 5) d.gameMaxNum = 7;
    if (d.gameAdMaxNum <= 5) d.gameAdMaxNum = 6;
    // Written so that a value that is not a number is left as it is.
    if (d.gameDropSpeedRate > 1.5f || d.gameDropSpeedRate < 1.0f) d.gameDropSpeedRate = 1.5f;
}

void TavrelAdsInstance::Update() {
    if (gInstance != this) return;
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
        if (checkTime <= 0) checkTime = kPollInterval;
    }
}

}  // namespace com::tavrel
