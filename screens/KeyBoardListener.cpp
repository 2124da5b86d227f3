/*
 * Raises the back-key event on a press when handlers are subscribed.
 */
#include "screens/KeyBoardListener.h"

void KeyBoardListener::Update() {
    if (engine::Input::GetBackKeyDown() && !onBackKeyEvent.Empty()) onBackKeyEvent.Invoke();
}
