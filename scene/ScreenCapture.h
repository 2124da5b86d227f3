#pragma once
// A screen capture without a window: the draw list of the world painted into a PNG file. Pictures
// are painted axis-aligned and texts are left out (there are no fonts without the backend); it
// serves the headless share and the tools' snapshots.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace scene {

bool CaptureToPng(engine::World& w, const std::string& path);
// The same painting as RGBA pixels of a rectangle of the screen (pixels, origin at the bottom
// left; 0xRRGGBBAA, rows from the top), and the PNG writer; they stand in for the backend's
// Application::capturePixels and savePng where there is none.
bool CapturePixels(engine::World& w, int x, int y, int width, int height, std::vector<std::uint32_t>& rgba);
bool SavePng(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba);

}  // namespace scene
