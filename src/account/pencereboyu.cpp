/*
 * Sizes and places windows by the screen of the window that opened them, falling back to the
 * primary screen when there is no parent.
 */
#include "pencereboyu.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// On a 1920×1080 screen with margins 100 and 80, the window becomes 1820×1000, centred on its
// opener or else the screen. Nothing changes when no screen is found.
void PencereBoyutla(QWidget& pencere, int genislikPayi, int yukseklikPayi) {
    QWidget* sahip = pencere.parentWidget() ? pencere.parentWidget()->window() : nullptr;
    const QScreen* ekran = sahip ? sahip->screen() : QGuiApplication::primaryScreen();
    if (!ekran) return;
    const QRect e = ekran->geometry();
    pencere.resize(e.width() - genislikPayi, e.height() - yukseklikPayi);
    QRect r(QPoint(0, 0), pencere.size());
    r.moveCenter(sahip ? sahip->geometry().center() : e.center());
    pencere.move(r.topLeft());
}

void EkraniKapla(QWidget& pencere) {
    QWidget* sahip = pencere.parentWidget() ? pencere.parentWidget()->window() : nullptr;
    const QScreen* ekran = sahip ? sahip->screen() : QGuiApplication::primaryScreen();
    if (ekran) pencere.setGeometry(ekran->availableGeometry());
    pencere.setWindowState(pencere.windowState() | Qt::WindowMaximized);
}
