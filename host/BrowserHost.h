#pragma once
// The host of the browser build, in the desktop host's place. It answers as the desktop host
// does (the language, here the browser's; the leaderboard kept in the data folder, which the
// page keeps in its storage; the online parameters) except where a page differs:
// - share hands the screenshot and its text to the page (the Web Share API, else a download);
// - reminder notifications cannot be scheduled from a page: the player who asks for one (a
//   press or a key in the frame that asks) is told so; the reminder the menu schedules on its
//   own at every start is let go without a word;
// - leaving the game from the menu saves it; the page itself leaves on the browser's back
//   (engine/web's backLeaves).
// Messages for the player go to `notify` (the page shows them over the game).
#include <functional>
#include <string>

#include "host/DesktopHost.h"

namespace host {

class BrowserHost : public Host {
public:
    struct Config {
        std::string dataDir;
        std::string language;  // the browser's, "fr-FR"
        std::function<void(const std::string& text)> notify;
        std::function<void(const std::string& imagePath, const std::string& text)> share;
    };
    explicit BrowserHost(Config config);

    std::string Invoke(Bridge bridge, int code, const std::string& msg) override;
    void TellPlayer(const std::string& text) override { Tell(text); }
    // Passes on what the desktop host has for the player, and its posted callbacks; call once
    // a frame.
    void Pump();
    DesktopHost& desktop() { return desktop_; }

private:
    void Tell(const std::string& text);
    static bool PlayerActed();
    Config config_;
    DesktopHost desktop_;
};

}  // namespace host
