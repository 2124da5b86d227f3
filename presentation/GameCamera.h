#pragma once
// Writes the screen size in pixels to the debug log when enabled ("720 1280").
#include "engine/Engine.h"

class GameCamera : public engine::ComponentOf<GameCamera> {
protected:
    void OnEnable() override;
};
