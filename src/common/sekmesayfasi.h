#pragma once
// Base of the main window's tab pages: each tab is a widget of its own subsystem that fills
// itself when shown, reaching shared things through the main window's interface.

#include "anapencere.h"

#include <QWidget>

class SekmeSayfasi : public QWidget {
    Q_OBJECT
public:
    SekmeSayfasi(AnaPencere& ana, Sekme sekme, const QString& objectName, QWidget* parent = nullptr)
        : QWidget(parent)
        , ana_(ana)
        , sekme_(sekme) {
        setObjectName(objectName);
    }
    Sekme sekme() const { return sekme_; }

    // Called by the page control when the tab becomes the visible page / stops being it.
    virtual void Gosterildi() {}
    virtual void Gizlendi() {}
    // The layout by user type, applied once after login.
    virtual void KullaniciTipiUygula(int tip) { Q_UNUSED(tip); }

protected:
    AnaPencere& ana() { return ana_; }

private:
    AnaPencere& ana_;
    Sekme sekme_;
};
