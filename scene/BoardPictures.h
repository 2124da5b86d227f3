#pragma once
// The generated pictures of the board: one rounded tile per power of two from 2 to 8192, the
// empty cell, the highlight ring, the board's backing and the sound switch icons.
#include <vector>

#include "engine/Engine.h"

namespace scene {

// The pictures' pixels per world unit: a block picture is 120 pixels, 1.2 units.
inline constexpr float kPicturePixelsPerUnit = 100;

// Number of block pictures: 2, 4, 8 ... 8192.
inline constexpr int kBlockPictureCount = 13;

// The fill colour of the tile for 2^(index + 1). Neighbours on the ladder sit in different
// hue families, and every fill is dark enough for the white label to read on it.
engine::Color BlockColour(int index);

// The block pictures in ladder order (entry i shows 2^(i+1)); made once per process.
const std::vector<engine::Sprite>& BlockPictures();

engine::Sprite CellPicture();
engine::Sprite HighlightPicture();
engine::Sprite BoardBacking();
// The soft plate behind the preview: 3 by 1.4 units, the two preview slots with a margin.
engine::Sprite PreviewPlate();
engine::Sprite MaskPicture();
engine::Sprite SoundOnPicture();
engine::Sprite SoundOffPicture();
engine::Sprite BurstPicture();

}  // namespace scene
