#pragma once
// A picture control whose GIF content can be animated (the header banner). Other pictures
// are shown still.

#include <QLabel>

class QMovie;

class TGifResim : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool Animate READ Animate WRITE setAnimate)
public:
    explicit TGifResim(QWidget* parent = nullptr);

    bool Animate() const { return FAnimate; }
    // The same value again does nothing. Otherwise the value is stored and, when the content
    // is a GIF with frames, its animation is started or stopped; other content only keeps it.
    void setAnimate(bool animate);
    // Animate on, then visible.
    void GosterAnim();
    // Invisible, then Animate off.
    void GizleDurdur();

    // Replaces the content with `bytes`, the format recognised from the bytes: a GIF becomes
    // an animation standing on its first frame (started only by a change of Animate), PNG,
    // JPEG or BMP a still picture. Unreadable bytes answer false and change nothing.
    bool ResimYukle(const QByteArray& bytes);

    // The GIF animation of the content, null for a still picture or none.
    QMovie* animasyon() const { return movie_; }

private:
    bool gifVar() const;

    bool FAnimate = false;
    QMovie* movie_ = nullptr;
};
