/*
 * Builds saved boards and user records as callables, which take effect only when run on a record.
 */
#include "support/Boards.h"

#include <utility>

#include "scene/GameApp.h"

namespace support {

Record PastTutorial(Record more) { return Saved(6, {}, std::move(more)); }

// The returned edit owns its cells and `more`, so it can outlive this call; `more` runs last and
// can override both step and cells.
Record Saved(int step, std::vector<BlockInfo> cells, Record more) {
    return [step, cells = std::move(cells), more = std::move(more)](GameUser& u) {
        u.guideStep = step;
        u.LocalAllGOInfo = cells;
        if (more) more(u);
    };
}

BlockInfo Cell(int row, int lane, const std::string& num) {
    BlockInfo b;
    b.localPosition = scene::GameApp::CellCentre(row, lane);
    b.num = num;
    // x carries the row and y the lane, not screen axes.
    b.x = row;
    b.y = lane;
    return b;
}

std::vector<BlockInfo> SmallBoard() { return {Cell(7, 0, "2"), Cell(6, 0, "16"), Cell(7, 5, "32")}; }

void FullMiddleLanes(GameUser& u) {
    u.LocalAllGOInfo.clear();
    // Equal numbers never touch: row 1 gives 1024, 2048 and row 2 gives 2048, 1024.
    for (int row = 1; row < 8; ++row)
        for (int lane = 2; lane <= 3; ++lane) u.LocalAllGOInfo.push_back(Cell(row, lane, (row + lane) % 2 ? "1024" : "2048"));
    u.MyScorce = 120;
    u.bestRecord = 900;
    u.curMaxNum = 2048;
}

}  // namespace support
