#pragma once
// Every text key of the language table (assets/binaryData/localization), in table order.
//
// This is the one list the scene and the table share. A panel localises its texts by the names
// of their scene objects, so a text object that shows one of these captions is named exactly
// like its key; keys the game code asks for by name (the txt... keys) are used as they stand.
// The table test checks that the table has a row for every key here and no row for anything
// else, so a key is added here and to the table in the same change.
//
// Rules for the scene:
// - A caption that appears on several panels uses the shared key (first group): every panel's
//   object is named the same, and the table holds the text once.
// - Objects that show numbers (the best and score displays `BestText`, `BestRecordText`,
//   `bestText`, `MyScroeText`, `BlockText`, the frame-rate readout, `labStaR`, `labIndex`,
//   `labReward`) are never named after a key, or showing their panel would overwrite the number.
// - A panel localises only the texts that are active when it is shown. Texts that appear later
//   (the tutorial hints, the rating dialog's thank-you, anything shown by code after the panel
//   came in) carry a LocalizationText component with the key instead of relying on their name.
#include <array>
#include <cstddef>
#include <string_view>

namespace persistence {

inline constexpr std::array LABEL_KEYS = {
    // Texts the game code asks for by key, not by object name: the daily list's day caption,
    // the share text (followed by one blank and the host's link), the three daily reminders,
    // and the note shown after the share sheet was handed the screenshot.
    std::string_view{"txtDay"},
    std::string_view{"txtShareContent"},
    std::string_view{"txtNotification0"},
    std::string_view{"txtNotification1"},
    std::string_view{"txtNotification2"},
    std::string_view{"txtShareDone"},

    // Shared captions, used on several panels under the same object name:
    // best/score captions (menu, in-game, result), resume (pause, restart dialogs, hammer),
    // restart (pause, restart dialog), home (pause, second restart dialog, result),
    // sound and leaderboard (menu, pause, settings), share (menu, result), settings and
    // how-to-play (menu button, settings panel, how-to-play title), close (settings),
    // continue (menu's start for a saved game, milestone), daily reward (menu button and the
    // daily list's title).
    std::string_view{"labBest"},
    std::string_view{"labScore"},
    std::string_view{"labResume"},
    std::string_view{"labContinue"},
    std::string_view{"labRestart"},
    std::string_view{"labHome"},
    std::string_view{"labSound"},
    std::string_view{"labRank"},
    std::string_view{"labShare"},
    std::string_view{"labSettings"},
    std::string_view{"labHowToPlay"},
    std::string_view{"labClose"},
    std::string_view{"labDaily"},

    // Loading screen (LoadingPanel).
    std::string_view{"labLoading"},

    // Main menu (MenuPanel): title, start control, the tap-to-start prompt over the board (the
    // menu's `TapToStart`, localised by its object name). Also shows labBest, labContinue,
    // labRank, labShare, labSound, labSettings, labHowToPlay, labDaily.
    std::string_view{"labTitle"},
    std::string_view{"labStart"},
    std::string_view{"TapToStart"},

    // In-game panel (GamePanel): the preview caption, the empty-board hammer tip
    // (`txtTip4Text`), and one hint per tutorial step 0 to 5 (swipe left, swipe right, tap a
    // lane, swipe down, watch the fall, swipe into the equal number). Also shows labScore,
    // labBest.
    std::string_view{"labNext"},
    std::string_view{"txtTip4Text"},
    std::string_view{"labGuide0"},
    std::string_view{"labGuide1"},
    std::string_view{"labGuide2"},
    std::string_view{"labGuide3"},
    std::string_view{"labGuide4"},
    std::string_view{"labGuide5"},

    // Pause dialog (PausePanel): title and the daily-reminder control. Also shows labResume,
    // labHome, labRestart, labSound, labRank.
    std::string_view{"labPaused"},
    std::string_view{"labReminder"},

    // Restart dialog (RestartPanel): title and question. Also shows labRestart, labResume.
    std::string_view{"labRestartTitle"},
    std::string_view{"labRestartAsk"},

    // Second restart dialog (ReStartPanel), whose restart goes back to the menu without a new
    // game: title and question. Also shows labHome, labResume.
    std::string_view{"labQuitTitle"},
    std::string_view{"labQuitAsk"},

    // Result screen (EndPanel): title and the new-game control. Also shows labScore, labBest,
    // labHome, labShare.
    std::string_view{"labGameOver"},
    std::string_view{"labPlayAgain"},

    // Revive dialog (RevivePanel): title, offer, the revive control's caption and the give-up
    // caption `JumpBtn` (shown in the second half of the countdown).
    std::string_view{"labReviveTitle"},
    std::string_view{"labReviveAsk"},
    std::string_view{"labRevive"},
    std::string_view{"JumpBtn"},

    // Hammer dialog (HammerPanel): title, how it works, the use control (and its caption while
    // the hammer recharges, "{0}" standing for the time left), the cooldown label
    // (its own text while the hammer is ready; the seconds left while the cooldown runs) and
    // the note on the cooldown. Also shows labResume.
    std::string_view{"labHammerTitle"},
    std::string_view{"labHammerAsk"},
    std::string_view{"labHammerUse"},
    std::string_view{"labHammerWait"},
    std::string_view{"labHammerCooldown"},
    std::string_view{"labHammerNote"},

    // Milestone dialog (BigNumPanel): title and line over the new largest number, and the
    // caption of the next number to reach under it. Also shows labContinue, labScore, labBest.
    std::string_view{"labBigNumTitle"},
    std::string_view{"labBigNumAsk"},
    std::string_view{"labNextGoal"},

    // Rating dialog (RatePanel): title, request, the thank-you shown by its thank-you
    // animation, and the close control.
    std::string_view{"labRateTitle"},
    std::string_view{"labRateAsk"},
    std::string_view{"labRateThanks"},
    std::string_view{"labRateLater"},

    // Daily reward list (DailyPanel): the line under the title and the claim control. Also
    // shows labDaily; each day's caption comes from txtDay.
    std::string_view{"labDailyAsk"},
    std::string_view{"labClaim"},

    // How-to-play screen (HowToPlayPanel): one line per rule and the close control. Also shows
    // labHowToPlay as its title.
    std::string_view{"labHowTap"},
    std::string_view{"labHowSwipe"},
    std::string_view{"labHowDrop"},
    std::string_view{"labHowMerge"},
    std::string_view{"labHowOver"},
    std::string_view{"labGotIt"},

    // Settings panel: the two states of the sound switch. Also shows labSettings, labSound,
    // labHowToPlay, labClose.
    std::string_view{"labSoundOn"},
    std::string_view{"labSoundOff"},

    // The desktop's words about the game, which the game itself never shows: the desktop
    // entry's generic name, comment and search words, and the AppStream file's summary (the
    // comment's text), paragraphs and screenshot caption. The build makes those two files in
    // every language from these rows (tools/appmeta).
    std::string_view{"txtAppGenericName"},
    std::string_view{"txtAppSummary"},
    std::string_view{"txtAppKeywords"},
    std::string_view{"txtAppAbout"},
    std::string_view{"txtAppFeatures"},
    std::string_view{"txtAppShotMenu"},
};

// True when `key` names a row of the language table.
constexpr bool IsLabelKey(std::string_view key) {
    for (std::string_view k : LABEL_KEYS) {
        if (k == key) return true;
    }
    return false;
}

namespace detail {
constexpr bool LabelKeysAreUnique() {
    for (std::size_t i = 0; i < LABEL_KEYS.size(); ++i) {
        for (std::size_t j = i + 1; j < LABEL_KEYS.size(); ++j) {
            if (LABEL_KEYS[i] == LABEL_KEYS[j]) return false;
        }
    }
    return true;
}
}  // namespace detail

static_assert(detail::LabelKeysAreUnique(), "a label key is listed twice");

}  // namespace persistence
