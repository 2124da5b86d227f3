#pragma once
// Object templates among the game's resources, found by their resource path ("prefabs/FlyStar").
// The scene builds its templates and registers them here; game code loads them by path, the way
// a template is loaded from the resources folder, and copies them with Instantiate. A template
// is kept as a weak handle: once its object is gone the path loads nothing.
#include <string>

#include "engine/Object.h"

namespace engine {

class Templates {
public:
    static void Register(const std::string& path, Object* tmpl);
    // The template at `path`, or null (with a log line) when none is registered or it is gone.
    static Object* Load(const std::string& path);
    static bool Has(const std::string& path);
    // Forgets every registration (tests).
    static void Clear();
};

}  // namespace engine
