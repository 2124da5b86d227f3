#include "engine/web/Page.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/Fingers.h"
#include "engine/Input.h"
#include "engine/Json.h"
#include "engine/Platform.h"
#include "engine/Render.h"
#include "engine/TextLayout.h"
#include "engine/UI.h"
#include "engine/World.h"

#define QORB_IMPORT(name) __attribute__((import_module("qorb"), import_name(#name)))
#define QORB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

extern "C" {
QORB_IMPORT(log) void qorb_log(const char* text, int len);
QORB_IMPORT(notify) void qorb_notify(const char* text, int len);
QORB_IMPORT(share) void qorb_share(const char* path, int pathLen, const char* text, int textLen);
// Reads a rectangle of the canvas (top-left origin) as RGBA bytes into `out`.
QORB_IMPORT(capture) int qorb_capture(int x, int y, int w, int h, unsigned char* out);
// Encodes RGBA bytes as a PNG (jpeg 0) or JPEG (1) file at the path.
QORB_IMPORT(encode) int qorb_encode(const char* path, int len, int w, int h, const unsigned char* rgba, int jpeg);
// What the page's storage holds for the preference store, as JSON (see web/page/storage.js):
// {"store": text}, {"entries": {...}}, {} or {"blocked": why}; in memory from web_alloc, freed
// by the caller.
QORB_IMPORT(storage_read) char* qorb_storage_read();
// Replaces the stored text whole: 0 written, 1 refused (storage full), 2 not written because
// another tab saved since this one last read or wrote.
QORB_IMPORT(storage_write) int qorb_storage_write(const char* text, int len);
// Keeps the stored text aside under another key; that key (empty when it could not be kept),
// in memory from web_alloc.
QORB_IMPORT(storage_set_aside) char* qorb_storage_set_aside();
QORB_IMPORT(audio_load) int qorb_audio_load(const char* name, int nameLen, const char* path, int pathLen);
QORB_IMPORT(audio_play) void qorb_audio_play(const char* name, int nameLen, float volume);
QORB_IMPORT(audio_pause) void qorb_audio_pause(int paused);
// The width in device pixels of one line of text in the page's font at `px` (bold 1).
QORB_IMPORT(measure_text) float qorb_measure_text(const char* text, int len, float px, int bold);
}

