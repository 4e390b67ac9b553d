#include "bannerlar.h"

#include "gifresim.h"
#include "stokresmi.h"

#include "common/anapencere.h"
#include "common/utils.h"
#include "platform/widgets/marquee.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"
#include "session/recordobject.h"

#include <QBuffer>
#include <QLabel>
#include <QMovie>
#include <QPixmap>

#include <functional>

namespace {

using BannerYontemi = std::unique_ptr<QIODevice> (TServerMethods1Client::*)(qint64&);

// The download all three banners share. `yok` runs when the server has no banner (size 0),
// `goster` with the bytes when exactly the announced number arrived; both on the
// user-interface thread. Ordinary failures leave everything as it was, without a message.
void BannerIndir(AnaPencere& ana, BannerYontemi yontem, const std::function<void()>& yok,
                 const std::function<void(const QByteArray&)>& goster) {
    auto klon = ana.bagc().clone();
    if (!Baglan(*klon, true)) return;
    try {
        TServerMethods1Client proxy(klon.get());
        qint64 size = 0;
        std::unique_ptr<QIODevice> akis = (proxy.*yontem)(size);
        if (size == 0) {
            if (yok) RunOnUi(yok);
        } else {
            const QByteArray bytes = akis ? ResimAkisiniOku(*akis) : QByteArray();
            if (bytes.size() == size) RunOnUi([&] { goster(bytes); });
        }
    } catch (const wire::Error&) {
    } catch (const RecordFormatError&) {
    }
    klon->close();
}

} // namespace

void KayanYaziYukle(BannerAlanlari& a) {
    auto klon = a.ana->bagc().clone();
    if (!Baglan(*klon, true)) return;
    QString metin;
    {
        TServerMethods1Client proxy(klon.get());
        metin = proxy.KayanYaziGetir();
    }
    klon->close();
    RunOnUi([&] {
        Marquee* m = a.kayanyazi;
        if (!m) return;
        m->stop();
        m->clear();
        // One item with the text as it came: its tags are rendered, its blanks kept.
        if (!metin.trimmed().isEmpty()) m->addItem(metin);
        m->start();
    });
}

void BannerREsimAl(BannerAlanlari& a) {
    BannerIndir(*a.ana, &TServerMethods1Client::BannerResimVer, nullptr, [&](const QByteArray& bytes) {
        TGifResim* g = a.GifResim1;
        if (!g) return;
        // A GIF starts only on a change of Animate, so it goes off around the load.
        g->setAnimate(false);
        g->ResimYukle(bytes);
        g->update();
        g->setAnimate(true);
    });
}

void BannerREsimAlUst(BannerAlanlari& a) {
    BannerIndir(
        *a.ana, &TServerMethods1Client::BannerResimVer2,
        [&] {
            QLabel* l = a.RxGIFAnimator2;
            if (!l) return;
            QMovie* eski = l->movie();
            l->clear();
            delete eski;
            l->setFixedHeight(0);
        },
        [&](const QByteArray& bytes) {
            QLabel* l = a.RxGIFAnimator2;
            if (!l) return;
            auto* movie = new QMovie(l);
            auto* kaynak = new QBuffer(movie);
            kaynak->setData(bytes);
            kaynak->open(QIODevice::ReadOnly);
            movie->setDevice(kaynak);
            movie->setFormat("gif");
            movie->setCacheMode(QMovie::CacheAll);
            // Not a GIF: the strip stays as it was.
            if (!movie->isValid() || !movie->jumpToFrame(0)) {
                delete movie;
                return;
            }
            QMovie* eski = l->movie();
            l->setMovie(movie);
            delete eski;
            l->setFixedHeight(movie->frameRect().height());
            movie->start();
        });
}

void BannerREsimAlAlt(BannerAlanlari& a) {
    BannerIndir(
        *a.ana, &TServerMethods1Client::BannerResimVer3,
        [&] {
            if (a.Panel5) a.Panel5->setFixedHeight(kAltPanelYaziYuksekligi);
        },
        [&](const QByteArray& bytes) {
            // Too short to be a picture at all.
            if (bytes.size() < 11) return;
            QPixmap resim;
            if (!ResimCoz(bytes, "BMP", &resim)) return;
            PictureMarquee* m = a.RealTimeMarquee1;
            if (!m || !a.Panel5) return;
            const int h = qRound(resim.deviceIndependentSize().height());
            m->setPixmap(resim);
            m->setVisible(true);
            m->start();
            m->setFixedHeight(h);
            a.Panel5->setFixedHeight(h + kAltPanelYaziYuksekligi);
        });
}

void AcilisReklamAdetAl(BannerAlanlari& a) {
    *a._acilisadet = 0;
    auto klon = a.ana->bagc().clone();
    if (!Baglan(*klon, true)) return;
    try {
        TServerMethods1Client proxy(klon.get());
        const int adet = proxy.AcilisReklamAdet();
        *a._acilisadet = adet;
        const QString baslik = QString::number(adet) + QStringLiteral("=Duyurular");
        RunOnUi([&] { a.ana->sekmeBasligiYaz(Sekme::Duyurular, baslik); });
    } catch (const std::exception&) {
        // No count, no opening window, no message.
        *a._acilisadet = 0;
    }
    klon->close();
}

void BaslangicAdimlari(BannerAlanlari& a) {
    KayanYaziYukle(a);
    BannerREsimAl(a);
    BannerREsimAlUst(a);
    BannerREsimAlAlt(a);
    AcilisReklamAdetAl(a);
}
