#pragma once
// The native-services bridge: the game's only way to the host's leaderboard, share sheet,
// rating page, notifications, device language and the host's own initialisation. A call passes
// an operation code and one text and returns the host's text; the host calls back with
// "code,message".
#include <cstdint>
#include <string>

#include "engine/Object.h"
#include "host/MessageCodes.h"

namespace com::tavrel {

// The codes (TN_..., IG_...) are the members of TavrelNativeCodes, shared with the host.
class TavrelNative : public engine::Component, public TavrelNativeCodes {
public:
    // Leaderboard names: fixed on iOS; on Android the platform identifier, a setting.
    static inline const std::string IOS_ENDLESS_LEADERBOARD = "leaderboard_vuzudo";
    static std::string ANDROID_ENDLESS_LEADERBOARD();
    // The name the score message carries on this platform (iOS, or Android for every other).
    static std::string LeaderboardName();

    // Sends one operation to the host and returns its reply; the empty text in the editor or
    // when no host is installed.
    static std::string invokeNative(int type, const std::string& msg);

    // The host's entry point: "code,message". Dropped when there is no comma or the code is not
    // a decimal integer.
    void invokeNativeCallback(const std::string& msg);
    virtual void NativeCallback(int type, std::string msg) = 0;

    // Splits a callback text into code and message; false when it has to be dropped.
    static bool ParseCallback(const std::string& text, int& code, std::string& message);

    // Message forms. Texts are inserted as JSON strings, so a quote, backslash or line break in
    // them still gives the host valid JSON; ordinary texts come out exactly as the plain form.
    // {"category":"<name>","score":<score>}
    static std::string ScoreMessage(const std::string& name, std::int64_t score);
    // {    "category": "<name>","timeScope": <scope>}
    static std::string LeaderboardMessage(const std::string& name, std::int32_t scope);
    // {    "text": "<text>",    "imgPath": "<path>"}
    static std::string ShareMessage(const std::string& text, const std::string& imgPath);
    // {"key":"rozuzo_darez", "content":"<text>", "isRepeat":true, "delayTim":82800, "badgeNum":1}
    static std::string NotificationMessage(const std::string& text);
};

}  // namespace com::tavrel
