#pragma once
// The framework's movie and movie player, as the game uses them: a tune
// (a MIDI file) played from its beginning, once or looping. There is one
// music output, so starting a player stops whichever player was playing.
#include <QString>
#include <memory>

namespace Framework {

class Movie;
using MoviePtr = std::shared_ptr<Movie>;

class Movie {
public:
    // Reads a tune, a MIDI file (opening the audio output if needed). A
    // missing file, or one that is not a MIDI file that can be played, gives
    // nullptr and, in error, why.
    static MoviePtr Open(const QString& path, QString* error = nullptr);

    // Making a tune's synthesiser reads its SoundFont, which takes a
    // noticeable moment. Preload opens the audio output and starts that on a
    // worker thread, so that the next Open of the same file (unchanged, with
    // the same SoundFont and output) takes the tune ready-made, waiting only
    // for what is left of the work. One tune at a time; nothing is reported
    // here, Open reports as ever.
    static void Preload(const QString& path);
    // Whether a preloaded tune waits for its Open.
    static bool Preloaded();
    // Drops a preloaded tune no Open took, without waiting for its worker.
    static void ForgetPreloaded();

    ~Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    const QString& Path() const { return mPath; }

    struct Data;

private:
    friend class MoviePlayer;
    Movie(QString path, std::unique_ptr<Data> data);

    QString mPath;
    std::unique_ptr<Data> mData;
};

class MoviePlayer {
public:
    MoviePlayer() = default;
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    const MoviePtr& Movie() const { return mMovie; }
    // Stops the player first when it plays.
    void SetMovie(MoviePtr movie);

    bool Looping() const { return mLooping; }
    // Takes effect at the next Play.
    void SetLooping(bool looping) { mLooping = looping; }

    // Plays the movie from its beginning; without a movie, nothing happens.
    void Play();
    void Stop();
    // True from Play until Stop, another player's Play, or the end of a tune
    // that does not loop. Without audio output a tune counts as playing
    // until it is stopped.
    bool IsPlaying() const;

private:
    MoviePtr mMovie;
    bool mLooping = false;
};

} // namespace Framework
