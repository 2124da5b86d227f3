#pragma once
// The codes of the messages between the game's two bridges and the host application: the
// operation codes a bridge sends, the callback codes the host answers with, and the names of
// the host-side entries the messages refer to. Both sides read them from here; the bridge
// classes carry them as their own members (TavrelNative::TN_SHOWRANK, TavrelAds::TA_SHOW_NATIVE),
// the host names them through these two tables. Depends on nothing but the standard library.
#include <string>

namespace com::tavrel {

// The native-services bridge (leaderboard, share sheet, rating page, notifications, device
// language, the host's own initialisation).
struct TavrelNativeCodes {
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
};

// The ads and analytics bridge (the native ad, analytics events, the online parameters, the
// leave-game notice).
struct TavrelAdsCodes {
    // Operation codes.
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

    // The key of the online parameters the game asks for.
    static inline const std::string OLPARAMS_KEY = "vuzudo_data";
};

}  // namespace com::tavrel
