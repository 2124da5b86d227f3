/*
 * Follows data both ways between a fake host and two bridge components. Texts posted by the host
 * wait for the next frame, are split into a code and a message, and reach the listeners of the
 * matching instance; in the other direction, static builders make message texts and the invoke
 * calls hand them to the host, which records them. The last group steps frames to drive the
 * polling for online parameters, whose replies are merged into adData. The instance pointers are
 * class-wide while the objects belong to a world, so a test that rebuilds the world destroys the
 * old one first and then fetches the instance again.
 */
#include <cmath>
#include <type_traits>

#include "support/FreshProcess.h"
#include "bridge/TavrelAdsInstance.h"
#include "bridge/TavrelNativeInstance.h"
#include "engine/ClassWide.h"
#include "engine/Json.h"

namespace {

using namespace com::tavrel;
using host::Bridge;

// The world and host used by these tests come from FreshProcess. The scene is not built in
// advance, so a test can choose the platform, or check the state before any bridge exists, and
// then call BuildScene.
class Bridges : public FreshProcess {
protected:
    // The scene's two bridge objects.
    void BuildScene(engine::World& w) {
        w.CreateObject("TavrelNative")->AddComponent<TavrelNativeInstance>();
        w.CreateObject("TavrelAds")->AddComponent<TavrelAdsInstance>();
    }
    // One callback as a listener saw it. The defaulted comparison lets a whole vector be checked
    // at once, which covers the number and the order of calls as well as their content.
    struct Received {
        int type;
        std::string msg;
        bool operator==(const Received&) const = default;
    };
};

// ParseCallback cuts at the first comma only, and the part before it must be a whole int with
// nothing left over. "4,a,b,,c" gives 4 and "a,b,,c", while "4a,true" is refused although it
// starts with a digit.
TEST(CallbackText, CodeBeforeTheFirstCommaMessageAfterIt) {
    struct Case {
        const char* text;
        bool ok;
        int code;
        const char* msg;
    };
    // The comma is required but the message is not: "4," is accepted with an empty message and "4"
    // is refused. The last row has a well-formed number that does not fit an int, and it is
    // refused rather than wrapped or clamped.
    const Case cases[] = {
        {"4,true", true, 4, "true"},
        {"4,", true, 4, ""},
        {"4,a,b,,c", true, 4, "a,b,,c"},
        {"125,ringing", true, 125, "ringing"},
        {"-1,x", true, -1, "x"},
        {"4", false, 0, ""},
        {"", false, 0, ""},
        {"x4,true", false, 0, ""},
        {"4a,true", false, 0, ""},
        {",true", false, 0, ""},
        {"99999999999,x", false, 0, ""},
    };
    for (const Case& c : cases) {
        int code = 0;
        std::string msg;
        ASSERT_EQ(TavrelNative::ParseCallback(c.text, code, msg), c.ok) << c.text;
        // The code and msg columns of refused rows are only fillers; what ParseCallback leaves in
        // its outputs after a refusal is not part of what is checked.
        if (!c.ok) continue;
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(msg, c.msg) << c.text;
    }
}

// Post only queues. Delivery happens inside the step, and the two native texts without a readable
// code end there, so four posts lead to one native call and one ads call.
TEST_F(Bridges, HostCallbacksReachTheListenersAtTheStartOfTheNextFrame) {
    BuildScene(*world);
    std::vector<Received> native, ads;
    TavrelNativeInstance::Instance()->mCallBack.Add([&](int t, std::string m) { native.push_back({t, m}); });
    TavrelAdsInstance::Instance()->mCallBack.Add([&](int t, std::string m) { ads.push_back({t, m}); });
    host->Post(Bridge::Native, "4,true");
    host->Post(Bridge::Ads, "1,rewarded,full");
    host->Post(Bridge::Native, "no comma");
    host->Post(Bridge::Native, "abc,true");
    // Must come before the step: it shows that no listener runs from within Post itself.
    EXPECT_TRUE(native.empty());
    world->StepFixed();
    EXPECT_EQ(native, (std::vector<Received>{{4, "true"}}));
    EXPECT_EQ(ads, (std::vector<Received>{{1, "rewarded,full"}}));
}

// A listener that removes itself during a call must not make the next one miss that call. Both
// hear "first" because the list is taken before the calls begin; only the remaining one hears
// "second".
TEST_F(Bridges, ListenersAreCalledOverTheListAsItWasWhenTheCallbackArrived) {
    BuildScene(*world);
    auto& cb = TavrelNativeInstance::Instance()->mCallBack;
    std::vector<std::string> calls;
    struct Once {
        engine::Event<int, std::string>* cb;
        std::vector<std::string>* calls;
        void Handle(int, std::string m) {
            calls->push_back("once:" + m);
            // Removal finds the listener by the pair of object and member function, so it has to
            // name the same two that were passed to Add. A lambda offers no such pair, which is
            // why this listener is a struct.
            cb->Remove(this, &Once::Handle);
        }
    } once{&cb, &calls};
    cb.Add(&once, &Once::Handle);
    cb.Add([&](int, std::string m) { calls.push_back("other:" + m); });
    TavrelNativeInstance::Instance()->invokeNativeCallback("4,first");
    TavrelNativeInstance::Instance()->invokeNativeCallback("4,second");
    EXPECT_EQ(calls, (std::vector<std::string>{"once:first", "other:first", "other:second"}));
}

TEST_F(Bridges, OneInstanceOfEachAcrossSceneLoads) {
    BuildScene(*world);
    TavrelNativeInstance* native = TavrelNativeInstance::Instance();
    TavrelAdsInstance* ads = TavrelAdsInstance::Instance();
    // Any value other than the default 7 would do: finding 8 after the load shows that the data
    // was neither made anew nor overwritten by the second scene's copy.
    ads->adData.gameMaxNum = 8;
    std::vector<Received> got;
    native->mCallBack.Add([&](int t, std::string m) { got.push_back({t, m}); });

    // The second scene brings its own pair of bridges, so for a moment there are two candidates of
    // each type. The old pointers must win, and the copies must be gone by the count below.
    world->LoadScene([&](engine::World& w) { BuildScene(w); });
    world->StepFixed();
    EXPECT_EQ(TavrelNativeInstance::Instance(), native);
    EXPECT_EQ(TavrelAdsInstance::Instance(), ads);
    std::vector<TavrelNativeInstance*> all;
    for (auto& r : world->roots()) r->GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(ads->adData.gameMaxNum, 8);
    host->Post(Bridge::Native, "4,true");
    world->StepFixed();
    // One entry, not two or none: the listener added before the load is still attached, and the
    // copy did not cause a second delivery.
    EXPECT_EQ(got, (std::vector<Received>{{4, "true"}}));

    // A bridge placed under a parent still outlives the next load.
    world.reset();
    // The old world is gone by now, so clearing the class-wide fields leaves no live bridge
    // without its instance pointer. The next world then starts as it would in a new process.
    engine::classwide::ResetAll();
    world = std::make_unique<engine::World>();
    engine::Object* parent = world->CreateObject("Bridges");
    world->CreateObject("TavrelNative", parent)->AddComponent<TavrelNativeInstance>();
    world->StepFixed();
    // A load without a builder adds nothing, so an instance found afterwards can only be the one
    // placed before it.
    world->LoadScene(nullptr);
    ASSERT_NE(TavrelNativeInstance::Instance(), nullptr);
    // Objects under a parent would go with that parent at a load; the bridge survives because it
    // has been moved to the top level.
    EXPECT_EQ(TavrelNativeInstance::Instance()->object()->parent(), nullptr);
}

// Both bridges keep the same lifetime, whichever scene brings a copy: the first is the instance
// for as long as its world lives, a copy from any later scene load removes itself at once and the
// first keeps answering; when the instance goes with its world the next world has one again. Its
// two class-wide fields are registered, so a fresh process state forgets them with the rest.
template <class T>
class BridgeLifetime : public Bridges {
protected:
    // Ties the component type to the host channel that feeds it, so one test body can post to
    // either bridge.
    static constexpr Bridge kChannel = std::is_same_v<T, TavrelNativeInstance> ? Bridge::Native : Bridge::Ads;
    // Static so that the scene builders passed to LoadScene can call it without capturing the
    // fixture.
    static void Place(engine::World& w, engine::Object* parent = nullptr) {
        w.CreateObject("Bridge", parent)->AddComponent<T>();
    }
    std::size_t Copies() const {
        std::vector<T*> all;
        for (auto& r : world->roots()) r->GetComponentsInChildren(all, true);
        return all.size();
    }
};
using BothBridges = ::testing::Types<TavrelNativeInstance, TavrelAdsInstance>;
// Runs each TYPED_TEST below once per listed type. The base class depends on T, so the tests reach
// inherited members through this->.
TYPED_TEST_SUITE(BridgeLifetime, BothBridges);

TYPED_TEST(BridgeLifetime, ACopyFromALaterSceneRemovesItselfAndTheFirstKeepsAnswering) {
    using T = TypeParam;
    // Looked up before a bridge has been placed: the registration belongs to the class and does
    // not wait for a first instance.
    EXPECT_NE(engine::classwide::Find(&T::alreadyCreate), nullptr);
    EXPECT_NE(engine::classwide::Find(&T::instance), nullptr);
    EXPECT_EQ(T::Instance(), nullptr);
    this->Place(*this->world);
    T* first = T::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(T::alreadyCreate);
    std::vector<std::string> got;
    first->mCallBack.Add([&](int, std::string m) { got.push_back(m); });

    // The scene loaded again, and a scene that places its copy under a parent.
    this->world->LoadScene([](engine::World& w) { BridgeLifetime<T>::Place(w); });
    this->world->StepFixed();
    // The parent is made by the incoming scene, so this copy starts below the top level, unlike
    // the one before it. It has to give way just the same, and the first must stay a root object.
    this->world->LoadScene([](engine::World& w) { BridgeLifetime<T>::Place(w, w.CreateObject("Bridges")); });
    this->world->StepFixed();
    EXPECT_EQ(T::Instance(), first);
    EXPECT_EQ(this->Copies(), 1u);
    EXPECT_EQ(first->object()->parent(), nullptr);
    this->host->Post(this->kChannel, "4,after the loads");
    this->world->StepFixed();
    EXPECT_EQ(got, (std::vector<std::string>{"after the loads"}));

    // A copy that is not the instance going does not take the instance with it.
    this->Place(*this->world);
    // This copy is placed straight into the running world, without a load. Its teardown must
    // compare itself with the instance before clearing the class-wide fields, or the first bridge
    // would become unreachable here.
    this->world->StepFixed();
    EXPECT_EQ(T::Instance(), first);

    // No ResetAll follows this time: the two fields must be cleared by the instance's own
    // teardown. If alreadyCreate stayed true, the bridge in the next world would take itself for a
    // copy.
    this->world.reset();
    EXPECT_EQ(T::Instance(), nullptr);
    EXPECT_FALSE(T::alreadyCreate);
    this->world = std::make_unique<engine::World>();
    this->Place(*this->world);
    ASSERT_NE(T::Instance(), nullptr);
    got.clear();
    // Listeners belong to the instance, so the one added to the first bridge went with the old
    // world and the new bridge needs its own.
    T::Instance()->mCallBack.Add([&](int, std::string m) { got.push_back(m); });
    this->host->Post(this->kChannel, "4,in the next world");
    this->world->StepFixed();
    EXPECT_EQ(got, (std::vector<std::string>{"in the next world"}));
}

TEST_F(Bridges, EditorAndNoHostAnswerEmptyWithoutCalling) {
    engine::Application::platform = engine::RuntimePlatform::Editor;
    // The reply is prepared before the editor call on purpose: an empty answer then means that the
    // host was not asked, not that it had nothing to say.
    host->SetReply(Bridge::Native, TavrelNative::TN_GETLANGUAGE, "fr");
    EXPECT_EQ(TavrelNative::invokeNative(TavrelNative::TN_GETLANGUAGE, ""), "");
    EXPECT_EQ(TavrelAds::invokeAds(TavrelAds::TA_LEAVE_GAME, ""), "");
    EXPECT_TRUE(host->calls().empty());
    engine::Application::platform = engine::RuntimePlatform::Android;
    EXPECT_EQ(TavrelNative::invokeNative(TavrelNative::TN_GETLANGUAGE, ""), "fr");
    EXPECT_EQ(engine::Debug::Lines().back(), "invokeNative done! ret : fr");
    TavrelAds::invokeAds(TavrelAds::TA_ADD_UM_EVENT, TavrelAds::StarEvent(5));
    EXPECT_EQ(host->calls().back().msg, "star5");
    EXPECT_EQ(engine::Debug::Lines().back(), "invokeAds done! ret : ");
    // The platform is still Android and "fr" is still set, so the missing host alone makes this
    // answer empty.
    host::Host::SetCurrent(nullptr);
    EXPECT_EQ(TavrelNative::invokeNative(TavrelNative::TN_GETLANGUAGE, ""), "");
}

// Compares whole texts, spacing included, because the templates differ: the score message has no
// blanks, while the leaderboard and share messages put four before each key or before the first.
// The score 5000000000 does not fit 32 bits and must come out in full.
TEST(Messages, OrdinaryTextsComeOutExactlyAsTheTemplates) {
    EXPECT_EQ(TavrelNative::ScoreMessage("leaderboard_vuzudo", 0), R"({"category":"leaderboard_vuzudo","score":0})");
    EXPECT_EQ(TavrelNative::ScoreMessage("", 5000000000LL), R"({"category":"","score":5000000000})");
    EXPECT_EQ(TavrelNative::LeaderboardMessage("", 0), R"({    "category": "","timeScope": 0})");
    EXPECT_EQ(TavrelNative::ShareMessage("I'm playing Qorb Block! ", "/data/CacheData/share.png"),
              R"({    "text": "I'm playing Qorb Block! ",    "imgPath": "/data/CacheData/share.png"})");
    EXPECT_EQ(TavrelNative::ShareMessage("我正在玩 Qorb Block！ https://q.example/x?a=1&b=2", "/p"),
              R"({    "text": "我正在玩 Qorb Block！ https://q.example/x?a=1&b=2",    "imgPath": "/p"})");
    EXPECT_EQ(TavrelNative::NotificationMessage("Let's play Qorb Block!"),
              R"({"key":"rozuzo_darez", "content":"Let's play Qorb Block!", "isRepeat":true, "delayTim":82800, "badgeNum":1})");
}

// Builds each message from text that would break a plain template and parses it back. Equality
// with the input shows that the escaping is undone exactly, neither missing nor applied twice.
TEST(Messages, QuotesBackslashesAndLineBreaksStayValidJson) {
    const std::string text = "Say \"hi\"\\ now\nor\tlater";
    const std::string path = "C:\\shots\\share \"1\".png";
    auto share = engine::json::Parse(TavrelNative::ShareMessage(text, path));
    ASSERT_TRUE(share);
    EXPECT_EQ((*share)["text"], text);
    EXPECT_EQ((*share)["imgPath"], path);
    auto note = engine::json::Parse(TavrelNative::NotificationMessage(text));
    ASSERT_TRUE(note);
    EXPECT_EQ((*note)["content"], text);
    EXPECT_EQ((*note)["delayTim"], 82800);
    auto score = engine::json::Parse(TavrelNative::ScoreMessage("a\"b", 7));
    ASSERT_TRUE(score);
    EXPECT_EQ((*score)["category"], "a\"b");
    EXPECT_TRUE(engine::json::Parse(TavrelNative::LeaderboardMessage("x\ny", 1)));
}

TEST(Messages, PlacementNumbersInTheGeneralFloatForm) {
    // A 600 x 500 placeholder centred with anchored y -100 on a 720 x 1440 canvas.
    const float canvasW = 720, canvasH = 1440;
    // The centre lies at 720 - 100 = 620 of 1440, so y is 0.4305556; w is 600 / 720 = 0.8333333
    // and h is 500 / 1440 = 0.3472222. All are fractions of the canvas, written with at most seven
    // significant digits.
    float y = (canvasH / 2 - 100) / canvasH, w = 600 / canvasW, h = 500 / canvasH;
    EXPECT_EQ(TavrelAds::PlacementMessage(y, w, h), R"({"x":0.5,"y":0.4305556,"w":0.8333333,"h":0.3472222})");
    EXPECT_EQ(TavrelAds::FloatText(1), "1");
    EXPECT_EQ(TavrelAds::FloatText(0.25f), "0.25");
    EXPECT_EQ(TavrelAds::FloatText(1e-6f), "1E-06");
    // JSON has no spelling for NaN, so it is written as 0 to keep the message parseable.
    EXPECT_EQ(TavrelAds::FloatText(NAN), "0");
}

// Starts each test with the scene built on Android and nothing requested yet. The ads pointer is
// valid only for the current world and has to be fetched again after a rebuild.
class OnlineParameters : public Bridges {
protected:
    void SetUp() override {
        Bridges::SetUp();
        // Has to come before BuildScene, because the starting values of isReview and busyAd depend
        // on the platform at the time the bridge is made.
        engine::Application::platform = engine::RuntimePlatform::Android;
        BuildScene(*world);
        ads = TavrelAdsInstance::Instance();
    }
    std::size_t Requests() const { return host->CountOf(Bridge::Ads, TavrelAds::TA_GET_UM_OLPARAMS); }
    TavrelAdsInstance* ads = nullptr;
};

// A gameMaxNum of 6 or 9 stays, while 5 and 10 both become 7: a value out of range falls back to
// the default, not to the nearest limit. gameAdMaxNum is raised to 6 from below, yet 12 stays. The
// rate keeps 1.0 to 1.5, and both 0.5 and 2.0 become 1.5.
TEST_F(OnlineParameters, RepliesAreCorrectedIntoTheGamesRanges) {
    struct Case {
        const char* reply;
        int gameMaxNum, gameAdMaxNum;
        float rate;
    };
    const Case cases[] = {
        {R"({"gameMaxNum":10,"gameAdMaxNum":5,"gameDropSpeedRate":0.5})", 7, 6, 1.5f},
        {R"({"gameMaxNum":5,"gameAdMaxNum":12,"gameDropSpeedRate":2.0})", 7, 12, 1.5f},
        {R"({"gameMaxNum":6,"gameAdMaxNum":6,"gameDropSpeedRate":1.0})", 6, 6, 1.0f},
        {R"({"gameMaxNum":9,"gameAdMaxNum":7,"gameDropSpeedRate":1.2})", 9, 7, 1.2f},
        {R"({"gameMaxNum":-3,"gameAdMaxNum":-100,"gameDropSpeedRate":1.5})", 7, 6, 1.5f},
    };
    for (const Case& c : cases) {
        auto d = TavrelAdsInstance::ParseAdData(c.reply, AdData{});
        ASSERT_TRUE(d) << c.reply;
        TavrelAdsInstance::ApplyCorrections(*d);
        EXPECT_EQ(d->gameMaxNum, c.gameMaxNum) << c.reply;
        EXPECT_EQ(d->gameAdMaxNum, c.gameAdMaxNum) << c.reply;
        EXPECT_FLOAT_EQ(d->gameDropSpeedRate, c.rate) << c.reply;
    }
    // NaN compares false with either limit, so the range check does not catch it and the value
    // passes through unchanged.
    AdData nan;
    nan.gameDropSpeedRate = NAN;
    TavrelAdsInstance::ApplyCorrections(nan);
    EXPECT_TRUE(std::isnan(nan.gameDropSpeedRate));
}

TEST_F(OnlineParameters, PollingStopsAfterTheFirstUsableReply) {
    EXPECT_TRUE(ads->adData.isReview);  // not iOS: the rating may be offered before any reply
    EXPECT_TRUE(ads->adData.busyAd);
    // One reply is used per request. The first four are unusable: empty, not JSON, an array
    // instead of an object, and a number too large for a double. The fifth is taken despite its
    // unknown member "x", and the sixth is there to show up in ngsTim if polling went on.
    host->QueueReplies(Bridge::Ads, TavrelAds::TA_GET_UM_OLPARAMS,
                       {"", "not json", R"(["ngsTim", 60])", R"({"ngsTim":1e400})",
                        R"({"busyAd":true,"isReview":false,"reviewTim":4,"ngsCount":1,"minNgsTim":30,"ngsTim":60,)"
                        R"("banner":false,"rankScope":2,"gameMaxNum":8,"gameAdMaxNum":9,"gameDropSpeedRate":1.25,"x":1})",
                        R"({"ngsTim":10})"});
    world->StepFixed();
    EXPECT_EQ(Requests(), 1u);  // the first frame with a network
    EXPECT_EQ(ads->checkTime, TavrelAdsInstance::kPollInterval);
    // Every 5 s of real time, even while the game's time is stopped.
    world->SetTimeScale(0);
    for (int reply = 2; reply <= 4; ++reply) {
        // At 60 frames a second the interval is 300 frames. Stopping at 295 shows that the request
        // does not come early, and 6 more pass the limit with a frame to spare for rounding in the
        // countdown.
        world->StepFixed(295);
        EXPECT_EQ(Requests(), static_cast<std::size_t>(reply - 1));
        world->StepFixed(6);
        EXPECT_EQ(Requests(), static_cast<std::size_t>(reply));
        EXPECT_FALSE(ads->busyAdCheck);
        EXPECT_EQ(ads->adData.ngsTim, 120);  // unusable replies leave the parameters in force
        EXPECT_TRUE(ads->adData.isReview);
    }
    world->StepFixed(300);
    EXPECT_EQ(Requests(), 5u);
    EXPECT_TRUE(ads->busyAdCheck);
    EXPECT_EQ(ads->adData.ngsTim, 60);
    EXPECT_FALSE(ads->adData.isReview);
    EXPECT_EQ(ads->adData.rankScope, 2);
    EXPECT_FLOAT_EQ(ads->adData.gameDropSpeedRate, 1.25f);
    // Thirty seconds, or six intervals, without another request; ngsTim would be 10 if the last
    // queued reply had been fetched.
    world->StepFixed(60 * 30);
    EXPECT_EQ(Requests(), 5u);
    EXPECT_EQ(ads->adData.ngsTim, 60);
}

// A reply is taken member by member: whole numbers in any JSON form fill the integer fields, and
// a member that does not fit its field (a fraction, a number past 32 bits, a text, a number for
// a yes/no) is left out alone, logged, while the rest is taken and the polling stops.
TEST_F(OnlineParameters, AReplyTakesEveryMemberThatFitsAndLeavesOutTheRest) {
    struct Case {
        const char* reply;
        int ngsTim, gameMaxNum, ngsCount;
        bool banner;
        const char* logged;  // the member named in the log, or empty
    };
    // Whole means whole in value, not in spelling: 1e2 fills ngsTim with 100 and -0.0 fills
    // ngsCount with 0. The limits are tested one step outside with 2147483648 and -2147483649.0,
    // and exactly on the edge with 2147483647.0. In the last row both null and [4] are left out,
    // though only the first is looked for in the log.
    const Case cases[] = {
        {R"({"ngsTim":60,"gameMaxNum":8})", 60, 8, 3, true, ""},
        {R"({"ngsTim":60.0,"gameMaxNum":7.0})", 60, 7, 3, true, ""},
        {R"({"ngsTim":1e2,"gameMaxNum":8E0,"ngsCount":-0.0})", 100, 8, 0, true, ""},
        {R"({"ngsTim":"sixty","gameMaxNum":8})", 120, 8, 3, true, "ngsTim"},
        {R"({"ngsTim":60.5,"gameMaxNum":8})", 120, 8, 3, true, "ngsTim"},
        {R"({"ngsTim":2147483648,"gameMaxNum":8})", 120, 8, 3, true, "ngsTim"},
        {R"({"ngsTim":-2147483649.0,"ngsCount":2147483647.0})", 120, 7, 2147483647, true, "ngsTim"},
        {R"({"banner":1,"ngsTim":45})", 45, 7, 3, true, "banner"},
        {R"({"banner":false,"gameMaxNum":null,"ngsCount":[4]})", 120, 7, 3, false, "gameMaxNum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // A taken reply ends the polling for that instance, so each row needs a new world and
        // bridge. The host outlives the world, hence its recorded calls are cleared separately.
        world.reset();
        engine::classwide::ResetAll();
        world = std::make_unique<engine::World>();
        BuildScene(*world);
        ads = TavrelAdsInstance::Instance();
        host->ClearCalls();
        host->SetReply(Bridge::Ads, TavrelAds::TA_GET_UM_OLPARAMS, c.reply);
        engine::Debug::Clear();
        world->StepFixed();
        EXPECT_TRUE(ads->busyAdCheck) << "the reply was not taken";
        EXPECT_EQ(ads->adData.ngsTim, c.ngsTim);
        EXPECT_EQ(ads->adData.gameMaxNum, c.gameMaxNum);
        EXPECT_EQ(ads->adData.ngsCount, c.ngsCount);
        EXPECT_EQ(ads->adData.banner, c.banner);
        bool named = false;
        for (const auto& line : engine::Debug::Lines())
            named = named || (line.find("left out") != std::string::npos && *c.logged &&
                              line.find(std::string(c.logged) + ":") != std::string::npos);
        EXPECT_EQ(named, *c.logged != 0);
        // Six seconds is longer than one interval, so a bridge that was still polling would have
        // asked again by now.
        world->StepFixed(60 * 6);
        EXPECT_EQ(Requests(), 1u) << "a taken reply is not asked for again";
    }
}

TEST_F(OnlineParameters, NoRequestsWithoutANetwork) {
    engine::Application::internetReachability = engine::NetworkReachability::NotReachable;
    // Twenty seconds offline cover several intervals. They do not pile up: the first frame with a
    // network sends one request, without waiting out another interval.
    world->StepFixed(20 * 60);
    EXPECT_EQ(Requests(), 0u);
    engine::Application::internetReachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    world->StepFixed();
    EXPECT_EQ(Requests(), 1u);
    // A reply that leaves members out keeps the values in force for them.
    host->SetReply(Bridge::Ads, TavrelAds::TA_GET_UM_OLPARAMS, R"({"gameMaxNum":8})");
    // The request above got no usable answer, so polling is still on and the new reply is fetched
    // one interval later, at 300 frames plus one for rounding.
    world->StepFixed(301);
    EXPECT_EQ(Requests(), 2u);
    EXPECT_EQ(ads->adData.gameMaxNum, 8);
    EXPECT_TRUE(ads->adData.isReview);
    EXPECT_EQ(ads->adData.ngsTim, 120);
}

TEST_F(OnlineParameters, OnIphoneTheStartUpValuesStayOff) {
    world.reset();
    // SetUp has already built an Android bridge. It has to go, and the platform has to change
    // before the new one is made, since the starting values are chosen at that point.
    engine::classwide::ResetAll();
    engine::Application::platform = engine::RuntimePlatform::IPhone;
    world = std::make_unique<engine::World>();
    BuildScene(*world);
    EXPECT_FALSE(TavrelAdsInstance::Instance()->adData.isReview);
    EXPECT_FALSE(TavrelAdsInstance::Instance()->adData.busyAd);
    AdData fresh;
    EXPECT_EQ(fresh.ngsTim, 120);
    EXPECT_EQ(fresh.gameMaxNum, 7);
    EXPECT_EQ(fresh.gameAdMaxNum, 6);
    EXPECT_FLOAT_EQ(fresh.gameDropSpeedRate, 1.5f);
    EXPECT_EQ(fresh.reviewTim, 2);
}

}  // namespace
