#pragma once
// The desktop host's online-parameter file read into the host's answers: the text of the file
// ({"vuzudo_data": {"ngsTim": 60, ...}, "TN_ShareLink": "..."}) and a key give the reply a
// phone's host would give for that key. Kept apart from the file itself so that the fuzz target
// reads texts the way the host does.
#include <string>
#include <vector>

#include "persistence/GameUser.h"

namespace host {

// The parameters the game would have in force without any reply: the record's defaults, with
// the rating offer and ads on everywhere but iOS.
AdData DefaultOnlineParameters();

// The AdData record in its reply form: one member per field, by the field's name.
std::string OnlineParametersReply(const AdData& d);

// The reply for `key` from the file's text. For "vuzudo_data" it is always a whole record: the
// members of the file's record that can be taken over `defaults` (a bad member is left out
// alone), or `defaults` when the file has no usable record. The record may be given under
// "vuzudo_data" (as an object or as JSON text) or be the file's top level. For another key it is
// the member's text (a non-text value as JSON), or empty. Each thing in the text that could not
// be used adds one line to `problems`, naming `origin` (the file).
std::string OnlineParameterFromText(const std::string& text, const std::string& key, const AdData& defaults,
                                    const std::string& origin, std::vector<std::string>& problems);

}  // namespace host
