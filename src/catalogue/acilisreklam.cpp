/*
 * Shows the opening advertisements one page at a time, with a title, a zoomable picture and a page
 * counter. Each page change disables the arrows, starts the busy animation and runs ReklamGetir on
 * a fresh connection clone in the background; the shared Reklam it fills is applied by
 * ReklamGoster, which takes the count and, only on a full load, the title, picture and search
 * text. yuklemeler_ counts the loads in flight, and the controls come back only when it falls to
 * zero. Key presses on the children pass through FormKeyDown, where Left and Right page, Enter or
 * Space on the picture chooses it, and most other keys close. AcilisReklamGoster runs the window
 * and applies the chosen search keyword once the window is released.
 */
#include "acilisreklam.h"

#include "anahtarkelime.h"
#include "hexcevir.h"

#include "common/anapencere.h"
#include "common/utils.h"
#include "platform/widgets/busyanimation.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Width and height of the arrow buttons and height of "Kapat".
constexpr int kDugmeBoyu = 49;
// At this zoom percentage ZoomUygula shows the picture unscaled.
constexpr int kZoomVarsayilan = 100;

// The advertisement pictures are JPEG files; another format is refused, not guessed.
QImage JpegCoz(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader okuyucu(&buffer, "JPEG");
    // With auto-detection off the reader decodes only as JPEG; a failure gives a null QImage,
    // which ReklamGetir treats as a failed load.
    okuyucu.setAutoDetectImageFormat(false);
    return okuyucu.read();
}

} // namespace

// What one load brought back to the user-interface thread.
struct Tacilisreklam::Reklam {
    // Kept apart from tamam: the count is read first, so it can arrive even when the picture
    // fails, and ReklamGoster still applies it.
    bool adetOkundu = false;
    int adet = 0;
    bool tamam = false;
    QString baslik;
    QImage resim;
    QString arama;
};

