#pragma once
// The Penner easing equations, under the names the game uses ("easeInSine", "linear", ...).
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    linear,
    easeInQuad, easeOutQuad, easeInOutQuad,
    easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart,
    easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine,
    easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc,
    easeInBack, easeOutBack, easeInOutBack,
    easeInElastic, easeOutElastic, easeInOutElastic,
    easeInBounce, easeOutBounce, easeInOutBounce,
    spring,
};

// Maps progress t in [0, 1] to eased progress; 0 → 0 and 1 → 1 for every ease (back, elastic
// and spring overshoot in between).
float Evaluate(Ease e, float t);
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease e);
inline constexpr int kEaseCount = static_cast<int>(Ease::spring) + 1;

}  // namespace engine
