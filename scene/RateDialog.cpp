/*
 * Builds the hidden rating dialog: a card with a title, a question, five stars and a button to put
 * it off, all wired to one RatePanel. A star press goes to OnStar with that star's image, and the
 * end of the thank-you clip leads to AfterRate. The handlers hold references that they check
 * before use, so they do nothing once the panel is gone.
 */
#include "scene/RateDialog.h"

#include "persistence/LocalizationText.h"
#include "scene/PanelsKit.h"
#include "scene/TutorialPictures.h"
#include "screens/RatePanel.h"
#include "screens/RateThanks.h"

namespace scene {

using namespace kit;
using engine::Color;
using engine::Vec2;

RatePanel* BuildRatePanel(engine::World& w, engine::Object* canvas) {
    engine::Object* root = PanelRoot(w, canvas, "RatePanel");
    auto* panel = root->AddComponent<RatePanel>();
    engine::Animator* anim = AddSwitchAnim(root, Clip::Pop);
    panel->switchAnim = anim;
    engine::Ref<RatePanel> ref(panel);

    // The thank-you: the card swells a little while the line shows, then the dialog closes.
    engine::AnimClip thanks;
    thanks.name = kRateThanksClip;
    thanks.length = kRateThanksLength;
    thanks.animScale = true;
    thanks.scaleFrom = {1, 1, 1};
    thanks.scaleTo = {1.06f, 1.06f, 1};
    thanks.ease = engine::Ease::easeOutElastic;
    anim->states[RatePanel::RATE_THANKS] = thanks;
    // The in and out clips of this animator end here too, so the name has to be checked.
    anim->onClipEnd.Add([ref](const std::string& clip) {
        if (clip != kRateThanksClip) return;
        if (auto* p = ref.Get()) p->AfterRate();
    });

    // Room for a title and a question of two lines each.
    engine::Object* card = DialogCard(w, root, {600, 560});
    // From the card's top, the title takes 15 to 125, the question 127 to 203, and the stars start
    // at 224.
    Label(w, card, "labRateTitle", "Enjoying Qorb Block?", {0.5f, 1}, {0, -70}, {540, 110}, 44, Theme::Ink);
    engine::Text* ask = Label(w, card, "labRateAsk", "Tap a star to rate us!", {0.5f, 1}, {0, -165}, {540, 76}, 30,
                              Theme::InkSoft, false);
    // Shown later than the panel's own localisation, so it carries its key.
    engine::Text* line = Label(w, card, "RateThanksLine", "Thank you for your rating!", {0.5f, 1}, {0, -165},
                               {540, 76}, 30, Theme::Secondary, true);
    line->object()->AddComponent<LocalizationText>()->key = "labRateThanks";
    // It shares the question's rect, so only one of the two may show at a time.
    line->object()->SetActive(false);

    panel->yellowStar = tutorial::Pictures::StarOn();
    const float size = 92, gap = 10;
    for (int i = 0; i < 5; ++i) {
        // The centres are 102 apart, from -204 to 204, so the row is 500 wide and leaves 50 on
        // each side of the card.
        float x = (i - 2) * (size + gap);
        engine::Object* s = Rect(w, card, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, {x, 10}, {size, size});
        // Grey until the dialog paints it with the yellow star.
        engine::Image* im = AddImage(s, tutorial::Pictures::StarOff(), Color::White(), true);
        auto* b = s->AddComponent<engine::Button>();
        engine::Ref<engine::Image> imRef(im);
        Bind(b, "RatePanel.OnStar", [ref, imRef] {
            if (auto* p = ref.Get()) p->OnStar(imRef.Get());
        });
        panel->starList.push_back(imRef);
    }

    // The Quiet face also keeps this button from being marked as the first one selected.
    WideButton(w, card, "LaterBtn", {0.5f, 0}, {0, 80}, {360, 84}, Theme::Quiet, "labRateLater", "Not now",
               engine::Sprite(), "RatePanel.OnClose", [ref] {
                   if (auto* p = ref.Get()) p->OnClose();
               });

    auto* thanksLine = root->AddComponent<RateThanks>();
    thanksLine->anim = anim;
    thanksLine->line = line->object();
    thanksLine->ask = ask->object();
    return panel;
}

}  // namespace scene
