/*
 * Hands the whole reset to the engine, keeping no state here.
 */
#include "support/Statics.h"

#include "engine/ClassWide.h"

namespace support {

void ResetBoardStatics() { engine::classwide::ResetAll(); }

}  // namespace support
