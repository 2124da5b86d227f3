#include "persistence/GameUser.h"

#include <memory>

namespace {
std::unique_ptr<GameUser>& Slot() {
    static std::unique_ptr<GameUser> instance;
    return instance;
}
}  // namespace

GameUser* GameUser::Make() {
    if (!Slot()) Slot() = std::make_unique<GameUser>();
    made_ = Slot().get();
    return made_;
}

void GameUser::SetInstance(const GameUser& loaded) { *Instance() = loaded; }

void GameUser::ResetInstance() { *Instance() = GameUser{}; }
