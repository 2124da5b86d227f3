#pragma once
// The daily reminder shared by the menu, the pause dialog and the settings screen: asking for it
// and scheduling it.
#include <string>

#include "engine/Event.h"

class NoticeFlow {
public:
    // Picks one of the three reminder texts, schedules it and records "refusenotification" =
    // "false".
    static void AddNotification();

    // Asks for the reminder on behalf of `asker` (the menu or the pause dialog). Away from iOS it
    // is scheduled at once. On iOS the asker's OnRequestLocalNotice listens to the native bridge
    // and the host asks the player (TN_REQUEST_LOCALNOTICE); each asker listens on its own, as it
    // would with its own request.
    template <class Panel>
    static void RequestLocalNotice(Panel* asker) {
        Request(Answer::KeyOf(asker, &Panel::OnRequestLocalNotice),
                [asker](int type, std::string msg) { asker->OnRequestLocalNotice(type, std::move(msg)); });
    }
    // A host callback to `asker`'s request: anything but the answer (IG_GRANTEDNOTIFICATION) is
    // ignored and the asker goes on listening; "true" schedules the reminder, any other answer
    // records the refusal ("refusenotification" = "true"), and the asker stops listening.
    template <class Panel>
    static void OnRequestLocalNotice(Panel* asker, int type, const std::string& msg) {
        Answered(Answer::KeyOf(asker, &Panel::OnRequestLocalNotice), type, msg);
    }

private:
    using Answer = engine::Event<int, std::string>;
    static void Request(Answer::Key listener, Answer::Fn onAnswer);
    static void Answered(Answer::Key listener, int type, const std::string& msg);
};
