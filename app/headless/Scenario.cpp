/*
 * Reads a scenario from JSON text, checks it in full, and then plays its steps on a Driver,
 * writing one JSON line per dump. Parsing stops at the first mistake with a message that names the
 * key or the step. RunScenario does not check shapes again: it relies on ParseStep for the number
 * of coordinates and the range of frame counts. What depends on the running game, such as whether
 * a control is shown, can fail only while the steps are played.
 */
#include "app/headless/Scenario.h"

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <set>

#include "app/headless/Dump.h"
#include "board/Block.h"
#include "engine/Platform.h"
#include "engine/Prefs.h"
#include "host/OnlineParams.h"
#include "persistence/GameUser.h"
#include "persistence/Storage.h"

using engine::json::Json;

namespace headless {

namespace {

std::string Text(const Json& j) { return engine::json::Dump(j); }

// The type test comes first because get<double> throws on a text value.
bool IsNumber(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// A block label a draw may produce: a power of two from 2 up, written in plain decimal.
bool IsBlockLabel(const Json& j) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    // Ten characters hold at most 9999999999, so the sum below cannot overflow. Refusing a leading
    // zero leaves one spelling for each number, which the equal-pair test in ParseDraw relies on.
    if (s.empty() || s.size() > 10 || s[0] == '0') return false;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // A power of two has a single bit set, so v & (v - 1) clears it to 0: 8 & 7 is 0 and passes,
    // while 6 & 5 is 4 and fails. The lower bound keeps out 1, which would pass the bit test. The
    // upper bound is 1073741824.
    return v >= 2 && v <= (1LL << 30) && (v & (v - 1)) == 0;
}

// Collected once by visiting the members of a default AdData, so the names a scenario may use
// follow what ForEachAdDataMember visits, with no second list to maintain.
const std::set<std::string>& AdDataNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> n;
        AdData d;
        host::ForEachAdDataMember(d, [&](const char* name, auto&) { n.insert(name); });
        return n;
    }();
    return names;
}

// Takes the keys that a default GameUser writes to its own JSON. A field that ToJsonText leaves
// out cannot be named in a scenario, and if that text could not be parsed the set would be empty
// and every field would be refused.
const std::set<std::string>& GameUserNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> n;
        auto j = engine::json::Parse(GameUser{}.ToJsonText());
        if (j && j->is_object())
            for (auto it = j->begin(); it != j->end(); ++it) n.insert(it.key());
        return n;
    }();
    return names;
}

const std::set<std::string>& PrefNames() {
    static const std::set<std::string> names = {Storage::TypeSound, Storage::TypeRefuseNotification,
                                                Storage::TypeLocalization, Storage::TypeVersion};
    return names;
}

