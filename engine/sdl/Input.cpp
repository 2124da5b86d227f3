#include "engine/sdl/Input.h"

#include <SDL.h>

#include <algorithm>

namespace engine::sdl {

namespace {
constexpr std::int64_t kMouse = -1;

bool MapKey(const SDL_Keysym& k, Key& out, bool& back) {
    back = false;
    switch (k.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: back = true; out = Key::Back; return true;
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = Key::Enter; return true;
        default: break;
    }
    if (k.scancode == SDL_SCANCODE_AC_BACK) {
        back = true;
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

InputMapper::Finger* InputMapper::Find(std::int64_t source) {
    for (auto& f : fingers_)
        if (f.source == source && !f.up) return &f;
    return nullptr;
}

int InputMapper::FreeId() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
        if (!used) return id;
    }
}

void InputMapper::Press(std::int64_t source, Vec2 p) {
    // A press in the bars around the game area is not the game's.
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(area_.w) || p.y >= static_cast<float>(area_.h)) return;
    if (Find(source)) return;
    Finger f;
    f.source = source;
    f.id = FreeId();
    f.pos = f.reported = p;
    fingers_.push_back(f);
}

void InputMapper::Move(std::int64_t source, Vec2 p) {
    if (Finger* f = Find(source)) f->pos = p;
}

void InputMapper::Release(std::int64_t source, Vec2 p, bool canceled) {
    if (Finger* f = Find(source)) {
        f->pos = p;
        f->up = true;
        f->canceled = canceled;
    }
}

void InputMapper::CancelAll() {
    for (auto& f : fingers_)
        if (!f.up) {
            f.up = true;
            f.canceled = true;
        }
}

bool InputMapper::PointerActive() const {
    return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.up; });
}

bool InputMapper::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // made up from a touch
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            hover_ = MouseToGame(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Press(kMouse, hover_);
            else
                Release(kMouse, hover_, false);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            hover_ = MouseToGame(e.motion.x, e.motion.y);
            Move(kMouse, hover_);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 p = ToGame(e.tfinger.x * static_cast<float>(outputW_), e.tfinger.y * static_cast<float>(outputH_));
            auto src = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (src == kMouse) src = -2;
            if (e.type == SDL_FINGERDOWN)
                Press(src, p);
            else if (e.type == SDL_FINGERMOTION)
                Move(src, p);
            else
                Release(src, p, false);
            return true;
        }
        case SDL_KEYDOWN: {
            if (e.key.repeat) return true;
            Key k;
            bool back;
            if (MapKey(e.key.keysym, k, back)) {
                if (back)
                    backKey_ = true;
                else if (std::find(keys_.begin(), keys_.end(), k) == keys_.end())
                    keys_.push_back(k);
            }
            return true;
        }
        case SDL_KEYUP:
            return true;
        default:
            return false;
    }
}

InputSnapshot InputMapper::TakeSnapshot() {
    InputSnapshot s;
    s.backKey = backKey_;
    s.keysDown = std::move(keys_);
    keys_.clear();
    backKey_ = false;

    std::sort(fingers_.begin(), fingers_.end(), [](const Finger& a, const Finger& b) { return a.id < b.id; });
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        if (!f.beganReported) {
            // Down this frame; a release in the same frame waits for the next one.
            t.phase = TouchPhase::Began;
            t.position = f.up ? f.reported : f.pos;
            f.reported = t.position;
            f.beganReported = true;
        } else if (f.up) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.position = f.pos;
            t.deltaPosition = f.pos - f.reported;
            f.reported = f.pos;
            f.source = 0;
            f.id = -1;  // gone after this snapshot
        } else {
            t.phase = f.pos == f.reported ? TouchPhase::Stationary : TouchPhase::Moved;
            t.position = f.pos;
            t.deltaPosition = f.pos - f.reported;
            f.reported = f.pos;
        }
        s.touches.push_back(t);
    }
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id < 0; }),
                   fingers_.end());

    if (!s.touches.empty()) {
        const Touch& t = s.touches.front();
        s.mousePosition = t.position;
        s.mouseDown = t.phase == TouchPhase::Began;
        s.mouseHeld = t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary;
        s.mouseUp = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        hover_ = t.position;
    } else {
        s.mousePosition = hover_;
    }
    return s;
}

}  // namespace engine::sdl
