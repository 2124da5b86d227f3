#pragma once
// Scenarios: a situation of the game written as JSON (the stored record and settings, the
// platform, the host's parameters, scripted number draws) and the steps that play it (frames,
// taps, swipes, control presses, lifecycle events, host callbacks), with dumps of the state.
//
//   { "seed": 7, "platform": "Desktop", "language": "en_US", "screen": [720, 1280],
//     "params": {...}, "record": {...}, "prefs": {"sound": "false"},
//     "draws": [{"slot1": "8"}, {"slot2": "4"}, {"slot1": "2", "slot2": "16"}],
//     "steps": [{"frames": 60}, {"press": "MenuPanel.OnStartGame"}, {"dump": "menu"}] }
//
// Every top-level key is optional. Reading checks everything before anything runs; a fault is
// reported naming the key or the step.
//
// Steps: {"frames": N}, {"seconds": S}, {"tap": [x, y]} and {"swipe": [x1, y1, x2, y2]} in the
// board frame, {"swipe": "left"|"right"|"down"} from the falling block, {"press": "Panel.OnX"},
// {"back": true}, {"background": true}, {"foreground": true}, {"quit": true} (the game quits as
// on closing), {"crash": true}, {"host": {"bridge": "native"|"ads", "callback": "code,text"}},
// {"network": true|false}, {"draws": [...]}, {"dump": "label"}.
//
// {"crash": true} ends the process as a crash would: killed (SIGKILL) with no quit, no pause and
// no store of the game's own, so a later run on the same data folder finds only what the game had
// already kept while it played. Only the writes the engine has under way at that moment are let
// finish first (they take a millisecond or so; a crash an instant later would let them finish
// too), so that the run is the same every time. Dumps before it are written; qorb-run's exit
// status is then 137, and no "end" line follows.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless/Driver.h"
#include "engine/Json.h"

namespace headless {

struct Step {
    enum class Verb { Frames, Seconds, Tap, Swipe, SwipeDir, Press, Back, Background, Foreground, Quit, Crash, Host, Network, Draws, Dump };
    Verb verb = Verb::Frames;
    std::size_t index = 0;  // 1-based position in "steps"
    std::string text;       // the step as written, for messages
    long long frames = 0;
    std::vector<float> point;      // tap: x, y; swipe: x1, y1, x2, y2 (board frame)
    std::string name;              // press: handler; swipe: left/right/down; dump: label; host: callback
    host::Bridge bridge = host::Bridge::Native;
    bool on = true;                // network
    std::vector<Draw> draws;
};

struct Scenario {
    DriverOptions options;
    std::vector<Step> steps;
};

// Reads a scenario; nothing, with `error` saying what and where, when it is malformed.
std::optional<Scenario> ParseScenario(const std::string& text, std::string& error);

// Runs a scenario in a fresh game whose data folder is `dataDir` (empty: a temporary one).
// Writes one JSON line per dump and one for the end of the run. False, with `error` naming the
// step, when a step cannot be carried out (an unknown or hidden control).
bool RunScenario(const Scenario& s, const std::string& dataDir, std::ostream& out, std::string& error);

// A draw as written in a scenario ({"slot1": "8"}, {"slot1": "2", "slot2": "16"}).
std::optional<Draw> ParseDraw(const engine::json::Json& j, std::string& error);

}  // namespace headless
