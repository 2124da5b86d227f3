#pragma once
// The daily reward list, its item template, the star counter and the flying star template, and
// the controls that put them on the main menu.
#include "engine/Engine.h"

class BasePanel;
class TopPanel;
class DailyPanel;

namespace scene {

// Resource path of the daily list's item template.
inline constexpr const char* kDailyItemPath = "prefabs/DailyItem";

// The star counter on `parent`: a panel that fills it, with the counter (icon and number) at the
// top right. Flying stars travel in this panel.
TopPanel* BuildStarCounter(engine::World& w, engine::Object* parent);
// The flying star's template, registered under FlyStar::kTemplatePath (made once per process and
// kept over scene loads).
engine::Object* BuildFlyStarTemplate(engine::World& w);
// The daily reward list on `parent`, hidden: a dimmed full-size panel with the title, the list of
// five days over a scroll view and the claim control.
DailyPanel* BuildDailyList(engine::World& w, engine::Object* parent);

struct DailyControls {
    engine::Ref<engine::Button> dailyBtn;  // on the menu: opens the daily list
    engine::Ref<DailyPanel> daily;
    engine::Ref<TopPanel> counter;
};
// Adds to the menu a control that opens the daily list, the daily list itself (over the menu)
// and the star counter (over both, so arriving stars are seen). The menu records itself as the
// panel to return to, as its other screens do.
DailyControls AddDailyToMenu(engine::World& w, BasePanel* menu);

// Shared by the scene builders of this folder: the root that keeps templates over scene loads.
engine::Object* TemplateRoot(engine::World& w);
// A five-pointed star picture, white (tinted by colour).
engine::Sprite StarSprite();

}  // namespace scene
