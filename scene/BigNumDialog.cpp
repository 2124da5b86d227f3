#include "scene/BigNumDialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/GameMain.h"
#include "board/GetPosition.h"
#include "board/TexiaoEffect.h"
#include "persistence/GameUser.h"
#include "presentation/FitLabel.h"
#include "scene/Board.h"
#include "scene/BoardPictures.h"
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

void MilestoneGoal::OnEnable() { Refresh(); }
void MilestoneGoal::Update() { Refresh(); }

void MilestoneGoal::Refresh() {
    const GameUser* user = GameUser::Instance();
    const std::int64_t reached = user->curMaxNum;
    // The next number of the ladder; past the last picture every number shares that picture.
    const std::int64_t next = reached > 0 && reached < (std::int64_t{1} << 61) ? reached * 2 : 0;
    if (auto* t = nextText.Get()) t->text = next > 0 ? std::to_string(next) : std::string();
    if (auto* im = nextImage.Get(); im && next > 0)
        if (GetPosition* board = GetPosition::MyselfInstance) {
            auto it = next < 8192 ? board->NumSprite.find(static_cast<std::int32_t>(next)) : board->NumSprite.end();
            if (it != board->NumSprite.end()) im->sprite = it->second;
            else if (next >= 8192 && !board->numSprite.empty()) im->sprite = board->numSprite.back();
        }
    if (auto* t = scoreText.Get()) t->text = std::to_string(user->MyScorce);
    if (auto* t = bestText.Get()) t->text = std::to_string(std::max(user->bestRecord, user->MyScorce));
}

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

    // The celebration shines from behind the number: the card's first child, so that the
    // title, the number and the controls all stand over its rays and confetti.
    const Vec2 numberAt{0, cardSize.y / 2 - 290};
    parts.celebration = BuildCelebration(w, card, numberAt);

    Label(w, card, "labBigNumTitle", "AMAZING!", {0.5f, 1}, {0, -64}, {560, 76}, 60, Theme::Primary);
    Label(w, card, "labBigNumAsk", "A new biggest number!", {0.5f, 1}, {0, -122}, {560, 50}, 30, Theme::Ink, false);

    // The number's own picture, as the board shows it.
    // Every block picture has the same size, so the scale suits whichever number it shows.
    const float k = TileScale(BlockPictures()[5], 250);
    panel->BlockImage = ScaledPicture(w, card, "BlockImage", {0.5f, 0.5f}, numberAt, 250, BlockPictures()[5]);
    // Numbers on these tiles take the room they take on the board's (in the picture's pixels).
    const Vec2 labelBox{kBlockLabelBox.x * kPicturePixelsPerUnit, kBlockLabelBox.y * kPicturePixelsPerUnit};
    panel->BlockText = Label(w, panel->BlockImage->object(), "BlockText", "64", {0.5f, 0.5f}, {0, 0}, labelBox,
                             static_cast<int>(std::lround(84 / k)), Theme::Light);

    // The host draws its native ad over this placeholder; where it draws none (the desktop), the
    // placeholder shows the next number to reach, the score and the best.
    engine::Object* ad = Rect(w, card, "nativeBg", {0.5f, 0.5f}, {0, -131}, {560, 300});
    panel->nativeBg = AddImage(ad, Pictures::RoundedCard(), Color::Rgb(0xEFE8DA));
    auto* goal = ad->AddComponent<MilestoneGoal>();
    goal->numberText = panel->BlockText;
    goal->numberFont = panel->BlockText->fontSize;
    panel->BlockText->object()->GetComponent<FitLabel>()->stackDigits = true;
    engine::Object* left = Rect(w, ad, "NextGoal", {0.5f, 0.5f}, {-140, 0}, {260, 280});
    Label(w, left, "labNextGoal", "NEXT GOAL", {0.5f, 1}, {0, -30}, {256, 40}, 20, Theme::InkSoft);
    const float n = TileScale(BlockPictures()[6], 150);
    goal->nextImage = ScaledPicture(w, left, "NextImage", {0.5f, 0.5f}, {0, -24}, 150, BlockPictures()[6]);
    goal->nextText = Label(w, goal->nextImage->object(), "NextText", "128", {0.5f, 0.5f}, {0, 0}, labelBox,
                           static_cast<int>(std::lround(50 / n)), Theme::Light);
    goal->nextFont = goal->nextText->fontSize;
    goal->nextText->object()->GetComponent<FitLabel>()->stackDigits = true;
    engine::Object* rule = Rect(w, ad, "Rule", {0.5f, 0.5f}, {0, 0}, {2, 230});
    AddImage(rule, Pictures::Square(), Theme::InkSoft.WithAlpha(0.3f));
    engine::Object* right = Rect(w, ad, "Scores", {0.5f, 0.5f}, {140, 0}, {260, 280});
    Label(w, right, "labScore", "SCORE", {0.5f, 1}, {0, -30}, {256, 40}, 20, Theme::InkSoft);
    goal->scoreText = Label(w, right, "ScoreText", "0", {0.5f, 1}, {0, -82}, {250, 60}, 46, Theme::Ink);
    Label(w, right, "labBest", "BEST", {0.5f, 1}, {0, -150}, {256, 40}, 20, Theme::Primary);
    goal->bestText = Label(w, right, "BestText", "0", {0.5f, 1}, {0, -202}, {250, 60}, 46, Theme::Ink);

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
