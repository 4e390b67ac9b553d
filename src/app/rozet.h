#pragma once
// Tab badges: a caption "12=Yeni Stoklar" is painted as the title "Yeni Stoklar" with "(12)"
// at its top right. A caption without "=" is all title.

#include <QColor>
#include <QString>
#include <QTabBar>
#include <QTabWidget>

struct TSonuc {
    qint32 sayi = 0; // the count; 0 draws no badge
    QString baslik;  // the title, at most 100 characters
};

// Splits a caption at its first "=". A count that is not a whole number counts as 0.
TSonuc BaslikAyir(const QString& caption);

inline const QColor kRozetRengi(26, 64, 112);

// A tab bar that paints its captions this way: the tab's shape as the active style draws it
// (style sheet included), then the title and the badge.
class RozetliSekmeCubugu : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

protected:
    void paintEvent(QPaintEvent*) override;
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
};

// A page control whose tab bar paints badges.
class RozetliSayfaKontrolu : public QTabWidget {
    Q_OBJECT
public:
    explicit RozetliSayfaKontrolu(QWidget* parent = nullptr);
};
