#pragma once
// The one ads bridge of the process. It survives scene loads, holds the online parameters
// (adData) the other parts read, and polls the host for them in real time until it has them.
#include <optional>
#include <string>

#include "bridge/TavrelAds.h"
#include "engine/Event.h"
#include "persistence/GameUser.h"

namespace com::tavrel {

class TavrelAdsInstance : public TavrelAds {
public:
    using InvokeAdsCallback = engine::Event<int, std::string>;
    InvokeAdsCallback mCallBack;

    static bool alreadyCreate;
    // Seconds of real time until the next request for the online parameters.
    float checkTime = 0;
    // The parameters have arrived; no more requests.
    bool busyAdCheck = false;
    // The parameters in force. Replaced whole when the host's reply arrives: read its fields
    // when needed, do not keep the record.
    AdData adData;

    static constexpr float kPollInterval = 5;

    // The instance that survives, or null before the first one is made.
    static TavrelAdsInstance* Instance();
    // The parameters in force: the instance's, or the defaults when there is no instance.
    static const AdData& CurrentAdData();

    void AdsCallback(int type, std::string msg) override;

    // The reply of the online-parameter request read over `base`: members with the eleven
    // field names replace those fields, others are ignored. Nothing when the reply is not a
    // JSON object or a known member has the wrong type or is not a finite number.
    static std::optional<AdData> ParseAdData(const std::string& reply, const AdData& base);
    // Brings gameMaxNum into 6..9, gameAdMaxNum to at least 6 and gameDropSpeedRate into
    // 1.0..1.5, as the game needs.
    static void ApplyCorrections(AdData& d);

    std::unique_ptr<engine::Component> CloneComponent() const override {
        return std::make_unique<TavrelAdsInstance>(*this);
    }

    // Forgets the instance and alreadyCreate, as in a new process (tests).
    static void ResetForTests();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace com::tavrel
