#pragma once
// The one-time start-up's class-wide state, read by the record (the current format version) and
// by the screens (the leaderboard sign-in).
//
// The start-up itself, InitAll (input and frame rate, a fresh random seed, the storage key, the
// language, the sounds, the user record and, on Android, the host's initialisation), is carried
// out in startup/InitScript.cpp: it starts every subsystem, so it sits above all of them. The
// subsystems read this state and never call InitAll; the screen manager runs InitAll through the
// start-up its scene binds (UIManager::startUp). The state is defined in persistence/InitScript.cpp,
// on the floor of its readers.
#include <cstdint>

#include "persistence/GameUser.h"

class InitScript {
public:
    // The current record format version.
    static std::int32_t version;
    // InitAll has run in this process.
    static bool alreadyInited;
    // The leaderboard service is signed in; scores are uploaded only while it is set.
    static bool isLoginGameCenter;

    // Runs once per process (a fresh process state, engine::classwide::ResetAll, makes it run
    // again); later calls return at once.
    static void InitAll();
};
