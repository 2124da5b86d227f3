#pragma once
// The browser backend: what the page gives the game and what the game gives the page. This and
// Page.cpp are the only code that knows the game runs in a page; the page's side is
// web/page/qorb.js, which draws through web/page/draw.js.
//
// The page calls the module's exports: start-up with the canvas size in device pixels, one
// frame step with the time since the last frame, pointer and key events, the back key, the page
// hidden or shown, and the JSON state dump. The game reaches the page through imports: the
// page's local storage (the preference store, one item), Web Audio, messages
// for the player, sharing, a capture of the canvas, and the console.
//
// The application above the engine (app/web) says what start-up, a frame and a dump do by
// installing its handlers; the backend keeps the input, the draw list and the pictures.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <cstdint>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Prefs.h"

namespace engine {
class World;
}

namespace engine::web {

struct Handlers {
    // The page is ready: the canvas size in device pixels, the device pixel ratio and the
    // browser's language ("fr-FR").
    std::function<void(int width, int height, float pixelRatio, const std::string& language)> start;
    // The canvas changed size (device pixels).
    std::function<void(int width, int height)> resize;
    // One frame: `dt` seconds of real time since the previous one; `input` is the frame's
    // snapshot.
    std::function<void(double dt, InputSnapshot input)> frame;
    // The page was hidden (tab switched, phone locked, page closed) or shown again.
    std::function<void(bool hidden)> visibility;
    // The page has drawn its first frame and has a moment to spare: one piece of the work the
    // start does not wait for (making the sounds); true while more is left.
    std::function<bool()> idle;
    // Whether the back key, given now, leaves the game (as it leaves the app on a phone).
    std::function<bool()> backLeaves;
    // The state dump, one JSON object.
    std::function<std::string()> dump;
    // Where something is on the canvas, for tests and tools: `query` is JSON, {"control":
    // "MenuPanel.OnStartGame"} or {"board": [x, y]}; the answer is JSON, [x, y] in device pixels
    // from the canvas's top-left, or null when it is not there (a control hidden or covered).
    std::function<std::string(const std::string& query)> locate;
    // The page's storage items the game would write for a stored value, for tests and tools
    // that set up a game: `query` is JSON, {"type": "useInfo", "value": "..."}; the answer is
    // JSON, an object of items (key: text), or null for a query that is not one.
    std::function<std::string(const std::string& query)> storageItems;
    // The world whose draw list the page draws after each frame.
    std::function<World*()> world;
};
void Install(Handlers h);

// ---- imports: the page's services
void Log(const std::string& line);
// A message for the player, shown over the game for a few seconds.
void Notify(const std::string& text);
// Shares a picture file (a path in the game's files) with a text: the Web Share API where the
// browser has it, else a download.
void Share(const std::string& imagePath, const std::string& text);
// A rectangle of the canvas as last drawn (screen pixels, origin at the bottom left) into RGBA
// pixels (0xRRGGBBAA, rows from the top); false when the page could not read it.
bool CapturePixels(int x, int y, int w, int h, std::vector<std::uint32_t>& rgba);
// Encodes such pixels as a PNG or JPEG file at `path` (replaced whole); false when it failed.
bool SavePicture(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba, bool jpeg);

// The preference store kept in the page's local storage: one item holding the whole store as
// prefs.json holds it on the desktop (the same entries, keys and digests), replaced whole at
// each save, so a save the browser refuses (storage full) leaves the last good one. Entries of
// earlier pages (one item each) are read when there is no store yet. A store that cannot be
// read is kept aside in the page's storage and the game starts empty; storage the browser does
// not let the page use means playing without saving. The player is told of each of these once,
// and when another tab has saved over this one's store, which this tab then leaves alone.
class LocalStorageStore : public PreferenceStore {
public:
    explicit LocalStorageStore(std::string name) : PreferenceStore(std::move(name)) {}
    bool Load() override;
    bool Save() override;

private:
    std::string stored_;   // the store's text as last read or written
    std::string refused_;  // the text the page refused last (not offered again unchanged)
    std::string blocked_;  // why the page's storage cannot be used at all
    bool taken_ = false;   // another tab saved since: this one no longer writes
};

// Sounds through the page's Web Audio: the page reads and decodes the clip's file itself.
std::unique_ptr<AudioBackend> MakeAudioBackend();

}  // namespace engine::web
