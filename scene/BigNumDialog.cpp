#include "scene/BigNumDialog.h"

#include "board/GameMain.h"
#include "board/TexiaoEffect.h"
#include "scene/PanelsKit.h"
#include "scene/TutorialPictures.h"
#include "screens/BigNumPanel.h"

namespace scene {

using namespace kit;
using engine::Color;
using engine::Vec2;

namespace {

// One colour of confetti: a burst thrown up and out from behind the number, falling back.
void Confetti(engine::World& w, engine::Object* parent, const char* name, Color c, float angle) {
    engine::Object* o = Rect(w, parent, name, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 2.4f;
    ps->main.loop = false;
    ps->main.playOnAwake = true;
    ps->main.startLifetime = 2.2f;
    ps->main.startSpeed = 780;
    ps->main.startSize = 16;
    ps->main.startColor = c;
    ps->main.gravityModifier = 75;
    ps->main.maxParticles = 80;
    ps->rateOverTime = 0;
    ps->bursts = {{0, 36}, {0.35f, 18}};
    ps->shapeRadius = 40;
    ps->directionAngle = angle;
    ps->spreadAngle = 80;
    ps->endSizeFactor = 0.6f;
    ps->endAlpha = 0;
}

engine::Object* BuildCelebration(engine::World& w, engine::Object* parent, Vec2 centre) {
    engine::Object* fx = Rect(w, parent, "Texiao", {0.5f, 0.5f}, centre, {10, 10});
    auto* effect = fx->AddComponent<TexiaoEffect>();

    engine::Object* glow = Rect(w, fx, "Glow", {0.5f, 0.5f}, {0, 0}, {620, 620});
    AddImage(glow, tutorial::Pictures::Glow(), Theme::Gold.WithAlpha(0.55f));
    engine::Object* rays = Rect(w, fx, "Rays", {0.5f, 0.5f}, {0, 0}, {600, 600});
    AddImage(rays, tutorial::Pictures::Rays(), Color::Rgb(0xFFB52E, 0.7f));
    effect->glow = glow;
    effect->rays = rays;

    Confetti(w, fx, "ConfettiGold", Theme::Gold, 60);
    Confetti(w, fx, "ConfettiCoral", Theme::Primary, 120);
    Confetti(w, fx, "ConfettiMint", Theme::Secondary, 90);
    Confetti(w, fx, "ConfettiPink", Color::Rgb(0xFF7EB6), 75);
    fx->SetActive(false);
    return fx;
}

}  // namespace

BigNumParts BuildBigNumPanel(engine::World& w, engine::Object* canvas, GameMain* gm) {
    BigNumParts parts;
    engine::Object* root = PanelRoot(w, canvas, "BigNumPanel");
    auto* panel = root->AddComponent<BigNumPanel>();
    panel->switchAnim = AddSwitchAnim(root, Clip::Pop);
    engine::Ref<BigNumPanel> ref(panel);
    parts.panel = panel;

    // The card sits at the canvas centre, so the placeholder's anchored position is its height
    // above the centre, as the ad placement expects.
    // 900 units tall, so that the dialog fits a 3:4 screen (960 units) with a margin.
    const Vec2 cardSize{620, 900};
    engine::Object* card = DialogCard(w, root, cardSize);

    Label(w, card, "labBigNumTitle", "AMAZING!", {0.5f, 1}, {0, -64}, {560, 76}, 60, Theme::Primary);
    Label(w, card, "labBigNumAsk", "A new biggest number!", {0.5f, 1}, {0, -122}, {560, 50}, 30, Theme::Ink, false);

    // The celebration shines from behind the number, on the card.
    const Vec2 numberAt{0, cardSize.y / 2 - 290};
    parts.celebration = BuildCelebration(w, card, numberAt);

    engine::Object* pic = Rect(w, card, "BlockImage", {0.5f, 0.5f}, numberAt, {250, 250});
    panel->BlockImage = AddImage(pic, Pictures::RoundedCard(), Theme::Gold);
    panel->BlockText = Label(w, pic, "BlockText", "64", {0.5f, 0.5f}, {0, 0}, {240, 120}, 84, Theme::Light);

    engine::Object* ad = Rect(w, card, "nativeBg", {0.5f, 0.5f}, {0, -131}, {560, 300});
    panel->nativeBg = AddImage(ad, Pictures::RoundedCard(), Color::Rgb(0xE9E2D2));

    WideButton(w, card, "ContinueBtn", {0.5f, 0}, {0, 76}, {420, 92}, Theme::Primary, "labContinue", "Continue",
               Pictures::IconPlay(), "BigNumPanel.OnResume", [ref] {
                   if (auto* p = ref.Get()) p->OnResume();
               });

    if (gm) {
        engine::Object* old = gm->Texiao.Get();
        gm->Texiao = parts.celebration;
        if (old && old != parts.celebration) w.DestroyImmediate(old);
    }
    return parts;
}

}  // namespace scene
