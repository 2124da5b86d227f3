#pragma once
// The how-to-play screen: one page with the gestures (tap a lane, swipe to steer, swipe down to
// drop), the merge rule and how a game ends, each line with a small picture, and the close
// control. Every text is named after its key, so the panel shows it in the player's language.
#include "engine/Engine.h"

class HowToPlayPanel;

namespace scene {

// The how-to-play screen on `parent`, hidden; the scene's how-to-play controls show it.
HowToPlayPanel* BuildHowToPlay(engine::World& w, engine::Object* parent);

}  // namespace scene
