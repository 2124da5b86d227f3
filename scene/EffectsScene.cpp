/*
 * Builds the templates for floating texts and smoke puffs and registers them for loading by path.
 * Each builder returns the template this world already has, or else fills a new inactive object
 * under the shared TemplateRoot and registers it last, when it is complete. BuildEffects runs both
 * and then completes the camera.
 */
#include "scene/EffectsScene.h"

#include "presentation/EffectWidget.h"
#include "presentation/GameCamera.h"
#include "presentation/TextWidget.h"
#include "scene/DailyScene.h"

using namespace engine;

namespace scene {

namespace {
// Null when nothing is registered under the path or when the registered template belongs to
// another world; the builders then make their own.
Object* Existing(World& w, const char* path) {
    Object* t = Templates::Has(path) ? Templates::Load(path) : nullptr;
    return t && t->world() == &w ? t : nullptr;
}
}  // namespace

Object* BuildTextEffectTemplate(World& w) {
    if (Object* t = Existing(w, TextWidget::kTemplatePath)) return t;
    Object* go = w.CreateObject("TextEffect", TemplateRoot(w));
    go->SetActive(false);
    auto* mesh = go->AddComponent<TextMesh>();
    mesh->fontSize = 40;
    mesh->characterSize = 0.012f;
    mesh->sortingOrder = 20;
    auto* tw = go->AddComponent<TextWidget>();
    tw->text = mesh;
    Templates::Register(TextWidget::kTemplatePath, go);
    return go;
}

Object* BuildBubbleTemplate(World& w) {
    if (Object* t = Existing(w, EffectWidget::kTemplatePath)) return t;
    Object* go = w.CreateObject("Bubble", TemplateRoot(w));
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.duration = 0.6f;
    ps->main.loop = false;
    ps->main.startLifetime = 0.9f;
    ps->main.startSpeed = 1.2f;
    ps->main.startSize = 0.45f;
    ps->main.startColor = Color(0.85f, 0.87f, 0.92f, 0.8f);
    ps->main.gravityModifier = -0.05f;  // smoke drifts up
    ps->rateOverTime = 0;
    // With the steady rate at zero, this burst of 12 at time 0 is the only source of particles.
    ps->bursts = {{0, 12}};
    ps->shapeRadius = 0.2f;
    ps->endSizeFactor = 1.8f;
    ps->endAlpha = 0;
    ps->sprite = sprites::Circle("smoke", 32);
    ps->sortingOrder = 15;
    auto* fx = go->AddComponent<EffectWidget>();
    fx->mType = EffectType::NORMAL_SMOKE;
    Templates::Register(EffectWidget::kTemplatePath, go);
    return go;
}

void BuildEffects(World& w, Camera* camera) {
    BuildTextEffectTemplate(w);
    BuildBubbleTemplate(w);
    // A missing camera is allowed, and a camera that already has the component does not get a
    // second one.
    if (camera && !camera->object()->GetComponent<GameCamera>()) camera->object()->AddComponent<GameCamera>();
}

}  // namespace scene
