#pragma once
// The UI model: a canvas of design width 720 drawn over the world, rect transforms, images,
// texts, buttons, scroll rects, canvas groups and the "AnimState" animator stand-in.
//
// Canvas units: origin at the canvas's bottom-left corner, y up. The canvas is 720 units wide
// and as tall as the screen's aspect makes it (the scaler matches the width).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Ease.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"

namespace engine {

class World;
class Canvas;

class RectTransform : public ComponentOf<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    // The anchored position is the object's local position (x, y).
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Size in own units.
    Vec2 Size() const;
    // The parent's rect (or the canvas's) in the parent's own units, min corner at (0, 0).
    Vec2 ParentSize() const;
    // Pivot in canvas units, and the rect's corners in canvas units (scale applied, rotation not).
    Vec3 WorldPivot() const;
    void SetWorldPivot(Vec3 p);
    Rect WorldRect() const;
    Vec2 WorldScale() const;
    Canvas* canvas() const;

    // Convenience: anchors both at `a`, pivot `p`, position and size.
    RectTransform& Set(Vec2 a, Vec2 pos, Vec2 size, Vec2 p = {0.5f, 0.5f});
    // Anchors stretched over the parent with margins (left, bottom, right, top).
    RectTransform& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
};

class Canvas : public ComponentOf<Canvas> {
public:
    float referenceWidth = 720;
    int sortingOrder = 0;
    float ScaleFactor() const;  // screen pixels per canvas unit
    Vec2 Size() const;          // canvas units
    Vec2 CanvasToScreen(Vec2 p) const;
    Vec2 ScreenToCanvas(Vec2 p) const;
};

class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    Sprite sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<Image>(*this); }
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    // A form to draw instead of `text`, as for a world text (engine/Render.h's TextMesh).
    std::string drawn, drawnFor;
    const std::string& Drawn() const { return !drawnFor.empty() && drawnFor == text ? drawn : text; }
    int fontSize = 32;
    bool bold = false;
    bool wrap = true;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    std::unique_ptr<Component> CloneComponent() const override { return std::make_unique<Text>(*this); }
};

// Clips everything below it to its rect.
class RectMask : public ComponentOf<RectMask> {};

struct PointerEvent {
    Vec2 position;       // screen pixels
    Vec2 pressPosition;  // where it went down
    Vec2 delta;          // since last frame
};

// A component that takes pointer events. The UI sends each event to the first component on the
// hit object or its parents that takes that kind of event.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool TakesClicks() const { return false; }
    virtual bool TakesDrags() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

class Button : public ComponentOf<Button>, public PointerHandler {
public:
    Event<> onClick;
    bool interactable = true;
    bool pressed() const { return pressed_; }
    bool TakesClicks() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    // The name of the handler this button calls, "Class.Handler"; tools find controls by it.
    std::string handlerName;
    // How the keyboard's focus reaches this control: Automatic, by Tab and the arrows, or None,
    // for a control with a key of its own (the in-game bar: P pauses, Escape is the back key),
    // so that while only such controls are shown the arrows stay the falling block's.
    enum class Navigation { Automatic, None };
    Navigation navigation = Navigation::Automatic;
    // The control the keyboard's focus starts on when its screen comes up (the screen's main
    // action); a screen without one starts on its first control in reading order.
    bool firstSelected = false;
    // A copy of a button starts with no listeners: the scene binds each copy itself.
    Button() = default;
    Button(const Button& o)
        : ComponentOf<Button>(o), PointerHandler(), interactable(o.interactable), handlerName(o.handlerName),
          navigation(o.navigation), firstSelected(o.firstSelected) {}

    // A button that has just appeared takes no press for its first kSettleSeconds of real time:
    // a press meant for what stood there before (a late click, the second of a double click)
    // must not work a control the player has not seen yet. Buttons there from the first frame
    // are settled at once. Every way of pressing a button (pointer, keys) asks this.
    static constexpr double kSettleSeconds = 0.3;
    bool Settled() const;

protected:
    void OnEnable() override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
    double shownAt_ = -1;  // real time it last became visible; below 0: from the first frame
};

class ScrollRect : public ComponentOf<ScrollRect>, public PointerHandler {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's own rect
    bool horizontal = false, vertical = true;
    Movement movementType = Movement::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Vec2 velocity;
    Event<Vec2> onValueChanged;

    // 0..1 on each axis; for vertical, 1 is the top.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity = {}; }

    bool TakesDrags() const override { return true; }
    void OnBeginDrag(const PointerEvent&) override;
    void OnDrag(const PointerEvent&) override;
    void OnEndDrag(const PointerEvent&) override;
    void OnCloned(const CloneMap& m) override {
        content = m.Remap(content);
        viewport = m.Remap(viewport);
    }

protected:
    void Update() override;

private:
    RectTransform* View() const;
    Vec2 Offset(Vec2 contentPos) const;  // how far the content lies outside its bounds
    void SetContentPos(Vec2 p);
    bool dragging_ = false;
    Vec2 dragStartContent, dragStartPointer, prevPos;
};

