/*
 * Passes each collision phase unchanged to the method of the same name on the target widget;
 * without a target the contact is dropped.
 */
#include "presentation/WidgetCollisionListener.h"

void WidgetCollisionListener::OnCollisionEnter2D(const engine::Contact2D& c) {
    if (auto* w = listenerClass.Get()) w->OnCollisionEnter2D(c);
}
void WidgetCollisionListener::OnCollisionStay2D(const engine::Contact2D& c) {
    if (auto* w = listenerClass.Get()) w->OnCollisionStay2D(c);
}
void WidgetCollisionListener::OnCollisionExit2D(const engine::Contact2D& c) {
    if (auto* w = listenerClass.Get()) w->OnCollisionExit2D(c);
}
