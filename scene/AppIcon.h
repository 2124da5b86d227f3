#pragma once
// The game's icon, for the window and the desktop: four board blocks (2, 4, 8, 16) on the
// menu's backdrop, as a draw list for a square picture of a given size (the blocks without
// their numbers below 32 pixels). The backend draws it; the build writes it out at the
// desktop's icon sizes, and as a scalable picture.
#include "engine/Render.h"

namespace scene {

engine::DrawList AppIconPicture(int size);
// The rounding of the icon's corners, as a share of its size.
inline constexpr float kAppIconCorner = 0.2f;

}  // namespace scene
