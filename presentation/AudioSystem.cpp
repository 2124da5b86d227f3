/*
 * Loads WAV clips into allMusic and plays each one as a child object carrying an sfxCtrl.
 * PlayOneShotEffect applies the throttle and hands over to playEffect, which gets the shared
 * parent from SfxParent, attaches the clip and lists the object in sfxs. PauseSound and
 * ResumeSound walk that list, and RemoveEffect takes an object out of it. Init fills the clips and
 * the setting, and drops the parent and list left from before.
 */
#include "presentation/AudioSystem.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/ClassWide.h"
#include "engine/Files.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "persistence/Storage.h"
#include "presentation/sfxCtrl.h"

QORB_CLASSWIDE(AudioSystem::isSound, true);
QORB_CLASSWIDE(AudioSystem::allMusic);
QORB_CLASSWIDE(AudioSystem::lastPlayTime, 0.0f);
QORB_CLASSWIDE(AudioSystem::self_);
QORB_CLASSWIDE(AudioSystem::instance, &self_);

namespace {
// WAV numbers are little-endian: the bytes 44 AC 00 00 give 44100. The top byte is widened before
// its shift because a value of 0x80 or more would not fit a signed int.
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

float AudioSystem::WavLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return 0;
    std::uint32_t byteRate = 0;
    // Walks the chunks, each headed by a four-byte name and a four-byte size, until the data
    // chunk. The format chunk must come first, since the length is worked out from its byte rate.
    while (true) {
        unsigned char ch[8];
        if (!in.read(reinterpret_cast<char*>(ch), 8)) return 0;
        std::uint32_t size = U32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            if (size < 16) return 0;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
            byteRate = U32(fmt + 8);
            if (U16(fmt + 2) == 0) return 0;  // no channels
            // Sixteen bytes are already read, and chunks are padded to an even length: a size of
            // 18 skips 2 more bytes, and a size of 17 skips 1 plus 1 of padding.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(ch, "data", 4) == 0) {
            if (byteRate == 0) return 0;
            // 88200 bytes of data at 176400 bytes per second last 0.5 s.
            return static_cast<float>(static_cast<double>(size) / byteRate);
        } else {
            in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
        if (!in) return 0;
    }
}

void AudioSystem::Init() {
    LoadClips();
    // A missing entry, or one whose digest fails, leaves sound on; any other stored text than
    // "true" turns it off.
    isSound = Storage::ReadConfig(Storage::TypeSound, "true") == "true";
    instance->sfxs.clear();
    instance->sfxGo.Reset();
    instance->SfxParent();
}

void AudioSystem::LoadClips() {
    allMusic.clear();
    const std::string dir = engine::Resources::PathOf("music");
    if (!engine::files::IsDirectory(dir)) engine::Debug::Log("audio: cannot list " + dir);
    for (const std::string& file : engine::files::ListFiles(dir)) {
        std::string name = engine::files::Stem(file);
        float length = WavLength(dir + "/" + file);
        if (length <= 0) {
            engine::Debug::Log("audio: " + dir + "/" + file + " is not a sound clip; skipped");
            continue;
        }
        engine::AudioClip clip = engine::Audio::Load(name, "music/" + file);
        if (!clip.loaded) continue;
        // Files that share a stem share one entry, and the one listed later replaces the earlier.
        allMusic[name] = SoundClip{clip, length};
    }
}

engine::Object* AudioSystem::SfxParent() {
    engine::World* w = engine::World::Current();
    if (!w) return nullptr;
    // The parent goes with a scene load or with its world; a new one is made where needed.
    if (!sfxGo || sfxGo->world() != w || sfxGo->destroyPending()) {
        engine::Object* go = w->CreateObject("sfx");
        go->SetLocalPosition({0, 0, 0});
        sfxGo = engine::Ref<engine::Object>(go);
        // The listed sounds belonged to the former parent, so the list starts again with the new
        // one.
        sfxs.clear();
    }
    return sfxGo.Get();
}

sfxCtrl* AudioSystem::PlayOneShotEffect(const std::string& sound, bool needDelta, float defaultDelta) {
    if (!isSound) return nullptr;
    // The time is shared by all throttled sounds, whatever their names: with a delta of 0.1, a
    // play at 5.00 refuses another at 5.05. A refused play does not move the time, and a play
    // without needDelta neither checks nor sets it.
    if (needDelta) {
        float now = static_cast<float>(engine::Time::time());
        if (now - lastPlayTime < defaultDelta) return nullptr;
        lastPlayTime = now;
    }
    return playEffect(sound);
}

sfxCtrl* AudioSystem::playEffect(const std::string& sound) {
    if (!isSound) return nullptr;
    engine::Object* parent = instance->SfxParent();
    if (!parent) return nullptr;
    engine::Object* go = parent->world()->CreateObject(sound, parent);
    go->SetLocalPosition({0, 0, 0});
    go->SetActive(true);
    auto* ctrl = go->AddComponent<sfxCtrl>();
    if (auto it = allMusic.find(sound); it != allMusic.end())
        ctrl->sfx = it->second;
    else
        engine::Debug::Log("audio: no clip named " + sound);
    // An unknown name still gets here, with an empty clip of length 0. Only an object whose Init
    // succeeds is listed for pausing and resuming.
    if (!ctrl->Init()) return nullptr;
    instance->sfxs.push_back(engine::Ref<engine::Object>(go));
    return ctrl;
}

void AudioSystem::SwitchSound(bool open) {
    isSound = open;
    Storage::WriteConfig(Storage::TypeSound, open ? "true" : "false");
}

void AudioSystem::PauseSound() {
    if (!isSound) return;
    // Entries whose object has gone are passed over.
    for (auto& r : instance->sfxs)
        if (r)
            if (auto* c = r->GetComponent<sfxCtrl>()) c->PauseSfx();
    engine::Audio::SetPaused(true);
}

void AudioSystem::ResumeSound() {
    if (!isSound) return;
    engine::Audio::SetPaused(false);
    for (auto& r : instance->sfxs)
        if (r)
            if (auto* c = r->GetComponent<sfxCtrl>()) c->ResumeSfx();
}

void AudioSystem::RemoveEffect(engine::Object* go) {
    auto& v = instance->sfxs;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->Get() == go) {
            // Erasing invalidates the iterator, so the loop must end here. An object that is not
            // listed changes nothing.
            v.erase(it);
            return;
        }
}