std::string List(const std::set<std::string>& names) {
    std::string out;
    // The set is sorted, so messages list the names in the same order on each run.
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The error text has no subject because the caller puts the key or verb in front of it. On
// failure, out keeps the draws read before the bad one, so the caller must drop the whole result.
bool ParseDraws(const Json& j, std::vector<Draw>& out, std::string& error) {
    if (!j.is_array()) {
        error = "is not a list of draws";
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        std::string e;
        auto d = ParseDraw(j[i], e);
        if (!d) {
            // Draws are counted from 1 in messages: a fault in j[1] is reported as draw 2.
            error = "draw " + std::to_string(i + 1) + " " + Text(j[i]) + ": " + e;
            return false;
        }
        out.push_back(*d);
    }
    return true;
}

// Fills in the verb and its values only; index and text are set by the caller. When it returns
// false, st may be half filled and must not be used.
bool ParseStep(const Json& j, Step& st, std::string& error) {
    if (!j.is_object() || j.size() != 1) {
        error = "a step is an object with one verb";
        return false;
    }
    const std::string verb = j.begin().key();
    const Json& v = j.begin().value();
    // Returns false so that a check can report and leave in one statement. The message reads like:
    // "tap" takes a board point [x, y].
    auto fail = [&](const std::string& why) {
        error = "\"" + verb + "\" " + why;
        return false;
    };
    if (verb == "frames") {
        // The upper limit also keeps the count within int, to which RunScenario casts it. A value
        // written as 60.0 is refused, since JSON reads it as a floating-point number.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100'000'000)
            return fail("takes a whole number of frames from 0");
        st.verb = Step::Verb::Frames;
        st.frames = v.get<long long>();
    } else if (verb == "seconds") {
        if (!IsNumber(v) || v.get<double>() < 0 || v.get<double>() > 1'000'000) return fail("takes a number of seconds from 0");
        st.verb = Step::Verb::Seconds;
        // Seconds become frames here, so both verbs run through the same code. Rounding to the
        // nearest frame matters because a quotient just under a whole number would lose a frame if
        // cut off: with a step of 0.1, 0.27 seconds is 2.7 frames and runs as 3.
        st.frames = std::llround(v.get<double>() / engine::World::kFixedStep);
    } else if (verb == "tap") {
        if (!v.is_array() || v.size() != 2 || !IsNumber(v[0]) || !IsNumber(v[1]))
            return fail("takes a board point [x, y]");
        st.verb = Step::Verb::Tap;
        st.point = {v[0].get<float>(), v[1].get<float>()};
    } else if (verb == "swipe") {
        // A direction and a list of coordinates become two different verbs. A direction can only
        // be turned into points when the step runs, because it starts at wherever the block is
        // then.
        if (v.is_string()) {
            const std::string& dir = v.get_ref<const std::string&>();
            if (dir != "left" && dir != "right" && dir != "down") return fail("takes \"left\", \"right\" or \"down\"");
            st.verb = Step::Verb::SwipeDir;
            st.name = dir;
        } else {
            if (!v.is_array() || v.size() != 4) return fail("takes [x1, y1, x2, y2] or \"left\", \"right\", \"down\"");
            for (const auto& c : v)
                if (!IsNumber(c)) return fail("takes [x1, y1, x2, y2] or \"left\", \"right\", \"down\"");
            st.verb = Step::Verb::Swipe;
            for (const auto& c : v) st.point.push_back(c.get<float>());
        }
    } else if (verb == "press") {
        // Only the form is checked here. Whether such a control exists depends on the scene, so a
        // misspelt name fails when the step is played.
        if (!v.is_string() || v.get_ref<const std::string&>().find('.') == std::string::npos)
            return fail("takes a handler name such as \"PausePanel.OnResume\"");
        st.verb = Step::Verb::Press;
        st.name = v.get<std::string>();
    } else if (verb == "back" || verb == "background" || verb == "foreground" || verb == "quit" || verb == "crash") {
        // These verbs have no argument, but a step needs a value. False is refused so that nobody
        // writes it expecting the step to be skipped.
        if (!v.is_boolean() || !v.get<bool>()) return fail("takes true");
        st.verb = verb == "back"         ? Step::Verb::Back
                  : verb == "background" ? Step::Verb::Background
                  : verb == "foreground" ? Step::Verb::Foreground
                  : verb == "quit"       ? Step::Verb::Quit
                                         : Step::Verb::Crash;
    } else if (verb == "host") {
        if (!v.is_object()) return fail("takes {\"bridge\": \"native\" or \"ads\", \"callback\": \"code,message\"}");
        // Unknown keys are looked for first, so a misspelt "callback" is named in the message and
        // not reported as missing.
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "bridge" && it.key() != "callback") return fail("has an unknown key \"" + it.key() + "\"");
        auto b = v.find("bridge");
        auto c = v.find("callback");
        if (b == v.end() || !b->is_string() || (*b != "native" && *b != "ads"))
            return fail("needs \"bridge\": \"native\" or \"ads\"");
        if (c == v.end() || !c->is_string()) return fail("needs \"callback\": the text the host posts (\"4,true\")");
        st.verb = Step::Verb::Host;
        st.bridge = *b == "ads" ? host::Bridge::Ads : host::Bridge::Native;
        // The name field carries the callback text for this verb, as it carries the label for a
        // dump and the handler for a press.
        st.name = c->get<std::string>();
    } else if (verb == "network") {
        if (!v.is_boolean()) return fail("takes true or false");
        st.verb = Step::Verb::Network;
        st.on = v.get<bool>();
    } else if (verb == "draws") {
        std::string e;
        if (!ParseDraws(v, st.draws, e)) return fail(e);
        st.verb = Step::Verb::Draws;
    } else if (verb == "dump") {
        if (!v.is_string()) return fail("takes a label");
        st.verb = Step::Verb::Dump;
        st.name = v.get<std::string>();
    } else {
        error = "unknown verb \"" + verb +
                "\" (frames, seconds, tap, swipe, press, back, background, foreground, quit, crash, host, network, draws, dump)";
        return false;
    }
    return true;
}

}  // namespace

