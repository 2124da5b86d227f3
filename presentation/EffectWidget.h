#pragma once
// A pooled smoke puff. CreateEffect takes one from the pool of the requested kind (or makes one
// from the bubble template among the game's resources) and places it; Clear moves it under the
// game driver, lets it play out for 3 s of game time (2 s for ice) and then puts it back in the
// pool of its own kind.
#include <deque>

#include "engine/Engine.h"
#include "presentation/Widget.h"

enum class EffectType { NORMAL_SMOKE = 0, SAND_SMOKE = 1, ICE_SMOKE = 2 };

class EffectWidget : public Widget {
public:
    // Resource path of the bubble template, the same for all three kinds.
    static constexpr const char* kTemplatePath = "prefabs/Bubble";

    EffectType mType = EffectType::NORMAL_SMOKE;  // set in the effect's template
    bool goClear = false;                         // the effect is ending
    float countTim = 0;                           // seconds left until it goes back to its pool

    // The pools, oldest first.
    static std::deque<engine::Ref<EffectWidget>> cacheNormalSmokes, cacheSandSmokes, cacheIceSmokes;

    // A puff under `parent` at the local position `bornPos`; null for a kind that has no pool
    // (or when there is no template).
    static EffectWidget* CreateEffect(engine::Object* parent, engine::Vec3 bornPos, EffectType newType);
    // Starts the end; `isRemove` is not used.
    void Clear(bool isRemove) override;

    EffectWidget() = default;
    EffectWidget(const EffectWidget& o) : Widget(o), mType(o.mType) {}
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<EffectWidget>(*this); }

protected:
    void OnEnable() override;
    void Update() override;

private:
    static std::deque<engine::Ref<EffectWidget>>* QueueOf(EffectType t);
};
