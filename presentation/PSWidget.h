#pragma once
// A particle effect that ends itself once its particle system's duration has elapsed in game
// time (counted on the game driver's scaled update bus). It is not pooled: it is hidden, or
// destroyed when cleared with `isRemove`.
#include "engine/Engine.h"
#include "presentation/Widget.h"

class GameMain;

enum class PSType { BLOCK_SQUARE = 0, BLOCK_CIRCLE = 1, BLOCK_TRIANGLE = 2, BLOCK_PENTAGON = 3, PROPS_TOUCH = 4 };

class PSWidget : public Widget {
public:
    PSType mType = PSType::BLOCK_SQUARE;  // chosen by the effect's template
    float endTim = 0;                     // seconds left

    // The particle system's start colour.
    void PSInit(engine::Color c);
    void InvokeUpdate(float tim) override;
    void Clear(bool isRemove) override;
    // The particle system of the effect: on its own object, else the first below it.
    engine::ParticleSystem* System() const;

    PSWidget() = default;
    PSWidget(const PSWidget& o) : Widget(o), mType(o.mType) {}
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<PSWidget>(*this); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<GameMain> bus_;
};