// A returned draw has at least one slot set. A slot that is not named stays empty, which the
// Driver takes as a slot to hide, not as one to leave as the game drew it.
std::optional<Draw> ParseDraw(const Json& j, std::string& error) {
    if (!j.is_object() || j.empty()) {
        error = "a draw is {\"slot1\": label}, {\"slot2\": label} or both";
        return std::nullopt;
    }
    Draw d;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "slot1" && it.key() != "slot2") {
            error = "unknown slot \"" + it.key() + "\" (slot1, slot2)";
            return std::nullopt;
        }
        if (!IsBlockLabel(it.value())) {
            error = it.key() + " is not a block number (a power of two from 2, as text: \"8\")";
            return std::nullopt;
        }
        (it.key() == "slot1" ? d.slot1 : d.slot2) = it.value().get<std::string>();
    }
    // Comparing the texts is enough, since IsBlockLabel lets through one spelling per number. "8"
    // with "8" is refused; "8" with "16" passes.
    if (d.slot1 && d.slot2 && *d.slot1 == *d.slot2) {
        error = "a pair never shows two equal numbers";
        return std::nullopt;
    }
    return d;
}

// Starts from default options and lets each key replace its own part, so the order of the keys
// does not matter and an empty object is a valid scenario with no steps. Keys that are not known
// are refused, so a typing error cannot pass unnoticed.
std::optional<Scenario> ParseScenario(const std::string& text, std::string& error) {
    std::string why;
    auto parsed = engine::json::Parse(text, why);
    if (!parsed) {
        error = "the scenario cannot be read: " + why;
        return std::nullopt;
    }
    const Json& j = *parsed;
    if (!j.is_object()) {
        error = "the scenario is not a JSON object";
        return std::nullopt;
    }
    Scenario s;
    scene::GameAppOptions& app = s.options.app;
    // Set before the keys are read, so that a "platform" key can replace it.
    app.platform = engine::RuntimePlatform::Desktop;
    auto fail = [&](const std::string& key, const std::string& why) {
        error = "\"" + key + "\" " + why;
        return std::nullopt;
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "seed") {
            // The range is that of the 32-bit seed, so the cast below loses nothing; 4294967296
            // would otherwise wrap to 0.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 0xFFFFFFFFLL)
                return fail(key, "takes a whole number from 0 to 4294967295");
            app.seed = static_cast<std::uint32_t>(v.get<long long>());
        } else if (key == "platform") {
            if (!v.is_string() || !engine::PlatformFromName(v.get<std::string>(), app.platform))
                return fail(key, "takes \"Android\", \"IPhone\", \"Editor\" or \"Desktop\"");
        } else if (key == "language") {
            if (!v.is_string()) return fail(key, "takes the device language as text (\"en_US\")");
            app.language = v.get<std::string>();
        } else if (key == "screen") {
            // The sizes are compared as long long before they are read as int, so a huge value is
            // refused and not narrowed into a plausible one.
            if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
                v[0].get<long long>() < 1 || v[1].get<long long>() < 1 || v[0].get<long long>() > 16384 ||
                v[1].get<long long>() > 16384)
                return fail(key, "takes [width, height] in pixels");
            app.screenWidth = v[0].get<int>();
            app.screenHeight = v[1].get<int>();
        } else if (key == "params") {
            if (!v.is_object()) return fail(key, "takes an object of online parameters");
            for (auto p = v.begin(); p != v.end(); ++p)
                if (!AdDataNames().count(p.key()))
                    return fail(key, "has an unknown parameter \"" + p.key() + "\" (" + List(AdDataNames()) + ")");
            // Kept as text because the Driver hands it to the recording host as a ready reply. An
            // empty object becomes "{}", which is not an empty text, so the host still replies,
            // unlike when the key is absent.
            s.options.params = Text(v);
            // The game would leave a member that does not fit out of the reply; a scenario
            // that names one is wrong, so it is refused rather than run without it.
            AdData read;
            std::vector<std::string> rejected;
            // The values read are thrown away; only the list of rejected members is of use here.
            host::ReadAdData(v, read, rejected);
            if (!rejected.empty()) return fail(key, "has a parameter that does not fit (" + rejected.front() + ")");
        } else if (key == "record") {
            if (!v.is_object()) return fail(key, "takes an object of user record fields");
            for (auto p = v.begin(); p != v.end(); ++p)
                if (!GameUserNames().count(p.key())) return fail(key, "has an unknown field \"" + p.key() + "\"");
            std::string e;
            auto user = GameUser::FromJsonText(Text(v), &e);
            if (!user) return fail(key, "cannot be read: " + e);
            // A copy is captured by value, because user ends with this branch while the function
            // runs later, when the game boots. It replaces the whole record, so fields the
            // scenario leaves out hold whatever FromJsonText gave them.
            GameUser stored = *user;
            app.storedUser = [stored](GameUser& u) { u = stored; };
        } else if (key == "prefs") {
            if (!v.is_object()) return fail(key, "takes an object of stored settings");
            for (auto p = v.begin(); p != v.end(); ++p) {
                if (!PrefNames().count(p.key()))
                    return fail(key, "has an unknown setting \"" + p.key() + "\" (" + List(PrefNames()) + ")");
                if (!p.value().is_string()) return fail(key, "setting \"" + p.key() + "\" takes a text (\"false\")");
                s.options.prefs.emplace_back(p.key(), p.value().get<std::string>());
            }
        } else if (key == "draws") {
            std::string e;
            if (!ParseDraws(v, s.options.draws, e)) return fail(key, e);
        } else if (key == "steps") {
            if (!v.is_array()) return fail(key, "takes a list of steps");
            for (std::size_t i = 0; i < v.size(); ++i) {
                Step st;
                // Counted from 1 for messages. The index and the text stay with the step so that a
                // failure while it is played can quote it just as a parse error does.
                st.index = i + 1;
                st.text = Text(v[i]);
                std::string e;
                if (!ParseStep(v[i], st, e)) {
                    error = "step " + std::to_string(st.index) + " " + st.text + ": " + e;
                    return std::nullopt;
                }
                s.steps.push_back(std::move(st));
            }
        } else {
            return fail(key, "is not a scenario key (seed, platform, language, screen, params, record, prefs, draws, steps)");
        }
    }
    return s;
}

