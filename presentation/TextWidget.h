#pragma once
// A floating text: it rises, fades in its last half second and goes back to the game driver's
// text pool after one second of game time. It runs on the driver's scaled update bus, so it
// lasts longer while the game is slowed and stops while the game's time stands still.
#include <string>

#include "engine/Engine.h"
#include "presentation/Widget.h"

class GameMain;

class TextWidget : public Widget {
public:
    // Resource path of the text-effect template the game driver makes its texts from.
    static constexpr const char* kTemplatePath = "prefabs/TextEffect";

    engine::Ref<engine::TextMesh> text;  // the displayed text
    float toEndTim = 0;                  // seconds left of its life

    // Text, size and colour (opaque: the alpha of `c` is not used); one second to live.
    void TextInit(const std::string& str, engine::Color c, int fontSize);
    void InvokeUpdate(float tim) override;
    // Hides the text; destroys it when `isRemove`, else hands it to the driver's pool.
    void Clear(bool isRemove) override;

    TextWidget() = default;
    TextWidget(const TextWidget& o) : Widget(o), text(o.text), toEndTim(o.toEndTim) {}
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<TextWidget>(*this); }
    void OnCloned(const engine::CloneMap& m) override { text = m.Remap(text); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<GameMain> bus_;  // the driver it registered with
};
