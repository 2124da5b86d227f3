#pragma once
// The native-services bridge: the game's only way to the host's leaderboard, share sheet,
// rating page, notifications, device language and the host's own initialisation. A call passes
// an operation code and one text and returns the host's text; the host calls back with
// "code,message".
#include <cstdint>
#include <string>

#include "engine/Object.h"

namespace com::tavrel {

class TavrelNative : public engine::Component {
public:
    // Operation codes.
    static constexpr int TN_INIT = 100;
    static constexpr int TN_GETITEMKEY = 101;
    static constexpr int TN_UPLOADSCORE = 102;
    static constexpr int TN_UPLOADARCHIVE = 103;
    static constexpr int TN_MOREGAME = 104;
    static constexpr int TN_SHOWRANK = 105;
    static constexpr int TN_SHOWRATE = 106;
    static constexpr int TN_SHOWSHARE = 107;
    static constexpr int TN_TWITTERSHARE = 108;
    static constexpr int TN_FBLIKE = 109;
    static constexpr int TN_TWITTERFOLLOW = 110;
    static constexpr int TN_GETIEMIKEY = 111;
    static constexpr int TN_VIBRATE = 116;
    static constexpr int TN_CLIPBOARD = 117;
    static constexpr int TN_GETSHARELINK = 118;
    static constexpr int TN_GETLANGUAGE = 119;
    static constexpr int TN_GETLEADERSCORE = 120;
    static constexpr int TN_SHOWACHIEVEMENT = 121;
    static constexpr int TN_MAILUS = 122;
    static constexpr int TN_ADD_LOCALNOTICE = 123;
    static constexpr int TN_REMOVE_LOCALNOTICE = 124;
    static constexpr int TN_REGISTER_PHONECALL = 125;
    static constexpr int TN_UNREGISTER_PHONECALL = 126;
    static constexpr int TN_ISOTHERAUDIO = 127;
    static constexpr int TN_LOGIN_GAMECENTER = 128;
    static constexpr int TN_OTHER_GAME = 129;
    static constexpr int TN_REQUEST_LOCALNOTICE = 130;

    // Callback codes sent by the host.
    static constexpr int IG_GAMECENTER = 3;
    static constexpr int IG_GRANTEDNOTIFICATION = 4;
    static constexpr int IG_PHONECALL = 125;

    // Names of host-side configuration entries; the game does not read them.
    static inline const std::string TavrelExtra = "TavrelExtra";
    static inline const std::string TN_META_FBLIKE = "TN_FBLIKE";
    static inline const std::string TN_META_TWFOLLOW = "TN_TWFOLLOW";
    static inline const std::string TN_META_ShareLink = "TN_ShareLink";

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
