/*
 * Finds font files by exact name, opens each when a text needs it, and turns a text into one white
 * surface. Load has to come before any text is measured or drawn. Layout lets BreakLines cut the
 * text, measuring candidates through Runs, which takes each character's face from FaceFor and each
 * run's width from RunWidth; Render then draws those runs. They get their fonts from Font, which
 * keeps one font object per face and resizes it in place, so the size last asked for is shared
 * state.
 */
#include "engine/sdl/Fonts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/TextLayout.h"

namespace engine::sdl {

namespace fs = std::filesystem;

namespace {
bool Readable(const std::string& path) {
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    // The peek turns down an empty file, which opens without error but has no first byte.
    return static_cast<bool>(in) && in.peek() != std::char_traits<char>::eof();
}
}  // namespace

FontFiles FontFiles::Find() {
    FontFiles f;
    std::vector<fs::path> roots;
    if (const char* d = std::getenv("QORB_FONTS"); d && *d) roots.emplace_back(d);
    roots.emplace_back("/usr/share/fonts");
    roots.emplace_back("/usr/local/share/fonts");
    if (const char* h = std::getenv("HOME"); h && *h) {
        roots.emplace_back(std::string(h) + "/.local/share/fonts");
        roots.emplace_back(std::string(h) + "/.fonts");
    }
    // Preferred names first; the first file found under any root wins.
    const std::vector<std::string> regular{"DejaVuSans.ttf"};
    const std::vector<std::string> bold{"DejaVuSans-Bold.ttf"};
    const std::vector<std::string> cjk{"wqy-microhei.ttc", "DroidSansFallbackFull.ttf", "DroidSansFallback.ttf"};
    // A real bold CJK weight (fonts-noto-cjk); without it bold CJK text takes the regular face.
    const std::vector<std::string> cjkBold{"NotoSansCJK-Bold.ttc"};
    std::map<std::string, std::string> found;
    for (auto& root : roots) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        // With error codes instead of exceptions, a folder that fails ends the scan of this root
        // only, and names already found are kept.
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string name = it->path().filename().string();
            // The first hit stays, so a file under QORB_FONTS hides one of the same name in the
            // system folders, which are scanned later.
            if (!found.count(name)) found[name] = it->path().string();
        }
    }
    auto pick = [&](const std::vector<std::string>& names) {
        // The order of names outranks the order of roots: wqy-microhei.ttc in the last root beats
        // DroidSansFallback.ttf in the first.
        for (auto& n : names)
            if (auto it = found.find(n); it != found.end()) return it->second;
        return std::string();
    };
    f.regular = pick(regular);
    f.bold = pick(bold);
    f.cjk = pick(cjk);
    f.cjkBold = pick(cjkBold);
    return f;
}

// Has to run before TTF_Quit, since fonts cannot be closed once the library is shut down.
FontSet::~FontSet() {
    for (Open& o : open_)
        if (o.font) TTF_CloseFont(o.font);
}

bool FontSet::Load(const FontFiles& files, std::string& error) {
    files_ = files;
    paths_[0] = Readable(files.regular) ? files.regular : std::string();
    paths_[1] = Readable(files.bold) ? files.bold : std::string();
    // The CJK fonts (several MB) are opened when a text first needs them.
    paths_[2] = files.cjk;
    paths_[3] = files.cjkBold;
    // Either Latin weight stands in for the other, so afterwards both paths are set or both are
    // empty, and testing the first is enough.
    if (paths_[0].empty()) paths_[0] = paths_[1];
    if (paths_[1].empty()) paths_[1] = paths_[0];
    if (paths_[0].empty()) {
        error = "no font found: install fonts-dejavu-core (DejaVu Sans), or point QORB_FONTS at a folder holding DejaVuSans.ttf";
        return false;
    }
    return true;
}

// Null when the face cannot be opened. A failed Latin file is not tried again, because tried stays
// set; a call before Load would likewise fix the face as missing.
TTF_Font* FontSet::Font(Face f, int px) {
    px = std::clamp(px, 1, 1000);
    Open& o = open_[static_cast<int>(f)];
    if (!o.tried) {
        o.tried = true;
        int file = static_cast<int>(f);
        // Without a bold CJK face, bold CJK text is drawn in the regular one: an emboldened
        // copy of a face with no bold weight smears its strokes together.
        if (file == 3 && paths_[3].empty()) file = 2;
        const bool cjk = file >= 2;
        // With no CJK file at all the Latin file of the same weight serves: CjkBold goes from slot
        // 3 to 2 to 1.
        if (cjk && paths_[file].empty()) file = f == Face::CjkBold ? 1 : 0;
        if (!paths_[file].empty()) {
            // Read through a file stream: FreeType reads what it needs, nothing keeps the file.
            SDL_RWops* rw = SDL_RWFromFile(paths_[file].c_str(), "rb");
            // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening
            // fails.
            o.font = rw ? TTF_OpenFontIndexRW(rw, 1, px, file == 3 ? kCjkBoldIndex : 0) : nullptr;
            if (!o.font && file >= 2) {
                // An unreadable CJK font: the bold falls back to the regular CJK face, the
                // regular one to the Latin face.
                paths_[file].clear();
                // The recursion ends because each round clears one path. Clearing slot 2 also
                // turns hasCjk false.
                o.tried = false;
                return Font(f, px);
            }
        }
        if (o.font) TTF_SetFontHinting(o.font, TTF_HINTING_LIGHT);
        o.px = px;
    }
    // If resizing fails, o.px keeps the old size, so the next call tries again.
    if (o.font && o.px != px && TTF_SetFontSize(o.font, px) == 0) o.px = px;
    return o.font;
}

