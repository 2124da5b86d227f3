#pragma once
// What the board reads from the screens, the bridges and the sound system: the board's one way to
// them, so that no other file of the board names a screen. Each of these reads as its default
// when the part behind it is not there (a board without the screens, as in the board's own tests
// and tools): play is not held by an absent in-game panel, the spawn height is 3.3, the online
// parameters are the defaults, no hammer dialog shows a countdown, no tutorial hint shows.
#include <optional>
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "persistence/GameUser.h"

namespace boardlinks {

// The in-game panel's class-wide flags: the start tap was given; a dialog button was just
// pressed.
bool& IsTap();
bool& IsCancel();
// Whether the in-game panel is shown; true when the scene has none.
bool InGamePanelShown();
// The tutorial's hands and arrows on the in-game panel, named as there (Hand and Arrow show
// step 0, Hand1 and Arrow1 step 1, and so on); nothing when the scene has no in-game panel.
struct GuideHints {
    engine::Ref<engine::Object> Hand, Arrow, Hand1, Arrow1, Hand2, Hand3, Arrow3, Hand4, Arrow4;
};
std::optional<GuideHints> TutorialHints();
// Hammer mode (armed and not yet used).
bool& IsUseHammer();
// Writes the seconds left of the hammer cooldown into the hammer dialog.
void ShowHammerCountdown(int seconds);
// Height of the spawn points, world units.
float NewBlockY();
// The online parameters in force; read fields when needed, do not keep the record.
const AdData& Ads();
// Plays a sound effect once at the game's effect volume.
void PlayEffect(const std::string& name);
// Saves the user record.
void SaveUser();
// After a lost game's blink: the revive offer (first loss) or the result screen.
void ShowLossScreen(bool offerRevive);

// The online parameters used while no ads bridge is there (tests and tools may tune them).
AdData& StandInAds();

}  // namespace boardlinks
