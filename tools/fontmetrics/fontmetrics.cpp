// fontmetrics REGULAR.ttf BOLD.ttf > engine/FontAdvances.inc: the advance widths of the Latin
// face's glyphs (DejaVu Sans and its bold), in font units, for the ranges the engine's text
// metrics cover. The game measures its labels with this table wherever it runs (headless, in the
// window and on the page), so that the sizes it picks are the same everywhere; the text-fit test
// compares the table with the installed fonts and asks for this tool when they differ.
#include <SDL_ttf.h>

#include <cstdio>

#include "engine/TextMetrics.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontmetrics REGULAR.ttf BOLD.ttf > engine/FontAdvances.inc\n");
        return 2;
    }
    if (TTF_Init() != 0) return 1;
    TTF_Font* faces[2] = {TTF_OpenFont(argv[1], engine::text::kUnitsPerEm), TTF_OpenFont(argv[2], engine::text::kUnitsPerEm)};
    for (TTF_Font* f : faces) {
        if (!f) {
            std::fprintf(stderr, "fontmetrics: %s\n", TTF_GetError());
            return 1;
        }
        TTF_SetFontHinting(f, TTF_HINTING_NONE);
    }
    std::printf("// Made by tools/fontmetrics from DejaVu Sans and DejaVu Sans Bold; do not edit.\n");
    for (int face = 0; face < 2; ++face) {
        std::printf("%s{\n", face == 0 ? "" : ",\n");
        for (const engine::text::Range& r : engine::text::kCoveredRanges) {
            std::printf("    // U+%04X .. U+%04X\n   ", static_cast<unsigned>(r.first), static_cast<unsigned>(r.last));
            int n = 0;
            for (char32_t c = r.first; c <= r.last; ++c) {
                int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
                if (TTF_GlyphIsProvided32(faces[face], static_cast<Uint32>(c)))
                    TTF_GlyphMetrics32(faces[face], static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance);
                std::printf(" %d,%s", advance, ++n % 16 == 0 && c != r.last ? "\n   " : "");
            }
            std::printf("\n");
        }
        std::printf("}");
    }
    std::printf("\n");
    for (TTF_Font* f : faces) TTF_CloseFont(f);
    TTF_Quit();
    return 0;
}
