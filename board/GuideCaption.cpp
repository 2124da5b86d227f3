/*
 * Polls the tutorial step each frame, switches the caption and its plate on or off with it, and
 * rewrites the text only when a step is shown for the first time since another one. The table's
 * text wins over the built-in English line.
 */
#include "board/GuideCaption.h"

#include "board/BoardLinks.h"
#include "persistence/GameUser.h"
#include "persistence/Localization.h"

std::string GuideCaption::DefaultLine(int step) {
    static const char* lines[] = {"Swipe left to steer the block", "Now swipe right", "Tap a lane to move there",
                                  "Swipe down to drop fast", "Watch the block fall",
                                  "Swipe it onto the equal number to merge!"};
    return step >= 0 && step < 6 ? lines[step] : std::string();
}

void GuideCaption::Update() {
    const int step = GameUser::Instance()->guideStep;
    const bool on = step < 6 && boardlinks::InGamePanelShown();
    auto show = [on](engine::Object* o) {
        if (o && o->activeSelf() != on) o->SetActive(on);
    };
    if (auto* t = text.Get()) show(t->object());
    show(backing.Get());
    if (!on || step == shownStep_) return;
    shownStep_ = step;
    if (auto* t = text.Get()) {
        std::string line = Localization::getLocalString("labGuide" + std::to_string(step), DefaultLine(step));
        // The table may spell a line break as a backslash followed by n; each pass turns one such
        // pair into a real line break, so the loop ends.
        for (std::size_t at; (at = line.find("\\n")) != std::string::npos;) line.replace(at, 2, "\n");
        t->text = line;
    }
}
