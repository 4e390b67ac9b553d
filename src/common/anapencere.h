#pragma once
// What the tabs and dialogs may ask of the main window: the session record, the shared
// connection, the search strip and switching tabs. Tabs reach each other only through this.

#include <QString>

class BusyAnimation;
class Connection;
class QLabel;
class QLineEdit;
class QWidget;
class TSonucBilgisi;

// The tabs of the page control, in their order.
enum class Sekme {
    StokListesi,
    Sepet,
    OncekiSiparisler,
    CariEkstre,
    YeniStoklar,
    Kampanyali,
    Duyurular,
    Bakiyeler,
    SanalPos,
    Dosyalar,
};
inline constexpr int kSekmeSayisi = 10;

class AnaPencere {
public:
    virtual ~AnaPencere() = default;

    // The session record: lives for the whole run; a representative's choice is written into it.
    virtual TSonucBilgisi& sbilgi() = 0;
    // The shared connection; background steps work on clones of it.
    virtual Connection& bagc() = 0;
    // The window itself, as the parent of dialogs.
    virtual QWidget* pencere() = 0;

    // The stock search box of the search strip.
    virtual QLineEdit* araedit() = 0;
    // The busy animation of a tab's load, in the search strip.
    virtual BusyAnimation* mesgulAnimasyonu(Sekme s) = 0;

    virtual void sekmeyiGoster(Sekme s) = 0;
    virtual bool sekmeAktifMi(Sekme s) const = 0;
    // The tab's caption; a count and "=" before the title is painted as a badge.
    virtual void sekmeBasligiYaz(Sekme s, const QString& baslik) = 0;
    virtual QString sekmeBasligi(Sekme s) const = 0;

    // Puts the text into the search box and runs the search, as the "Ara" button does.
    virtual void stokAra(const QString& metin) = 0;
    // Reloads the basket from the server.
    virtual void SepetiAl() = 0;
    // The add-or-change path of a stock row: the item's basket line when it is in the basket
    // already, else a new line from the list `kaynak` (stock, new stock or campaign), whose
    // dataset stands on the item.
    virtual void SepeteEkleVeyaDegistir(Sekme kaynak, int stokno) = 0;
};
