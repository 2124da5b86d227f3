#pragma once
// The hammer dialog on the canvas: a card with the hammer, how it works, the cooldown badge (its
// label is the dialog's `text`: "READY" while the hammer can be used, the seconds left while it
// recharges), the use control and the resume control. Hidden until the in-game panel opens it.
#include "engine/Engine.h"

class HammerPanel;

namespace scene {

HammerPanel* BuildHammerPanel(engine::World& w, engine::Object* canvas);

}  // namespace scene
