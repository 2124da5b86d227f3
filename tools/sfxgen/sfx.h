// Synthesis of the game's six sound clips and their 16-bit PCM mono WAV form. It needs nothing
// but the standard library's maths, so the page's build makes the clips with it too; the files
// are written by sfx_files.h.
//
// Every clip is built the same way: a few notes, each a sum of sine partials with their own
// pitch glide and exponential decay, shaped by a raised-cosine attack and release. The mix gets
// a short fade in and out so it starts and ends on silence, is scaled to a -3 dBFS peak and
// rounded to 16-bit samples. Nothing is random except the landing thud's short noise burst,
// which comes from a fixed-seed generator, so the output is the same on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sfxgen {

constexpr int kSampleRate = 44100;
constexpr double kPeakDbfs = -3.0;
constexpr double kFadeInSeconds = 0.002;
constexpr double kFadeOutSeconds = 0.006;

inline constexpr double kPi = 3.14159265358979323846;

// One sine component of a note. Its frequency glides exponentially from `startFreq` to `freq`
// with time constant `glide` (0 = no glide); its level decays with time constant `decay`.
struct Partial {
    double freq;
    double amp;
    double decay;
    double startFreq = 0.0;
    double glide = 0.0;
};

struct Note {
    double start;    // seconds from the clip start
    double length;   // seconds, release included
    double attack;   // raised-cosine rise, seconds
    double release;  // raised-cosine fall at the end of the note, seconds
    std::vector<Partial> partials;
};

inline std::size_t SamplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

// Rises from 0 to 1 over `width` seconds along half a cosine.
inline double RaisedCosine(double t, double width) {
    if (width <= 0.0 || t >= width) return 1.0;
    if (t <= 0.0) return 0.0;
    return 0.5 - 0.5 * std::cos(kPi * t / width);
}

inline void AddNote(std::vector<double>& mix, const Note& note) {
    const std::size_t first = SamplesFor(note.start);
    const std::size_t count = SamplesFor(note.length);
    if (first + count > mix.size()) mix.resize(first + count, 0.0);
    for (const Partial& p : note.partials) {
        double phase = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double env = RaisedCosine(t, note.attack) *
                               RaisedCosine(note.length - t, note.release) *
                               std::exp(-t / p.decay);
            mix[first + i] += p.amp * env * std::sin(phase);
            double f = p.freq;
            if (p.glide > 0.0 && p.startFreq > 0.0)
                f = p.freq + (p.startFreq - p.freq) * std::exp(-t / p.glide);
            phase += 2.0 * kPi * f / kSampleRate;
            if (phase > 2.0 * kPi) phase -= 2.0 * kPi;
        }
    }
}

// Two partials a few cents apart: the slow beat between them gives a chime its shimmer.
inline void AddDetuned(std::vector<Partial>& out, double freq, double amp, double decay,
                       double cents) {
    const double ratio = std::pow(2.0, cents / 1200.0);
    out.push_back({freq, amp * 0.8, decay});
    out.push_back({freq * ratio, amp * 0.2, decay});
}

// A bell-like note: detuned fundamental plus a few harmonics that die away faster.
inline Note Bell(double start, double length, double freq, double decay, double brightness) {
    Note n{start, length, 0.003, 0.05, {}};
    AddDetuned(n.partials, freq, 1.0, decay, 7.0);
    n.partials.push_back({freq * 2.0, 0.35 * brightness, decay * 0.5});
    n.partials.push_back({freq * 3.0, 0.12 * brightness, decay * 0.3});
    return n;
}

// A soft brass-like note: harmonics 1..6 falling off as 1/n^1.3, upper ones decaying sooner.
inline Note Brass(double start, double length, double freq, double level, double decay,
                  double release) {
    Note n{start, length, 0.012, release, {}};
    for (int h = 1; h <= 6; ++h) {
        const double amp = level / std::pow(static_cast<double>(h), 1.3);
        const double tau = decay / (1.0 + 0.35 * (h - 1));
        if (h == 1)
            AddDetuned(n.partials, freq, amp, tau, 3.0);
        else
            n.partials.push_back({freq * h, amp, tau});
    }
    return n;
}

// Fades the ends to silence, scales the peak to kPeakDbfs and rounds to 16 bits.
inline std::vector<std::int16_t> Finish(std::vector<double> mix) {
    const std::size_t n = mix.size();
    const double fadeIn = kFadeInSeconds * kSampleRate;
    const double fadeOut = kFadeOutSeconds * kSampleRate;
    for (std::size_t i = 0; i < n; ++i) {
        const double fromStart = static_cast<double>(i);
        const double toEnd = static_cast<double>(n - 1 - i);
        mix[i] *= RaisedCosine(fromStart / kSampleRate, fadeIn / kSampleRate) *
                  RaisedCosine(toEnd / kSampleRate, fadeOut / kSampleRate);
    }
    double peak = 0.0;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    std::vector<std::int16_t> out(n, 0);
    if (peak <= 0.0) return out;
    const double gain = std::pow(10.0, kPeakDbfs / 20.0) * 32767.0 / peak;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = std::clamp(std::round(mix[i] * gain), -32767.0, 32767.0);
        out[i] = static_cast<std::int16_t>(v);
    }
    return out;
}

