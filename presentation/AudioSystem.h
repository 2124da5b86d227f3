#pragma once
// Short sound effects. Every clip of the resource folder "music/" is loaded at start-up and
// played by name; each play makes a small "sfx" child object that removes itself after twice
// the clip's length. The sound on/off setting is stored and survives restarts.
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Object.h"

class sfxCtrl;

// A loaded clip and its length.
struct SoundClip {
    engine::AudioClip clip;
    float length = 0;  // seconds
};

class AudioSystem {
public:
    // Sound is on; read from the stored setting at start-up.
    static bool isSound;
    static std::map<std::string, SoundClip> allMusic;
    // Game time of the last throttled play.
    static float lastPlayTime;
    // The one audio system; it stays at one address for the whole process (a fresh process
    // state empties it in place).
    static AudioSystem* instance;

    // Parent of every playing sound object, and those objects.
    engine::Ref<engine::Object> sfxGo;
    std::vector<engine::Ref<engine::Object>> sfxs;

    // Loads the clips and the sound setting.
    static void Init();
    // Loads every clip of "music/" again: for a build whose clips are made after start-up
    // (the page makes them once its first frame is drawn).
    static void LoadClips();
    // Plays a sound; with needDelta, not again within defaultDelta seconds of game time.
    // Null when sound is off, throttled, or the name has no clip.
    static sfxCtrl* PlayOneShotEffect(const std::string& sound, bool needDelta, float defaultDelta);
    static sfxCtrl* playEffect(const std::string& sound);
    // Turns sound on or off and stores the setting. Sounds already playing go on.
    static void SwitchSound(bool open);
    static void PauseSound();
    static void ResumeSound();
    static void RemoveEffect(engine::Object* go);

    // The clip's length of a WAV file in seconds; 0 when the file is not a WAV it understands.
    static float WavLength(const std::string& path);

private:
    engine::Object* SfxParent();

    static AudioSystem self_;  // what instance points at
};
