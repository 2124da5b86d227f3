#pragma once
// The daily reminder shared by the menu, the pause dialog and the settings screen.
class NoticeFlow {
public:
    // Picks one of the three reminder texts, schedules it and records "refusenotification" =
    // "false".
    static void AddNotification();
};
