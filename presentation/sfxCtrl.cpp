/*
 * Plays one clip through an audio source added by Init, then counts game time until Clear
 * unregisters and destroys the object.
 */
#include "presentation/sfxCtrl.h"

#include "engine/World.h"

bool sfxCtrl::Init() {
    if (!sfx) return false;
    AS = object()->AddComponent<engine::AudioSource>();
    AS->clip = sfx->clip;
    totalTime = sfx->length * 2;
    AS->Play();
    return true;
}

void sfxCtrl::Update() {
    // While paused, curTime stands still, so the removal is postponed.
    if (isPause) return;
    curTime += engine::Time::deltaTime();
    if (curTime >= totalTime) Clear();
}

void sfxCtrl::PauseSfx() {
    if (isPause) return;
    isPause = true;
}

void sfxCtrl::ResumeSfx() {
    if (!isPause) return;
    isPause = false;
}

void sfxCtrl::Clear() {
    AudioSystem::RemoveEffect(object());
    // Skips the request when destruction is already pending.
    if (!object()->destroyPending()) world()->Destroy(object());
}
