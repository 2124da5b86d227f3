/*
 * Passes each reference of a cloned list item through the clone map, so filling the copy leaves
 * the template alone.
 */
#include "screens/DailyItem.h"

void DailyItem::OnCloned(const engine::CloneMap& m) {
    animater = m.Remap(animater);
    imgBottom = m.Remap(imgBottom);
    labDay = m.Remap(labDay);
    labIndex = m.Remap(labIndex);
    imgDone = m.Remap(imgDone);
    imgWait = m.Remap(imgWait);
    labReward = m.Remap(labReward);
    rewardGo = m.Remap(rewardGo);
    carGo = m.Remap(carGo);
}
