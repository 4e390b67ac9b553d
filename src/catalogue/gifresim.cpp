/*
 * Shows either an animated GIF held in a QMovie the control owns or a still pixmap; the Animate
 * flag decides whether the movie runs. ResimYukle swaps the content, and setAnimate starts or
 * stops the current movie only when the flag changes.
 */
#include "gifresim.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QPixmap>

TGifResim::TGifResim(QWidget* parent)
    : QLabel(parent) {
    setAutoFillBackground(false);
    connect(this, &QObject::objectNameChanged, this, &QWidget::setAccessibleName);
}

bool TGifResim::gifVar() const {
    return movie_ && movie_->isValid() && movie_->frameCount() != 0;
}

void TGifResim::setAnimate(bool animate) {
    if (animate == FAnimate) return;
    FAnimate = animate;
    if (!gifVar()) return;
    if (animate)
        movie_->start();
    else
        movie_->stop();
}

void TGifResim::GosterAnim() {
    setAnimate(true);
    setVisible(true);
}

void TGifResim::GizleDurdur() {
    setVisible(false);
    setAnimate(false);
}

bool TGifResim::ResimYukle(const QByteArray& bytes) {
    QBuffer yoklama;
    yoklama.setData(bytes);
    yoklama.open(QIODevice::ReadOnly);
    // The format is recognised from the bytes themselves; unrecognised data leaves the content as
    // it was.
    const QByteArray bicim = QImageReader::imageFormat(&yoklama);
    if (bicim.isEmpty()) return false;

    QMovie* eski = movie_;
    if (bicim == "gif") {
        auto* movie = new QMovie(this);
        auto* kaynak = new QBuffer(movie);
        kaynak->setData(bytes);
        kaynak->open(QIODevice::ReadOnly);
        movie->setDevice(kaynak);
        movie->setFormat("gif");
        movie->setCacheMode(QMovie::CacheAll);
        if (!movie->isValid() || !movie->jumpToFrame(0)) {
            delete movie;
            return false;
        }
        movie_ = movie;
        // The new movie is not started even if Animate is already true; only a change of Animate
        // starts it.
        setMovie(movie);
    } else {
        QPixmap resim;
        if (!resim.loadFromData(bytes, bicim.constData())) return false;
        movie_ = nullptr;
        setPixmap(resim);
    }
    // The old movie is deleted only after the new content is in place, so every failure above
    // keeps it.
    delete eski;
    return true;
}
