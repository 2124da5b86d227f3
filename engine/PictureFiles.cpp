/*
 * Turns a folder's manifest into the process's source of ready-made pictures, and decodes PNG
 * files whose pixels are stored uncompressed. InstallFiles parses the whole manifest before it
 * installs anything, so a bad line leaves the earlier source in place. The lookup it installs
 * finds a key's entry, has the caller's reader load the file on demand, and adds the name, scale
 * and borders from the manifest. ReadStoredPng has the signature of such a reader; it checks the
 * chunks, the zlib stream and the checksum before it builds pixels.
 */
#include "engine/PictureFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/Files.h"
#include "engine/Pictures.h"

namespace engine::pictures {

namespace {
// No picture of the game comes near this; a file longer than it is not one of them.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// Nor does a manifest (a line a picture) come near this.
constexpr std::size_t kMaxManifestBytes = 1u << 20;

struct Entry {
    std::string file, name;
    int w = 0, h = 0;
    float ppu = 100;
    float border[4] = {0, 0, 0, 0};
};

// Reads four bytes, highest first: 00 00 01 00 gives 256. The bytes are widened to unsigned before
// the shift, so a first byte of 0x80 or more cannot reach an int's sign bit.
std::uint32_t Be32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
// zlib's checksum; the sums are taken modulo 65521 once every 5552 bytes, the most that cannot
// overflow 32 bits.
std::uint32_t Adler32(const unsigned char* p, std::size_t n) {
    // The single byte 0x61 (97) gives s1 = 98 and s2 = 98, so 0x00620062; no bytes at all give 1.
    std::uint32_t s1 = 1, s2 = 0;
    while (n > 0) {
        std::size_t k = std::min<std::size_t>(n, 5552);
        n -= k;
        while (k--) {
            s1 += *p++;
            s2 += s1;
        }
        s1 %= 65521;
        s2 %= 65521;
    }
    return s2 << 16 | s1;
}
}  // namespace

Sprite ReadStoredPng(const std::string& path, int w, int h, std::string& error) {
    std::string bytes, why;
    if (files::ReadRegularFile(path, kMaxFileBytes, bytes, why) != files::ReadStatus::Read) {
        error = "cannot read " + path + (why.empty() ? "" : ": " + why);
        return nullptr;
    }
    auto refuse = [&](const char* what) {
        error = path + " is not a picture the build writes (" + what + ")";
        return nullptr;
    };
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 8 || bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return refuse("no PNG signature");
    // The chunks: the header, the image data (in one or more IDAT chunks), the end. The data of
    // a lone IDAT (what the build writes) is read where it lies.
    std::string joined;
    const unsigned char* z = nullptr;
    std::size_t zn = 0;
    int idats = 0;
    bool header = false, ended = false;
    for (std::size_t at = 8; at < n && !ended;) {
        // A chunk is 12 bytes (length, type, CRC) around its data. Checking this first keeps n -
        // at - 12 below from wrapping, and comparing len with what remains avoids a sum that could
        // overflow.
        if (n - at < 12) return refuse("a chunk is cut");
        const std::uint32_t len = Be32(b + at);
        if (len > n - at - 12) return refuse("a chunk is cut");
        const std::string type = bytes.substr(at + 4, 4);
        const unsigned char* data = b + at + 8;
        if (type == "IHDR") {
            if (len != 13) return refuse("a damaged header");
            if (static_cast<int>(Be32(data)) != w || static_cast<int>(Be32(data + 4)) != h) {
                error = path + " is " + std::to_string(Be32(data)) + "x" + std::to_string(Be32(data + 4)) + ", not " +
                        std::to_string(w) + "x" + std::to_string(h);
                return nullptr;
            }
            if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return refuse("not 8-bit RGBA without interlace");
            header = true;
        } else if (type == "IDAT") {
            // At the second IDAT, z and zn still describe the first, which is copied before the
            // second is appended. Later chunks are only appended.
            if (++idats == 2) joined.assign(reinterpret_cast<const char*>(z), zn);
            if (idats >= 2) joined.append(reinterpret_cast<const char*>(data), len);
            z = data;
            zn = len;
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    // z is pointed at the joined bytes only now, because an append may move the string's buffer.
    if (idats >= 2) {
        z = reinterpret_cast<const unsigned char*>(joined.data());
        zn = joined.size();
    }
    if (!header || !ended) return refuse("no header or no end");
    // The zlib stream: its two header bytes, stored deflate blocks, the Adler-32 of the rows.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4 + 1;
    std::vector<unsigned char> raw;
    // Capped by the bytes really present, so a large claimed size alone reserves no memory.
    raw.reserve(std::min(rowBytes * static_cast<std::size_t>(h), zn));
    // The low four bits name deflate, the two bytes read as one number must divide by 31 (0x78
    // 0x01 is 30721 = 31 * 991), and bit 0x20 would announce a preset dictionary.
    if (zn < 6 || (z[0] & 0x0F) != 8 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[1] & 0x20)) return refuse("no zlib header");
    std::size_t at = 2;
    for (bool last = false; !last;) {
        if (zn - at < 5) return refuse("the image data is cut");
        last = z[at] & 1;
        if ((z[at] >> 1 & 3) != 0) return refuse("compressed image data");
        // Both lengths are low byte first, and the second is the first's complement: 05 00 FA FF
        // gives 5 and 0xFFFA. Since len must fit in what is left, at never passes zn and zn - at
        // cannot wrap.
        const unsigned len = z[at + 1] | z[at + 2] << 8, nlen = z[at + 3] | z[at + 4] << 8;
        if ((len ^ 0xFFFFu) != nlen || len > zn - at - 5) return refuse("a damaged block");
        raw.insert(raw.end(), z + at + 5, z + at + 5 + len);
        at += 5 + len;
    }
    // Every row has a filter byte before its pixels, so a 2x2 picture needs exactly 2 * (2 * 4 +
    // 1) = 18 bytes.
    if (zn - at < 4 || raw.size() != rowBytes * static_cast<std::size_t>(h)) return refuse("the image data is not its size");
    if (Be32(z + at) != Adler32(raw.data(), raw.size())) return refuse("the image data is damaged");
    auto pic = std::make_shared<SpriteData>();
    pic->width = w;
    pic->height = h;
    pic->pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = raw.data() + rowBytes * static_cast<std::size_t>(y);
        if (row[0] != 0) return refuse("filtered rows");
        std::uint32_t* out = pic->pixels.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) out[x] = Be32(row + 1 + x * 4);  // 0xRRGGBBAA
    }
    return pic;
}

