// qorb-web: the game in a browser page. Wiring only: the page's backend (engine/web) hands over
// the canvas size, frames, input and visibility; the game is the same scene::GameApp the
// window and the tools boot, with the browser host behind the bridges.
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/KeyboardPlay.h"
#include "app/headless/Dump.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/PictureFiles.h"
#include "engine/sdl/KeySwipes.h"
#include "engine/web/Page.h"
#include "host/BrowserHost.h"
#include "persistence/Storage.h"
#include "presentation/AudioSystem.h"
#include "screens/KeyBoardListener.h"
#include "screens/MenuPanel.h"
#include "screens/UIManager.h"
#include "scene/GameApp.h"
#include "tools/sfxgen/sfx.h"

namespace {

// Where the page keeps the game's files: the assets it fetched, and the data folder whose
// preference store lives in the page's local storage.
constexpr const char* kDataDir = "/data";
constexpr const char* kPicturesDir = "/assets/pictures";

struct Game {
    std::unique_ptr<host::BrowserHost> host;
    std::unique_ptr<scene::GameApp> app;
    std::unique_ptr<headless::Dumper> dumper;
    engine::sdl::KeySwipes swipes;
    bool hidden = false;
    std::size_t soundsMade = 0;
};

Game& G() {
    static Game g;
    return g;
}

void Start(int width, int height, float, const std::string& language) {
    Game& g = G();
    engine::PlayerPrefs::factory = [](const std::string& path) {
        return std::make_unique<engine::web::LocalStorageStore>(path);
    };
    engine::Audio::SetBackend(engine::web::MakeAudioBackend());
    // Captures read the canvas, so a shared picture shows the texts as the player sees them.
    engine::Application::capturePixels = engine::web::CapturePixels;
    engine::Application::savePng = [](const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba) {
        return engine::web::SavePicture(path, w, h, rgba, false);
    };
    engine::Application::saveJpeg = [](const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba) {
        return engine::web::SavePicture(path, w, h, rgba, true);
    };
    host::BrowserHost::Config hc;
    hc.dataDir = kDataDir;
    hc.language = language.empty() ? "en-US" : language;
    hc.notify = [](const std::string& text) { engine::web::Notify(text); };
    hc.share = [](const std::string& image, const std::string& text) { engine::web::Share(image, text); };
    g.host = std::make_unique<host::BrowserHost>(hc);
    // The pictures the build drew, where the page brought them (it starts without them when
    // they are slower to come than the game): the game then draws none of them at start.
    if (engine::files::IsFile(std::string(kPicturesDir) + "/" + engine::pictures::kManifest)) {
        std::string error;
        if (!engine::pictures::InstallFiles(kPicturesDir, engine::pictures::ReadStoredPng, error))
            engine::Debug::Log("pictures: " + error + "; the pictures are drawn instead");
    }
    scene::GameAppOptions o;
    o.dataDir = kDataDir;
    o.screenWidth = width;
    o.screenHeight = height;
    o.host = g.host.get();
    g.app = std::make_unique<scene::GameApp>(o);
    g.dumper = std::make_unique<headless::Dumper>(*g.app);
}

// The sounds are not fetched with the page: the same generator that makes the desktop's WAV
// files makes them here, one clip per call once the first frame is up, into the assets'
// music folder; the last call hands them to the game.
bool MakeSounds() {
    Game& g = G();
    const auto& clips = sfxgen::Clips();
    if (!g.app || g.soundsMade >= clips.size()) return false;
    const sfxgen::Clip& clip = clips[g.soundsMade++];
    const std::string dir = engine::Resources::PathOf("music");
    engine::files::CreateDirectories(dir);
    const std::vector<std::uint8_t> wav = sfxgen::EncodeWav(clip.synth());
    std::ofstream out(dir + "/" + clip.name + ".wav", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    out.close();
    if (!out) engine::Debug::Log(std::string("audio: the clip ") + clip.name + " could not be kept");
    if (g.soundsMade < clips.size()) return true;
    g.app->world().MakeCurrent();
    AudioSystem::LoadClips();
    return false;
}

void Frame(double dt, engine::InputSnapshot input) {
    Game& g = G();
    if (!g.app || g.hidden) return;
    engine::World& world = g.app->world();
    world.MakeCurrent();
    host::Host::SetCurrent(g.host.get());
    g.host->Pump();
    float stroke = keyboard_play::StrokePixels(world);
    g.swipes.Apply(input, [&]() -> std::optional<engine::Vec2> { return keyboard_play::FallingBlockOnScreen(world); },
                   stroke);
    world.SetNextInput(std::move(input));
    world.Step(dt < 0 ? 0 : dt > 0.1 ? 0.1 : dt);
    engine::Application::quitRequested = false;  // a page is closed by the player, not by the game
}

void Visibility(bool hidden) {
    Game& g = G();
    if (!g.app || hidden == g.hidden) return;
    g.hidden = hidden;
    if (hidden)
        g.app->GoBackground();
    else
        g.app->GoForeground();
}

// Where the menu is all that takes the back key, the game has nowhere to go back to: the key
// leaves, as it leaves the app on a phone (the menu's own handler saves first).
bool BackLeaves() {
    Game& g = G();
    UIManager* ui = UIManager::selfInstance;
    if (!g.app || g.hidden || !ui || !ui->kbl || !ui->meunPanel) return false;
    const KeyBoardListener::OnBackKeyEvent& takers = ui->kbl->onBackKeyEvent;
    return takers.Count() == 1 &&
           takers.Contains(KeyBoardListener::OnBackKeyEvent::KeyOf(ui->meunPanel.Get(), &MenuPanel::OnBackKeyEvent));
}

std::string Locate(const std::string& query) {
    Game& g = G();
    auto q = engine::json::Parse(query);
    if (!g.app || !q || !q->is_object()) return "null";
    engine::Vec2 screen;
    if (auto c = q->find("control"); c != q->end() && c->is_string()) {
        const std::string name = c->get<std::string>();
        if (!g.app->CanPress(name)) return "null";
        screen = g.app->ControlCentre(g.app->FindControl(name));
    } else if (auto b = q->find("board"); b != q->end() && b->is_array() && b->size() == 2 && (*b)[0].is_number() &&
               (*b)[1].is_number()) {
        screen = g.app->BoardToScreen({(*b)[0].get<float>(), (*b)[1].get<float>()});
    } else {
        return "null";
    }
    const float height = static_cast<float>(g.app->world().screenHeight());
    return engine::json::Dump(engine::json::Json::array({screen.x, height - screen.y}));
}

std::string StorageItems(const std::string& query) {
    auto q = engine::json::Parse(query);
    if (!q || !q->is_object()) return "null";
    auto type = q->find("type"), value = q->find("value");
    if (type == q->end() || !type->is_string() || value == q->end() || !value->is_string()) return "null";
    const std::string t = type->get<std::string>(), v = value->get<std::string>();
    engine::json::Json items = engine::json::Json::object();
    items[Storage::ValueKey(t)] = v;
    items[Storage::DigestKey(t)] = Storage::Digest(v);
    return engine::json::Dump(items);
}

struct Install {
    Install() {
        engine::web::Handlers h;
        h.start = Start;
        h.resize = [](int w, int h) {
            if (G().app) G().app->world().SetScreenSize(w, h);
        };
        h.frame = Frame;
        h.visibility = Visibility;
        h.idle = MakeSounds;
        h.backLeaves = BackLeaves;
        h.dump = [] { return G().dumper ? engine::json::Dump(G().dumper->Dump("page")) : std::string("null"); };
        h.locate = Locate;
        h.storageItems = StorageItems;
        h.world = []() -> engine::World* { return G().app ? &G().app->world() : nullptr; };
        engine::web::Install(std::move(h));
    }
} install;

}  // namespace
