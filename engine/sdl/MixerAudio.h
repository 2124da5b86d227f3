#pragma once
// The audio backend on SDL_mixer: clips loaded as chunks, each one-shot play on a free channel.
#include <map>
#include <string>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine::sdl {

class MixerAudio : public AudioBackend {
public:
    // Opens the audio device; false with a message when there is none (the game then stays
    // silent with the null backend). What the sound library reports while the drivers are
    // tried (ALSA lists every configuration it could not evaluate on a machine without a
    // sound card) goes into `driverLog` instead of the terminal; later reports print as usual.
    static bool Open(std::string& error, std::string* driverLog = nullptr);
    static void Close();

    ~MixerAudio() override;
    bool Load(const std::string& name, const std::string& path) override;
    bool IsLoaded(const std::string& name) const override { return chunks_.count(name) != 0; }
    void PlayOneShot(const std::string& name, float volume) override;
    void SetPaused(bool paused) override;
    int plays() const { return plays_; }

private:
    std::map<std::string, Mix_Chunk*> chunks_;
    int plays_ = 0;
    bool paused_ = false;
};

}  // namespace engine::sdl
