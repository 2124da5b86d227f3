#pragma once
// The state of a running game as one JSON object: the board, the blocks not in the grid, the
// preview, the scores, the visible panels, the flags the parts coordinate by, the user record as
// it would be stored now, and the host calls and sounds since the previous dump.
#include <cstddef>
#include <string>

#include "engine/Json.h"
#include "scene/GameApp.h"

namespace headless {

// Works on any running game (the tools' driver, the page's game); host calls are listed when
// the game runs with the app's own recording host, sounds when with the counting audio backend.
class Dumper {
public:
    explicit Dumper(scene::GameApp& app) : app_(app) {}
    engine::json::Ordered Dump(const std::string& label);

private:
    scene::GameApp& app_;
    std::size_t hostSeen_ = 0;
    std::size_t soundsSeen_ = 0;
};

// The board's labels, row 0 first ("" for an empty cell).
engine::json::Ordered BoardLabels();
// Names of the visible panels, in scene order.
engine::json::Ordered VisiblePanels();

}  // namespace headless
