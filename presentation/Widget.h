#pragma once
// The base of the game's effect components and of the block. A widget knows the 2D physics
// bodies in its subtree, can move itself together with them, and offers hooks for ending
// itself, for physics contacts and for a per-frame step driven by the game driver's update
// bus rather than by the engine. Every hook does nothing here.
#include <vector>

#include "engine/Engine.h"
#include "engine/Physics2D.h"

class Widget : public engine::Component {
public:
    // The bodies found in the subtree (this object included) when the widget was last enabled.
    std::vector<engine::Ref<engine::Rigidbody2D>> rigidebodys;

    // Ends the widget; `isRemove` asks for destruction instead of pooling.
    virtual void Clear(bool isRemove) {}
    // Contacts of the widget's own object (or, through WidgetCollisionListener, of another).
    virtual void OnTriggerEnter2D(const engine::Contact2D&) {}
    virtual void OnTriggerStay2D(const engine::Contact2D&) {}
    virtual void OnTriggerExit2D(const engine::Contact2D&) {}
    virtual void OnCollisionEnter2D(const engine::Contact2D&) {}
    virtual void OnCollisionStay2D(const engine::Contact2D&) {}
    virtual void OnCollisionExit2D(const engine::Contact2D&) {}
    // One step of the widget's own animation; `tim` is the frame time of its bus.
    virtual void InvokeUpdate(float tim) {}

    // Places the widget at a world position and puts every body of its subtree where its
    // object now is.
    void UpdatePosition(engine::Vec3 newPos);
    // Gives `l` the local position, rotation and scale of `r`.
    static void CopyTran(engine::Object* l, const engine::Object* r);

protected:
    void OnEnable() override;
};
