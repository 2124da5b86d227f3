#pragma once
// Reading a folder of ready-made pictures (the build's picture generator writes it, tools/picgen;
// its layout is told in engine/sdl/PictureFiles.h): the manifest, and the pictures as the
// engine's ready-made source (engine/Pictures.h), each read when a maker first asks for it.
// Standard library only, so that the window app and the page read the folder the same way; how
// a picture file becomes pixels is the caller's (the window reads any PNG through SDL_image, the
// page the build's own stored PNGs with ReadStoredPng).
#include <functional>
#include <string>

#include "engine/Render.h"

namespace engine::pictures {

// The manifest's name in a picture folder.
inline constexpr const char* kManifest = "pictures.tsv";

// Reads one picture file into a picture of the manifest's size; null with `error` set when it
// cannot.
using FileReader = std::function<Sprite(const std::string& path, int w, int h, std::string& error)>;

// Makes the folder's pictures the engine's ready-made pictures. False with `error` set, and the
// pictures are drawn as before, when the manifest is missing or a line of it is not a picture.
// A picture whose file cannot be read is drawn by its maker instead (said once on stderr).
bool InstallFiles(const std::string& dir, FileReader read, std::string& error);

// Reads an 8-bit RGBA PNG whose image data is stored, not compressed, with no row filters: what
// the build writes. Anything else (another PNG, a damaged or cut file, another size) is refused
// with `error` set.
Sprite ReadStoredPng(const std::string& path, int w, int h, std::string& error);

}  // namespace engine::pictures
