#pragma once
// The headless tools' hold on one game: a scene::GameApp stepped one fixed frame at a time, with
// the player's input given through the real input path (touches at screen pixels, converted
// from board points through the board's frame and the camera, or at the centre of a control),
// scripted number draws, and a hook that runs after every frame.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "scene/GameApp.h"

class Block;
class GameUser;

namespace headless {

// One scripted draw of the preview: a single block in slot 1 or slot 2, or a pair.
struct Draw {
    std::optional<std::string> slot1, slot2;
};

struct DriverOptions {
    scene::GameAppOptions app;
    // Stored settings by logical name ("sound" -> "false"), written through the keyed storage
    // before start-up, as an earlier run would have left them.
    std::vector<std::pair<std::string, std::string>> prefs;
    // The online parameters the host replies with (JSON text); empty: the host has none.
    std::string params;
    std::vector<Draw> draws;
};

class Driver {
public:
    explicit Driver(DriverOptions options);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    scene::GameApp& app() { return *app_; }
    engine::World& world() { return app_->world(); }
    host::RecordingHost* recorder() { return app_->recorder(); }

    // Frames. Every frame runs the after-frame work (scripted draws, then the hook).
    void Frame();
    void Frames(int n);
    std::function<void()> afterFrame;

    // Input, one snapshot per frame; each returns once its last frame has run.
    void TapScreen(engine::Vec2 screen);
    void TapBoard(engine::Vec2 board);
    // A touch from one board point to another: down, `moves` frames of movement, up.
    void SwipeBoard(engine::Vec2 from, engine::Vec2 to, int moves = 2);

    enum class PressResult { Pressed, Unknown, Hidden };
    // A tap at the centre of the control bound to `handlerName` ("PausePanel.OnResume"), when it
    // is shown and on top under its centre.
    PressResult Press(const std::string& handlerName);
    bool CanPress(const std::string& handlerName) const { return app_->CanPress(handlerName); }
    // The device's back key, for one frame.
    void PressBack();

    // The block that takes the board's touches (the newest block), or null.
    static Block* Receiver();
    // The board point of a block.
    static engine::Vec2 BoardPoint(const engine::Object* go);

    // Scripted draws still to come.
    void AppendDraws(const std::vector<Draw>& d) { draws_.insert(draws_.end(), d.begin(), d.end()); }
    std::size_t drawsLeft() const { return draws_.size(); }

private:
    void ApplyDrawIfDrawn();

    std::unique_ptr<scene::GameApp> app_;
    std::deque<Draw> draws_;
    engine::Rng::Mark boardMark_;  // where the board's generator stood after the last frame
};

// Whether a control bound to `handlerName` exists anywhere in the scene, shown or not.
bool ControlExists(engine::World& w, const std::string& handlerName);

// The class name of a component, as the game's code names it ("PausePanel").
std::string ClassName(const engine::Component& c);

}  // namespace headless
