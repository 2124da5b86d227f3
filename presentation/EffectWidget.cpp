/*
 * Recycles smoke puffs through one queue per kind. CreateEffect takes the oldest surviving puff or
 * instantiates the template, then places and activates it. Clear starts a countdown, and Update
 * deactivates the puff and queues it when the time is up.
 */
#include "presentation/EffectWidget.h"

#include "board/GameMain.h"
#include "engine/ClassWide.h"

QORB_CLASSWIDE(EffectWidget::cacheNormalSmokes);
QORB_CLASSWIDE(EffectWidget::cacheSandSmokes);
QORB_CLASSWIDE(EffectWidget::cacheIceSmokes);

std::deque<engine::Ref<EffectWidget>>* EffectWidget::QueueOf(EffectType t) {
    switch (t) {
        case EffectType::NORMAL_SMOKE: return &cacheNormalSmokes;
        case EffectType::SAND_SMOKE: return &cacheSandSmokes;
        case EffectType::ICE_SMOKE: return &cacheIceSmokes;
    }
    return nullptr;
}

EffectWidget* EffectWidget::CreateEffect(engine::Object* parent, engine::Vec3 bornPos, EffectType newType) {
    auto* queue = QueueOf(newType);
    if (!queue) return nullptr;
    EffectWidget* fx = nullptr;
    while (!fx && !queue->empty()) {
        fx = queue->front().Get();  // a pooled puff lost with its scene is skipped
        queue->pop_front();
    }
    engine::World* w = engine::World::Current();
    if (!w) return nullptr;
    if (!fx) {
        engine::Object* tmpl = engine::Templates::Load(kTemplatePath);
        if (!tmpl) return nullptr;
        engine::Object* go = w->Instantiate(tmpl, parent);
        fx = go->GetComponent<EffectWidget>();
        if (!fx) {
            engine::Debug::Log("EffectWidget: the bubble template has no EffectWidget");
            w->Destroy(go);
            return nullptr;
        }
    } else {
        fx->object()->SetParent(parent);
    }
    // A reused puff still has the transform of its last use, so all three local values are set
    // again, after the parent they relate to. Activation comes last, when the puff is in place.
    engine::Object* go = fx->object();
    go->SetLocalScale({1, 1, 1});
    go->SetLocalRotation(0);
    go->SetLocalPosition(bornPos);
    go->SetActive(true);
    return fx;
}

void EffectWidget::OnEnable() {
    Widget::OnEnable();
    // Without this, a puff disabled in the middle of its countdown would go on ending when enabled
    // again.
    goClear = false;
}

void EffectWidget::Clear(bool) {
    // Under the driver, the puff can play out even if its former parent is destroyed meanwhile.
    if (GameMain* gm = GameMain::main) object()->SetParent(gm->object(), true);
    goClear = true;
    countTim = mType == EffectType::ICE_SMOKE ? 2.0f : 3.0f;
}

void EffectWidget::Update() {
    if (!goClear) return;
    countTim -= engine::Time::deltaTime();
    if (countTim > 0) return;
    // Cleared before queueing, so that one ending puts the puff in its queue once.
    goClear = false;
    object()->SetActive(false);
    if (auto* queue = QueueOf(mType)) queue->push_back(engine::Ref<EffectWidget>(this));
}
