#pragma once
// The one ads bridge of the process. It survives scene loads, holds the online parameters
// (adData) the other parts read, and polls the host for them in real time until it has them.
#include <optional>
#include <string>
#include <vector>

#include "bridge/TavrelAds.h"
#include "engine/Event.h"
#include "engine/Json.h"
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

    // The reply of the online-parameter request read over `base` (see ReadAdData); members
    // that cannot be taken are logged. Nothing when the reply is not a JSON object.
    static std::optional<AdData> ParseAdData(const std::string& reply, const AdData& base);
    // The members of an online-parameter record read over `d`: a member with one of the
    // eleven field names replaces that field when its value fits it (true or false; a whole
    // number in any JSON form, 7, 7.0 or 1e2, within 32 bits; a finite number for the drop
    // speed). Each member that does not fit is left out alone, with a line in `rejected`
    // ("ngsTim: 1.5 is not a whole number"); other members are ignored.
    static void ReadAdData(const engine::json::Json& record, AdData& d, std::vector<std::string>& rejected);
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
