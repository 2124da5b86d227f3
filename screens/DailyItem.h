#pragma once
// One day of the daily reward list (a component of each list item). The list fills it through
// DailyPanel::OnItemShow.
#include "engine/Engine.h"

class DailyItem : public engine::ComponentOf<DailyItem> {
public:
    engine::Ref<engine::Animator> animater;  // "AnimState": 1 on the current day (field spelled so)
    engine::Ref<engine::Image> imgBottom;    // the item's background
    engine::Ref<engine::Text> labDay;        // the day caption
    engine::Ref<engine::Text> labIndex;      // the day number, "01" to "05"
    engine::Ref<engine::Object> imgDone;     // mark of a reached day
    engine::Ref<engine::Object> imgWait;     // mark of a coming day
    engine::Ref<engine::Text> labReward;     // "+150"
    engine::Ref<engine::Object> rewardGo;    // holds the reward text
    engine::Ref<engine::Object> carGo;       // alternative content, kept hidden by the list

    // A copy of the item template points at its own parts.
    void OnCloned(const engine::CloneMap& m) override;
};