namespace engine::web {

namespace {

Handlers& H() {
    static Handlers h;
    return h;
}

int Len(const std::string& s) { return static_cast<int>(s.size()); }

// ---------------------------------------------------------------- input

// Fingers from the page's pointer events (a mouse is one more finger), reported as the window
// reports them.
FingerTracker& Input() {
    static FingerTracker f;
    return f;
}

int screenW = 720, screenH = 1280;

// Page pixels (origin top-left of the canvas, device pixels) to screen pixels (origin
// bottom-left).
Vec2 ToScreen(float x, float y) { return {x, static_cast<float>(screenH) - y}; }

// ---------------------------------------------------------------- drawing

// The records the page reads from the module's memory, each a run of 32-bit words that the page
// reads by name: web_layout tells it every record's field names in word order, so neither side
// depends on the other's positions. A field added, moved or renamed here is one edit; the page
// refuses to start when a field it reads is not there.
//
// One draw item: all floats (whole numbers where they count or name something).
struct PageItem {
    float kind;  // 0 a picture or a plain rectangle, 1 a text
    float centerX, centerY, width, height, rotation;  // device pixels, top-left origin; degrees
    float red, green, blue, alpha;
    float picture;  // the picture's id, 0 for a plain rectangle
    float fill, fillAmount, fillClockwise;  // FillMethod, 0..1, 1 clockwise
    float clipped, clipX, clipY, clipW, clipH;
    float slice;  // the size of a border pixel for nine slices; <= 0 drawn whole
    float fontPx, textFlags, align;  // textFlags: 1 bold, 2 wrapped; align: TextAnchor
    float textAt, textLength;  // bytes of the frame's strings
};

// What web_frame returns: the frame's items, strings, pictures sent and let go, background.
struct FrameHeader {
    std::uint32_t itemCount, items, strings, stringsLength, uploadCount, uploads, releasedCount, released;
    float backgroundRed, backgroundGreen, backgroundBlue, backgroundAlpha;
};

// A picture sent to the page once: RGBA bytes, rows from the top.
struct Upload {
    std::uint32_t id, width, height, pixels;
    float borderLeft, borderBottom, borderRight, borderTop;  // nine-slice borders, picture pixels
};

struct Field {
    const char* name;
    std::size_t word;
};
#define QORB_FIELD(record, field) Field{#field, offsetof(record, field) / 4}

// Every word of the record named once, in order.
template <typename Record, std::size_t N>
constexpr bool NamesEveryWord(const Field (&fields)[N]) {
    if (sizeof(Record) != N * 4) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (fields[i].word != i) return false;
    return true;
}

constexpr Field kItemFields[] = {
    QORB_FIELD(PageItem, kind), QORB_FIELD(PageItem, centerX), QORB_FIELD(PageItem, centerY),
    QORB_FIELD(PageItem, width), QORB_FIELD(PageItem, height), QORB_FIELD(PageItem, rotation),
    QORB_FIELD(PageItem, red), QORB_FIELD(PageItem, green), QORB_FIELD(PageItem, blue), QORB_FIELD(PageItem, alpha),
    QORB_FIELD(PageItem, picture), QORB_FIELD(PageItem, fill), QORB_FIELD(PageItem, fillAmount),
    QORB_FIELD(PageItem, fillClockwise), QORB_FIELD(PageItem, clipped), QORB_FIELD(PageItem, clipX),
    QORB_FIELD(PageItem, clipY), QORB_FIELD(PageItem, clipW), QORB_FIELD(PageItem, clipH),
    QORB_FIELD(PageItem, slice), QORB_FIELD(PageItem, fontPx), QORB_FIELD(PageItem, textFlags),
    QORB_FIELD(PageItem, align), QORB_FIELD(PageItem, textAt), QORB_FIELD(PageItem, textLength)};
constexpr Field kHeaderFields[] = {
    QORB_FIELD(FrameHeader, itemCount), QORB_FIELD(FrameHeader, items), QORB_FIELD(FrameHeader, strings),
    QORB_FIELD(FrameHeader, stringsLength), QORB_FIELD(FrameHeader, uploadCount), QORB_FIELD(FrameHeader, uploads),
    QORB_FIELD(FrameHeader, releasedCount), QORB_FIELD(FrameHeader, released),
    QORB_FIELD(FrameHeader, backgroundRed), QORB_FIELD(FrameHeader, backgroundGreen),
    QORB_FIELD(FrameHeader, backgroundBlue), QORB_FIELD(FrameHeader, backgroundAlpha)};
constexpr Field kUploadFields[] = {
    QORB_FIELD(Upload, id), QORB_FIELD(Upload, width), QORB_FIELD(Upload, height), QORB_FIELD(Upload, pixels),
    QORB_FIELD(Upload, borderLeft), QORB_FIELD(Upload, borderBottom), QORB_FIELD(Upload, borderRight),
    QORB_FIELD(Upload, borderTop)};
#undef QORB_FIELD
static_assert(NamesEveryWord<PageItem>(kItemFields), "every word of the draw item is named once, in order");
static_assert(NamesEveryWord<FrameHeader>(kHeaderFields), "every word of the frame header is named once, in order");
static_assert(NamesEveryWord<Upload>(kUploadFields), "every word of an upload is named once, in order");

// The records' and the keys' names for the page, as JSON: {"item": [names in word order], ...,
// "keys": {"Back": 1, ...}}.
std::string LayoutJson() {
    json::Json out = json::Json::object();
    auto names = [](const auto& fields) {
        json::Json a = json::Json::array();
        for (const Field& f : fields) a.push_back(f.name);
        return a;
    };
    out["item"] = names(kItemFields);
    out["header"] = names(kHeaderFields);
    out["upload"] = names(kUploadFields);
    json::Json keys = json::Json::object();
    for (int k = 1; *KeyName(static_cast<Key>(k)); ++k) keys[KeyName(static_cast<Key>(k))] = k;
    out["keys"] = keys;
    return json::Dump(out);
}

struct PictureEntry {
    std::weak_ptr<const SpriteData> ref;
    std::uint32_t id;
};

struct Frame {
    FrameHeader header{};
    std::vector<PageItem> items;
    std::string strings;
    std::vector<Upload> uploads;
    std::vector<std::vector<std::uint8_t>> uploadPixels;
    std::vector<std::uint32_t> released;
    std::map<const SpriteData*, PictureEntry> pictures;
    std::uint32_t nextId = 1;
    long long frames = 0;
    DrawList list;
    PresentedFrame shown;  // what the canvas shows, so that a frame that would look the same is not sent
    std::unordered_map<std::string, std::string> lines;  // a text's lines by text, size and width
};

Frame& Out() {
    static Frame f;
    return f;
}

// A picture's id on the page; a picture met for the first time is sent with this frame.
std::uint32_t PictureId(const Sprite& s) {
    Frame& f = Out();
    auto it = f.pictures.find(s.get());
    if (it != f.pictures.end()) {
        if (!it->second.ref.expired()) return it->second.id;
        f.released.push_back(it->second.id);  // the same address, a new picture
        f.pictures.erase(it);
    }
    std::uint32_t id = f.nextId++;
    f.pictures[s.get()] = {s, id};
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(s->width) * static_cast<std::size_t>(s->height) * 4);
    for (std::size_t i = 0; i < s->pixels.size() && i * 4 + 3 < rgba.size(); ++i) {
        std::uint32_t p = s->pixels[i];  // 0xRRGGBBAA
        rgba[i * 4] = static_cast<std::uint8_t>(p >> 24);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(p >> 16);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(p >> 8);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(p);
    }
    f.uploadPixels.push_back(std::move(rgba));
    Upload u{id, static_cast<std::uint32_t>(s->width), static_cast<std::uint32_t>(s->height), 0,
             s->border[0], s->border[1], s->border[2], s->border[3]};
    f.uploads.push_back(u);
    return id;
}

int Align(TextAnchor a) { return static_cast<int>(a); }

// A text item's lines as the page draws them, one after another with '\n' between: broken by
// the engine's rule, measured in the page's fonts, at the item's width when it wraps.
const std::string& Lines(const DrawItem& it) {
    Frame& f = Out();
    const float wrap = it.wrap && it.size.x > 0 ? it.size.x : 0;
    std::string key = it.text;
    key += '\0';
    key += std::to_string(it.fontPx) + (it.bold ? "b" : "r") + std::to_string(wrap);
    auto found = f.lines.find(key);
    if (found != f.lines.end()) return found->second;
    if (f.lines.size() > 2000) f.lines.clear();
    auto width = [&](const std::string& line) {
        return qorb_measure_text(line.data(), Len(line), it.fontPx, it.bold ? 1 : 0);
    };
    std::string joined;
    const std::vector<std::string> lines = BreakLines(it.text, wrap, width);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    return f.lines.emplace(std::move(key), std::move(joined)).first->second;
}

// The frame for the page, or null when it would look exactly like the one the canvas shows: a
// still screen then costs the page no drawing at all.
const FrameHeader* BuildFrame(World& world) {
    Frame& f = Out();
    BuildDrawList(world, f.list);
    if (!f.shown.Differs(f.list)) return nullptr;
    f.items.clear();
    f.strings.clear();
    f.uploads.clear();
    f.uploadPixels.clear();
    f.released.clear();
    f.items.reserve(f.list.items.size());
    for (const DrawItem& it : f.list.items) {
        if (it.color.a <= 0.002f) continue;
        if (it.clipped && (it.clip.w <= 0 || it.clip.h <= 0)) continue;
        bool text = it.kind == DrawItem::Kind::Text;
        if (text && it.text.empty()) continue;
        std::uint32_t pic = 0;
        if (!text && it.sprite && it.sprite->width > 0 && it.sprite->height > 0 &&
            it.sprite->pixels.size() >= static_cast<std::size_t>(it.sprite->width) * static_cast<std::size_t>(it.sprite->height))
            pic = PictureId(it.sprite);
        std::size_t textAt = f.strings.size();
        if (text) f.strings += Lines(it);
        f.items.push_back({
            .kind = text ? 1.0f : 0.0f,
            .centerX = it.center.x,
            .centerY = it.center.y,
            .width = it.size.x,
            .height = it.size.y,
            .rotation = it.rotation,
            .red = it.color.r,
            .green = it.color.g,
            .blue = it.color.b,
            .alpha = it.color.a,
            .picture = static_cast<float>(pic),
            .fill = static_cast<float>(static_cast<int>(it.fill)),
            .fillAmount = it.fillAmount,
            .fillClockwise = it.fillClockwise ? 1.0f : 0.0f,
            .clipped = it.clipped ? 1.0f : 0.0f,
            .clipX = it.clip.x,
            .clipY = it.clip.y,
            .clipW = it.clip.w,
            .clipH = it.clip.h,
            .slice = text ? -1.0f : engine::SliceScale(it, world),
            .fontPx = it.fontPx,
            .textFlags = static_cast<float>((it.bold ? 1 : 0) | (it.wrap ? 2 : 0)),
            .align = static_cast<float>(Align(it.align)),
            .textAt = static_cast<float>(textAt),
            .textLength = static_cast<float>(f.strings.size() - textAt),
        });
    }
    // Pictures no longer alive are let go on the page too, now and then.
    if (++f.frames % 120 == 0) {
        for (auto it = f.pictures.begin(); it != f.pictures.end();) {
            if (it->second.ref.expired()) {
                f.released.push_back(it->second.id);
                it = f.pictures.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (std::size_t i = 0; i < f.uploads.size(); ++i)
        f.uploads[i].pixels = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(f.uploadPixels[i].data()));
    FrameHeader& h = f.header;
    h.itemCount = static_cast<std::uint32_t>(f.items.size());
    h.items = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(f.items.data()));
    h.strings = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(f.strings.data()));
    h.stringsLength = static_cast<std::uint32_t>(f.strings.size());
    h.uploadCount = static_cast<std::uint32_t>(f.uploads.size());
    h.uploads = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(f.uploads.data()));
    h.releasedCount = static_cast<std::uint32_t>(f.released.size());
    h.released = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(f.released.data()));
    h.backgroundRed = f.list.background.r;
    h.backgroundGreen = f.list.background.g;
    h.backgroundBlue = f.list.background.b;
    h.backgroundAlpha = f.list.background.a;
    f.shown.Presented(f.list);
    return &h;
}

