#pragma once
// The effect templates among the game's resources: the floating text the game driver makes its
// texts from, and the smoke puff (bubble) of EffectWidget. Made once per process and kept over
// scene loads.
#include "engine/Engine.h"

namespace scene {

// A floating text (TextWidget with its text mesh), registered under TextWidget::kTemplatePath.
engine::Object* BuildTextEffectTemplate(engine::World& w);
// A smoke puff (EffectWidget, normal smoke, with a short burst of soft grey particles),
// registered under EffectWidget::kTemplatePath.
engine::Object* BuildBubbleTemplate(engine::World& w);
// Both templates, and the screen-size log line on the camera (GameCamera).
void BuildEffects(engine::World& w, engine::Camera* camera);

}  // namespace scene
