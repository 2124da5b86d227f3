#pragma once
// Pictures made ahead: the game's generated pictures (icons, rounded cards, stars, the
// celebration's rays ...) are drawn from shape functions once, when the game is built, into
// PNG files with a manifest; a running game takes them from there and runs no shape function.
//
// Every picture maker asks Ready(name, size, detail) before drawing and passes what it drew
// through Made(). Where the pixels come from is decided once per process:
//   - the window app's backend installs a source that reads the build's picture files
//     (engine/sdl/PictureFiles); a picture the files lack is drawn as before;
//   - headless tools and tests install none: their pictures are drawn by the shape functions,
//     so they need no files and no SDL;
//   - the build's generator installs a recorder, draws every picture and writes the files.
// Names with their sizes (and the detail that tells apart pictures of one name) are keys, so a
// maker whose output changes keeps its key: the files are made again whenever the sources of
// the pictures change.
#include <functional>
#include <string>

#include "engine/Render.h"

namespace engine::pictures {

// The key of a picture: its name, size and the detail that tells apart pictures of one name.
std::string Key(const std::string& name, int w, int h, const std::string& detail = {});

// A source of ready-made pictures by key (null when it lacks one). None by default.
using Source = std::function<Sprite(const std::string& key)>;
void SetSource(Source source);
bool HasSource();

// Sees every picture drawn by a maker, with its key (for the generator).
using Recorder = std::function<void(const std::string& key, const Sprite& picture)>;
void SetRecorder(Recorder recorder);

// The ready-made picture for this key, or null: then the maker draws it.
Sprite Ready(const std::string& key);
// What a maker drew, returned as it is (and shown to the recorder).
Sprite Made(const std::string& key, Sprite picture);

// Ready(key) or else make() passed through Made.
template <class F>
Sprite Once(const std::string& key, F&& make) {
    if (Sprite s = Ready(key)) return s;
    return Made(key, make());
}

}  // namespace engine::pictures
