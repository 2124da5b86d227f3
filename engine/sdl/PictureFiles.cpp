#include "engine/sdl/PictureFiles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/PictureFiles.h"
#include "engine/Resources.h"

namespace engine::sdl {

namespace {
bool HasManifest(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(dir + "/" + kPictureManifest, ec);
}

// Writes an 8-bit RGBA PNG whose image data is stored, not compressed: the files are larger
// (the game's pictures are a few MB) but reading them costs little more than a copy, and
// reading them is what every start does. SDL_image has no such setting, so the few chunks are
// written here, with zlib's stored blocks and its checksums.
bool WriteStoredPng(const std::string& path, const SpriteData& pic, std::string& error) {
    const std::size_t rowBytes = static_cast<std::size_t>(pic.width) * 4 + 1;
    std::vector<unsigned char> raw(rowBytes * static_cast<std::size_t>(pic.height));
    for (int y = 0; y < pic.height; ++y) {
        unsigned char* row = raw.data() + rowBytes * static_cast<std::size_t>(y);
        row[0] = 0;  // no filter
        for (int x = 0; x < pic.width; ++x) {
            std::uint32_t p = pic.pixels[static_cast<std::size_t>(y) * pic.width + x];  // 0xRRGGBBAA
            row[1 + x * 4] = static_cast<unsigned char>(p >> 24);
            row[2 + x * 4] = static_cast<unsigned char>(p >> 16);
            row[3 + x * 4] = static_cast<unsigned char>(p >> 8);
            row[4 + x * 4] = static_cast<unsigned char>(p);
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_NO_COMPRESSION) != Z_OK) {
        error = "cannot pack " + path;
        return false;
    }
    packed.resize(packedSize);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    auto u32 = [](std::string& o, std::uint32_t v) {
        for (int sh : {24, 16, 8, 0}) o += static_cast<char>(v >> sh & 255);
    };
    auto chunk = [&](const char* type, const unsigned char* data, std::size_t n) {
        u32(out, static_cast<std::uint32_t>(n));
        std::size_t at = out.size();
        out.append(type, 4);
        out.append(reinterpret_cast<const char*>(data), n);
        u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(out.data() + at), static_cast<uInt>(n + 4))));
    };
    std::string ihdr;
    u32(ihdr, static_cast<std::uint32_t>(pic.width));
    u32(ihdr, static_cast<std::uint32_t>(pic.height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter set, no interlace
    chunk("IHDR", reinterpret_cast<const unsigned char*>(ihdr.data()), ihdr.size());
    chunk("IDAT", packed.data(), packed.size());
    chunk("IEND", nullptr, 0);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// A file name from the picture's name: letters, digits and '_' only.
std::string FileName(std::size_t index, const std::string& name) {
    std::string out = std::to_string(index) + "-";
    for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
    return out + ".png";
}
}  // namespace

std::string FindPictureDir() {
    if (const char* e = std::getenv("QORB_PICTURES"); e && *e) return HasManifest(e) ? e : std::string();
    std::string installed = Resources::PathOf("pictures");
    if (HasManifest(installed)) return installed;
#ifdef QORB_BUILD_PICTURES
    if (HasManifest(QORB_BUILD_PICTURES)) return QORB_BUILD_PICTURES;
#endif
    return {};
}

Sprite ReadPicturePng(const std::string& path, int w, int h, std::string& error) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        error = "cannot read " + path + ": " + IMG_GetError();
        return nullptr;
    }
    if (s->format->format != SDL_PIXELFORMAT_ABGR8888 && s->format->format != SDL_PIXELFORMAT_RGBA8888) {
        // Not the 8-bit RGBA the build writes: whatever it is, as 0xRRGGBBAA words.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA8888, 0);
        SDL_FreeSurface(s);
        s = c;
        if (!s) {
            error = "cannot convert " + path + ": " + SDL_GetError();
            return nullptr;
        }
    }
    if (s->w != w || s->h != h) {
        error = path + " is " + std::to_string(s->w) + "x" + std::to_string(s->h) + ", not " + std::to_string(w) + "x" +
                std::to_string(h);
        SDL_FreeSurface(s);
        return nullptr;
    }
    auto pic = std::make_shared<SpriteData>();
    pic->width = w;
    pic->height = h;
    pic->pixels.resize(static_cast<std::size_t>(w) * h);
    SDL_LockSurface(s);
    // The engine's pictures hold 0xRRGGBBAA words (SDL's RGBA8888). An RGBA PNG comes as
    // ABGR8888 on a little-endian machine, the same word with its bytes the other way round:
    // swapped in place of SDL's general conversion, which costs several times as much.
    const bool swap = s->format->format != SDL_PIXELFORMAT_RGBA8888;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        std::uint32_t* out = pic->pixels.data() + static_cast<std::size_t>(y) * w;
        if (swap)
            for (int x = 0; x < w; ++x) out[x] = SDL_Swap32(row[x]);
        else
            std::memcpy(out, row, static_cast<std::size_t>(w) * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return pic;
}

bool InstallPictureFiles(const std::string& dir, std::string& error) {
    return pictures::InstallFiles(dir, ReadPicturePng, error);
}

bool InstallPictureFiles() {
    std::string dir = FindPictureDir();
    if (dir.empty()) return false;
    std::string error;
    if (InstallPictureFiles(dir, error)) return true;
    std::fprintf(stderr, "qorb-block: %s; the pictures are drawn instead\n", error.c_str());
    return false;
}

bool WritePictureFiles(const std::string& dir, const std::vector<std::pair<std::string, Sprite>>& pictures,
                       std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ostringstream manifest;
    manifest << "# key\tfile\twidth\theight\tpixels per unit\tborder left\tbottom\tright\ttop\tname\n";
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto& [key, pic] = pictures[i];
        if (key.find_first_of("\t\n") != std::string::npos || pic->name.find_first_of("\t\n") != std::string::npos) {
            error = "a picture's key or name holds a tab or a line break: " + key;
            return false;
        }
        std::string file = FileName(i, pic->name);
        if (!WriteStoredPng(dir + "/" + file, *pic, error)) return false;
        char nums[160];
        std::snprintf(nums, sizeof nums, "%d\t%d\t%.9g\t%.9g\t%.9g\t%.9g\t%.9g", pic->width, pic->height, pic->pixelsPerUnit, pic->border[0],
                      pic->border[1], pic->border[2], pic->border[3]);
        manifest << key << '\t' << file << '\t' << nums << '\t' << pic->name << '\n';
    }
    // The manifest last, through a temporary file: a folder with a manifest is complete.
    std::string path = dir + "/" + kPictureManifest, tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << manifest.str();
        if (!out) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace engine::sdl
