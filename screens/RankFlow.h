#pragma once
// The leaderboard operations the menu, the pause dialog and the result screen send.
#include <cstdint>
#include <string>

class RankFlow {
public:
    // Sends the best score to the platform's leaderboard.
    static void UploadBest();
    // Signs in once per process, then sends the empty upload and the leaderboard display.
    static void ShowRank();
};
