#pragma once
// The promotional content of the main window that the start loads bring from the server: the
// scrolling text, the header, upper and lower banners and the opening-advertisement count.
//
// Each step opens its own clone of the shared connection and proxy and releases both. They run
// on the start-load worker; every change to a control (and Baglan's connection message) is
// handed to the user-interface thread and waited for. Called on that thread they work too.
//
// How the main window lays the controls out:
//  - GifResim1: right of the header labels in the 100-pixel header panel, 409 x 100, showing
//    its built-in picture until a banner arrives.
//  - RxGIFAnimator2: the upper strip above the tabs, full width, picture centred
//    (Qt::AlignCenter), fixed height 0 at start; the step sets its height.
//  - Panel5: the bottom strip, fixed height 40 at start, a QVBoxLayout without margins or
//    spacing holding RealTimeMarquee1 (stretch 1; hidden, fixed height 0 at start) above
//    kayanyazi (fixed height 40; Arial 24-pixel font, "Liberation Sans" where Arial is missing;
//    item spacing 5).

#include <QPointer>

class AnaPencere;
class Marquee;
class PictureMarquee;
class QLabel;
class QWidget;
class TGifResim;

// The controls the steps fill; the main window owns them, and `ana` outlives the steps. A
// control that is gone by the time its change runs is skipped.
struct BannerAlanlari {
    AnaPencere* ana = nullptr;
    QPointer<TGifResim> GifResim1;
    QPointer<QLabel> RxGIFAnimator2;
    QPointer<QWidget> Panel5;
    QPointer<Marquee> kayanyazi;
    QPointer<PictureMarquee> RealTimeMarquee1;
    // The main window's count of opening advertisements: written by AcilisReklamAdetAl on the
    // worker, read on the user-interface thread only after the start loads have ended.
    int* _acilisadet = nullptr;
};

inline constexpr int kAltPanelYaziYuksekligi = 40;

// The marquee text: stop, clear, one item with the whole text unless it is blank, start.
// KayanYaziGetir's error is not caught here: it ends the start loads.
void KayanYaziYukle(BannerAlanlari& a);
// The header banner (BannerResimVer) into GifResim1; no banner keeps the built-in picture.
void BannerREsimAl(BannerAlanlari& a);
// The upper GIF strip (BannerResimVer2); no banner clears the strip to height 0.
void BannerREsimAlUst(BannerAlanlari& a);
// The lower scrolling bitmap (BannerResimVer3); no banner makes Panel5 40 high.
void BannerREsimAlAlt(BannerAlanlari& a);
// The count of opening advertisements into *_acilisadet (0 on any failure) and the
// announcement tab's caption "N=Duyurular".
void AcilisReklamAdetAl(BannerAlanlari& a);

// The five steps above in their order, as the start loads run them.
void BaslangicAdimlari(BannerAlanlari& a);
