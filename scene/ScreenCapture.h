#pragma once
// A screen capture without a window: the draw list of the world painted into a PNG file. Pictures
// are painted axis-aligned and texts are left out (there are no fonts without the backend); it
// serves the headless share and the tools' snapshots.
#include <string>

#include "engine/Engine.h"

namespace scene {

bool CaptureToPng(engine::World& w, const std::string& path);

}  // namespace scene
