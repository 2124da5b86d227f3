#pragma once
// The game's generated pictures as files: PNGs and a manifest, written by the build's picture
// generator (tools/picgen) and read by the window app, so that start-up runs no shape function.
//
// Layout of a picture folder:
//   pictures.tsv   one line a picture: key, file, width, height, pixels per unit, the four
//                  nine-slice borders (left, bottom, right, top) and the name, tab-separated;
//                  lines starting with '#' are comments
//   *.png          the pictures, 8-bit RGBA
// The folder is found at QORB_PICTURES, else <assets>/pictures (an installed game), else the
// build tree's own (where the generator writes it).
#include <string>
#include <utility>
#include <vector>

#include "engine/PictureFiles.h"
#include "engine/Render.h"

namespace engine::sdl {

inline constexpr const char* kPictureManifest = pictures::kManifest;

// The folder the pictures are read from, or empty when there is none.
std::string FindPictureDir();

// Makes the folder's pictures the engine's ready-made pictures (engine/Pictures.h). False, and
// the pictures are drawn as before, when there is no folder or its manifest cannot be read.
bool InstallPictureFiles(const std::string& dir, std::string& error);
// Finds the folder and installs it; quiet when there is none.
bool InstallPictureFiles();

// Writes the pictures and the manifest into `dir` (made if needed).
bool WritePictureFiles(const std::string& dir, const std::vector<std::pair<std::string, Sprite>>& pictures,
                       std::string& error);

// Reads one picture file into a picture of the manifest's size; null with a message when the
// file is missing, unreadable or of another size.
Sprite ReadPicturePng(const std::string& path, int w, int h, std::string& error);

}  // namespace engine::sdl