std::string& DumpText() {
    static std::string s;
    return s;
}

// ---------------------------------------------------------------- audio

class WebAudio : public AudioBackend {
public:
    bool Load(const std::string& name, const std::string& path) override {
        if (!qorb_audio_load(name.data(), Len(name), path.data(), Len(path))) return false;
        loaded_.insert(name);
        return true;
    }
    bool IsLoaded(const std::string& name) const override { return loaded_.count(name) != 0; }
    void PlayOneShot(const std::string& name, float volume) override {
        if (IsLoaded(name)) qorb_audio_play(name.data(), Len(name), volume);
    }
    void SetPaused(bool paused) override { qorb_audio_pause(paused ? 1 : 0); }

private:
    std::set<std::string> loaded_;
};

}  // namespace

void Install(Handlers h) { H() = std::move(h); }

void Log(const std::string& line) { qorb_log(line.data(), Len(line)); }
void Notify(const std::string& text) { qorb_notify(text.data(), Len(text)); }
void Share(const std::string& imagePath, const std::string& text) {
    qorb_share(imagePath.data(), Len(imagePath), text.data(), Len(text));
}
bool CapturePixels(int x, int y, int w, int h, std::vector<std::uint32_t>& rgba) {
    if (w <= 0 || h <= 0) return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (!qorb_capture(x, screenH - y - h, w, h, bytes.data())) return false;
    rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint32_t>(bytes[i * 4]) << 24 | static_cast<std::uint32_t>(bytes[i * 4 + 1]) << 16 |
                  static_cast<std::uint32_t>(bytes[i * 4 + 2]) << 8 | bytes[i * 4 + 3];
    return true;
}

