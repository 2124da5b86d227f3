#pragma once
// The one-time start-up: input and frame rate, a fresh random seed, the storage key, the
// language, the sounds, the user record and, on Android, the host's initialisation.
#include <cstdint>

class InitScript {
public:
    // The current record format version.
    static std::int32_t version;
    // InitAll has run in this process.
    static bool alreadyInited;
    // The leaderboard service is signed in; scores are uploaded only while it is set.
    static bool isLoginGameCenter;

    // Runs once per process; later calls return at once.
    static void InitAll();

    // Back to a fresh process for everything the start-up touches: this class, Storage's key,
    // the language table, the sound table, the user record and both bridges' instances (tests).
    // The preference store itself is the test's: point it at a fresh file with
    // engine::PlayerPrefs::Open.
    static void ResetForTests();
};
