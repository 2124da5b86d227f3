/*
 * Holds the process's one source and one recorder, and routes each request for a picture, and each
 * picture drawn, through them.
 */
#include "engine/Pictures.h"

namespace engine::pictures {

namespace {
Source& TheSource() {
    static Source s;
    return s;
}
Recorder& TheRecorder() {
    static Recorder r;
    return r;
}
}  // namespace

// Key("star", 64, 32, "gold") gives "star@64x32~gold"; without detail the "~" is left out too.
std::string Key(const std::string& name, int w, int h, const std::string& detail) {
    std::string k = name;
    k += '@';
    k += std::to_string(w);
    k += 'x';
    k += std::to_string(h);
    if (!detail.empty()) {
        k += '~';
        k += detail;
    }
    return k;
}

void SetSource(Source source) { TheSource() = std::move(source); }
bool HasSource() { return static_cast<bool>(TheSource()); }
void SetRecorder(Recorder recorder) { TheRecorder() = std::move(recorder); }

Sprite Ready(const std::string& key) {
    // A recorder switches the source off, so that it sees pictures freshly drawn.
    if (!TheSource() || TheRecorder()) return nullptr;
    return TheSource()(key);
}

Sprite Made(const std::string& key, Sprite picture) {
    if (TheRecorder() && picture) TheRecorder()(key, picture);
    return picture;
}

}  // namespace engine::pictures
