#pragma once
// Where the game is drawn inside the window. The game is laid out for portrait phones; a window
// wider or taller than the aspects the layout knows gets bars at the sides or at the top and
// bottom, and the world is told the real size of the area that remains.
namespace engine::sdl {

struct GameArea {
    int x = 0, y = 0, w = 0, h = 0;  // output pixels, origin top-left
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// Widest and tallest aspects (width / height) drawn without bars: a 3:4 tablet and a 9:21 phone.
constexpr float kMaxAspect = 3.0f / 4.0f;
constexpr float kMinAspect = 9.0f / 21.0f;

// The largest centred area of the output whose aspect lies within [minAspect, maxAspect].
GameArea FitGameArea(int outputW, int outputH, float minAspect = kMinAspect, float maxAspect = kMaxAspect);

}  // namespace engine::sdl