bool SavePicture(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba, bool jpeg) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return false;
    std::vector<unsigned char> bytes(rgba.size() * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        bytes[i * 4] = static_cast<unsigned char>(rgba[i] >> 24);
        bytes[i * 4 + 1] = static_cast<unsigned char>(rgba[i] >> 16);
        bytes[i * 4 + 2] = static_cast<unsigned char>(rgba[i] >> 8);
        bytes[i * 4 + 3] = static_cast<unsigned char>(rgba[i]);
    }
    return qorb_encode(path.data(), Len(path), w, h, bytes.data(), jpeg ? 1 : 0) != 0;
}

std::unique_ptr<AudioBackend> MakeAudioBackend() { return std::make_unique<WebAudio>(); }

namespace {
std::string TakeText(char* raw) {
    std::string text = raw ? raw : "";
    std::free(raw);
    return text;
}
}  // namespace

bool LocalStorageStore::Load() {
    entries_.clear();
    stored_.clear();
    refused_.clear();
    blocked_.clear();
    taken_ = false;
    dirty_ = false;
    auto read = json::Parse(TakeText(qorb_storage_read()));
    if (!read || !read->is_object()) {
        blocked_ = "the page gave no answer";
    } else if (auto b = read->find("blocked"); b != read->end()) {
        blocked_ = b->is_string() ? b->get<std::string>() : "blocked";
    }
    if (!blocked_.empty()) {
        Debug::Log("preferences: the page's storage cannot be used (" + blocked_ + "); nothing is saved");
        Application::TellPlayer("This browser does not let the page keep data: you can play, but nothing will be saved.");
        return false;
    }
    const json::Json* entries = nullptr;
    std::optional<json::Json> store;
    bool whole = true;
    if (auto t = read->find("store"); t != read->end() && t->is_string()) {
        stored_ = t->get<std::string>();
        store = json::Parse(stored_);
        whole = store && store->is_object();
        if (whole) entries = &*store;
    } else if (auto e = read->find("entries"); e != read->end() && e->is_object()) {
        entries = &*e;  // the layout of earlier pages: written as one store at the frame's end
        Changed();
    }
    std::vector<std::string> skipped;
    if (entries) {
        for (auto& [k, v] : entries->items()) {
            if (v.is_string())
                entries_[k] = v.get<std::string>();
            else
                skipped.push_back(k);
        }
    }
    if (whole && skipped.empty()) return true;
    // What cannot be read is kept, so nothing is lost: the stored text goes aside whole.
    std::string aside = TakeText(qorb_storage_set_aside());
    std::string kept = aside.empty() ? " (keeping it aside failed)" : "; it is kept as " + aside;
    if (!whole) {
        entries_.clear();
        Debug::Log("preferences: the page's store could not be read" + kept);
    } else {
        for (const std::string& k : skipped)
            Debug::Log("preferences: the entry " + json::Quote(k) + " in the page's store is not a text; left out");
        Debug::Log("preferences: " + std::to_string(skipped.size()) + " entries of the page's store were left out" + kept);
    }
    Application::TellPlayer(aside.empty() ? "The progress saved in this browser could not be read; the game starts fresh."
                                          : "The progress saved in this browser could not be read; the game starts fresh (the old "
                                            "save is kept in the page's storage as " + aside + ").");
    return false;
}

