#pragma once
// Pictures of the tutorial and the three dialogs that the shared kit does not have: the star of
// the rating dialog, the ray burst and the glow of the celebration, the finger of the hints.
// Each is generated once per process, white on transparent (tinted by colour).
#include "engine/Engine.h"

namespace scene::tutorial {

struct Pictures {
    static engine::Sprite Star();      // a five-pointed star with rounded tips
    static engine::Sprite Rays();      // twelve soft rays from the centre
    static engine::Sprite Glow();      // a round glow fading outward
    static engine::Sprite Finger();    // a pointing hand, fingertip at the top centre
    static engine::Sprite Arrow();     // a thick arrow pointing right
    static engine::Sprite Touch();     // a ring marking where the finger touches
    static engine::Sprite Badge();     // a large round disc (drawn at any size without corners)
    // The rating dialog's stars in their own colours (the dialog swaps pictures, not tints).
    static engine::Sprite StarOff();   // grey: not chosen
    static engine::Sprite StarOn();    // gold: chosen (the dialog's yellow star)
};

// A copy of a picture with every pixel multiplied by a colour.
engine::Sprite Tinted(const engine::Sprite& s, engine::Color c, const char* name);

}  // namespace scene::tutorial
