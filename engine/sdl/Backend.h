#pragma once
// The SDL2 backend of the engine: one window (or an offscreen picture when headless), the
// renderer, the fonts, input events, the audio device and screen capture. The application's
// loop calls, once a frame: PollEvents, TakeInput (into World::SetNextInput), World::Step,
// Render. Nothing here is needed by game code; it only sees the engine.
#include <memory>
#include <string>

#include "engine/Input.h"
#include "engine/Render.h"

namespace engine {
class World;
}

namespace engine::sdl {

struct BackendOptions {
    int width = 0, height = 0;  // window size in points; 0: a 9:16 window fitted to the screen
    bool fullscreen = false;
    bool headless = false;      // no display: an offscreen software picture of width × height
    bool software = false;      // the software renderer even where hardware is available
    bool vsync = true;
    bool pace = true;           // without vsync, wait out the rest of each 1/60 s frame
    // Draw and present only frames that would look different from the one on screen (a still
    // screen then costs almost nothing); off, every frame is drawn (benchmarks of drawing).
    bool onlyChangedFrames = true;
    bool audio = true;
    bool verbose = false;       // report the renderer, the fonts and the sound drivers' probe
    std::string title = "Qorb Block";
    // Where the window's place is kept between runs (empty: not kept). The remembered size is
    // used unless width and height are given; the position when it is on a current display.
    std::string placeFile;
};

class Backend {
public:
    Backend();
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Opens the window and everything behind it, tells `world` its screen size, installs the
    // audio backend and the screen capture. False with a message when it cannot start.
    bool Start(World& world, const BackendOptions& options, std::string& error);
    // The same without a world yet (the audio backend is in place before a game loads its
    // sounds); Attach then gives the world its screen size and events.
    bool Start(const BackendOptions& options, std::string& error);
    void Attach(World& world);
    // Closes everything; the capture hooks and the audio backend are taken back.
    void Stop();

    // Handles pending events: input, window size changes (the world sees the new size),
    // minimise or hide (the application goes to the background), close (the application
    // quits). False once the window has been closed.
    bool PollEvents();
    // The input snapshot for the next frame.
    InputSnapshot TakeInput();
    // Draws the world and the overlays and presents the frame when it would look different
    // from the one on screen; it waits out the rest of the frame time without vsync, or when
    // nothing was presented.
    void Render();
    // Draws the world as it is now into a PNG (the game area only, at its real size), replacing
    // the file whole. The same capture fills Application::capturePixels.
    bool Capture(const std::string& path);
    // The window's icon, drawn from a square picture of `size` pixels with rounded corners.
    bool SetWindowIcon(const DrawList& picture, int size, float cornerRadius);
    // True once for each press of F3 since the last call (the frame-rate readout's switch).
    bool TakeFrameRateToggle();
    // A short message over the game (a few seconds), for what the host tells the player.
    void ShowToast(const std::string& text, double seconds = 4);
    // Waits for an event up to `ms` (while the application is in the background).
    void WaitEvents(int ms);

    bool inBackground() const;
    bool closed() const;
    bool vsync() const;
    std::string rendererName() const;
    std::string fontReport() const;
    // A game screen point (pixels, origin bottom-left) in window points (origin top-left).
    Vec2 WindowPoint(Vec2 screen) const;
    // Size of the game area in pixels, and of the window in points.
    int screenWidth() const;
    int screenHeight() const;
    // Frames presented so far.
    long long framesPresented() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::sdl
