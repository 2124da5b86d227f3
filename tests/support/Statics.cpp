#include "support/Statics.h"

#include "board/Block.h"
#include "board/BoardLinks.h"
#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/MoveControl.h"
#include "engine/ClassWide.h"
#include "persistence/GameUser.h"

namespace support {

void ResetBoardStatics() {
    engine::classwide::ResetAll();
    GameUser::ResetInstance();
}

}  // namespace support