bool LocalStorageStore::Save() {
    // Blocked storage was told at start; a store another tab took over was told then.
    if (!blocked_.empty() || taken_) return false;
    json::Json j = json::Json::object();
    for (auto& [k, v] : entries_) j[k] = v;
    std::string text = json::Dump(j);
    if (text == stored_) {
        dirty_ = false;
        return true;
    }
    // The same text refused a moment ago is not offered again: the next change is.
    if (text == refused_) return false;
    switch (qorb_storage_write(text.data(), Len(text))) {
        case 0:
            stored_ = std::move(text);
            refused_.clear();
            dirty_ = false;
            if (!saveError_.empty()) {
                saveError_.clear();
                Application::TellPlayer("Progress is saved again.");
            }
            return true;
        case 2:
            taken_ = true;
            saveError_ = "another tab saved the game";
            Debug::Log("preferences: another tab saved the game; this one no longer saves");
            Application::TellPlayer("This game was saved in another tab: this one no longer saves. Reload the page to go on from there.");
            return false;
        default:
            refused_ = std::move(text);
            Debug::Log("preferences: the page's storage refused the store");
            // As the file store does: told once, the last good save kept, the changes kept for
            // the next save.
            if (saveError_.empty()) Application::TellPlayer("Progress can't be saved: this browser's storage is full.");
            saveError_ = "the page's storage refused the store";
            return false;
    }
}

}  // namespace engine::web

