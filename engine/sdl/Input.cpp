#include "engine/sdl/Input.h"

#include <SDL.h>

#include <algorithm>

namespace engine::sdl {

namespace {
constexpr std::int64_t kMouse = -1;

bool MapKey(const SDL_Keysym& k, Key& out) {
    switch (k.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out = Key::Back; return true;
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = Key::Enter; return true;
        case SDLK_TAB: out = (k.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab; return true;
        default: break;
    }
    if (k.scancode == SDL_SCANCODE_AC_BACK) {
        out = Key::Back;
        return true;
    }
    // Steering beside the arrows goes by the key's place (A, S, D on a QWERTY board, the same
    // keys under other layouts); P for pause by its letter.
    switch (k.scancode) {
        case SDL_SCANCODE_A: out = Key::Left; return true;
        case SDL_SCANCODE_D: out = Key::Right; return true;
        case SDL_SCANCODE_S: out = Key::Down; return true;
        default: break;
    }
    if (k.sym == SDLK_p) {
        out = Key::Pause;
        return true;
    }
    return false;
}

// A game controller's buttons as handheld PCs use them: the d-pad steers (and moves the focus),
// A drops the block or presses, B and Back are the back key, Start pauses.
bool MapButton(Uint8 button, Key& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = Key::Left; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = Key::Right; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = Key::Down; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = Key::Up; return true;
        case SDL_CONTROLLER_BUTTON_A: out = Key::Space; return true;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: out = Key::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = Key::Pause; return true;
        default: return false;
    }
}
}  // namespace

void InputMapper::SetGeometry(int windowW, int windowH, int outputW, int outputH, GameArea area) {
    windowW_ = std::max(1, windowW);
    windowH_ = std::max(1, windowH);
    outputW_ = std::max(1, outputW);
    outputH_ = std::max(1, outputH);
    area_ = area;
}

Vec2 InputMapper::ToGame(float outX, float outY) const {
    return {outX - static_cast<float>(area_.x), static_cast<float>(area_.h) - (outY - static_cast<float>(area_.y))};
}

Vec2 InputMapper::MouseToGame(int x, int y) const {
    float sx = static_cast<float>(outputW_) / static_cast<float>(windowW_);
    float sy = static_cast<float>(outputH_) / static_cast<float>(windowH_);
    return ToGame((static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy);
}

void InputMapper::Press(std::int64_t source, Vec2 p) {
    // A press in the bars around the game area is not the game's.
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(area_.w) || p.y >= static_cast<float>(area_.h)) return;
    fingers_.Press(source, p);
}

void InputMapper::CancelAll() { fingers_.CancelAll(); }

bool InputMapper::PointerActive() const { return fingers_.PointerActive(); }

bool InputMapper::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // made up from a touch
            if (e.button.button != SDL_BUTTON_LEFT) return true;
        {
            Vec2 p = MouseToGame(e.button.x, e.button.y);
            fingers_.Hover(p);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Press(kMouse, p);
            else
                fingers_.Release(kMouse, p, false);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        {
            Vec2 p = MouseToGame(e.motion.x, e.motion.y);
            fingers_.Hover(p);
            fingers_.Move(kMouse, p);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p = ToGame(e.tfinger.x * static_cast<float>(outputW_), e.tfinger.y * static_cast<float>(outputH_));
            auto src = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (src == kMouse) src = -2;
            if (e.type == SDL_FINGERDOWN)
                Press(src, p);
            else if (e.type == SDL_FINGERMOTION)
                fingers_.Move(src, p);
            else
                fingers_.Release(src, p, false);
            return true;
        }
        case SDL_KEYDOWN: {
            if (e.key.repeat) return true;
            Key k;
            if (MapKey(e.key.keysym, k)) fingers_.KeyDown(k);
            return true;
        }
        case SDL_KEYUP:
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL reports the controllers there at start and each one plugged in later; an
            // opened controller sends its buttons and sticks. SDL closes them when it quits.
            SDL_GameControllerOpen(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) SDL_GameControllerClose(c);
            return true;
        case SDL_CONTROLLERBUTTONDOWN: {
            Key k;
            if (MapButton(e.cbutton.button, k)) fingers_.KeyDown(k);
            return true;
        }
        case SDL_CONTROLLERBUTTONUP:
            return true;
        case SDL_CONTROLLERAXISMOTION:
            StickMoved(e.caxis.axis, e.caxis.value);
            return true;
        default:
            return false;
    }
}

void InputMapper::StickMoved(std::uint8_t axis, std::int16_t value) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    int& held = stick_[axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1];
    // Past half way the stick is pushed that way; back within a quarter it is let go, so that a
    // stick resting near the edge of the first band does not push again and again.
    const int pushed = value > 16384 ? 1 : value < -16384 ? -1 : 0;
    if (pushed != 0 && pushed != held) {
        held = pushed;
        if (axis == SDL_CONTROLLER_AXIS_LEFTX)
            fingers_.KeyDown(pushed < 0 ? Key::Left : Key::Right);
        else
            fingers_.KeyDown(pushed < 0 ? Key::Up : Key::Down);  // SDL's y grows downwards
    } else if (pushed == 0 && value > -8192 && value < 8192) {
        held = 0;
    }
}

InputSnapshot InputMapper::TakeSnapshot() { return fingers_.TakeSnapshot(); }

}  // namespace engine::sdl
