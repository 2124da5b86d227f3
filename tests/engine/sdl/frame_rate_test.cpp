// F3 in the window is the backend's switch for the frame-rate readout, not a key for the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "support/Offscreen.h"

namespace {
// The zeroed event leaves the scancode unknown, so the backend has just the keycode and the repeat
// flag to go by.
SDL_Event Key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
}  // namespace

TEST(FrameRate, F3SwitchesTheReadoutAndIsNotAGameKey) {
    engine::World w;
    engine::sdl::Backend b;
    std::string err;
    ASSERT_TRUE(b.Start(w, support::DummyWindow(360, 640), err)) << err;
    EXPECT_FALSE(b.TakeFrameRateToggle());
    // All four events wait in SDL's queue, so the single PollEvents call below must count both F3
    // presses, drop the repeat and keep the left arrow.
    for (SDL_Event e : {Key(SDLK_F3), Key(SDLK_F3, true), Key(SDLK_LEFT), Key(SDLK_F3)}) SDL_PushEvent(&e);
    EXPECT_TRUE(b.PollEvents());
    EXPECT_TRUE(b.TakeFrameRateToggle());
    EXPECT_TRUE(b.TakeFrameRateToggle()) << "two presses, two switches; the held key's repeat is not one";
    EXPECT_FALSE(b.TakeFrameRateToggle());
    engine::InputSnapshot in = b.TakeInput();
    // Exact equality matters here: an F3 that leaked through would show up as a further entry.
    EXPECT_EQ(in.keysDown, (std::vector<engine::Key>{engine::Key::Left}));
    b.Stop();
}