using engine::web::H;

// ---------------------------------------------------------------- exports

QORB_EXPORT(web_alloc) void* web_alloc(int size) { return std::malloc(static_cast<std::size_t>(std::max(size, 1))); }
QORB_EXPORT(web_free) void web_free(void* p) { std::free(p); }

QORB_EXPORT(web_start) void web_start(int width, int height, float pixelRatio, const char* language) {
    engine::web::screenW = std::max(1, width);
    engine::web::screenH = std::max(1, height);
    if (H().start) H().start(engine::web::screenW, engine::web::screenH, pixelRatio, language ? language : "");
}

QORB_EXPORT(web_resize) void web_resize(int width, int height) {
    engine::web::screenW = std::max(1, width);
    engine::web::screenH = std::max(1, height);
    engine::web::Out().shown.Lost();  // a canvas given a new size starts empty
    if (H().resize) H().resize(engine::web::screenW, engine::web::screenH);
}

// One frame step; the frame to draw, or null when the canvas already shows what it would draw.
QORB_EXPORT(web_frame) const void* web_frame(double dt) {
    if (H().frame) H().frame(dt, engine::web::Input().TakeSnapshot());
    engine::World* w = H().world ? H().world() : nullptr;
    return w ? engine::web::BuildFrame(*w) : nullptr;
}

// kind: 0 down, 1 move, 2 up, 3 cancel; x, y in device pixels from the canvas's top-left.
QORB_EXPORT(web_pointer) void web_pointer(int kind, int source, float x, float y) {
    engine::Vec2 p = engine::web::ToScreen(x, y);
    auto& in = engine::web::Input();
    switch (kind) {
        case 0: in.Press(source, p); break;
        case 1: in.Move(source, p); break;
        case 2: in.Release(source, p, false); break;
        default: in.Release(source, p, true); break;
    }
    in.Hover(p);
}

// The names of the records web_frame hands over and of the keys, for the page (JSON).
QORB_EXPORT(web_layout) const char* web_layout() {
    engine::web::DumpText() = engine::web::LayoutJson();
    return engine::web::DumpText().c_str();
}

// The browser's back (its button, a phone's back gesture) is the game's back key; 1 when it
// leaves the game too (backLeaves), which the page does once the game has had its frame.
QORB_EXPORT(web_back) int web_back() {
    int leaves = H().backLeaves && H().backLeaves() ? 1 : 0;
    engine::web::Input().KeyDown(engine::Key::Back);
    return leaves;
}

// The keys the game knows, by the engine's numbering (engine::Key; the page has it from
// web_layout).
QORB_EXPORT(web_key) void web_key(int key) {
    if (key <= 0 || !*engine::KeyName(static_cast<engine::Key>(key))) return;
    engine::web::Input().KeyDown(static_cast<engine::Key>(key));
}

QORB_EXPORT(web_visibility) void web_visibility(int hidden) {
    if (hidden) engine::web::Input().CancelAll();
    else engine::web::Out().shown.Lost();  // a browser may drop a hidden page's canvas
    if (H().visibility) H().visibility(hidden != 0);
}

QORB_EXPORT(web_idle) int web_idle() { return H().idle && H().idle() ? 1 : 0; }

QORB_EXPORT(web_locate) const char* web_locate(const char* query) {
    engine::web::DumpText() = H().locate ? H().locate(query ? query : "") : std::string("null");
    return engine::web::DumpText().c_str();
}

QORB_EXPORT(web_storage_items) const char* web_storage_items(const char* query) {
    engine::web::DumpText() = H().storageItems ? H().storageItems(query ? query : "") : std::string("null");
    return engine::web::DumpText().c_str();
}

QORB_EXPORT(web_dump) const char* web_dump() {
    engine::web::DumpText() = H().dump ? H().dump() : std::string("null");
    return engine::web::DumpText().c_str();
}
