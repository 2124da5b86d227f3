#pragma once
// The class-wide fields of the board, its seam and the user record put back to their first
// values, for fixtures that build the board into a bare world rather than booting the game
// (which resets everything itself, scene::GameApp::ResetGameStatics). A board class with
// class-wide state adds its reset here.
namespace support {

void ResetBoardStatics();

}  // namespace support
