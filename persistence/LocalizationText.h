#pragma once
// Puts the language table's text of `key` into the text component of its object when it
// starts.
#include <string>

#include "engine/Object.h"

class LocalizationText : public engine::ComponentOf<LocalizationText> {
public:
    std::string key;

protected:
    void Start() override;
};
