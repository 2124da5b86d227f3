#include "scene/HammerDialog.h"

#include "scene/PanelsKit.h"
#include "scene/TutorialPictures.h"
#include "screens/HammerPanel.h"

namespace scene {

using namespace kit;
using engine::Vec2;

HammerPanel* BuildHammerPanel(engine::World& w, engine::Object* canvas) {
    engine::Object* root = PanelRoot(w, canvas, "HammerPanel");
    auto* panel = root->AddComponent<HammerPanel>();
    panel->switchAnim = AddSwitchAnim(root, Clip::Pop);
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
    AddImage(badge, Pictures::Pill(), Theme::Secondary);
    panel->text = Label(w, badge, "labHammerCooldown", "READY", {0.5f, 0.5f}, {0, 0}, {220, 60}, 36, Theme::Light);

    Label(w, card, "labHammerNote", "It recharges after each use.", {0.5f, 1}, {0, -488}, {500, 44}, 24, Theme::InkSoft,
          false);

    WideButton(w, card, "UseBtn", {0.5f, 0}, {0, 178}, {420, 92}, Theme::Primary, "labHammerUse", "Use",
               Pictures::IconHammer(), "HammerPanel.OnVideoHammer", [ref] {
                   if (auto* p = ref.Get()) p->OnVideoHammer();
               });
    WideButton(w, card, "ResumeBtn", {0.5f, 0}, {0, 70}, {420, 84}, Theme::Secondary, "labResume", "Resume",
               Pictures::IconPlay(), "HammerPanel.OnResume", [ref] {
                   if (auto* p = ref.Get()) p->OnResume();
               });
    return panel;
}

}  // namespace scene
