#pragma once
// Resource names the game refers to: the language table and the six sound clips.
#include <string>

class Res {
public:
    static inline const std::string DATA_LOCALIZATION = "binaryData/localization";
    static inline const std::string SFX_BTN = "click";
    static inline const std::string SFX_Down = "sfx_down";
    static inline const std::string SFX_Merge = "merge";
    static inline const std::string SFX_NewNum = "newNum";
    static inline const std::string SFX_COUNTDOWN = "sfx_countdown";
    static inline const std::string SFX_LEVEL_COMPLETE = "gamecomplete";
};
