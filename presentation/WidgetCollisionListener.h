#pragma once
// Forwards the collisions of its own object to a widget elsewhere (set in the scene), so a
// widget can hear the contacts of one of its parts.
#include "engine/Engine.h"
#include "presentation/Widget.h"

class WidgetCollisionListener : public engine::ComponentOf<WidgetCollisionListener> {
public:
    engine::Ref<Widget> listenerClass;

    // Contacts of this object, as the physics reports them.
    void OnCollisionEnter2D(const engine::Contact2D& c);
    void OnCollisionStay2D(const engine::Contact2D& c);
    void OnCollisionExit2D(const engine::Contact2D& c);

    void OnCloned(const engine::CloneMap& m) override { listenerClass = m.Remap(listenerClass); }
};
