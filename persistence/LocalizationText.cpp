/*
 * Replaces the object's text once, at start: a Text component is preferred over a TextMesh, and an
 * unknown key blanks it.
 */
#include "persistence/LocalizationText.h"

#include "engine/Render.h"
#include "engine/UI.h"
#include "persistence/Localization.h"

void LocalizationText::Start() {
    std::string text = Localization::getLocalString(key, "");
    if (auto* t = object()->GetComponent<engine::Text>())
        t->text = text;
    else if (auto* m = object()->GetComponent<engine::TextMesh>())
        m->text = text;
}
