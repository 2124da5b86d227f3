#pragma once
// The one ads bridge of the process, with the bridges' lifetime (BridgeInstance): it survives
// scene loads; a copy brought by a scene loaded later destroys itself at once. It holds the
// online parameters (adData) the other parts read, and polls the host for them in real time until
// it has them.
#include <optional>
#include <string>
#include <vector>

#include "bridge/BridgeInstance.h"
#include "bridge/TavrelAds.h"
#include "engine/Event.h"
#include "engine/Json.h"
#include "host/OnlineParams.h"

namespace com::tavrel {

class TavrelAdsInstance : public BridgeInstance<TavrelAdsInstance, TavrelAds> {
public:
    using InvokeAdsCallback = engine::Event<int, std::string>;
    InvokeAdsCallback mCallBack;

    // An instance has been created in this process (and has not gone with its world).
    static bool alreadyCreate;
    // The instance (Instance()).
    static TavrelAdsInstance* instance;
    // Seconds of real time until the next request for the online parameters.
    float checkTime = 0;
    // The parameters have arrived; no more requests.
    bool busyAdCheck = false;
    // The parameters in force. Replaced whole when the host's reply arrives: read its fields
    // when needed, do not keep the record.
    AdData adData;

    static constexpr float kPollInterval = 5;

    // The parameters in force: the instance's, or the defaults when there is no instance.
    static const AdData& CurrentAdData();

    void AdsCallback(int type, std::string msg) override;

    // The reply of the online-parameter request read over `base` (see host::ReadAdData); members
    // that cannot be taken are logged. Nothing when the reply is not a JSON object.
    static std::optional<AdData> ParseAdData(const std::string& reply, const AdData& base);
    // Brings gameMaxNum into 6..9, gameAdMaxNum to at least 6 and gameDropSpeedRate into
    // 1.0..1.5, as the game needs.
    static void ApplyCorrections(AdData& d);

protected:
    // Away from iOS the rating may be offered before, or without, any reply (isReview, busyAd).
    void AwakeAsInstance() override;
    void Update() override;
};

}  // namespace com::tavrel