namespace {

// Flushing after each line lets a reader follow the run while it goes on, and keeps the lines
// already written if the process dies.
void WriteLine(std::ostream& out, const engine::json::Ordered& j) {
    out << engine::json::Dump(j) << '\n';
    out.flush();
}

}  // namespace

// Plays the steps in order and stops at the first that fails. In that case there is no "end" line,
// but the dumps already written stay in the output.
bool RunScenario(const Scenario& s, const std::string& dataDir, std::ostream& out, std::string& error) {
    // Works on a copy, so the scenario is left unchanged and can be played again. The data folder
    // must be set before the Driver is made, because its constructor boots the game.
    DriverOptions options = s.options;
    options.app.dataDir = dataDir;
    Driver d(std::move(options));
    // One Dumper serves the whole run, so each host call and sound appears in one dump only: the
    // first taken after it.
    Dumper dumper(d.app());
    for (const Step& st : s.steps) {
        auto fail = [&](const std::string& why) {
            error = "step " + std::to_string(st.index) + " " + st.text + ": " + why;
            return false;
        };
        switch (st.verb) {
        case Step::Verb::Frames:
        case Step::Verb::Seconds:
            d.Frames(static_cast<int>(st.frames));
            break;
        case Step::Verb::Tap:
            d.TapBoard({st.point[0], st.point[1]});
            break;
        case Step::Verb::Swipe:
            d.SwipeBoard({st.point[0], st.point[1]}, {st.point[2], st.point[3]});
            break;
        case Step::Verb::SwipeDir: {
            // Looked up when the step is played, since the receiving block changes as blocks land.
            // With no receiver there is no starting point, so the step fails; a frames step before
            // it can let the next block arrive.
            Block* receiver = Driver::Receiver();
            if (!receiver) return fail("no block takes the board's touches");
            engine::Vec2 from = Driver::BoardPoint(receiver->object());
            // The offset is in board units from the block's own position. For a block at (1, 3),
            // "left" ends at (-0.5, 3) and "down" at (1, 1.5).
            engine::Vec2 by = st.name == "left" ? engine::Vec2{-1.5f, 0} : st.name == "right" ? engine::Vec2{1.5f, 0} : engine::Vec2{0, -1.5f};
            d.SwipeBoard(from, from + by);
            break;
        }
        case Step::Verb::Press:
            // A press that does not land ends the run, so that later steps are not played against
            // a screen the scenario did not expect.
            switch (d.Press(st.name)) {
            case Driver::PressResult::Pressed:
                break;
            case Driver::PressResult::Unknown:
                return fail("no control is bound to " + st.name);
            case Driver::PressResult::Hidden:
                return fail("the control bound to " + st.name + " is not shown or is covered");
            }
            break;
        case Step::Verb::Back:
            d.PressBack();
            break;
        case Step::Verb::Background:
            d.app().GoBackground();
            break;
        case Step::Verb::Foreground:
            d.app().GoForeground();
            break;
        case Step::Verb::Quit:
            d.app().Quit();
            break;
        case Step::Verb::Crash:
            // SIGKILL cannot be caught: no destructor runs and no buffer is written out. The
            // output is flushed and the pending preference writes are waited for beforehand, so
            // both are complete up to this step while the game gets no chance to save on exit.
            out.flush();
            engine::PlayerPrefs::WaitForWrites();
            ::kill(::getpid(), SIGKILL);
            break;
        case Step::Verb::Host:
            d.app().host().Post(st.bridge, st.name);
            break;
        case Step::Verb::Network:
            // This is a static setting, not part of the Driver. It holds for all later steps until
            // another network step changes it, and nothing in this function puts it back at the
            // end.
            engine::Application::internetReachability = st.on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                              : engine::NetworkReachability::NotReachable;
            break;
        case Step::Verb::Draws:
            // Queued behind the draws still waiting. The Driver takes one from the front each time
            // the board draws a new preview, so these do not change the preview already shown.
            d.AppendDraws(st.draws);
            break;
        case Step::Verb::Dump:
            WriteLine(out, dumper.Dump(st.name));
            break;
        }
    }
    // Written after the last step, so even a scenario with no steps gives one line, showing the
    // game as it stands after start-up.
    WriteLine(out, dumper.Dump("end"));
    return true;
}

}  // namespace headless
