/*
 * Builds the hammer dialog and keeps the looks of its use control, its badge and the in-game
 * hammer button in step with the cooldown. Both look components read the same flag from the
 * board's GetPosition instance when they are enabled and on each Update, so they hold no cooldown
 * state of their own. The builders create the widgets first and then hand the look its images and
 * ready colours, which Refresh needs to undo the greying.
 */
#include "scene/HammerDialog.h"

#include <algorithm>

#include "board/GetPosition.h"
#include "presentation/FitLabel.h"
#include "scene/PanelsKit.h"
#include "scene/TutorialPictures.h"
#include "screens/HammerPanel.h"

namespace scene {

using namespace kit;
using engine::Color;
using engine::Vec2;

namespace {
// A greyed control on the card: still legible, plainly not the one to press.
constexpr Color kUnavailable = Color::Rgb(0xC4BDAF);
}  // namespace

// With no board instance the hammer counts as ready. Each image is looked up and checked by
// itself, so a missing one doesn't stop the others from being coloured.
void HammerCooldownLook::Refresh() {
    const GetPosition* board = GetPosition::MyselfInstance;
    const bool cooling = board && board->IsAdsTime;
    if (auto* f = useFace.Get()) f->color = cooling ? kUnavailable : useColour;
    if (auto* i = useIcon.Get()) i->color = Theme::Light.WithAlpha(cooling ? 0.6f : 1);
    if (auto* b = badge.Get()) b->color = cooling ? Theme::Quiet : badgeColour;
}

void HammerButtonLook::Refresh() {
    const GetPosition* board = GetPosition::MyselfInstance;
    const bool cooling = board && board->IsAdsTime;
    if (auto* f = face.Get()) f->color = cooling ? Theme::Quiet.WithAlpha(0.75f) : faceColour;
    if (auto* i = icon.Get()) i->color = Theme::Light.WithAlpha(cooling ? 0.28f : 1);
    if (auto* t = seconds.Get()) {
        // The count is held at zero or above: 7 shows "7", -1 shows "0".
        if (cooling) FitLabel::SetText(t->object(), std::to_string(std::max(0, board->NgsTim)));
        // Refresh runs every frame, so the label is switched only when its state differs from the
        // cooldown's.
        if (t->object()->activeSelf() != cooling) t->object()->SetActive(cooling);
    }
}

void AddHammerButtonLook(engine::World& w, engine::Object* button, engine::Image* face, engine::Image* icon) {
    auto* look = button->AddComponent<HammerButtonLook>();
    look->face = face;
    look->icon = icon;
    // Read before the first greying, as Refresh overwrites the face's colour and this copy is the
    // only way back.
    look->faceColour = face ? face->color : Theme::Secondary;
    engine::Text* t = Label(w, button, "HammerSeconds", "", {0.5f, 0.5f}, {0, 0}, {68, 40}, 30, Theme::Light);
    t->object()->SetActive(false);
    look->seconds = t;
}

HammerPanel* BuildHammerPanel(engine::World& w, engine::Object* canvas) {
    engine::Object* root = PanelRoot(w, canvas, "HammerPanel");
    auto* panel = root->AddComponent<HammerPanel>();
    panel->switchAnim = AddSwitchAnim(root, Clip::Pop);
    // The click handlers hold this reference instead of the bare pointer and do nothing once it no
    // longer resolves.
    engine::Ref<HammerPanel> ref(panel);

    engine::Object* card = DialogCard(w, root, {560, 760});
    Label(w, card, "labHammerTitle", "HAMMER", {0.5f, 1}, {0, -72}, {500, 70}, 52, Theme::Ink);

    engine::Object* disc = Rect(w, card, "HammerIcon", {0.5f, 1}, {0, -205}, {160, 160});
    AddImage(disc, tutorial::Pictures::Badge(), Theme::Gold);
    engine::Object* icon = Stretch(w, disc, "Icon", 30, 30, 30, 30);
    AddImage(icon, Pictures::IconHammer(), Theme::Light);

    Label(w, card, "labHammerAsk", "Tap any block to smash it.", {0.5f, 1}, {0, -330}, {500, 70}, 30, Theme::Ink, false);

    // The cooldown badge: the hammer's state while it is ready, the seconds left while not.
    engine::Object* badge = Rect(w, card, "CooldownBadge", {0.5f, 1}, {0, -415}, {240, 66});
    engine::Image* badgeFace = AddImage(badge, Pictures::Pill(), Theme::Secondary);
    // HammerCooldownLook recolours the badge behind this label but never writes its text.
    panel->text = Label(w, badge, "labHammerCooldown", "READY", {0.5f, 0.5f}, {0, 0}, {220, 60}, 36, Theme::Light);

    Label(w, card, "labHammerNote", "It recharges after each use.", {0.5f, 1}, {0, -488}, {520, 44}, 24, Theme::InkSoft,
          false);

    // Greying changes colours only: a press during the cooldown still reaches OnVideoHammer.
    auto use = WideButton(w, card, "UseBtn", {0.5f, 0}, {0, 178}, {420, 92}, Theme::Primary, "labHammerUse", "Use",
               Pictures::IconHammer(), "HammerPanel.OnVideoHammer", [ref] {
                   if (auto* p = ref.Get()) p->OnVideoHammer();
               });
    WideButton(w, card, "ResumeBtn", {0.5f, 0}, {0, 70}, {420, 84}, Theme::Secondary, "labResume", "Resume",
               Pictures::IconPlay(), "HammerPanel.OnResume", [ref] {
                   if (auto* p = ref.Get()) p->OnResume();
               });

    auto* look = root->AddComponent<HammerCooldownLook>();
    look->useFace = use.image;
    look->useIcon = use.icon;
    look->badge = badgeFace;
    // Keep these two equal to the colours given to the control and the badge above, since Refresh
    // replaces those on every ready frame.
    look->useColour = Theme::Primary;
    look->badgeColour = Theme::Secondary;
    return panel;
}

}  // namespace scene
