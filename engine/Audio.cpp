/*
 * Routes clip loading, one-shot plays and pausing to one process-wide backend, made on first use
 * as the null one. A clip reaches the backend only as a name, so the name is what ties a play to
 * an earlier load.
 */
#include "engine/Audio.h"

#include "engine/Files.h"

#include "engine/Platform.h"
#include "engine/Resources.h"

namespace engine {

bool NullAudioBackend::Load(const std::string& name, const std::string& path) {
    if (!files::IsFile(path)) return false;
    loaded[name] = path;
    return true;
}

void NullAudioBackend::PlayOneShot(const std::string& name, float) {
    if (!IsLoaded(name)) return;
    played.push_back(name);
    playCount[name]++;
}

namespace {
std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> b = std::make_unique<NullAudioBackend>();
    return b;
}
}  // namespace

// Null brings back a fresh null backend, so Backend() can dereference without a check. The
// replaced backend is destroyed here, which ends references taken from Backend().
void Audio::SetBackend(std::unique_ptr<AudioBackend> b) { Current() = b ? std::move(b) : std::make_unique<NullAudioBackend>(); }
AudioBackend& Audio::Backend() { return *Current(); }
NullAudioBackend* Audio::Null() { return dynamic_cast<NullAudioBackend*>(Current().get()); }

AudioClip Audio::Load(const std::string& name, const std::string& relPath) {
    AudioClip c{name, false};
    // A name already loaded is not loaded again, even when relPath differs.
    c.loaded = Backend().IsLoaded(name) || Backend().Load(name, Resources::PathOf(relPath));
    if (!c.loaded) Debug::Log("audio: cannot load " + relPath);
    return c;
}

void Audio::PlayOneShot(const AudioClip& clip, float volume) {
    if (clip.name.empty()) return;
    Backend().PlayOneShot(clip.name, volume);
}

void Audio::SetPaused(bool paused) { Backend().SetPaused(paused); }

void AudioSource::PlayOneShot(const AudioClip& c, float vol) const {
    if (mute) return;
    Audio::PlayOneShot(c, vol * volume);
}

}  // namespace engine
