/*
 * Plays named clips through SDL_mixer and keeps ALSA's start-up reports off the terminal. Open
 * starts SDL audio, the device and sixteen channels; Load then fills a map of owned chunks, from
 * which PlayOneShot takes its clip. The destructor frees the chunks, so the backend should go
 * before Close shuts the mixer.
 */
#include "engine/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#ifdef QORB_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/Platform.h"

namespace engine::sdl {

namespace {

#ifdef QORB_HAVE_ALSA
std::string* gAlsaLog = nullptr;

// ALSA passes no user pointer to its handler, hence the global string; message text past 511
// characters is cut.
void CollectAlsaReport(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    if (!gAlsaLog) return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    char where[256];
    std::snprintf(where, sizeof where, "ALSA lib %s:%d:(%s) ", file ? file : "?", line, function ? function : "?");
    *gAlsaLog += where;
    *gAlsaLog += text;
    if (err != 0) *gAlsaLog += std::string(": ") + snd_strerror(err);
    *gAlsaLog += '\n';
}

// Sends ALSA's reports to a string while it lives; the library's own handler (stderr) is back
// afterwards. SDL loads the same libasound.so.2 at run time, so the handler reaches it.
struct QuietAlsa {
    explicit QuietAlsa(std::string* log) {
        gAlsaLog = log;
        snd_lib_error_set_handler(&CollectAlsaReport);
    }
    ~QuietAlsa() {
        snd_lib_error_set_handler(nullptr);
        gAlsaLog = nullptr;
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};
#else
struct QuietAlsa {
    explicit QuietAlsa(std::string*) {}
};
#endif

}  // namespace

bool MixerAudio::Open(std::string& error, std::string* driverLog) {
    std::string ignored;
    // Declared after the fallback string, so the handler is removed before that string dies, on
    // every return.
    QuietAlsa quiet(driverLog ? driverLog : &ignored);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        // Undoes the init above, so a failed Open needs no Close.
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
    // The old clip goes only once its replacement has loaded; a failed reload leaves it playable.
    if (auto it = chunks_.find(name); it != chunks_.end()) Mix_FreeChunk(it->second);
    chunks_[name] = c;
    return true;
}

void MixerAudio::PlayOneShot(const std::string& name, float volume) {
    auto it = chunks_.find(name);
    if (it == chunks_.end() || paused_) return;
    int ch = Mix_PlayChannel(-1, it->second, 0);
    if (ch < 0) return;  // every channel busy: this play is skipped
    // NaN and infinities play silent; 0.5 becomes 64 of 128. Volume belongs to the channel, so
    // without setting it at each play an earlier clip's level would remain.
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Mix_Volume(ch, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
    ++plays_;
}

void MixerAudio::SetPaused(bool paused) {
    // Mix_Pause holds only channels already playing; the flag makes plays asked for meanwhile drop
    // out instead of sounding.
    paused_ = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine::sdl
