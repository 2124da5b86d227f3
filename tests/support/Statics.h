#pragma once
// A fresh process state for fixtures that build the board into a bare world rather than booting
// the game: every class-wide field back at its first value (engine::classwide::ResetAll, as
// scene::GameApp does at a fresh start).
namespace support {

void ResetBoardStatics();

}  // namespace support
