/*
 * Draws the backdrop, pairs mouse presses with releases and wraps the movie player. A press asks
 * MouseDown and keeps the answer in mClaimed, which the next release consults and clears. The
 * movie control passes its calls to mPlayer and emits signals around them.
 */
#include "GameControls.h"

#include <QMouseEvent>
#include <QPainter>

GameCanvas::GameCanvas(QWidget* parent) : Framework::Canvas(parent) {}

void GameCanvas::SetBackdrop(Framework::PicturePtr picture) {
    mBackdrop = std::move(picture);
    Invalidate();
}

void GameCanvas::paintEvent(QPaintEvent*) {
    if (!mBackdrop) return;
    QPainter g(this);
    g.drawImage(0, 0, mBackdrop->HasMask() ? mBackdrop->ToARGB() : mBackdrop->Image());
}

void GameCanvas::mousePressEvent(QMouseEvent* event) {
    mClaimed = MouseDown && MouseDown(event->position().toPoint());
    if (mClaimed) {
        event->accept();
    } else {
        event->ignore();
    }
}

void GameCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!mClaimed) {
        event->ignore();
        return;
    }
    // Cleared before MouseUp runs, so the callback already finds the press finished.
    mClaimed = false;
    event->accept();
    if (MouseUp) MouseUp(event->position().toPoint());
}

MoviePlayerControl::MoviePlayerControl(QWidget* parent) : QWidget(parent) { hide(); }

MoviePlayerControl::~MoviePlayerControl() = default;

void MoviePlayerControl::SetMovie(Framework::MoviePtr movie) {
    // Read before the player takes the new movie, so PlayStopped goes out only when playing was
    // really cut short.
    const bool wasPlaying = mPlayer.IsPlaying();
    mPlayer.SetMovie(std::move(movie));
    if (wasPlaying) emit PlayStopped();
}

void MoviePlayerControl::Play() {
    if (!mPlayer.Movie()) return;
    mPlayer.Play();
    emit PlayStarted();
}

void MoviePlayerControl::Stop() {
    const bool wasPlaying = mPlayer.IsPlaying();
    mPlayer.Stop();
    if (wasPlaying) emit PlayStopped();
}
