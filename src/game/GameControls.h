#pragma once
// The two kinds of control the title window is made of besides its menu
// bar: a canvas that shows a backdrop picture and reports mouse presses, and
// the hidden movie player that the game's music plays in.
#include <QWidget>
#include <functional>

#include "platform/audio/MoviePlayer.h"
#include "platform/graphics/Picture.h"
#include "platform/widgets/Canvas.h"

// A canvas with a backdrop drawn at its top-left corner (none: nothing is
// drawn). MouseDown answers whether the canvas claims the press: a claimed
// press stays with the canvas, which then also gets its release, wherever
// the button comes up; an unclaimed one goes on to the canvas's parent.
class GameCanvas : public Framework::Canvas {
    Q_OBJECT
public:
    explicit GameCanvas(QWidget* parent = nullptr);

    const Framework::PicturePtr& Backdrop() const { return mBackdrop; }
    void SetBackdrop(Framework::PicturePtr picture);

    std::function<bool(QPoint)> MouseDown;
    std::function<void(QPoint)> MouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Framework::PicturePtr mBackdrop;
    bool mClaimed = false;
};

// The framework's movie player as a control: never seen, it plays its movie
// and tells when playing starts and stops.
class MoviePlayerControl : public QWidget {
    Q_OBJECT
public:
    explicit MoviePlayerControl(QWidget* parent = nullptr);
    ~MoviePlayerControl() override;

    const Framework::MoviePtr& Movie() const { return mPlayer.Movie(); }
    // Stops the player first when it plays.
    void SetMovie(Framework::MoviePtr movie);
    bool Looping() const { return mPlayer.Looping(); }
    void SetLooping(bool looping) { mPlayer.SetLooping(looping); }
    // From the movie's beginning; nothing without a movie.
    void Play();
    void Stop();
    bool IsPlaying() const { return mPlayer.IsPlaying(); }

signals:
    // The player's Play and Stop events.
    void PlayStarted();
    void PlayStopped();

private:
    Framework::MoviePlayer mPlayer;
};
