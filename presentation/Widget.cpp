/*
 * Gathers the bodies below a widget on enable, inactive objects included, so that moving the
 * widget can carry them along.
 */
#include "presentation/Widget.h"

void Widget::OnEnable() {
    std::vector<engine::Rigidbody2D*> found;
    object()->GetComponentsInChildren(found, true);
    rigidebodys.assign(found.begin(), found.end());
}

void Widget::UpdatePosition(engine::Vec3 newPos) {
    object()->SetPosition(newPos);
    // The object moves first, because each body copies its own object's resulting position.
    for (auto& body : rigidebodys)
        if (auto* b = body.Get()) b->position = b->object()->position().xy();
}

void Widget::CopyTran(engine::Object* l, const engine::Object* r) {
    if (!l || !r) return;
    l->SetLocalPosition(r->localPosition());
    l->SetLocalRotation(r->localRotation());
    l->SetLocalScale(r->localScale());
}
