// The start-up's class-wide state. The start-up itself is in startup/InitScript.cpp, a floor
// above; the state is defined here, on the floor of the record and the screens that read it.
#include "persistence/InitScript.h"

#include "engine/ClassWide.h"

QORB_CLASSWIDE(InitScript::version, GameUser::kDefaultVersion);
QORB_CLASSWIDE(InitScript::alreadyInited, false);
QORB_CLASSWIDE(InitScript::isLoginGameCenter, false);
