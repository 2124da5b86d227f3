/*
 * Shortens whichever side makes an output too wide or too tall, then centres the result; an empty
 * output gives an all-zero area.
 */
#include "engine/sdl/GameArea.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

GameArea FitGameArea(int outputW, int outputH, float minAspect, float maxAspect) {
    GameArea a;
    if (outputW <= 0 || outputH <= 0) return a;
    a.w = outputW;
    a.h = outputH;
    float aspect = static_cast<float>(outputW) / static_cast<float>(outputH);
    if (aspect > maxAspect) {
        // For 1920 by 1080 and maxAspect 0.75, w becomes 810 and x 555.
        a.w = std::max(1, static_cast<int>(std::lround(outputH * maxAspect)));
    } else if (aspect < minAspect) {
        a.h = std::max(1, static_cast<int>(std::lround(outputW / minAspect)));
    }
    a.x = (outputW - a.w) / 2;
    a.y = (outputH - a.h) / 2;
    return a;
}

}  // namespace engine::sdl
