/*
 * Counts an effect's life down on the driver's scaled updates: enabling loads the time and
 * subscribes, each step subtracts, and disabling unsubscribes.
 */
#include "presentation/PSWidget.h"

#include "board/GameMain.h"

engine::ParticleSystem* PSWidget::System() const {
    if (auto* ps = object()->GetComponent<engine::ParticleSystem>()) return ps;
    return object()->GetComponentInChildren<engine::ParticleSystem>(true);
}

void PSWidget::OnEnable() {
    Widget::OnEnable();
    engine::ParticleSystem* ps = System();
    endTim = ps ? ps->main.duration : 0;
    // With no driver at this moment, nothing is subscribed here.
    if (GameMain* gm = GameMain::main) {
        gm->onInvokeScaleUpdate.Add(static_cast<Widget*>(this), &Widget::InvokeUpdate);
        bus_ = engine::Ref<GameMain>(gm);
    }
}

void PSWidget::OnDisable() {
    // Uses the driver remembered at enable, since GameMain::main may have changed.
    if (GameMain* gm = bus_.Get()) gm->onInvokeScaleUpdate.Remove(static_cast<Widget*>(this), &Widget::InvokeUpdate);
    bus_.Reset();
}

void PSWidget::PSInit(engine::Color c) {
    if (auto* ps = System()) ps->main.startColor = c;
}

void PSWidget::InvokeUpdate(float tim) {
    endTim -= tim;
    // Without a particle system endTim starts at 0, so the first step ends the effect.
    if (endTim <= 0) Clear(false);
}

void PSWidget::Clear(bool isRemove) {
    object()->SetActive(false);
    if (isRemove)
        if (auto* w = world()) w->Destroy(object());
}
