#include "support/Statics.h"

#include "board/Block.h"
#include "board/BoardLinks.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "persistence/GameUser.h"

namespace support {

void ResetBoardStatics() {
    GetPosition::ResetStatics();
    Block::ResetStatics();
    GameMain::ResetStatics();
    MoveControl::ResetStatics();
    boardlinks::ResetStandIns();
    GameUser::ResetInstance();
}

}  // namespace support
