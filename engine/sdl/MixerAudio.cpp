#include "engine/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Platform.h"

namespace engine::sdl {

bool MixerAudio::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    return true;
}

void MixerAudio::Close() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    for (auto& [n, c] : chunks_) Mix_FreeChunk(c);
}

bool MixerAudio::Load(const std::string& name, const std::string& path) {
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        Debug::Log("cannot load sound " + path + ": " + Mix_GetError());
        return false;
    }
    if (auto it = chunks_.find(name); it != chunks_.end()) Mix_FreeChunk(it->second);
    chunks_[name] = c;
    return true;
}

void MixerAudio::PlayOneShot(const std::string& name, float volume) {
    auto it = chunks_.find(name);
    if (it == chunks_.end() || paused_) return;
    int ch = Mix_PlayChannel(-1, it->second, 0);
    if (ch < 0) return;  // every channel busy: this play is skipped
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Mix_Volume(ch, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    ++plays_;
}

void MixerAudio::SetPaused(bool paused) {
    paused_ = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine::sdl
