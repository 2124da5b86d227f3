#pragma once
// Camera zoom: eases the director camera's orthographic size toward a target, and gives the
// background camera the same size. It runs on the game driver's unscaled update bus, so the
// zoom goes on in real time while the game is slowed or paused. A temporary zoom holds its
// target for a given time and then eases back to the resting size.
#include "engine/Engine.h"
#include "presentation/Widget.h"

class GameMain;

class DirectorWidget : public Widget {
public:
    static constexpr float kSmoothTime = 0.32f;  // seconds
    static constexpr float kMaxSpeed = 3.6f;     // size units per second

    engine::Ref<engine::Camera> bkgCamera;       // always given the director camera's size
    engine::Ref<engine::Camera> directorCamera;  // the camera whose size is driven
    float velocityOrth = 0;                      // rate of change of the size (smoothing state)
    float targetOrth = 12;                       // size eased toward now
    float setTargetOrth = 12;                    // the resting size
    float timeToSetTargetOrth = 0;               // seconds left of a temporary zoom

    // A new resting size; with `im` applied at once.
    void UpdateSize(float newOrth, bool im);
    // A temporary zoom to scaleFactor × the resting size for waitTim seconds of real time.
    void DoubleCamera(float waitTim, bool im, float scaleFactor);
    void InvokeUpdate(float tim) override;
    void Clear(bool) override {}

    DirectorWidget() = default;
    DirectorWidget(const DirectorWidget& o)
        : Widget(o), bkgCamera(o.bkgCamera), directorCamera(o.directorCamera), targetOrth(o.targetOrth),
          setTargetOrth(o.setTargetOrth) {}
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<DirectorWidget>(*this); }
    void OnCloned(const engine::CloneMap& m) override {
        bkgCamera = m.Remap(bkgCamera);
        directorCamera = m.Remap(directorCamera);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplySize(float s);
    engine::Ref<GameMain> bus_;
};
