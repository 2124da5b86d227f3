// icongen DIR NAME SIZE...: writes DIR/<SIZE>x<SIZE>/apps/NAME.png for each size, and for the
// size "scalable" DIR/scalable/apps/NAME.svg: the layout of a freedesktop icon theme.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/sdl/Fonts.h"
#include "engine/sdl/Picture.h"
#include "scene/AppIcon.h"
#include "tools/icongen/SvgPicture.h"

namespace {

// The size the scalable icon is laid out at: the largest of the theme's pixel sizes, so its
// shapes are those of the sharpest picture.
constexpr int kScalableSize = 512;

std::string Folder(const std::string& dir, const std::string& sub) {
    std::string path = dir + "/" + sub + "/apps";
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}

// The fonts live inside this call, between TTF_Init and TTF_Quit.
int Write(const std::string& dir, const std::string& name, int count, char** sizes) {
    const engine::sdl::FontFiles files = engine::sdl::FontFiles::Find();
    engine::sdl::FontSet fonts;
    std::string error;
    if (!fonts.Load(files, error)) {
        std::fprintf(stderr, "icongen: %s (install fonts-dejavu-core)\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        const std::string size = sizes[i];
        if (size == "scalable") {
            const int n = kScalableSize;
            if (!icongen::WritePictureSvg(scene::AppIconPicture(n), n, n, n * scene::kAppIconCorner, files,
                                          Folder(dir, "scalable") + "/" + name + ".svg", error)) {
                std::fprintf(stderr, "icongen: %s\n", error.c_str());
                return 1;
            }
            continue;
        }
        char* end = nullptr;
        long px = std::strtol(size.c_str(), &end, 10);
        if (size.empty() || *end || px < 16 || px > 1024) {
            std::fprintf(stderr, "icongen: a size is 16 to 1024 pixels or \"scalable\", not '%s'\n", size.c_str());
            return 2;
        }
        int n = static_cast<int>(px);
        std::string path = Folder(dir, size + "x" + size) + "/" + name + ".png";
        if (!engine::sdl::WritePicturePng(scene::AppIconPicture(n), n, n, n * scene::kAppIconCorner, fonts, path,
                                          error)) {
            std::fprintf(stderr, "icongen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: icongen DIR NAME SIZE... (a size in pixels, or \"scalable\")\n");
        return 2;
    }
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "icongen: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    int status = Write(argv[1], argv[2], argc - 3, argv + 3);
    TTF_Quit();
    SDL_Quit();
    return status;
}
