#pragma once
// A plain SDL2 program's drawing of the game's kind of content, as a floor for the game's own
// costs: the least a hand-written renderer does with the same libraries.
//   play:        a background, the board panel, 48 rounded blended tiles with their number
//                labels and 12 interface texts
//   celebration: play, then a dim layer, a dialog card, 12 turning rays and 150 confetti pieces,
//                each with its own colour, alpha, size and turn every frame
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace bench {

class PlainScene {
public:
    // `linear`: the textures are filtered when scaled or turned (as the game draws them).
    PlainScene(SDL_Renderer* r, const std::string& fontFile, bool linear);
    ~PlainScene();
    PlainScene(const PlainScene&) = delete;
    PlainScene& operator=(const PlainScene&) = delete;
    bool ok() const { return ok_; }
    // Draws frame number `n` and presents it.
    void Frame(long long n, bool celebration);

private:
    struct Label {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
    };
    SDL_Texture* RoundedSquare(int side, int radius);
    SDL_Renderer* r_;
    TTF_Font* font_ = nullptr;
    SDL_Texture* tile_ = nullptr;
    SDL_Texture* card_ = nullptr;
    SDL_Texture* ray_ = nullptr;
    std::vector<Label> labels_;
    bool ok_ = false;
};

}  // namespace bench
