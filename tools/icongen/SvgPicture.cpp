/*
 * Turns a draw list into SVG text in memory and puts it on disk only once every item has been
 * converted. WritePictureSvg walks the items in list order, which is also SVG's painting order, so
 * later items cover earlier ones. Sprites and plain boxes go through RoundedRect; texts go through
 * Glyphs, which keeps the opened font faces for the length of one call and turns characters into
 * path data. Number and Paint format the coordinates and colours of both. The first item that has
 * no shape equivalent ends the run with a message, leaving a file already at the target path as it
 * was.
 */
#include "tools/icongen/SvgPicture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/TextLayout.h"

namespace icongen {

namespace {

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// A colour as SVG paint: "#rrggbb", and its opacity when it is not opaque.
std::string Paint(const char* attribute, engine::Color c) {
    // Clamped first, so a component outside 0..1 still gives two hex digits; 0.5 gives 127.5,
    // rounded to 128, "80".
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s=\"#%02x%02x%02x\"", attribute, channel(c.r), channel(c.g), channel(c.b));
    std::string out = buf;
    if (c.a < 0.999f) out += std::string(" ") + attribute + "-opacity=\"" + Number(c.a) + "\"";
    return out;
}

engine::Color Times(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The two radii are separate because a sprite stretched unevenly has elliptical corners.
std::string RoundedRect(float x, float y, float w, float h, float rx, float ry, engine::Color c) {
    return "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(w) + "\" height=\"" + Number(h) +
           "\" rx=\"" + Number(rx) + "\" ry=\"" + Number(ry) + "\" " + Paint("fill", c) + "/>";
}

// The fonts of the texts, opened once.
class Glyphs {
public:
    explicit Glyphs(const engine::sdl::FontFiles& files) : files_(files) {}
    ~Glyphs() {
        // Faces go before the library that owns them: FT_Done_FreeType would destroy them itself
        // and leave these handles dangling.
        for (auto& [path, face] : faces_) FT_Done_Face(face);
        if (lib_) FT_Done_FreeType(lib_);
    }
    // A copy would release the same FreeType handles a second time.
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;

    // The outline of a one-line text as path data, its font `px` pixels to the em, centred in
    // the box the way the game's renderer centres a line: by its advance across and by the
    // font's line height (ascender to descender) up and down.
    bool Path(const engine::DrawItem& it, std::string& d, std::string& error) {
        FT_Face face = Face(it.bold ? files_.bold : files_.regular, error);
        if (!face) return false;
        // Pixels per font unit. Glyphs are loaded unscaled, so no pixel size is ever set on the
        // face and this factor does all the scaling.
        const float k = it.fontPx / static_cast<float>(face->units_per_EM);
        std::vector<FT_UInt> glyphs;
        float advance = 0;
        std::size_t i = 0;
        // The first pass only checks and measures: the line's full advance must be known before
        // the first glyph can be placed.
        while (i < it.text.size()) {
            char32_t c = engine::NextCodepoint(it.text, i);
            FT_UInt g = FT_Get_Char_Index(face, c);
            if (g == 0) {
                error = "the font has no glyph for a character of \"" + it.text + "\"";
                return false;
            }
            if (FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) {
                error = "cannot read a glyph of \"" + it.text + "\"";
                return false;
            }
            advance += static_cast<float>(face->glyph->advance.x) * k;
            glyphs.push_back(g);
        }
        const float lineHeight = static_cast<float>(face->ascender - face->descender) * k;
        float x = it.center.x - advance / 2;
        const float baseline = it.center.y - lineHeight / 2 + static_cast<float>(face->ascender) * k;
        for (FT_UInt g : glyphs) {
            // Loaded again because a face has a single glyph slot, which each load overwrites.
            FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP);
            Pen pen{&d, x, baseline, k, false};
            // Zeroed so that FreeType's shift and delta stay 0 and points arrive in plain font
            // units.
            FT_Outline_Funcs funcs{};
            funcs.move_to = &Pen::MoveTo;
            funcs.line_to = &Pen::LineTo;
            funcs.conic_to = &Pen::ConicTo;
            funcs.cubic_to = &Pen::CubicTo;
            if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &pen) != 0) {
                error = "cannot read a glyph's outline of \"" + it.text + "\"";
                return false;
            }
            // Closes the last contour. A blank has no contour, so its pen never opens and no stray
            // Z is written.
            if (pen.open) d += "Z";
            x += static_cast<float>(face->glyph->advance.x) * k;
        }
        return true;
    }

