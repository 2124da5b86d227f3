#pragma once
// Fonts found at run time: DejaVu Sans (Latin, Cyrillic) in regular and bold, a CJK fallback
// (WenQuanYi Micro Hei or Droid Sans Fallback) and, where installed, a real bold CJK weight
// (Noto Sans CJK Bold). SDL_ttf has no fallback of its own, so
// a text is split into runs by the first font that has each character's glyph. Texts are broken
// into lines by the engine's rule (engine/TextLayout.h) and rendered white onto a transparent
// surface, to be tinted when drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::sdl {

enum class Face { Regular = 0, Bold = 1, Cjk = 2, CjkBold = 3 };

// Where the font files are; empty entries were not found.
struct FontFiles {
    std::string regular, bold, cjk, cjkBold;
    static FontFiles Find();
};

class FontSet {
public:
    FontSet() = default;
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Takes the files to use; false (with a message) when no Latin font can be read at all.
    // Each face is opened from its file when a text first needs it.
    bool Load(const FontFiles& files, std::string& error);
    bool hasCjk() const { return !paths_[2].empty(); }
    const FontFiles& files() const { return files_; }

    // A laid-out, rendered text: white, alpha from the glyphs. `wrapWidth` 0 = no wrapping;
    // `halign` 0 left, 1 centre, 2 right for the lines among themselves.
    SDL_Surface* Render(const std::string& utf8, int px, bool bold, int wrapWidth, int halign);
    // Width and height the text would take, for tests and layout.
    void Measure(const std::string& utf8, int px, bool bold, int wrapWidth, int& w, int& h);

    // The font of a face at a pixel size, and which face draws a character. Each face is one
    // font, opened on first use and set to the size asked for: a pointer serves until the next
    // call for the same face. (A font per size would hold its own copy of the face's tables,
    // some 170 kB, and the game's texts come in dozens of sizes.)
    TTF_Font* Font(Face f, int px);
    Face FaceFor(char32_t cp, bool bold);

private:
    struct Run {
        Face face;
        std::string text;
        int width = 0;
    };
    struct Line {
        std::vector<Run> runs;
        int width = 0;
    };
    // Lines as engine::BreakLines breaks them, each in runs of one face.
    std::vector<Line> Layout(const std::string& utf8, int px, bool bold, int wrapWidth);
    Line Runs(const std::string& text, int px, bool bold);
    int RunWidth(Face f, int px, const std::string& s);

    struct Open {
        TTF_Font* font = nullptr;
        int px = 0;  // the size it is set to
        bool tried = false;
    };
    FontFiles files_;
    std::string paths_[4];  // the files of the regular, bold, CJK and bold CJK faces
    // The face of the bold CJK collection to use: Noto Sans CJK SC, whose forms match the
    // regular CJK face's (WenQuanYi draws the Chinese forms).
    static constexpr int kCjkBoldIndex = 2;
    Open open_[4];          // by Face
    std::unordered_map<char32_t, int> faceOf_;        // 0 Latin font, 1 CJK font, 2 neither
};

}  // namespace engine::sdl
