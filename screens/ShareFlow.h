#pragma once
// The share sequence of the menu and the result screen: capture the screen into share.png in
// the writable folder, wait for the file, make the panel usable again, then hand the picture and
// the share text to the host's share sheet.
#include <string>

#include "engine/Engine.h"

class BasePanel;

class ShareFlow {
public:
    // The timed sequence, run on `panel`; it clears the panel's busy flag when the wait is over.
    static engine::Sequence Run(BasePanel* panel);
    // Full path of the screenshot file.
    static std::string SharePath();
};
