/*
 * Logs the screen's width and height on enable, or nothing without a world.
 */
#include "presentation/GameCamera.h"

#include <string>

void GameCamera::OnEnable() {
    if (auto* w = world()) engine::Debug::Log(std::to_string(w->screenWidth()) + " " + std::to_string(w->screenHeight()));
}
