/*
 * Walks the bytes of a MIDI or WAV file from front to back and stops at the first thing that is
 * wrong, returning it as text. MidiProblem checks the header, then steps from track chunk to track
 * chunk and gives each to a fresh TrackReader, which follows the events inside it. WaveProblem
 * steps over the RIFF chunks, gathers the format fields on the way and judges them once the walk
 * is over. Nothing is shared between calls. Each length read from the file is compared with the
 * bytes left before the position moves by it.
 */
#include "AudioFileCheck.h"

#include <QtEndian>

namespace Framework::AudioFileCheck {
namespace {

// The decoder keeps at most this many tracks and fails to load a file with more.
constexpr int kMostTracks = 128;

// These readers do not check the offset, so the caller must know that the bytes exist. The cast
// matters where char is signed: 0xff would otherwise compare as -1.
quint8 Byte(const QByteArray& d, qint64 at) { return static_cast<quint8>(d[at]); }
quint16 Big16(const QByteArray& d, qint64 at) { return qFromBigEndian<quint16>(d.constData() + at); }
quint32 Big32(const QByteArray& d, qint64 at) { return qFromBigEndian<quint32>(d.constData() + at); }
quint16 Little16(const QByteArray& d, qint64 at) { return qFromLittleEndian<quint16>(d.constData() + at); }
quint32 Little32(const QByteArray& d, qint64 at) { return qFromLittleEndian<quint32>(d.constData() + at); }

QString Hex(int value) { return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0')); }

// Walks the events of one track chunk, [at, end) of the file.
class TrackReader {
public:
    // Holds a reference, so the bytes must outlive the reader. The range must already lie within
    // them, because later checks compare with mEnd and not with the file's size.
    TrackReader(const QByteArray& d, qint64 at, qint64 end) : mD(d), mAt(at), mEnd(end) {}

    // Good for one call per reader, since the position moves on and is not put back to the start
    // of the track.
    QString Problem() {
        quint8 running = 0; // no running status at the start of a track
        bool ended = false;
        while (mAt < mEnd) {
            if (ended) return At(QStringLiteral("events after the end of the track"));
            quint32 delta = 0;
            // The delta time is checked for its form; its value is not used.
            if (!VarLen(delta)) return mProblem;
            if (mAt >= mEnd) return At(QStringLiteral("track ends inside an event"));
            quint8 status = Byte(mD, mAt);
            if (status & 0x80) {
                ++mAt;
            } else if (running) {
                // The byte is left unread here, as it is already the first data byte. In 90 3c 40
                // 3e 40 the second event starts at 3e and takes 0x90 as its status.
                status = running;
            } else {
                return At(QStringLiteral("data byte without a running status"));
            }
            if (status == 0xff) {
                running = 0; // meta and system exclusive events cancel running status
                if (!Meta(ended)) return mProblem;
            } else if (status == 0xf0) {
                running = 0;
                quint32 length = 0;
                if (!VarLen(length) || !Skip(length)) return mProblem;
            } else if (status > 0xf0) {
                // Escaped system exclusive and real-time messages have no place the decoder reads.
                return At(QStringLiteral("status %1 is not a file event").arg(Hex(status)));
            } else {
                running = status;
                const quint8 kind = status & 0xf0;
                // Program change (0xc0) and channel pressure (0xd0) carry one data byte, the other
                // channel messages two.
                const int bytes = kind == 0xc0 || kind == 0xd0 ? 1 : 2;
                if (mEnd - mAt < bytes) return At(QStringLiteral("track ends inside an event"));
                for (int i = 0; i < bytes; ++i, ++mAt)
                    if (Byte(mD, mAt) & 0x80)
                        return At(QStringLiteral("data byte %1 out of range").arg(Hex(Byte(mD, mAt))));
            }
        }
        if (!ended) return QStringLiteral("no end-of-track event");
        return QString();
    }

private:
    // Stores the text as well as returning it, so the helpers that return bool leave it for
    // Problem to pass on. The position is an offset in the whole file, not in the track.
    QString At(const QString& what) {
        mProblem = QStringLiteral("%1 at byte %2").arg(what).arg(mAt);
        return mProblem;
    }

    // A variable-length quantity: at most four bytes, the last without its top bit.
    bool VarLen(quint32& value) {
        value = 0;
        const qint64 start = mAt;
        for (int i = 0; i < 4; ++i) {
            if (mAt >= mEnd) {
                mAt = start;
                At(QStringLiteral("track ends inside a variable-length number"));
                return false;
            }
            const quint8 b = Byte(mD, mAt++);
            // Seven bits per byte, highest first: 81 48 gives (1 << 7) | 0x48 = 200. Four bytes
            // fill 28 bits, so the value cannot overflow.
            value = (value << 7) | (b & 0x7f);
            if (!(b & 0x80)) return true;
        }
        // Back to the first byte, so the message points at where the number starts.
        mAt = start;
        At(QStringLiteral("variable-length number longer than four bytes"));
        return false;
    }

    bool Skip(quint32 length) {
        // The position never passes mEnd, so the difference is not negative and the cast keeps its
        // value.
        if (length > static_cast<quint64>(mEnd - mAt)) {
            At(QStringLiteral("event of %1 bytes runs past the end of the track").arg(length));
            return false;
        }
        mAt += length;
        return true;
    }

    bool Meta(bool& ended) {
        if (mAt >= mEnd) {
            At(QStringLiteral("track ends inside an event"));
            return false;
        }
        const qint64 start = mAt;
        const quint8 type = Byte(mD, mAt++);
        if (type & 0x80) {
            mAt = start;
            At(QStringLiteral("meta event type %1").arg(Hex(type)));
            return false;
        }
        quint32 length = 0;
        if (!VarLen(length)) return false;
        // The decoder refuses these types at any other length.
        int fixed = -1;
        switch (type) {
        case 0x2f: fixed = 0; break; // end of track
        case 0x51: fixed = 3; break; // tempo
        case 0x54: fixed = 5; break; // SMPTE offset
        case 0x58: fixed = 4; break; // time signature
        case 0x59: fixed = 2; break; // key signature
        default: break;
        }
        if (fixed >= 0 && length != static_cast<quint32>(fixed)) {
            mAt = start;
            At(QStringLiteral("meta event %1 of length %2").arg(Hex(type)).arg(length));
            return false;
        }
        // The data's start is kept because Skip moves past it. Skip also has to come first: it
        // proves that the three tempo bytes lie inside the track before they are read.
        const qint64 data = mAt;
        if (!Skip(length)) return false;
        if (type == 0x51 && Byte(mD, data) == 0 && Byte(mD, data + 1) == 0 && Byte(mD, data + 2) == 0) {
            mAt = start;
            At(QStringLiteral("tempo of zero"));
            return false;
        }
        if (type == 0x2f) ended = true;
        return true;
    }

    const QByteArray& mD;
    qint64 mAt;
    const qint64 mEnd;
    QString mProblem;
};

} // namespace

QString MidiProblem(const QByteArray& d) {
    const qint64 size = d.size();
    if (size > kMostBytes) return QStringLiteral("larger than %1 bytes").arg(kMostBytes);
    // 14 bytes hold the chunk name, its length and three 16-bit fields, so the fixed offsets read
    // below all exist.
    if (size < 14 || !d.startsWith("MThd")) return QStringLiteral("no MIDI header");
    if (Big32(d, 4) != 6) return QStringLiteral("header length %1, not 6").arg(Big32(d, 4));
    const int format = Big16(d, 8);
    const int tracks = Big16(d, 10);
    const int division = Big16(d, 12);
    if (format > 2) return QStringLiteral("unknown format %1").arg(format);
    if (tracks < 1 || tracks > kMostTracks) return QStringLiteral("%1 tracks").arg(tracks);
    if (format == 0 && tracks != 1) return QStringLiteral("format 0 with %1 tracks").arg(tracks);
    if (division & 0x8000) return QStringLiteral("timecode division, not supported");
    if (division == 0) return QStringLiteral("division of zero");
    qint64 at = 14;
    // The header's count decides how many chunks are read. With a first track of 20 bytes, its
    // events fill bytes 22 to 41 and the next chunk must start at 42.
    for (int track = 1; track <= tracks; ++track) {
        if (size - at < 8) return QStringLiteral("track %1 missing: the file ends at byte %2").arg(track).arg(size);
        if (d.mid(at, 4) != "MTrk") return QStringLiteral("chunk at byte %1 is not a track").arg(at);
        const quint32 length = Big32(d, at + 4);
        if (length > static_cast<quint64>(size - at - 8))
            return QStringLiteral("track %1 of %2 bytes runs past the end of the file").arg(track).arg(length);
        const QString problem = TrackReader(d, at + 8, at + 8 + length).Problem();
        if (!problem.isEmpty()) return QStringLiteral("track %1: %2").arg(track).arg(problem);
        at += 8 + length;
    }
    return QString();
}

QString WaveProblem(const QByteArray& d) {
    const qint64 size = d.size();
    if (size > kMostBytes) return QStringLiteral("larger than %1 bytes").arg(kMostBytes);
    if (size < 12 || !d.startsWith("RIFF") || d.mid(8, 4) != "WAVE") return QStringLiteral("not a RIFF/WAVE file");
    const quint32 riff = Little32(d, 4);
    if (riff < 4) return QStringLiteral("RIFF size %1 too small").arg(riff);
    if (riff > static_cast<quint64>(size - 8))
        return QStringLiteral("RIFF size %1 runs past the end of the file (%2 bytes)").arg(riff).arg(size);
    // The RIFF size leaves out the first 8 bytes: a size of 36 ends the walk at byte 44. Bytes
    // beyond that are not looked at.
    const qint64 end = 8 + static_cast<qint64>(riff);
    bool haveFormat = false;
    int encoding = 0, channels = 0, bits = 0, blockAlign = 0;
    quint32 rate = 0;
    qint64 data = -1;
    for (qint64 at = 12; at < end;) {
        if (end - at < 8) return QStringLiteral("chunk header cut short at byte %1").arg(at);
        const QByteArray id = d.mid(at, 4);
        const quint32 length = Little32(d, at + 4);
        const qint64 body = at + 8;
        if (length > static_cast<quint64>(end - body))
            return QStringLiteral("chunk \"%1\" of %2 bytes runs past the end of the file")
                .arg(QString::fromLatin1(id))
                .arg(length);
        if (id == "fmt ") {
            if (haveFormat) return QStringLiteral("two format chunks");
            if (length < 16) return QStringLiteral("format chunk of %1 bytes").arg(length);
            encoding = Little16(d, body);
            channels = Little16(d, body + 2);
            rate = Little32(d, body + 4);
            blockAlign = Little16(d, body + 12);
            bits = Little16(d, body + 14);
            if (encoding == 0xfffe) {
                // Extensible: the real encoding leads the sub-format GUID.
                if (length < 40 || Little16(d, body + 16) < 22)
                    return QStringLiteral("extensible format chunk cut short");
                encoding = Little16(d, body + 24);
            }
            haveFormat = true;
        } else if (id == "data") {
            if (data >= 0) return QStringLiteral("two data chunks");
            if (!haveFormat) return QStringLiteral("data chunk before the format chunk");
            // Keeps the chunk's length, not its place. An empty chunk stores 0, which still
            // differs from the -1 of no chunk.
            data = length;
        }
        // A 5-byte chunk whose body is at 100 is followed by one at 106. If the last chunk is odd
        // and has no pad byte, the position lands one past the end and the loop stops.
        at = body + length + (length & 1); // chunks are padded to an even length
    }
    if (!haveFormat) return QStringLiteral("no format chunk");
    if (encoding != 1 && encoding != 3) return QStringLiteral("encoding %1 not supported").arg(encoding);
    if (channels < 1 || channels > 8) return QStringLiteral("%1 channels").arg(channels);
    if (rate < 1000 || rate > 384000) return QStringLiteral("sample rate %1").arg(rate);
    // Encoding 1 is integer PCM, 3 is floating point, which is accepted at 32 bits only.
    const bool sizeKnown = encoding == 1 ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : bits == 32;
    if (!sizeKnown) return QStringLiteral("%1 bits per sample").arg(bits);
    // Two channels of 16 bits need a frame of 4 bytes. Passing this also makes blockAlign at least
    // 1, so an empty data chunk fails the last check.
    if (blockAlign != channels * bits / 8)
        return QStringLiteral("frame size %1 for %2 channels of %3 bits").arg(blockAlign).arg(channels).arg(bits);
    if (data < 0) return QStringLiteral("no data chunk");
    if (data < blockAlign) return QStringLiteral("data chunk of %1 bytes holds no whole sample frame").arg(data);
    return QString();
}

} // namespace Framework::AudioFileCheck
