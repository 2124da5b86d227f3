/*
 * Eases the camera size toward targetOrth on each tick of the game driver's bus. UpdateSize moves
 * the target and the resting size together; DoubleCamera moves only the target and starts a
 * countdown, after which InvokeUpdate restores the resting size.
 */
#include "presentation/DirectorWidget.h"

#include "board/GameMain.h"

void DirectorWidget::OnEnable() {
    Widget::OnEnable();
    if (GameMain* gm = GameMain::main) {
        gm->onInvokeUnscaleUpdate.Add(static_cast<Widget*>(this), &Widget::InvokeUpdate);
        // Remembered so that OnDisable unsubscribes from this same driver, even if GameMain::main
        // has changed by then.
        bus_ = engine::Ref<GameMain>(gm);
    }
}

void DirectorWidget::OnDisable() {
    if (GameMain* gm = bus_.Get()) gm->onInvokeUnscaleUpdate.Remove(static_cast<Widget*>(this), &Widget::InvokeUpdate);
    bus_.Reset();
}

void DirectorWidget::ApplySize(float s) {
    auto* cam = directorCamera.Get();
    if (!cam) return;
    cam->orthographicSize = s;
    if (auto* bkg = bkgCamera.Get()) bkg->orthographicSize = cam->orthographicSize;
}

void DirectorWidget::UpdateSize(float newOrth, bool im) {
    targetOrth = setTargetOrth = newOrth;
    if (im) ApplySize(targetOrth);
}

void DirectorWidget::DoubleCamera(float waitTim, bool im, float scaleFactor) {
    timeToSetTargetOrth = waitTim;
    // Scales the resting size, so repeated calls do not pile up: 12 with a factor of 1.5 gives 18
    // each time.
    targetOrth = setTargetOrth * scaleFactor;
    if (im) ApplySize(targetOrth);
}

void DirectorWidget::InvokeUpdate(float tim) {
    if (!GameMain::main) return;
    if (targetOrth != setTargetOrth) {
        timeToSetTargetOrth -= tim;
        if (timeToSetTargetOrth <= 0) targetOrth = setTargetOrth;
    }
    auto* cam = directorCamera.Get();
    if (!cam || cam->orthographicSize == targetOrth) return;
    ApplySize(engine::mathf::SmoothDamp(cam->orthographicSize, targetOrth, velocityOrth, kSmoothTime, kMaxSpeed, tim));
}
