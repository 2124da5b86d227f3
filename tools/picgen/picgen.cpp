// picgen DIR: draws every generated picture of the game once and writes them into DIR as PNG
// files with their manifest (engine/sdl/PictureFiles.h), for the window app to load instead of
// drawing them at every start. The build runs it whenever the game's code changes.
//
// The pictures are the ones the real scene asks for: the game is booted headless (its menu,
// panels, dialogs, the board with every block number and the tutorial are built at boot) and a
// little of it is played, with a recorder seeing each picture its maker draws. A key drawn twice
// with different pixels is two pictures under one name: that fails the build.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Pictures.h"
#include "engine/sdl/PictureFiles.h"
#include "scene/GameApp.h"

namespace {
bool Same(const engine::SpriteData& a, const engine::SpriteData& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels && a.pixelsPerUnit == b.pixelsPerUnit &&
           std::equal(std::begin(a.border), std::end(a.border), std::begin(b.border));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picgen DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::pair<std::string, engine::Sprite>> pictures;
    std::map<std::string, std::size_t> index;
    std::vector<std::string> clashes;
    engine::pictures::SetRecorder([&](const std::string& key, const engine::Sprite& s) {
        auto [it, added] = index.try_emplace(key, pictures.size());
        if (added)
            pictures.emplace_back(key, s);
        else if (!Same(*pictures[it->second].second, *s))
            clashes.push_back(key);
    });

    const auto data = std::filesystem::temp_directory_path() / ("qorb-picgen-" + std::to_string(::getpid()));
    {
        scene::GameAppOptions o;
        o.dataDir = data.string();
        o.seed = 1;
        scene::GameApp app(o);
        app.Step();
        app.Press("MenuPanel.OnStartGame");
        app.RunFor(1.0);
        app.TapBoard(scene::GameApp::CellCentre(0, 2));
        app.RunFor(2.0);
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    engine::pictures::SetRecorder(nullptr);

    if (!clashes.empty()) {
        for (const auto& k : clashes) std::fprintf(stderr, "picgen: two different pictures are both %s\n", k.c_str());
        return 1;
    }
    std::string error;
    if (!engine::sdl::WritePictureFiles(dir, pictures, error)) {
        std::fprintf(stderr, "picgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("picgen: %zu pictures in %s\n", pictures.size(), dir.c_str());
    return 0;
}