Face FontSet::FaceFor(char32_t cp, bool bold) {
    Face latin = bold ? Face::Bold : Face::Regular;
    Face cjk = bold ? Face::CjkBold : Face::Cjk;
    if (cp < 0x0530) return latin;  // Latin, Greek, Cyrillic: DejaVu has them all
    auto it = faceOf_.find(cp);
    int where;
    if (it != faceOf_.end()) {
        where = it->second;
    } else {
        where = 2;
        // Whether a face has a glyph does not depend on the size: the fonts stay at theirs.
        auto anySize = [&](Face f) { return Font(f, open_[static_cast<int>(f)].px > 0 ? open_[static_cast<int>(f)].px : 16); };
        // Only the regular weights are asked, and the cached answer serves bold text too. A
        // character in neither font stays with the Latin face.
        if (TTF_Font* f = anySize(Face::Regular); f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)))
            where = 0;
        else if (hasCjk())
            if (TTF_Font* c = anySize(Face::Cjk); c && TTF_GlyphIsProvided32(c, static_cast<Uint32>(cp))) where = 1;
        faceOf_[cp] = where;
    }
    return where == 1 ? cjk : latin;
}

int FontSet::RunWidth(Face f, int px, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    TTF_Font* font = Font(f, px);
    if (!font || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

FontSet::Line FontSet::Runs(const std::string& text, int px, bool bold) {
    Line line;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t at = i;
        Face face = FaceFor(NextCodepoint(text, i), bold);
        if (line.runs.empty() || line.runs.back().face != face) line.runs.push_back({face, {}, 0});
        // Copies the character's bytes unchanged: "A" followed by U+4E2D covers bytes 0 to 1, then
        // 1 to 4.
        line.runs.back().text.append(text, at, i - at);
    }
    // Measured only once the runs are complete, so that kerning between neighbouring letters
    // counts.
    for (auto& r : line.runs) {
        r.width = RunWidth(r.face, px, r.text);
        line.width += r.width;
    }
    return line;
}

std::vector<FontSet::Line> FontSet::Layout(const std::string& utf8, int px, bool bold, int wrapWidth) {
    std::vector<Line> out;
    // Lines are broken by the same mixed-font widths that Render later uses to place them.
    auto width = [&](const std::string& s) { return static_cast<float>(Runs(s, px, bold).width); };
    for (const std::string& text : BreakLines(utf8, static_cast<float>(wrapWidth), width)) out.push_back(Runs(text, px, bold));
    return out;
}

void FontSet::Measure(const std::string& utf8, int px, bool bold, int wrapWidth, int& w, int& h) {
    auto lines = Layout(utf8, px, bold, wrapWidth);
    TTF_Font* base = Font(bold ? Face::Bold : Face::Regular, px);
    int skip = base ? TTF_FontLineSkip(base) : px;
    w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    // Three lines with skip 20 and font height 18 take 2 * 20 + 18 = 58 pixels.
    h = lines.empty() ? 0 : static_cast<int>(lines.size() - 1) * skip + (base ? TTF_FontHeight(base) : px);
}

// The caller owns the returned surface and frees it. Null when there is no Latin font or the
// surface cannot be created.
SDL_Surface* FontSet::Render(const std::string& utf8, int px, bool bold, int wrapWidth, int halign) {
    auto lines = Layout(utf8, px, bold, wrapWidth);
    TTF_Font* base = Font(bold ? Face::Bold : Face::Regular, px);
    if (!base) return nullptr;
    int ascent = TTF_FontAscent(base), height = TTF_FontHeight(base), skip = TTF_FontLineSkip(base);
    bool cjk = false;
    for (auto& l : lines)
        for (auto& r : l.runs) cjk |= r.face == Face::Cjk || r.face == Face::CjkBold;
    if (cjk)
        // The regular CJK face's line (the bold weight's, Noto's, is taller than its glyphs
        // need; they stand on the same baseline inside it).
        if (TTF_Font* c = Font(Face::Cjk, px)) {
            ascent = std::max(ascent, TTF_FontAscent(c));
            int descent = std::max(-TTF_FontDescent(base), -TTF_FontDescent(c));
            height = std::max(height, ascent + descent);
            skip = std::max(skip, TTF_FontLineSkip(c));
        }
    int w = 1;
    for (auto& l : lines) w = std::max(w, l.width);
    int h = std::max(1, static_cast<int>(lines.size() - 1) * skip + height);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // Transparent white, not black: blending soft glyph edges onto black would leave them grey and
    // darken the tint.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        int x = halign == 1 ? (w - l.width) / 2 : halign == 2 ? w - l.width : 0;
        int top = static_cast<int>(li) * skip;
        for (auto& r : l.runs) {
            TTF_Font* f = Font(r.face, px);
            if (!f) continue;
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, r.text.c_str(), white)) {
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                // Puts all faces on one baseline: with a line ascent of 21, a font whose ascent is
                // 19 starts 2 pixels lower.
                SDL_Rect dst{x, top + ascent - TTF_FontAscent(f), s->w, s->h};
                SDL_BlitSurface(s, nullptr, out, &dst);
                SDL_FreeSurface(s);
            }
            // Advances by the measured width, not s->w, to agree with the l.width used for
            // alignment.
            x += r.width;
        }
    }
    return out;
}

}  // namespace engine::sdl
