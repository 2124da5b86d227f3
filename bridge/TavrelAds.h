#pragma once
// The ads and analytics bridge: the native ad of the milestone dialog, analytics events, the
// game's online parameters and the leave-game notice. Same shape as the native bridge.
#include <string>

#include "engine/Object.h"
#include "host/MessageCodes.h"

namespace com::tavrel {

// The codes (TA_...) are the members of TavrelAdsCodes, shared with the host.
class TavrelAds : public engine::Component, public TavrelAdsCodes {
public:
    // The analytics events the game records.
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
