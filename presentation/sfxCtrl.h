#pragma once
// One playing sound: plays its clip once and removes its object after twice the clip's length
// of game time (10 s when it has no clip).
#include <optional>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "presentation/AudioSystem.h"

class sfxCtrl : public engine::ComponentOf<sfxCtrl> {
public:
    std::optional<SoundClip> sfx;
    engine::AudioSource* AS = nullptr;
    float totalTime = 10;
    float curTime = 0;
    bool isPause = false;

    // Starts playback; false when there is no clip.
    bool Init();
    void PauseSfx();
    void ResumeSfx();
    // Removes and destroys this sound's object.
    void Clear();

protected:
    void Update() override;
};
