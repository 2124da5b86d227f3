#pragma once
// Audio: clips by name, one-shot plays, pause and resume. The SDL_mixer backend plays them; the
// null backend (the default, used headless) only counts them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Loads the clip at an absolute path under a name; false when it cannot be read.
    virtual bool Load(const std::string& name, const std::string& path) = 0;
    virtual bool IsLoaded(const std::string& name) const = 0;
    virtual void PlayOneShot(const std::string& name, float volume) = 0;
    virtual void SetPaused(bool paused) = 0;
};

class NullAudioBackend : public AudioBackend {
public:
    bool Load(const std::string& name, const std::string& path) override;
    bool IsLoaded(const std::string& name) const override { return loaded.count(name) != 0; }
    void PlayOneShot(const std::string& name, float volume) override;
    void SetPaused(bool p) override { paused = p; }
    std::map<std::string, std::string> loaded;  // name → path
    std::vector<std::string> played;            // every play, in order
    std::map<std::string, int> playCount;
    bool paused = false;
};

// A named clip handle.
struct AudioClip {
    std::string name;
    bool loaded = false;
};

class Audio {
public:
    static void SetBackend(std::unique_ptr<AudioBackend> b);
    static AudioBackend& Backend();
    // The null backend when it is the one in use, else null.
    static NullAudioBackend* Null();
    // Loads "music/<file>" from the assets folder under `name`.
    static AudioClip Load(const std::string& name, const std::string& relPath);
    static void PlayOneShot(const AudioClip& clip, float volume = 1);
    static void SetPaused(bool paused);
};

// A sound source on an object: plays clips once, muted or not.
class AudioSource : public ComponentOf<AudioSource> {
public:
    AudioClip clip;
    float volume = 1;
    bool mute = false;
    void PlayOneShot(const AudioClip& c, float vol = 1) const;
    void Play() const { PlayOneShot(clip, 1); }
};

}  // namespace engine