// A short procedural clip: scale and alpha from → to over its length.
struct AnimClip {
    std::string name;
    float length = 0.3f;
    bool animScale = false;
    Vec3 scaleFrom{1, 1, 1}, scaleTo{1, 1, 1};
    bool animAlpha = false;
    float alphaFrom = 1, alphaTo = 1;
    bool animOffset = false;  // a slide of the object's position by offsetFrom → offsetTo
    Vec2 offsetFrom, offsetTo;
    Ease ease = Ease::easeOutCubic;
    bool loop = false;
};

// The animation controller stand-in: one integer parameter ("AnimState") picks a state, each
// with a clip. Enabling the controller starts it anew at the default state (parameter 0), or,
// with `keepStateOnDisable`, at the state the parameter names (so a value set while the
// controller was disabled, or before it was enabled again, holds).
class Animator : public ComponentOf<Animator> {
public:
    std::map<int, AnimClip> states;
    bool unscaledTime = true;
    int defaultValue = 0;
    bool keepStateOnDisable = false;
    // Raised with the clip's name when a non-looping clip reaches its end.
    Event<const std::string&> onClipEnd;

    void SetInteger(const std::string& param, int value);
    int GetInteger(const std::string& param) const;
    // Length of the current state's clip (0 when there is none).
    float GetCurrentStateLength() const;
    std::string CurrentStateName() const;
    float stateTime() const { return time_; }
    bool playing() const { return playing_; }
    Animator() = default;
    Animator(const Animator& o)
        : ComponentOf<Animator>(o), states(o.states), unscaledTime(o.unscaledTime), defaultValue(o.defaultValue),
          keepStateOnDisable(o.keepStateOnDisable), value_(o.keepStateOnDisable ? o.value_ : 0),
          valueSet_(o.keepStateOnDisable && o.valueSet_) {}

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Enter(int value);
    void Apply(float t);
    int value_ = 0;
    bool valueSet_ = false;  // SetInteger has named a state
    float time_ = 0;
    bool playing_ = false;
    Vec3 baseScale_{1, 1, 1};
    Vec2 basePos_;
    bool baseKnown_ = false;
};

// Dispatches pointer input to the canvases: down, up and click to the top control under the
// pointer, drags to the first drag taker.
class UISystem {
public:
    explicit UISystem(World& w) : world_(w) {}
    void Dispatch();
    // The top raycast target under a screen point, or null.
    Object* Raycast(Vec2 screen) const;
    // Every canvas, sorted by order (drawn first to last).
    std::vector<Canvas*> Canvases() const;
    float dragThreshold = 10;  // pixels
    bool pointerDown() const { return down_; }
    // The pointer's latest press went down on a control (something that takes clicks or
    // drags): it is the UI's, from the frame it went down to the frame it came up, and the game
    // world must not act on it as well.
    bool pressTaken() const { return pressTaken_; }

    // Whether a press at the control's centre would reach it now: it is shown, enabled and
    // interactable, and the top control under its centre. (Whether it takes the press yet is
    // Button::Settled.)
    bool Reachable(const Button* b) const;
    // The control's centre in screen pixels (origin bottom-left).
    static Vec2 Centre(const Button* b);

    // The keyboard's focus. The keys reach the controls a press could reach now whose
    // navigation is Automatic, in reading order (top to bottom, then left to right). While
    // there are any, the navigation keys are the UI's and are taken out of the frame's
    // snapshot: Tab and the arrows show the focus, then move it (Tab to the next control in
    // reading order and round, BackTab to the one before, an arrow to the nearest control that way, none past the screen's
    // edge); Enter and Space press the
    // focused control, or the screen's first one when no focus is shown yet, once it has
    // settled. A focus once shown moves on to the next screen's first control when its own
    // goes; a press of the pointer (not a key's stroke, InputSnapshot::strokeFromKeys) hides it.
    std::vector<Button*> KeyTargets() const;
    // There are controls for the keys now: the arrows, Enter and Space are the UI's.
    bool TakesKeys() const;
    // The control with the keyboard's focus while the focus is shown, else null.
    Button* focused() const;
    // The focus ring's colour (the game's theme sets it).
    Color focusColor = Color::White();
    // The focus ring around the focused control, in the backend's frame (pixels, origin
    // top-left); nothing when no focus is shown.
    void AppendFocus(float screenH, std::vector<DrawItem>& out) const;

private:
    void DispatchKeys();

    World& world_;
    Ref<Button> focused_;
    bool focusShown_ = false;
    // The active canvases in hierarchy order, gathered again when the scene's structure changes.
    mutable std::vector<Canvas*> canvases_;
    mutable std::uint64_t canvasesEpoch_ = 0;
    bool down_ = false, pressTaken_ = false;
    Ref<Component> pressTarget_, dragTarget_;
    Ref<Object> pressObject_;
    bool dragging_ = false, clickEligible_ = false;
    Vec2 pressPos_, lastPos_;
};

}  // namespace engine