Tacilisreklam::Tacilisreklam(QWidget* AOwner, Connection& _c, [[maybe_unused]] TSonucBilgisi& _b)
    : QDialog(AOwner)
    , con(_c.clone()) {
    setObjectName(QStringLiteral("acilisreklam"));
    setWindowTitle(QString());
    setFixedSize(606, 480);

    auto* dikey = new QVBoxLayout(this);
    dikey->setContentsMargins(3, 0, 3, 3);
    dikey->setSpacing(2);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DegerEtiketiHazirla(Label1, QStringLiteral("Başlık:"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFixedHeight(24);
    QFont baslikYazisi = Label1->font();
    baslikYazisi.setBold(true);
    baslikYazisi.setPixelSize(16);
    Label1->setFont(baslikYazisi);
    dikey->addWidget(Label1);

    cxImage1 = new QScrollArea(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setAccessibleName(QStringLiteral("Reklam resmi"));
    cxImage1->setFrameShape(QFrame::NoFrame);
    cxImage1->setWidgetResizable(true);
    cxImage1->setMinimumSize(600, 400);
    cxImage1->viewport()->setCursor(Qt::PointingHandCursor);
    // The label has no parent until setWidget, which takes ownership of it.
    resimEtiketi_ = new QLabel;
    resimEtiketi_->setAlignment(Qt::AlignCenter);
    resimEtiketi_->setAccessibleName(QStringLiteral("Reklam resmi"));
    resimEtiketi_->setCursor(Qt::PointingHandCursor);
    cxImage1->setWidget(resimEtiketi_);
    dikey->addWidget(cxImage1, 1);

    // The zoom slider stands over the picture's lower right corner.
    zoom_ = new QSlider(Qt::Horizontal, cxImage1);
    zoom_->setObjectName(QStringLiteral("cxImage1Zoom"));
    zoom_->setAccessibleName(QStringLiteral("Yakınlaştırma"));
    // Percentages: 25 shows a quarter of the size, 400 four times.
    zoom_->setRange(25, 400);
    zoom_->setValue(kZoomVarsayilan);
    zoom_->setFixedWidth(140);
    zoom_->setCursor(Qt::ArrowCursor);
    connect(zoom_, &QSlider::valueChanged, this, &Tacilisreklam::ZoomUygula);

    auto* alt = new QHBoxLayout;
    alt->setSpacing(4);
    auto dugme = [&](const char* ad, const QString& erisim, QStyle::StandardPixmap simge) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(ad));
        b->setAccessibleName(erisim);
        b->setToolTip(erisim);
        b->setIcon(style()->standardIcon(simge));
        b->setIconSize(QSize(32, 32));
        b->setFixedSize(kDugmeBoyu, kDugmeBoyu);
        // No button becomes the default for Enter; FormKeyDown decides what Enter does.
        b->setAutoDefault(false);
        alt->addWidget(b);
        return b;
    };
    Button1 = dugme("Button1", QStringLiteral("Önceki"), QStyle::SP_ArrowBack);
    Button2 = dugme("Button2", QStringLiteral("Sonraki"), QStyle::SP_ArrowForward);
    gifstokara = new BusyAnimation(this);
    gifstokara->setObjectName(QStringLiteral("gifstokara"));
    gifstokara->hideAndStop();
    alt->addWidget(gifstokara);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DegerEtiketiHazirla(Label2, QStringLiteral("Sayfa:"));
    Label2->setAlignment(Qt::AlignCenter);
    QFont sayfaYazisi = Label2->font();
    sayfaYazisi.setPixelSize(16);
    Label2->setFont(sayfaYazisi);
    alt->addWidget(Label2, 1);
    Button1xxx = new QPushButton(QStringLiteral("Kapat"), this);
    Button1xxx->setObjectName(QStringLiteral("Button1xxx"));
    Button1xxx->setFixedSize(131, kDugmeBoyu);
    Button1xxx->setAutoDefault(false);
    alt->addWidget(Button1xxx);
    dikey->addLayout(alt);

    connect(Button1, &QPushButton::clicked, this, &Tacilisreklam::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tacilisreklam::Button2Click);
    connect(Button1xxx, &QPushButton::clicked, this, &Tacilisreklam::Button1xxxClick);
    // Tab as the eye reads: the picture (Enter chooses it), its zoom, then the buttons below.
    cxImage1->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(cxImage1, zoom_);
    setTabOrder(zoom_, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button1xxx);
    DugmeHarfleri({Button1xxx});
    // Any key closes the window: the focus starts on "Kapat".
    Button1xxx->setFocus();

    // Key preview: the window sees every key before the control that has the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    cxImage1->viewport()->installEventFilter(this);

    // adet_ stays 0 until the first load brings the count, so the page label is first written when
    // a load succeeds.
    sirasi_ = 1;
    REsimGoster(1);
}

Tacilisreklam::~Tacilisreklam() = default;

QPixmap Tacilisreklam::resim() const {
    return asil_;
}

// Runs off the user-interface thread and touches only klon and r; if Baglan fails, r stays all
// false and ReklamGoster changes nothing. The page i counts from 1 and the server's index from 0,
// so page 1 asks for advertisement 0.
void Tacilisreklam::ReklamGetir(Connection& klon, int i, Reklam& r) {
    if (!Baglan(klon, true)) return;
    try {
        TServerMethods1Client proxy(&klon);
        r.adet = proxy.AcilisReklamAdet();
        r.adetOkundu = true;
        std::unique_ptr<TAcilisEkran> ekran = proxy.AcilisREklamVer(i - 1);
        if (ekran) {
            QImage resim = JpegCoz(HexCevir(ekran->Resim()));
            // An undecodable picture is a failed load: the shown one stays.
            if (!resim.isNull()) {
                r.baslik = ekran->Baslik();
                r.resim = std::move(resim);
                r.arama = ekran->Arama();
                r.tamam = true;
            }
        }
    } catch (const std::exception&) {
        // Swallowed: the previous advertisement stays on screen.
    }
    // Reached both after a full load and after a swallowed std::exception, once Baglan has
    // succeeded.
    klon.close();
}

void Tacilisreklam::REsimGoster(int i) {
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    gifstokara->showAndStart();
    // Counted before the task starts; the decrement happens only in the callback, and only while
    // the window exists.
    ++yuklemeler_;
    // The shared clone lives as long as the background task holds it, whether or not the window is
    // still there.
    std::shared_ptr<Connection> klon(con->clone());
    auto r = std::make_shared<Reklam>();
    // The QPointer turns null when the dialog is destroyed, which the callback checks.
    QPointer<Tacilisreklam> pencere(this);
    Async([klon, i, r] { ReklamGetir(*klon, i, *r); }).Await([pencere, r] {
        // The window may be gone already: then the result is dropped.
        if (!pencere) return;
        pencere->ReklamGoster(*r);
        // Left and Right keys page without checking the disabled arrows, so loads can overlap;
        // each result is applied as it arrives, and the controls return when the last load in
        // flight ends.
        if (--pencere->yuklemeler_ == 0) {
            pencere->Button1->setEnabled(true);
            pencere->Button2->setEnabled(true);
            pencere->gifstokara->hideAndStop();
        }
    });
}

void Tacilisreklam::ReklamGoster(const Reklam& r) {
    // The count is taken even from a failed load; sirasi_ is not clamped to it.
    if (r.adetOkundu) adet_ = r.adet;
    if (!r.tamam) return;
    DegerYaz(Label1, r.baslik);
    asil_ = QPixmap::fromImage(r.resim);
    // Rescales the new original at the slider's current value.
    ZoomUygula();
    arama = r.arama;
    SayfaYaz();
}

void Tacilisreklam::ZoomUygula() {
    if (asil_.isNull()) {
        resimEtiketi_->clear();
        return;
    }
    const int yuzde = zoom_->value();
    if (yuzde == 100) {
        resimEtiketi_->setPixmap(asil_);
        return;
    }
    // Example: an 800×600 picture at 50 gives 400×300, with smooth scaling.
    resimEtiketi_->setPixmap(
        asil_.scaled(asil_.size() * yuzde / 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tacilisreklam::SayfaYaz() {
    DegerYaz(Label2, QString::number(sirasi_) + QStringLiteral(" / ") + QString::number(adet_));
}

void Tacilisreklam::Button1Click() {
    if (sirasi_ <= 1) return;
    --sirasi_;
    // The page label moves to the requested page at once, before its picture arrives; a failed
    // load leaves the old picture under the new number.
    REsimGoster(sirasi_);
    SayfaYaz();
}

void Tacilisreklam::Button2Click() {
    // Before the count has arrived (0) there is no next page to go to.
    if (sirasi_ >= adet_) return;
    ++sirasi_;
    REsimGoster(sirasi_);
    SayfaYaz();
}

void Tacilisreklam::Button1xxxClick() {
    reject();
}

void Tacilisreklam::cxImage1Click() {
    // An advertisement without search text closes as rejected, so AcilisReklamGoster applies no
    // keyword.
    if (arama.trimmed().isEmpty())
        reject();
    else
        accept();
}

// Returns true when the key was handled and must not reach the focused control. Left and Right
// have no case, so they fall through to the paging below.
bool Tacilisreklam::FormKeyDown(QKeyEvent* e, QObject* hedef) {
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab moves between the buttons, the picture and the zoom: the window stays.
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The zoom slider takes its keys when it has the focus (left and right still page).
        if (hedef == zoom_) return false;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // On the picture these keys are its click: the advertisement is chosen.
        if (hedef == cxImage1 || hedef == cxImage1->viewport()) {
            cxImage1Click();
            return true;
        }
        break;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        // A modifier pressed alone (on its way to a combination) closes nothing.
        return false;
    default:
        break;
    }
    // Example: Escape or a letter reaching here closes the window as rejected.
    if (e->key() == Qt::Key_Left)
        Button1Click();
    else if (e->key() == Qt::Key_Right)
        Button2Click();
    else
        reject();
    return true;
}

void Tacilisreklam::keyPressEvent(QKeyEvent* e) {
    // Handles keys that reach the dialog itself rather than a filtered child.
    if (FormKeyDown(e))
        e->accept();
    else
        QDialog::keyPressEvent(e);
}

bool Tacilisreklam::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* tus = static_cast<QKeyEvent*>(e);
        // Returning true consumes the key, so the focused control never sees it.
        if (FormKeyDown(tus, o)) return true;
    } else if (e->type() == QEvent::MouseButtonRelease && (o == resimEtiketi_ || o == cxImage1->viewport())) {
        auto* fare = static_cast<QMouseEvent*>(e);
        if (fare->button() == Qt::LeftButton) {
            cxImage1Click();
            return true;
        }
    } else if (e->type() == QEvent::Resize && o == cxImage1) {
        // Keeps the slider 8 pixels from the right and 6 from the bottom edge; raise keeps it
        // above the scroll area's viewport.
        zoom_->move(cxImage1->width() - zoom_->width() - 8, cxImage1->height() - zoom_->height() - 6);
        zoom_->raise();
    }
    return QDialog::eventFilter(o, e);
}

void AcilisReklamGoster(AnaPencere& ana, int acilisadet, const ReklamPenceresiGoster& goster) {
    if (acilisadet == 0) return;
    // The constructor already starts loading page 1 on a clone of the main window's connection.
    auto pencere = std::make_unique<Tacilisreklam>(ana.pencere(), ana.bagc(), ana.sbilgi());
    // When given, goster shows the window in place of exec, and its return is taken as the result.
    const int sonuc = goster ? goster(*pencere) : pencere->exec();
    // Copied out before the window is destroyed.
    const QString arama = pencere->arama;
    // Released before the keyword acts: a search then runs with the window gone.
    pencere.reset();
    if (sonuc == QDialog::Accepted) AnahtarKelimeUygula(ana, arama);
}
