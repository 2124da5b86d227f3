/*
 * Compares the animator state every frame and toggles the two objects oppositely, only on a
 * change.
 */
#include "screens/RateThanks.h"

void RateThanks::Update() {
    auto* a = anim.Get();
    bool thanking = a && a->GetInteger("AnimState") == state;
    if (auto* l = line.Get(); l && l->activeSelf() != thanking) l->SetActive(thanking);
    if (auto* q = ask.Get(); q && q->activeSelf() == thanking) q->SetActive(!thanking);
}
