/*
 * Overwrites the single record in place, so pointers from Instance() stay valid.
 */
#include "persistence/GameUser.h"

#include "engine/ClassWide.h"

QORB_CLASSWIDE(GameUser::record_);

void GameUser::SetInstance(const GameUser& loaded) { record_ = loaded; }

void GameUser::ResetInstance() { record_ = GameUser{}; }
