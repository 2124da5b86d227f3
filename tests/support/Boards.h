#pragma once
// The stored record a game boots with, and saved boards for it. A saved block stands at the centre
// of its cell as the scene's own board geometry gives it (scene::GameApp::CellCentre), so no test
// keeps a copy of the board's layout.
#include <functional>
#include <string>
#include <vector>

#include "persistence/GameUser.h"

namespace support {

// An edit of the stored user record a game boots with.
using Record = std::function<void(GameUser&)>;

// The record of a player past the tutorial, as `more` then edits it.
Record PastTutorial(Record more = {});
// The record at tutorial step `step` (6: the tutorial is over) with the saved board `cells`, as
// `more` then edits it.
Record Saved(int step, std::vector<BlockInfo> cells, Record more = {});

// A saved block: `num` at [row, lane] (row 0 at the top, lane 0 on the left).
BlockInfo Cell(int row, int lane, const std::string& num);

// Two blocks in lane 0 (a 16 on a 2) and a 32 in lane 5: a spawned block falls in lane 2 or 3,
// clear of them.
std::vector<BlockInfo> SmallBoard();

// Lanes 2 and 3 full from row 1 to row 7 with numbers no spawn can merge with (1024 and 2048 in
// turn), score 120, best 900: the next block lands in row 0 and the game is lost. The largest
// number is the saved game's own, so no milestone dialog is due when play resumes.
void FullMiddleLanes(GameUser& u);

}  // namespace support