bool InstallFiles(const std::string& dir, FileReader read, std::string& error) {
    // The folder may come from outside (the page's pack): read as every outside file is.
    std::string text, why;
    if (files::ReadRegularFile(dir + "/" + kManifest, kMaxManifestBytes, text, why) != files::ReadStatus::Read) {
        error = "cannot read " + dir + "/" + kManifest + (why.empty() ? "" : ": " + why);
        return false;
    }
    std::istringstream in(text);
    auto entries = std::make_shared<std::unordered_map<std::string, Entry>>();
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Skipped lines are still counted, so the number in an error matches the file.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, '\t');) f.push_back(part);
        Entry e;
        char* end = nullptr;
        // The fields are key, file, width, height, pixels per unit, four borders and name. getline
        // yields no field after a final tab, so a line with an empty name has nine and is refused.
        bool ok = f.size() == 10;
        auto num = [&](const std::string& s) {
            float v = std::strtof(s.c_str(), &end);
            // The number must fill its whole field. ok only ever goes from true to false, so one
            // check after all the fields is enough.
            ok = ok && !s.empty() && *end == 0;
            return v;
        };
        if (ok) {
            e.file = f[1];
            e.w = static_cast<int>(num(f[2]));
            e.h = static_cast<int>(num(f[3]));
            e.ppu = num(f[4]);
            for (int i = 0; i < 4; ++i) e.border[i] = num(f[5 + static_cast<std::size_t>(i)]);
            e.name = f[9];
            ok = ok && e.w > 0 && e.h > 0 && e.w <= 8192 && e.h <= 8192 && e.file.find('/') == std::string::npos;
        }
        if (!ok) {
            error = dir + "/" + kManifest + " line " + std::to_string(lineNo) + " is not a picture entry";
            return false;
        }
        (*entries)[f[0]] = std::move(e);
    }
    // Each picture is read once, when a maker first asks for it; one that cannot be read is
    // drawn by its maker instead (and said once).
    auto loaded = std::make_shared<std::unordered_map<std::string, std::weak_ptr<const SpriteData>>>();
    // The function object may be copied, so the maps are held by shared pointers: all copies see
    // the same loaded pictures and dropped entries.
    SetSource([dir, entries, loaded, read = std::move(read)](const std::string& key) -> Sprite {
        auto it = entries->find(key);
        if (it == entries->end()) return nullptr;
        // The cache holds weak pointers, so it keeps no picture alive: makers share one while
        // somebody holds it, and after that the file is read again.
        if (auto s = (*loaded)[key].lock()) return s;
        const Entry& e = it->second;
        std::string err;
        Sprite got = read(dir + "/" + e.file, e.w, e.h, err);
        if (!got) {
            std::fprintf(stderr, "qorb-block: %s; the picture is drawn instead\n", err.c_str());
            // Dropping the entry sends later requests for this key straight to the maker, without
            // another read or message. It also ends the life of e, which must not be used after
            // this.
            entries->erase(it);
            return nullptr;
        }
        // The manifest's values are written into the very object the reader returned, so a reader
        // has to hand over a picture that nobody else is using.
        auto pic = std::const_pointer_cast<SpriteData>(got);
        pic->name = e.name;
        pic->pixelsPerUnit = e.ppu;
        for (int i = 0; i < 4; ++i) pic->border[i] = e.border[i];
        (*loaded)[key] = pic;
        return pic;
    });
    return true;
}

}  // namespace engine::pictures
