#pragma once
// The ads and analytics bridge: the native ad of the milestone dialog, analytics events, the
// game's online parameters and the leave-game notice. Same shape as the native bridge.
#include <string>

#include "engine/Object.h"

namespace com::tavrel {

class TavrelAds : public engine::Component {
public:
    static constexpr int TA_INIT = 100;
    static constexpr int TA_SHOW_BANNER = 101;
    static constexpr int TA_HIDE_BANNER = 102;
    static constexpr int TA_SET_BANNER_PEC = 103;
    static constexpr int TA_IS_NGS_CACHE = 104;
    static constexpr int TA_SHOW_NGS = 105;
    static constexpr int TA_IS_AV_CACHE = 106;
    static constexpr int TA_SHOW_AV = 107;
    static constexpr int TA_ADD_UM_EVENT = 109;
    static constexpr int TA_START_UM_LEVEL = 110;
    static constexpr int TA_FAIL_UM_LEVEL = 111;
    static constexpr int TA_END_UM_LEVEL = 112;
    static constexpr int TA_GET_UM_OLPARAMS = 113;
    static constexpr int TA_ADD_UM_CALEVENT = 114;
    static constexpr int TA_LEAVE_GAME = 115;
    static constexpr int TA_SHOW_NATIVE = 116;
    static constexpr int TA_HIDE_NATIVE = 117;
    static constexpr int TA_GET_FIREBASE_OLPARAMS = 200;

    // Callback codes.
    static constexpr int TA_IG_NGS = 0;
    static constexpr int TA_IG_RV = 1;

    // Names of host-side configuration entries; the game does not read them.
    static inline const std::string TA_META_UmengID = "TA_UmengID";
    static inline const std::string TA_META_ApplovinID = "AppLovinSdkKey";

    // The key of the online parameters and the analytics events the game records.
    static inline const std::string OLPARAMS_KEY = "vuzudo_data";
    static inline const std::string EVENT_END_ONCE = "end_once";
    static inline const std::string EVENT_END_SECOND = "end_second";
    // "star" followed by the number of stars picked, 1 to 5.
    static std::string StarEvent(int stars);

    // Sends one operation to the host and returns its reply; the empty text in the editor or
    // when no host is installed.
    static std::string invokeAds(int type, const std::string& msg);

    // The host's entry point: "code,message", parsed as the native bridge does.
    void invokeAdsCallback(const std::string& msg);
    virtual void AdsCallback(int type, std::string msg) = 0;

    // {"x":0.5,"y":<y>,"w":<w>,"h":<h>}, each number in the general form of a 32-bit float
    // (up to seven significant digits).
    static std::string PlacementMessage(float y, float w, float h);
    // The general decimal form of a 32-bit float with up to seven significant digits.
    static std::string FloatText(float v);
};

}  // namespace com::tavrel
