/*
 * Animates a floating text from the driver's scaled updates, to which it is subscribed while
 * enabled. TextInit restarts the life, each step moves and fades the text, and the end hides and
 * recycles it.
 */
#include "presentation/TextWidget.h"

#include <algorithm>

#include "board/GameMain.h"

void TextWidget::OnEnable() {
    Widget::OnEnable();
    if (GameMain* gm = GameMain::main) {
        gm->onInvokeScaleUpdate.Add(static_cast<Widget*>(this), &Widget::InvokeUpdate);
        bus_ = engine::Ref<GameMain>(gm);
    }
}

void TextWidget::OnDisable() {
    if (GameMain* gm = bus_.Get()) gm->onInvokeScaleUpdate.Remove(static_cast<Widget*>(this), &Widget::InvokeUpdate);
    bus_.Reset();
}

void TextWidget::TextInit(const std::string& str, engine::Color c, int fontSize) {
    if (auto* t = text.Get()) {
        t->fontSize = fontSize;
        t->text = str;
        t->color = engine::Color(c.r, c.g, c.b, 1);
    }
    toEndTim = 1;
}

void TextWidget::InvokeUpdate(float tim) {
    toEndTim = std::max(0.0f, toEndTim - tim);
    engine::Vec3 p = object()->localPosition();
    // The climb slows as time runs out: a 0.1 s step that leaves 0.4 s adds 0.4 * 80 * 0.1 = 3.2
    // units.
    p.y += toEndTim * 80 * tim;
    object()->SetLocalPosition(p);
    // Alpha is twice the time left, so it starts falling from 1 without a jump; 0.25 s gives 0.5.
    if (toEndTim <= 0.5f)
        if (auto* t = text.Get()) t->color.a = std::min(1.0f, 2 * toEndTim);
    if (toEndTim <= 0) Clear(false);
}

void TextWidget::Clear(bool isRemove) {
    object()->SetActive(false);
    if (isRemove) {
        if (auto* w = world()) w->Destroy(object());
        return;
    }
    GameMain::RecycleText(this);
}
