/*
 * Draws a 24×24 spinner of twelve spokes, whose brightest spoke moves one place every 80 ms. The
 * timer runs only between show and hide events, so a hidden indicator does no work.
 */
#include "busyanimation.h"

#include <QPainter>

BusyAnimation::BusyAnimation(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(24, 24);
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
    // Clicks pass through to whatever lies underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BusyAnimation::showAndStart() {
    show();
    timer_.start();
}

void BusyAnimation::hideAndStop() {
    hide();
    timer_.stop();
}

// Also starts when a parent shows the widget, not only through showAndStart.
void BusyAnimation::showEvent(QShowEvent*) {
    timer_.start();
}
void BusyAnimation::hideEvent(QHideEvent*) {
    timer_.stop();
}

void BusyAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const QColor base = palette().color(QPalette::Highlight);
    for (int i = 0; i < 12; ++i) {
        QColor c = base;
        // Spoke step_-1 gets alpha 1.0 and spoke step_ gets 0.15: with step_ 3, i=2 gives 11/11
        // and i=3 gives 0, so a bright head moves clockwise with a fading tail.
        c.setAlphaF(0.15 + 0.85 * (((i - step_ + 12) % 12) / 11.0));
        p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -5.5), QPointF(0, -10));
        p.rotate(30);
    }
}
