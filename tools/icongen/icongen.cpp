// icongen DIR NAME SIZE...: writes DIR/<SIZE>x<SIZE>/apps/NAME.png for each size, the layout
// of a freedesktop icon theme.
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

namespace {

// The fonts live inside this call, between TTF_Init and TTF_Quit.
int Write(const std::string& dir, const std::string& name, int count, char** sizes) {
    engine::sdl::FontSet fonts;
    std::string error;
    if (!fonts.Load(engine::sdl::FontFiles::Find(), error)) {
        std::fprintf(stderr, "icongen: %s (install fonts-dejavu-core)\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        long size = std::strtol(sizes[i], &end, 10);
        if (!*sizes[i] || *end || size < 16 || size > 1024) {
            std::fprintf(stderr, "icongen: a size is 16 to 1024 pixels, not '%s'\n", sizes[i]);
            return 2;
        }
        int n = static_cast<int>(size);
        std::string sub = dir + "/" + std::to_string(n) + "x" + std::to_string(n) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(sub, ec);
        std::string path = sub + "/" + name + ".png";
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
        std::fprintf(stderr, "usage: icongen DIR NAME SIZE...\n");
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
