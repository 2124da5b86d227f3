/*
 * Turns leaderboard actions into messages to the native bridge, with a process-wide sign-in flag
 * deciding whether a login goes first.
 */
#include "screens/RankFlow.h"

#include "bridge/TavrelAdsInstance.h"
#include "bridge/TavrelNativeInstance.h"
#include "persistence/GameUser.h"
#include "persistence/InitScript.h"

using com::tavrel::TavrelNative;

void RankFlow::UploadBest() {
    TavrelNative::invokeNative(TavrelNative::TN_UPLOADSCORE,
                               TavrelNative::ScoreMessage(TavrelNative::LeaderboardName(), GameUser::Instance()->bestRecord));
}

void RankFlow::ShowRank() {
    if (!InitScript::isLoginGameCenter) {
        TavrelNative::invokeNative(TavrelNative::TN_LOGIN_GAMECENTER, "");
        // Set as soon as the login is sent, without waiting for a result. MenuPanel::OnEnable
        // reads the same flag and uploads the best score once it is set.
        InitScript::isLoginGameCenter = true;
    }
    TavrelNative::invokeNative(TavrelNative::TN_UPLOADSCORE, TavrelNative::ScoreMessage("", 0));
    std::int32_t scope = com::tavrel::TavrelAdsInstance::CurrentAdData().rankScope;
    TavrelNative::invokeNative(TavrelNative::TN_SHOWRANK, TavrelNative::LeaderboardMessage("", scope));
}
