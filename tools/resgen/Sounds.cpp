// Synthesised sound effects. Every sound starts and ends at silence with a
// short fade, so it plays without clicks.
#include <QtEndian>
#include <QtMath>

#include "Audio.h"
#include "Draw.h"

namespace ResGen {
namespace {

// WAV stores its numbers with the low byte first, so the bytes are put in that order whatever the
// host machine uses.
void Append16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void Append32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Scales to the peak, then fades both ends in and out over `fade` seconds.
void Finish(std::vector<double>& s, double peak, double fadeIn, double fadeOut) {
    double max = 0;
    for (double v : s) max = std::max(max, std::abs(v));
    // A silent sound has no peak to scale by, and dividing by zero would turn its samples into
    // NaN.
    if (max > 0)
        for (double& v : s) v *= peak / max;
    const size_t in = static_cast<size_t>(fadeIn * kSampleRate), out = static_cast<size_t>(fadeOut * kSampleRate);
    // The first sample is multiplied by 0 and so is the last one below, which gives the silent
    // ends. The size checks keep a sound shorter than its fade within bounds.
    for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<double>(i) / in;
    for (size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / out;
}

// A squelch: low-passed noise with a falling cut-off over a falling tone.
QByteArray Splat() {
    const int n = static_cast<int>(0.38 * kSampleRate);
    std::vector<double> s(n);
    Lcg rnd(0x51a7);
    double low = 0, phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double noise = rnd.Unit() * 2 - 1;
        // The share falls from 0.5 at the start towards 0.05. It has to stay between 0 and 1 for
        // the filter below to remain stable.
        const double cut = 0.05 + 0.45 * std::exp(-t / 0.05);
        // A one-pole low-pass filter: low moves by that share towards each new noise value, so a
        // smaller share gives a duller sound.
        low += cut * (noise - low);
        const double freq = 60 + 170 * std::exp(-t / 0.07) + 12 * std::sin(2 * M_PI * 31 * t);
        // The phase is summed step by step because the frequency keeps changing. Computing it as
        // frequency times t would bend the pitch wrongly.
        phase += 2 * M_PI * freq / kSampleRate;
        const double tone = std::sin(phase) + 0.3 * std::sin(2 * phase);
        // The last factor starts at 0 and rises within a few milliseconds, which softens the
        // attack. The noise dies away slightly faster than the tone.
        s[i] = (0.9 * low * std::exp(-t / 0.09) + 0.55 * tone * std::exp(-t / 0.11)) * (1 - std::exp(-t / 0.002));
    }
    Finish(s, 0.7, 0.002, 0.03);
    return EncodeWav(s);
}

// A chime: four bell notes rising through a major chord.
QByteArray Chime() {
    const int n = static_cast<int>(1.0 * kSampleRate);
    std::vector<double> s(n, 0.0);
    const double notes[] = {1046.50, 1318.51, 1567.98, 2093.00};
    for (int k = 0; k < 4; ++k) {
        // The notes enter at 0, 75, 150 and 225 ms, and each rings on to the end of the buffer
        // under the later ones.
        const int start = static_cast<int>(k * 0.075 * kSampleRate);
        for (int i = start; i < n; ++i) {
            const double t = static_cast<double>(i - start) / kSampleRate;
            const double f = notes[k];
            // The higher partials decay faster, as in a struck bell, and the 3.01 keeps the third
            // one slightly out of tune with the note.
            const double bell = std::sin(2 * M_PI * f * t) * std::exp(-t / 0.28) +
                                0.35 * std::sin(2 * M_PI * 2.0 * f * t) * std::exp(-t / 0.14) +
                                0.12 * std::sin(2 * M_PI * 3.01 * f * t) * std::exp(-t / 0.07);
            // Overlapping notes can add up beyond 1.0; Finish() brings the sum back to the peak.
            s[i] += bell * (1 - std::exp(-t / 0.003)) * (k == 3 ? 1.0 : 0.8);
        }
    }
    Finish(s, 0.7, 0.003, 0.12);
    return EncodeWav(s);
}

} // namespace

QByteArray EncodeWav(const std::vector<double>& samples) {
    QByteArray data;
    data.reserve(static_cast<int>(samples.size() * 2));
    // Clamping comes first because a value beyond full scale would not fit in 16 bits. A sample of
    // 0.7 becomes 22937, and -1.0 becomes -32767.
    for (double v : samples) Append16(data, static_cast<quint16>(static_cast<qint16>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    QByteArray out("RIFF");
    // This size counts what follows the field itself: 36 more header bytes and the samples.
    Append32(out, 36 + data.size());
    out.append("WAVEfmt ");
    Append32(out, 16);
    Append16(out, 1); // PCM
    Append16(out, 1); // mono
    Append32(out, kSampleRate);
    // Bytes per second: one channel of two-byte samples. The two fields after it, bytes per frame
    // and bits per sample, must agree with this.
    Append32(out, kSampleRate * 2);
    Append16(out, 2);
    Append16(out, 16);
    out.append("data");
    Append32(out, data.size());
    return out + data;
}

// Keeps the functions and not their results, so no sound is computed until an entry's function is
// called.
const std::vector<Sound>& AllSounds() {
    static const std::vector<Sound> list = {{QStringLiteral("sndVedoSplat.wav"), Splat},
                                            {QStringLiteral("sndPresentSaved.wav"), Chime}};
    return list;
}

} // namespace ResGen