private:
    // Writes an outline's points into path data, from font units (y up) to the picture's pixels.
    struct Pen {
        std::string* d;
        float x, baseline, k;
        bool open;
        std::string Point(const FT_Vector* p) const {
            return Number(x + static_cast<float>(p->x) * k) + " " + Number(baseline - static_cast<float>(p->y) * k);
        }
        // FreeType reports no end of a contour, only the start of the next, so a move first closes
        // the one still open. The callbacks return 0 because any other value stops the
        // decomposition.
        static int MoveTo(const FT_Vector* to, void* user) {
            auto* pen = static_cast<Pen*>(user);
            *pen->d += (pen->open ? "ZM" : "M") + pen->Point(to);
            pen->open = true;
            return 0;
        }
        static int LineTo(const FT_Vector* to, void* user) {
            auto* pen = static_cast<Pen*>(user);
            *pen->d += "L" + pen->Point(to);
            return 0;
        }
        static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
            auto* pen = static_cast<Pen*>(user);
            *pen->d += "Q" + pen->Point(control) + " " + pen->Point(to);
            return 0;
        }
        static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
            auto* pen = static_cast<Pen*>(user);
            *pen->d += "C" + pen->Point(c1) + " " + pen->Point(c2) + " " + pen->Point(to);
            return 0;
        }
    };

    // Only faces that opened well are cached; the cache owns them until the destructor, so callers
    // must not release the result.
    FT_Face Face(const std::string& path, std::string& error) {
        if (path.empty()) {
            error = "no font file for the icon's texts (install fonts-dejavu-core)";
            return nullptr;
        }
        if (auto f = faces_.find(path); f != faces_.end()) return f->second;
        if (!lib_ && FT_Init_FreeType(&lib_) != 0) {
            lib_ = nullptr;
            error = "cannot start FreeType";
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(lib_, path.c_str(), 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
            // A bitmap-only font opens but has no outlines; it never reaches the cache, so it has
            // to be released here.
            if (face) FT_Done_Face(face);
            error = "cannot read the outlines of " + path;
            return nullptr;
        }
        faces_[path] = face;
        return face;
    }

    engine::sdl::FontFiles files_;
    FT_Library lib_ = nullptr;
    std::map<std::string, FT_Face> faces_;
};

}  // namespace

bool WritePictureSvg(const engine::DrawList& list, int w, int h, float cornerRadius,
                     const engine::sdl::FontFiles& fonts, const std::string& path, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "a picture needs a size";
        return false;
    }
    // At most half the shorter side: 40 asked of a 100 × 60 picture becomes 30.
    const float radius = std::min({cornerRadius, w / 2.0f, h / 2.0f});
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">\n";
    // The renderer fills the whole picture with the background and rounds the corners off
    // afterwards; here the background is the rounded rectangle and the rest is clipped by it.
    svg += "  <clipPath id=\"corners\">" + RoundedRect(0, 0, w, h, radius, radius, engine::Color::White()) + "</clipPath>\n";
    svg += "  <g clip-path=\"url(#corners)\">\n";
    svg += "    " + RoundedRect(0, 0, w, h, radius, radius, list.background) + "\n";
    Glyphs glyphs(fonts);
    for (const engine::DrawItem& it : list.items) {
        // Skipped before the checks below, so an invisible item cannot fail the picture, even a
        // turned one.
        if (it.color.a <= 0.002f) continue;
        if (it.rotation != 0 || it.clipped || it.fill != engine::FillMethod::None) {
            error = "a turned, clipped or filled item cannot be drawn as shapes";
            return false;
        }
        if (it.kind == engine::DrawItem::Kind::Text) {
            if (it.text.empty()) continue;
            if (it.wrap || it.text.find('\n') != std::string::npos || it.align != engine::TextAnchor::MiddleCenter) {
                error = "only a one-line centred text can be drawn as outlines, not \"" + it.text + "\"";
                return false;
            }
            std::string d;
            if (!glyphs.Path(it, d, error)) return false;
            svg += "    <path d=\"" + d + "\" " + Paint("fill", it.color) + "/>\n";
            continue;
        }
        const float left = it.center.x - it.size.x / 2, top = it.center.y - it.size.y / 2;
        if (!it.sprite) {
            svg += "    " + RoundedRect(left, top, it.size.x, it.size.y, 0, 0, it.color) + "\n";
            continue;
        }
        const engine::SpriteData& sd = *it.sprite;
        // The sizes are divisors below, so zero is refused here as well.
        if (!sd.roundedShape || sd.width <= 0 || sd.height <= 0) {
            error = "the picture \"" + sd.name + "\" is made of pixels, not of a shape";
            return false;
        }
        // As the picture is drawn: its outline colour over the whole rounded rectangle, its fill
        // over the one inside the outline.
        const auto& shape = *sd.roundedShape;
        // From sprite pixels to the item's size. A 100 × 100 sprite of radius 20 drawn 200 × 50
        // gets rx 40 and ry 10.
        const float sx = it.size.x / static_cast<float>(sd.width), sy = it.size.y / static_cast<float>(sd.height);
        if (shape.outlineWidth > 0)
            svg += "    " + RoundedRect(left, top, it.size.x, it.size.y, shape.radius * sx, shape.radius * sy,
                                        Times(shape.outline, it.color)) + "\n";
        // The inner radius shrinks by the outline's width, which keeps the band even round the
        // corners: radius 20 with outline 4 gives 16, on a rectangle 4 in from each side. Without
        // an outline the fill covers the whole item.
        const float in = shape.outlineWidth, inner = std::max(0.0f, shape.radius - in);
        svg += "    " + RoundedRect(left + in * sx, top + in * sy, it.size.x - 2 * in * sx, it.size.y - 2 * in * sy,
                                    inner * sx, inner * sy, Times(shape.fill, it.color)) + "\n";
    }
    svg += "  </g>\n</svg>\n";

    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << svg;
        // Also catches a file that could not be opened, since the stream is already in a failed
        // state. The enclosing block closes the file before the rename.
        if (!out.flush()) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // The message is built before the removal, which reuses and overwrites ec.
        error = "cannot write " + path + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace icongen
