#pragma once
// The online parameters: the record the host answers the ads bridge's request for them with
// (TA_GET_UM_OLPARAMS, key "vuzudo_data"), and its reply form, one JSON object with a member per
// field. Both sides of the bridge speak it, so it is declared with the host: the ads bridge reads
// a reply into the record it holds (TavrelAdsInstance::adData), and the desktop host makes its
// reply from a file of its own.
//
// The desktop host's online-parameter file read into the host's answers: the text of the file
// ({"vuzudo_data": {"ngsTim": 60, ...}, "TN_ShareLink": "..."}) and a key give the reply a
// phone's host would give for that key. Kept apart from the file itself so that the fuzz target
// reads texts the way the host does.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Json.h"

// The online parameters that tune the game, replaced whole when the host's reply arrives.
struct AdData {
    bool busyAd = false;
    bool isReview = false;
    std::int32_t reviewTim = 2;
    std::int32_t ngsCount = 3;
    std::int32_t minNgsTim = 90;
    std::int32_t ngsTim = 120;
    bool banner = true;
    std::int32_t rankScope = 0;
    std::int32_t gameMaxNum = 7;
    std::int32_t gameAdMaxNum = 6;
    float gameDropSpeedRate = 1.5f;
};

namespace host {

// Calls f(name, field) for each field of the record, in declaration order: the one list of the
// reply's members, for reading and writing it. `Record` is AdData or const AdData.
template <class Record, class F>
void ForEachAdDataMember(Record& d, F&& f) {
    f("busyAd", d.busyAd);
    f("isReview", d.isReview);
    f("reviewTim", d.reviewTim);
    f("ngsCount", d.ngsCount);
    f("minNgsTim", d.minNgsTim);
    f("ngsTim", d.ngsTim);
    f("banner", d.banner);
    f("rankScope", d.rankScope);
    f("gameMaxNum", d.gameMaxNum);
    f("gameAdMaxNum", d.gameAdMaxNum);
    f("gameDropSpeedRate", d.gameDropSpeedRate);
}

// The members of an online-parameter record read over `d`: a member with one of the eleven field
// names replaces that field when its value fits it (true or false; a whole number in any JSON
// form, 7, 7.0 or 1e2, within 32 bits; a finite number for the drop speed). Each member that
// does not fit is left out alone, with a line in `rejected` ("ngsTim: 1.5 is not a whole
// number"); other members are ignored.
void ReadAdData(const engine::json::Json& record, AdData& d, std::vector<std::string>& rejected);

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