// "click": a soft, short tap for buttons. A 1.1 kHz body with a faint overtone and a lower
// knock, all gone within about 40 ms.
inline std::vector<std::int16_t> Click() {
    std::vector<double> mix;
    AddNote(mix, Note{0.0, 0.07, 0.0015, 0.015,
                      {{1100.0, 1.0, 0.009, 1300.0, 0.004},
                       {2300.0, 0.2, 0.004},
                       {550.0, 0.35, 0.014}}});
    return Finish(std::move(mix));
}

// "sfx_down": a soft thud when a block comes to rest. A low sine falling from 150 Hz to 65 Hz
// with its octave, a brief knock at 420 Hz and a few ms of low-passed noise for the contact.
inline std::vector<std::int16_t> Down() {
    std::vector<double> mix;
    AddNote(mix, Note{0.0, 0.28, 0.002, 0.04,
                      {{65.0, 1.0, 0.06, 150.0, 0.04},
                       {130.0, 0.3, 0.03, 300.0, 0.04},
                       {420.0, 0.22, 0.008}}});
    std::uint32_t seed = 0x51D0u;
    double lowPassed = 0.0;
    const double alpha = 1.0 - std::exp(-2.0 * kPi * 1500.0 / kSampleRate);
    const std::size_t burst = SamplesFor(0.04);
    for (std::size_t i = 0; i < burst && i < mix.size(); ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const double white = static_cast<double>(seed) / 4294967295.0 * 2.0 - 1.0;
        lowPassed += alpha * (white - lowPassed);
        const double t = static_cast<double>(i) / kSampleRate;
        mix[i] += 0.5 * lowPassed * RaisedCosine(t, 0.002) * std::exp(-t / 0.008);
    }
    return Finish(std::move(mix));
}

// "merge": a single bell note on G5 with a slow shimmer.
inline std::vector<std::int16_t> Merge() {
    std::vector<double> mix;
    AddNote(mix, Bell(0.0, 0.45, 783.99, 0.11, 1.0));
    return Finish(std::move(mix));
}

// "newNum": a brighter chime rising C6, E6, G6, 70 ms apart, the top note held longer over
// a soft G5 beneath it.
inline std::vector<std::int16_t> NewNum() {
    std::vector<double> mix;
    AddNote(mix, Bell(0.00, 0.30, 1046.50, 0.10, 1.4));
    AddNote(mix, Bell(0.07, 0.30, 1318.51, 0.10, 1.4));
    Note top = Bell(0.14, 0.50, 1567.98, 0.15, 1.4);
    top.partials.push_back({783.99, 0.25, 0.12});
    AddNote(mix, top);
    return Finish(std::move(mix));
}

// "sfx_countdown": a pitched clock tick on A5 with its octave and twelfth, shorter than a
// chime and more tonal than the click.
inline std::vector<std::int16_t> Countdown() {
    std::vector<double> mix;
    AddNote(mix, Note{0.0, 0.15, 0.001, 0.02,
                      {{880.0, 1.0, 0.03},
                       {1760.0, 0.4, 0.015},
                       {2640.0, 0.15, 0.008}}});
    return Finish(std::move(mix));
}

// "gamecomplete": a short fanfare, G4 C5 E5 in quick steps, then a held C major chord
// (C5 E5 G5 C6) that fades out by 1 s.
inline std::vector<std::int16_t> GameComplete() {
    std::vector<double> mix;
    AddNote(mix, Brass(0.00, 0.13, 392.00, 1.0, 0.4, 0.03));
    AddNote(mix, Brass(0.13, 0.13, 523.25, 1.0, 0.4, 0.03));
    AddNote(mix, Brass(0.26, 0.13, 659.26, 1.0, 0.4, 0.03));
    for (double f : {523.25, 659.26, 783.99, 1046.50})
        AddNote(mix, Brass(0.39, 0.61, f, 0.5, 0.6, 0.3));
    return Finish(std::move(mix));
}

struct Clip {
    const char* name;  // the asset name the game plays it by
    std::vector<std::int16_t> (*synth)();
};

inline const std::vector<Clip>& Clips() {
    static const std::vector<Clip> clips = {
        {"click", &Click},         {"sfx_down", &Down},          {"merge", &Merge},
        {"newNum", &NewNum},       {"sfx_countdown", &Countdown}, {"gamecomplete", &GameComplete},
    };
    return clips;
}

inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

inline void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The bytes of a canonical 44-byte-header WAV file: PCM, mono, 16 bits, little-endian.
inline std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples,
                                           int sampleRate = kSampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);                                      // fmt chunk size
    PutU16(out, 1);                                       // PCM
    PutU16(out, 1);                                       // mono
    PutU32(out, static_cast<std::uint32_t>(sampleRate));  // sample rate
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * 2);  // byte rate
    PutU16(out, 2);                                       // block align
    PutU16(out, 16);                                      // bits per sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace sfxgen
