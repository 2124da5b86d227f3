#pragma once
// The rating dialog on the canvas: a card with the question, five tappable stars (each passes
// its own image to RatePanel.OnStar), the thank-you line that replaces the question while the
// thank-you animation plays, and the "not now" control. The thank-you animation is state 2 of
// the dialog's animator; its end calls AfterRate.
#include "engine/Engine.h"

class RatePanel;

namespace scene {

RatePanel* BuildRatePanel(engine::World& w, engine::Object* canvas);

// Name of the thank-you clip (its end closes the dialog).
inline constexpr const char* kRateThanksClip = "Thanks";
inline constexpr float kRateThanksLength = 1.1f;

}  // namespace scene
