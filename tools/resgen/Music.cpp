// The five tunes, written as Standard MIDI Files from note lists. Melodies
// are traditional carols in the public domain, arranged anew here: chords,
// bass, accompaniment and drums come from the chord chart of each tune. Every
// file ends exactly on a bar line, so a looping player goes straight back to
// the first beat.
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>
#include <algorithm>

#include "Audio.h"

namespace ResGen {
namespace {

// `tick` counts from the start of the whole piece. A note may run past the end, because WriteMidi
// cuts it there.
struct Note {
    int tick, length, key, velocity;
};

// `channel` counts from 0, so 9 is the General MIDI drum channel and its `program` is not sent.
// `volume` and `pan` go out as one controller byte each, with pan 64 in the centre.
struct Part {
    QByteArray name;
    int channel, program, volume, pan;
    std::vector<Note> notes;
};

// A whole note is four quarters, so 8 gives half a quarter and a dotted 4 one and a half.
// `denominator` must not be 0.
int Ticks(int denominator, bool dotted) {
    const int t = 4 * kTicksPerQuarter / denominator;
    return dotted ? t * 3 / 2 : t;
}

// "F#4" → 66. Middle C is C4 = 60.
int Key(const QString& name) {
    static const QHash<QChar, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    // An unknown letter counts as C. The name needs at least two characters, because the one after
    // the letter is read without a check.
    int key = steps.value(name[0]);
    int i = 1;
    // "Bb3" gives 11 - 1 + 12 * (3 + 1) = 58. "Cb4" comes to 59, the key just below C4, without
    // special handling.
    if (name[i] == '#') key += 1, ++i;
    else if (name[i] == 'b') key -= 1, ++i;
    return key + 12 * (name.mid(i).toInt() + 1);
}

// Tokens like "D5/4." or "r/8", bars separated by "|" for readability.
std::vector<Note> ParseMelody(const QString& text, int start, int velocity, int* end) {
    std::vector<Note> notes;
    int tick = start;
    // Bar marks are dropped like spaces, so only the note lengths set the time: a bar that is too
    // short pulls every later note forward. Each token must contain a slash.
    for (const QString& token : text.split(QRegularExpression(QStringLiteral("[\\s|]+")), Qt::SkipEmptyParts)) {
        const QStringList parts = token.split('/');
        const bool dotted = parts[1].endsWith('.');
        const int len = Ticks(QString(parts[1]).remove('.').toInt(), dotted);
        // A rest adds no note but still moves `tick` on below.
        if (parts[0] != QLatin1String("r")) notes.push_back({tick, len, Key(parts[0]), velocity});
        tick += len;
    }
    // Counts rests at the end too, so a tune may close with "r/4" to fill its last bar.
    if (end) *end = tick;
    return notes;
}

// `tick` counts from the start of the form, and the Add functions add the offset of the pass.
// AddBass takes `tones[2]` as the fifth, so that order must hold.
struct Chord {
    int tick, length;
    int root;               // pitch class
    std::vector<int> tones; // pitch classes, root first
};

// Bars separated by "|"; the chords of a bar share it equally.
std::vector<Chord> ParseChords(const QString& text, int barTicks) {
    std::vector<Chord> chords;
    int bar = 0;
    // Empty bars are kept: a bar without chords adds nothing, but `bar` still moves on and later
    // chords stay in place.
    for (const QString& barText : text.split('|')) {
        const QStringList names = barText.split(' ', Qt::SkipEmptyParts);
        for (int i = 0; i < names.size(); ++i) {
            const QString& n = names[i];
            const int len = barTicks / names.size();
            const bool sharp = n.size() > 1 && n[1] == '#';
            // The added "0" is an octave for Key to read: "A0" is 21, and 21 % 12 = 9. Only a
            // sharp is taken as part of the root, so B flat has to be written as A#.
            const int root = Key(n.left(sharp ? 2 : 1) + QStringLiteral("0")) % 12;
            const QString quality = n.mid(sharp ? 2 : 1);
            // A quality that starts with "m" gets the minor third, any other the major one; a
            // final 7 adds the minor seventh. "D7" gives 2, 6, 9, 0 and "Em" gives 4, 7, 11.
            std::vector<int> tones = {root, (root + (quality.startsWith('m') ? 3 : 4)) % 12, (root + 7) % 12};
            if (quality.endsWith('7')) tones.push_back((root + 10) % 12);
            chords.push_back({bar * barTicks + i * len, len, root, tones});
        }
        ++bar;
    }
    return chords;
}

// The lowest key of pitch class `pc` at or above `floor`.
int Above(int pc, int floor) {
    // The remainder of a negative number is negative in C++, hence the + 12 and the second % 12.
    // For C above 55, -55 % 12 is -7, which becomes 5 and gives key 60.
    int k = floor + ((pc - floor) % 12 + 12) % 12;
    return k;
}

enum class Bass { Walking, Driving };
enum class Comp { Pad, OffBeats, Arpeggio };
enum class Drums { None, Light, Full, Driving };

// `melody` follows the notation of ParseMelody and `chords` that of ParseChords. Both describe one
// pass of the form, which Arrange plays twice.
struct Arrangement {
    QString file;
    int bpm;
    QString melody;
    QString chords;
    int lead, lead2, accompaniment, bass; // General MIDI programs, from 0
    Comp comp;
    Bass bassStyle;
    Drums drums;
};

void AddBass(Part& part, const std::vector<Chord>& chords, Bass style, int offset) {
    for (const Chord& c : chords) {
        // The root lands between 40 and 51 and the fifth always 7 keys above it: for G, 43 and 50.
        const int root = Above(c.root, 40), fifth = Above(c.tones[2], root + 1);
        if (style == Bass::Driving) {
            // Eighth notes, two on the root and then two on the fifth. Each stops 20 ticks early
            // so that repeated keys are heard apart.
            for (int t = 0; t < c.length; t += kTicksPerQuarter / 2)
                part.notes.push_back({offset + c.tick + t, kTicksPerQuarter / 2 - 20, (t / kTicksPerQuarter) % 2 ? fifth : root, 92});
        } else {
            // One note every two quarters: a chord that lasts a bar gets root then fifth, while
            // one of half a bar gets only its root.
            for (int t = 0; t < c.length; t += 2 * kTicksPerQuarter)
                part.notes.push_back({offset + c.tick + t, std::min(2 * kTicksPerQuarter, c.length - t) - 30, t ? fifth : root, 90});
        }
    }
}

void AddComp(Part& part, const std::vector<Chord>& chords, Comp style, int offset) {
    for (const Chord& c : chords) {
        std::vector<int> keys;
        // Each tone goes to its first key from 55 up, so a chord stays within one octave whatever
        // its root. C major becomes 60, 64, 55, and sorting makes that 55, 60, 64 for the
        // arpeggio.
        for (int pc : c.tones) keys.push_back(Above(pc, 55));
        std::sort(keys.begin(), keys.end());
        if (style == Comp::Pad) {
            for (int k : keys) part.notes.push_back({offset + c.tick, c.length, k, 52});
        } else if (style == Comp::OffBeats) {
            // Starts on the chord's second quarter and skips every other one, so the strokes fall
            // on beats 2 and 4 both for whole-bar and for half-bar chords.
            for (int t = kTicksPerQuarter; t < c.length; t += 2 * kTicksPerQuarter)
                for (int k : keys) part.notes.push_back({offset + c.tick + t, kTicksPerQuarter / 2, k, 62});
        } else {
            const int step = kTicksPerQuarter / 2;
            const int n = static_cast<int>(keys.size());
            // `i % n` walks up the chord and `i / n % 2` lifts every second round by an octave.
            // With three tones, steps 0 to 2 are plain, 3 to 5 an octave higher, and 6 and 7 plain
            // again.
            for (int t = 0, i = 0; t < c.length; t += step, ++i)
                part.notes.push_back({offset + c.tick + t, step, keys[i % n] + (i / n % 2) * 12, 58});
        }
    }
}

// `from` and `to` must lie a whole number of 4/4 bars apart, because the loop always writes full
// bars.
void AddDrums(Part& part, Drums style, int from, int to) {
    constexpr int kick = 36, snare = 38, hat = 42, tambourine = 54, crash = 49;
    const int q = kTicksPerQuarter, e = q / 2;
    for (int bar = from; bar < to; bar += 4 * q) {
        for (int t = 0; t < 4 * q; t += e) {
            const int beat = t / q;
            const bool onBeat = t % q == 0;
            // The light style has a hat on every eighth and a soft kick on the first beat;
            // `continue` keeps it from the kick and snare pattern below.
            if (style == Drums::Light) {
                part.notes.push_back({bar + t, e / 2, hat, onBeat ? 52 : 36});
                if (t == 0) part.notes.push_back({bar + t, e, kick, 60});
                continue;
            }
            part.notes.push_back({bar + t, e / 2, style == Drums::Full ? tambourine : hat, onBeat ? 64 : 44});
            if (onBeat && (beat == 0 || beat == 2)) part.notes.push_back({bar + t, e, kick, 84});
            if (onBeat && (beat == 1 || beat == 3)) part.notes.push_back({bar + t, e, snare, 72});
            // An extra kick on the eighth after the second beat.
            if (style == Drums::Driving && t == 3 * e) part.notes.push_back({bar + t, e, kick, 70});
        }
    }
    // One crash per call, so one at the start of each pass. It may be added last because Track
    // sorts the events by time.
    part.notes.push_back({from, q, crash, 70});
}

// Writes a MIDI variable-length number: seven bits per byte, highest group first, with the top bit
// set on every byte but the last. The groups are collected from the low end and then put out
// backwards, so 200 becomes 81 48 in hex. `v` must be below 2^28 to fit the four bytes.
void VarLen(QByteArray& out, quint32 v) {
    char bytes[4];
    int n = 0;
    bytes[n++] = static_cast<char>(v & 0x7f);
    while (v >>= 7) bytes[n++] = static_cast<char>(0x80 | (v & 0x7f));
    while (n) out.append(bytes[--n]);
}

// `id` must have four characters. The big-endian length counts the body only, not these eight
// bytes.
QByteArray Chunk(const char* id, const QByteArray& body) {
    char len[4];
    qToBigEndian<quint32>(body.size(), len);
    return QByteArray(id, 4) + QByteArray(len, 4) + body;
}

// `bytes` is a complete message with its own status byte, so sorting can move events about freely.
struct Event {
    int tick;
    int order; // note-offs before controls before note-ons at the same tick
    QByteArray bytes;
};

QByteArray Track(std::vector<Event> events, int endTick, const QByteArray& name) {
    // The sort has to be stable: events with equal tick and order keep the sequence in which they
    // were added, which puts a program change before the controllers.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    QByteArray body;
    VarLen(body, 0);
    body.append("\xff\x03", 2);
    VarLen(body, name.size());
    body.append(name);
    int now = 0;
    for (const Event& e : events) {
        // Times are stored as the distance from the previous event, so the events must already be
        // sorted or the difference would be negative.
        VarLen(body, e.tick - now);
        body.append(e.bytes);
        now = e.tick;
    }
    // The end mark carries the time left up to `endTick`, so every track has the same length even
    // if its last note stops early. No event may lie after `endTick`.
    VarLen(body, endTick - now);
    // The length is given because the text contains a zero byte, where a plain append would stop.
    body.append("\xff\x2f\x00", 3);
    return Chunk("MTrk", body);
}

QByteArray WriteMidi(int bpm, const std::vector<Part>& parts, int endTick) {
    QByteArray header;
    char b[2];
    // Format 1, the number of tracks and the ticks per quarter. The extra track is the one with
    // tempo and metre.
    for (int v : {1, static_cast<int>(parts.size()) + 1, kTicksPerQuarter}) {
        qToBigEndian<quint16>(v, b);
        header.append(b, 2);
    }
    QByteArray out = Chunk("MThd", header);
    // MIDI states tempo as microseconds per quarter in three bytes: 120 bpm gives 500000, or 07 A1
    // 20 in hex. `bpm` must be at least 4 for the value to fit.
    const quint32 micros = 60000000u / bpm;
    // The second event is the time signature, whose lower number is stored as a power of two: 4
    // and 2 mean 4/4, in line with the bar length in Arrange.
    std::vector<Event> meta = {
        {0, 1, QByteArray("\xff\x51\x03", 3) + char(micros >> 16) + char((micros >> 8) & 0xff) + char(micros & 0xff)},
        {0, 1, QByteArray("\xff\x58\x04\x04\x02\x18\x08", 7)},
    };
    out += Track(meta, endTick, "Merivane");
    for (const Part& p : parts) {
        const char ch = static_cast<char>(p.channel);
        std::vector<Event> ev;
        if (p.channel != 9) ev.push_back({0, 1, QByteArray(1, char(0xc0 | ch)) + char(p.program)});
        // Controllers 7, 10 and 91 are volume, pan and reverb depth; the reverb is the same for
        // every part.
        for (const auto& [control, value] : {std::pair{7, p.volume}, {10, p.pan}, {91, 40}})
            ev.push_back({0, 1, QByteArray(1, char(0xb0 | ch)) + char(control) + char(value)});
        for (const Note& n : p.notes) {
            // Cut at the end so that no note-off lands after the end mark, which would make the
            // last time difference in Track negative.
            const int off = std::min(n.tick + n.length, endTick);
            ev.push_back({n.tick, 2, QByteArray(1, char(0x90 | ch)) + char(n.key) + char(n.velocity)});
            // Order 0 puts the release before a new note at the same tick. Otherwise two equal
            // notes in a row would have the second one silenced at once by the first one's
            // release.
            ev.push_back({off, 0, QByteArray(1, char(0x80 | ch)) + char(n.key) + char(0)});
        }
        out += Track(ev, endTick, p.name);
    }
    return out;
}

// The form plays twice: the lead takes the tune first, then a second voice
// an octave up takes it while the lead answers softly.
QByteArray Arrange(const Arrangement& a) {
    const int bar = 4 * kTicksPerQuarter;
    int formEnd = 0;
    // This first reading only measures the tune; its notes are thrown away.
    ParseMelody(a.melody, 0, 0, &formEnd);
    const std::vector<Chord> chords = ParseChords(a.chords, bar);
    const int chartEnd = chords.empty() ? 0 : chords.back().tick + chords.back().length;
    // Rounds the tune up to a full bar, then takes the chord chart's end if that is later. A tune
    // of 61 quarters becomes (61 + 3) / 4 * 4 = 64.
    formEnd = std::max((formEnd + bar - 1) / bar * bar, chartEnd);
    // After the name come channel, program, volume and pan. The descant sits a little to the right
    // at 76 and the chords to the left at 48.
    Part lead{"Lead", 0, a.lead, 108, 64, {}}, lead2{"Descant", 1, a.lead2, 96, 76, {}};
    Part comp{"Chords", 2, a.accompaniment, 72, 48, {}}, bass{"Bass", 3, a.bass, 100, 64, {}};
    Part drums{"Drums", 9, 0, 84, 64, {}};
    for (int pass = 0; pass < 2; ++pass) {
        const int offset = pass * formEnd;
        // The lead plays both passes, at velocity 100 and then 70, to leave room for the descant,
        // which joins only in the second pass.
        for (Note n : ParseMelody(a.melody, offset, pass ? 70 : 100, nullptr)) lead.notes.push_back(n);
        if (pass)
            for (Note n : ParseMelody(a.melody, offset, 96, nullptr)) lead2.notes.push_back({n.tick, n.length, n.key + 12, n.velocity});
        AddComp(comp, chords, a.comp, offset);
        AddBass(bass, chords, a.bassStyle, offset);
        if (a.drums != Drums::None) AddDrums(drums, a.drums, offset, offset + formEnd);
    }
    // The parts are copied here, so all notes must be in by now. Without drums the part is left
    // out altogether, and the file has one track fewer.
    std::vector<Part> parts = {lead, lead2, comp, bass};
    if (a.drums != Drums::None) parts.push_back(drums);
    return WriteMidi(a.bpm, parts, 2 * formEnd);
}

// Ding Dong Merrily on High: the 16th-century dance tune "Branle de l'Official".
const Arrangement kTitle = {
    "dodira.mid", 112,
    "G4/4 G4/4 A4/8 G4/8 F#4/8 E4/8 | D4/2. D4/4 | E4/4 G4/4 G4/4 F#4/4 | G4/2 G4/2 |"
    "G4/4 G4/4 A4/8 G4/8 F#4/8 E4/8 | D4/2. D4/4 | E4/4 G4/4 G4/4 F#4/4 | G4/2 G4/2 |"
    "D5/4. C5/8 B4/8 C5/8 D5/8 B4/8 | C5/4. B4/8 A4/8 B4/8 C5/8 A4/8 | B4/4. A4/8 G4/8 A4/8 B4/8 G4/8 |"
    "A4/4. G4/8 F#4/8 G4/8 A4/8 F#4/8 | G4/2 F#4/4 D4/4 | E4/4 G4/4 G4/4 F#4/4 | G4/1 | D5/4 C5/4 B4/4 A4/4",
    "G C | D | C D | G | G C | D | C D | G | G | C Am | G Em | D | G D | C D | G | D7",
    8, 10, 46, 32, Comp::Arpeggio, Bass::Walking, Drums::Light};

// Jingle Bells (1857), the refrain.
const Arrangement kLevel1 = {
    "hollyjol.mid", 138,
    "B4/4 B4/4 B4/2 | B4/4 B4/4 B4/2 | B4/4 D5/4 G4/4. A4/8 | B4/1 |"
    "C5/4 C5/4 C5/4. C5/8 | C5/4 B4/4 B4/4 B4/8 B4/8 | B4/4 A4/4 A4/4 B4/4 | A4/2 D5/2 |"
    "B4/4 B4/4 B4/2 | B4/4 B4/4 B4/2 | B4/4 D5/4 G4/4. A4/8 | B4/1 |"
    "C5/4 C5/4 C5/4 C5/4 | C5/4 B4/4 B4/4 B4/8 B4/8 | D5/4 D5/4 C5/4 A4/4 | G4/1",
    "G | G | G | G | C | G | A7 | D7 | G | G | G | G | C | G | D7 | G",
    73, 11, 0, 32, Comp::OffBeats, Bass::Walking, Drums::Full};

// Good King Wenceslas: the spring carol "Tempus adest floridum" (1582).
const Arrangement kLevel3 = {
    "letitsno.mid", 120,
    "G4/4 G4/4 G4/4 A4/4 | G4/4 G4/4 D4/2 | E4/4 D4/4 E4/4 F#4/4 | G4/2 G4/2 |"
    "G4/4 G4/4 G4/4 A4/4 | G4/4 G4/4 D4/2 | E4/4 D4/4 E4/4 F#4/4 | G4/2 G4/2 |"
    "D5/4 C5/4 B4/4 A4/4 | B4/4 A4/4 G4/2 | E4/4 D4/4 E4/4 F#4/4 | G4/2 G4/2 |"
    "D4/4 D4/4 E4/4 F#4/4 | G4/4 G4/4 A4/2 | D5/4 C5/4 B4/4 A4/4 | G4/2. r/4",
    "G | G D | C D | G | G | G D | C D | G | G D | G | C D | G | G D | G D | G D | G",
    68, 71, 48, 45, Comp::Pad, Bass::Walking, Drums::Full};

// God Rest Ye Merry, Gentlemen: a traditional English carol, in E minor.
const Arrangement kLevel6 = {
    "itsbegin.mid", 150,
    "E4/4 B4/4 B4/4 A4/4 | G4/4 F#4/4 E4/4 D4/4 | E4/4 F#4/4 G4/4 A4/4 | B4/2. E4/4 |"
    "E4/4 B4/4 B4/4 A4/4 | G4/4 F#4/4 E4/4 D4/4 | E4/4 F#4/4 G4/4 A4/4 | B4/2. B4/4 |"
    "C5/4 A4/4 B4/4 C5/4 | D5/4 E5/4 B4/4 A4/4 | G4/4 E4/4 F#4/4 G4/4 | A4/2 G4/4 A4/4 |"
    "B4/2 C5/4 B4/4 | A4/4 G4/4 F#4/4 E4/4 | D4/2 G4/4 F#4/4 | E4/2 F#4/4 G4/4 |"
    "A4/2 G4/4 A4/4 | B4/4 C5/4 D5/4 E5/4 | B4/4 A4/4 G4/4 F#4/4 | E4/2. E4/4",
    "Em | Am B7 | Em D | G B7 | Em | Am B7 | Em D | G | Am | G B7 | Em | D | G | Am B7 | G D | Em | D | G C | Em B7 | Em",
    56, 80, 61, 33, Comp::OffBeats, Bass::Driving, Drums::Driving};

// Deck the Halls: the Welsh New Year's tune "Nos Galan".
const Arrangement kWin = {
    "deckpw.mid", 126,
    "D5/4. C5/8 B4/4 A4/4 | G4/4 A4/4 B4/4 G4/4 | A4/8 B4/8 C5/8 A4/8 B4/4. A4/8 | G4/4 F#4/4 G4/2 |"
    "D5/4. C5/8 B4/4 A4/4 | G4/4 A4/4 B4/4 G4/4 | A4/8 B4/8 C5/8 A4/8 B4/4. A4/8 | G4/4 F#4/4 G4/2 |"
    "A4/4. B4/8 C5/4 A4/4 | B4/4. C5/8 D5/4 A4/4 | B4/8 C#5/8 D5/4 E5/8 F#5/8 G5/4 | F#5/4 E5/4 D5/2 |"
    "D5/4. C5/8 B4/4 A4/4 | G4/4 A4/4 B4/4 G4/4 | E5/8 E5/8 E5/8 E5/8 D5/4. C5/8 | B4/4 A4/4 G4/2",
    "G | G | C D | D7 G | G | G | C D | D7 G | D | G D | G A | D | G | G | C D | D7 G",
    9, 73, 48, 32, Comp::Pad, Bass::Walking, Drums::Full};

} // namespace

const std::vector<Tune>& AllTunes() {
    // Built once, on the first call. The lambdas keep only a pointer to a file-level constant, and
    // the tune is composed anew each time `make` is called.
    static const std::vector<Tune> list = [] {
        std::vector<Tune> tunes;
        for (const Arrangement* a : {&kTitle, &kLevel1, &kLevel3, &kLevel6, &kWin})
            tunes.push_back({a->file, [a] { return Arrange(*a); }});
        return tunes;
    }();
    return list;
}

} // namespace ResGen
