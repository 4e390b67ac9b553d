#include "bakiyesiparisler.h"

#include "baglantikapanisi.h"
#include "bakiyedialoglari.h"
#include "excelvekapat.h"
#include "hesaplar.h"
#include "siparisnotlari.h"

#include "common/excelkaydet.h"
#include "common/simgeler.h"
#include "common/utils.h"
#include "platform/dataset/numberformat.h"
#include "platform/grid/gridview.h"
#include "platform/widgets/moneybox.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kDarEkran = 1152;

// Quantities as the locale writes them in the shortest general form, without group separators.
QString miktarMetni(double v) {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QList<GridColumn> BakiyeKolonlari() {
    const auto M = ColumnKind::Money;
    const auto N = ColumnKind::Number;
    GridColumn indirimYazi = fieldColumn("INDIRIMYAZI", "İn.Oranı%", 2, true);
    indirimYazi.alignment = Qt::AlignCenter;
    GridColumn idno2 = fieldColumn("IDNO", "", 0, false, false);
    idno2.name = QStringLiteral("IDNO_2");
    GridColumn durum = fieldColumn("DURUM", "Durum", 1, true, true, ColumnKind::Icon);
    for (int kod : {0, 1, 2, 3, 4, 5})
        durum.icons << GridIcon{kod, QIcon(DurumSimgesi(kod, 20)), DurumAciklamasi(kod)};
    durum.alignment = Qt::AlignCenter;
    return {
        fieldColumn("VERILISTARIHI", "Sipariş Tarihi", 1, true),
        fieldColumn("SIRANO", "", 0, false, false),
        fieldColumn("SIPARISNO", "Sipariş No", 0, false, false),
        fieldColumn("TARIH", "Tarih", 1, false),
        fieldColumn("AKTAR", "", 0, false, false),
        fieldColumn("STOKNO", "", 0, false, false),
        fieldColumn("BARKOD", "Barkod", 2, true),
        fieldColumn("FINISHKOD", "FinishKod", 2, true),
        fieldColumn("OEMNO", "OEMNo", 2, true),
        fieldColumn("STOKADI", "Stok Açıklama", 3, true),
        fieldColumn("MIKTAR", "Miktar", 1, true, true, N),
        fieldColumn("BIRIMFIYAT", "Birim Fiyat", 1, true, true, M),
        fieldColumn("ILKFIYAT", "İlk Fiyat", 1, false, false, M),
        fieldColumn("TUTAR", "Tutar", 1, true, true, M),
        indirimYazi,
        fieldColumn("INDIRIMORANI1", "İn.Oranı%", 1, false, true, N),
        fieldColumn("INDIRIMORANI2", "", 1, false, true, N),
        fieldColumn("INDIRIMORANI3", "", 1, false, true, N),
        fieldColumn("INDIRIMORANI4", "", 1, false, true, N),
        fieldColumn("INDIRIMTUTAR", "İndirim Tutar", 1, false, false, M),
        fieldColumn("NETBIRIMFIYAT", "Net Fiyat", 1, true, true, M),
        fieldColumn("KDV", "", 1, true, true, N),
        fieldColumn("VERGITUTARI", "Vergi Tutarı", 1, true, true, M),
        fieldColumn("NETTUTAR", "Net Tutar", 1, true, true, M),
        fieldColumn("KUR", "Kur", 1, false),
        fieldColumn("KURTL", "", 1, false, false, N),
        fieldColumn("VERENIDNO", "", 1, false, false),
        fieldColumn("SAAT", "Saat", 1, false),
        fieldColumn("TESLIMID", "", 1, false, false),
        fieldColumn("KARGOID", "", 1, false, false),
        fieldColumn("ACIKLAMA", "Açıklama", 1, false),
        fieldColumn("IDNO", "", 1, false, false),
        fieldColumn("VERENSIRANO", "", 1, false, false),
        fieldColumn("VEREN", "Veren", 1, true),
        fieldColumn("CARIKOD", "Cari Kod", 1, false, false),
        fieldColumn("CARIADI", "Cari Adı", 1, false, false),
        fieldColumn("OEM1", "", 1, false),
        fieldColumn("OEM3", "", 1, false),
        fieldColumn("OEM2", "", 1, false),
        fieldColumn("OEM4", "", 1, false),
        fieldColumn("STOK_STOKNO", "", 1, false, false),
        fieldColumn("URETICIKODU", "", 1, false, false),
        fieldColumn("DIGERADI", "", 1, false),
        fieldColumn("DPKOD", "", 1, false),
        fieldColumn("MARKA", "Marka", 1, false),
        fieldColumn("MODEL", "Model", 1, false),
        fieldColumn("ANAGRUP", "Ana Grup", 1, false),
        fieldColumn("OZELKOD", "Özel Kod", 1, false),
        fieldColumn("PKOD", "", 1, false),
        fieldColumn("TESLIM", "", 0, false, false),
        fieldColumn("KARGO", "", 0, false, false),
        fieldColumn("TESLIMEDILEN", "Teslim Edilen", 1, true, true, N),
        fieldColumn("KALAN", "Kalan Bakiye", 1, true, true, N),
        idno2,
        fieldColumn("STOKHAR_NO", "", 0, false, false),
        fieldColumn("ELDEKI", "Eldeki", 1, false, false),
        durum,
        fieldColumn("ALINANSIPARIS", "", 1, false, false, N),
        fieldColumn("VERILENSIPARIS", "", 1, false, false, N),
    };
}

QWidget* DurumAciklamasi(QWidget* parent) {
    auto* serit = new QWidget(parent);
    serit->setObjectName(QStringLiteral("durumaciklama"));
    auto* yatay = new QHBoxLayout(serit);
    yatay->setContentsMargins(4, 0, 4, 0);
    yatay->setSpacing(2);
    yatay->addWidget(new QLabel(QStringLiteral("Durum Açıklaması:    "), serit));
    const std::pair<int, const char*> ogeler[] = {
        {1, " Stok mevcut  "},      {2, " Telefon Açınız  "}, {3, " Yolda  "},
        {5, " Tedarik Sürecinde "}, {4, " Özel Sipariş  "},   {0, " Yok  "},
    };
    for (const auto& [kod, yazi] : ogeler) {
        auto* simge = new QLabel(serit);
        simge->setPixmap(DurumSimgesi(kod, 18));
        simge->setAccessibleName(QString::fromUtf8(yazi).trimmed());
        yatay->addWidget(simge);
        yatay->addWidget(new QLabel(QString::fromUtf8(yazi), serit));
    }
    yatay->addStretch(1);
    return serit;
}

Tbakiyesiparisler::Tbakiyesiparisler(QWidget* parent)
    : QDialog(parent)
    , cxGrid1_(new GridView(this))
    , PopupMenu1_(new QMenu(this)) {
    setObjectName(QStringLiteral("bakiyesiparisler"));
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    auto* dikey = new QVBoxLayout(this);

    cxGrid1_->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1_->setReaderName(QStringLiteral("Bakiye Siparişler"));
    cxGrid1_->setColumns(BakiyeKolonlari());
    cxGrid1_->setDataset(&bakiyesepet_);
    cxGrid1_->setSelectionMode(GridView::SelectionMode::Row);
    cxGrid1_->setIncrementalSearchEnabled(true);
    cxGrid1_->setHeaderFiltersEnabled(true);
    cxGrid1_->setHeaderHeight(40);
    cxGrid1_->setRowHeight(40);
    cxGrid1_->setFooterSummary({QStringLiteral("VERILISTARIHI"), SummaryKind::Count});
    cxGrid1_->setFooterSummary({QStringLiteral("MIKTAR"), SummaryKind::Sum});
    cxGrid1_->setFooterSummary({QStringLiteral("KALAN"), SummaryKind::Sum});
    cxGrid1_->installEventFilter(this);
    dikey->addWidget(cxGrid1_, 1);
    dikey->addWidget(DurumAciklamasi(this));

    PopupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    auto* sil = PopupMenu1_->addAction(QStringLiteral("Bakiyeyi Sil"));
    PopupMenu1_->addSeparator();
    auto* degistir = PopupMenu1_->addAction(QStringLiteral("Bakiye Değiştir"));
    PopupMenu1_->addSeparator();
    F1_ = PopupMenu1_->addAction(QStringLiteral("Fiyat Değiştir"));
    F1_->setVisible(false);
    cxGrid1_->setContextMenu(PopupMenu1_);
    connect(sil, &QAction::triggered, this, [this] { guvenli([this] { B1Click(); }); });
    connect(degistir, &QAction::triggered, this, [this] { guvenli([this] { B2Click(); }); });
    connect(F1_, &QAction::triggered, this, [this] { guvenli([this] { F1Click(); }); });
    connect(cxGrid1_, &GridView::focusedRecordChanged, this,
            [this](int kayit) { guvenli([&] { cxGridDBTableView1FocusedRecordChanged(kayit); }); });

    auto* alt = new QHBoxLayout;
    auto* bilgiKutusu = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    auto* bg = new QGridLayout(bilgiKutusu);
    const char* const bilgiBasliklari[] = {
        "Sipariş Durumu:", "Teslim Cinsi:", "Kargo Cinsi:", "Kargo:", "Veren:"};
    for (int r = 0; r < 5; ++r) {
        bg->addWidget(new QLabel(QString::fromUtf8(bilgiBasliklari[r]), bilgiKutusu), r, 0, Qt::AlignRight);
        bilgiDeger_[r] = new QLabel(bilgiKutusu);
        bilgiDeger_[r]->setTextFormat(Qt::PlainText);
        bg->addWidget(bilgiDeger_[r], r, 1);
    }
    mesajiniz_ = new QPlainTextEdit(bilgiKutusu);
    alaninNotu_ = new QPlainTextEdit(bilgiKutusu);
    SiparisNotlariniYerlestir(bg, bilgiKutusu, mesajiniz_, alaninNotu_);
    alt->addWidget(bilgiKutusu, 3);

    auto* tutarKutusu = new QGroupBox(QStringLiteral("Tutar"), this);
    auto* tg = new QGridLayout(tutarKutusu);
    const char* const tutarBasliklari[] = {
        "Toplam:", "İndirim Toplam:", "Ara Toplam:", "Vergi:", "Genel Toplam:"};
    for (int r = 0; r < 5; ++r) {
        tg->addWidget(new QLabel(QString::fromUtf8(tutarBasliklari[r]), tutarKutusu), r, 0, Qt::AlignRight);
        tutar_[r] = new QLabel(tutarKutusu);
        tutar_[r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tg->addWidget(tutar_[r], r, 1);
    }
    QFont kalin = tutar_[4]->font();
    kalin.setBold(true);
    tutar_[4]->setFont(kalin);
    tg->setColumnMinimumWidth(1, 140);
    alt->addWidget(tutarKutusu, 1);

    auto* dugmeler = new QVBoxLayout;
    kapat_ = ExcelVeKapat(*this, dugmeler, QStringLiteral("Button1"), [this] { Button2Click(); });
    dugmeler->addStretch(1);
    alt->addLayout(dugmeler);
    dikey->addLayout(alt);

    ToplamHesapla();
    DipBilgiYaz();
}

Tbakiyesiparisler::~Tbakiyesiparisler() = default;

void Tbakiyesiparisler::reject() {
    if (isWindow()) QDialog::reject();
}

void Tbakiyesiparisler::GomuluYap() {
    setWindowFlags(Qt::Widget);
    kapat_->hide();
    layout()->setContentsMargins(0, 0, 0, 0);
}

void Tbakiyesiparisler::KullaniciTipiUygula(int tip, Kullanim k) {
    const auto goster = [this](const char* alan) {
        cxGrid1_->setColumnVisible(QLatin1String(alan), true);
        cxGrid1_->setColumnOffered(QLatin1String(alan), true);
    };
    if (tip == 2) {
        goster("ILKFIYAT");
        F1_->setVisible(true);
    }
    if (k == Kullanim::Konsol || tip == 1 || tip == 2) {
        goster("ELDEKI");
        if (k != Kullanim::Modal) {
            goster("ALINANSIPARIS");
            goster("VERILENSIPARIS");
        }
    }
    if (tip == 3 && k != Kullanim::Konsol) {
        cxGrid1_->setColumnVisible(QStringLiteral("DURUM"), false);
        cxGrid1_->setColumnOffered(QStringLiteral("DURUM"), false);
    }
}

void Tbakiyesiparisler::BakiyeAlalim() {
    if (!bagim || !bilgi) return;
    bagim->open();
    wire::TablePtr tablo;
    {
        const BaglantiKapanisi kapanis(*bagim);
        TServerMethods1Client proxy(bagim);
        tablo = proxy.BakiyelerVer2(bilgi->CARINO());
    }
    if (tablo) {
        const bool bagli = cxGrid1_->isAttached();
        if (bagli) cxGrid1_->detach();
        bakiyesepet_.disableControls();
        bakiyesepet_.load(std::move(*tablo));
        OndalikBicimVer(bakiyesepet_);
        bakiyesepet_.enableControls();
        if (bagli) cxGrid1_->attach();
    }
    ToplamHesapla();
    DipBilgiYaz();
    const QScreen* ekran = screen();
    SutunAgirlikYay(ekran ? ekran->geometry().width() : 0);
}

void Tbakiyesiparisler::Goster() {
    const QScreen* ekran = screen();
    if (!ekran) return;
    const QRect e = ekran->geometry();
    setGeometry(50, e.top() + 50, e.width() - 100, e.height() - 150);
}

void Tbakiyesiparisler::ToplamHesapla() {
    const SiparisToplamlari t = SiparisToplamlariHesapla(bakiyesepet_);
    tutar_[0]->setText(formatFloat(kOndalikBicimi, t.toplam));
    tutar_[1]->setText(formatFloat(kOndalikBicimi, t.indirim));
    tutar_[2]->setText(formatFloat(kOndalikBicimi, t.net));
    tutar_[3]->setText(formatFloat(kOndalikBicimi, t.vergi));
    tutar_[4]->setText(formatFloat(QStringLiteral("#,###,##00.00"), t.genel));
}

void Tbakiyesiparisler::DipBilgiYaz() {
    bilgiDeger_[0]->setText(asagi_.Durumu());
    bilgiDeger_[1]->setText(asagi_.TeslimCinsi());
    bilgiDeger_[2]->setText(asagi_.KargoCinsi());
    bilgiDeger_[3]->setText(asagi_.Kargo());
    bilgiDeger_[4]->setText(asagi_.Veren());
    mesajiniz_->setPlainText(asagi_.SizinMesaj());
    alaninNotu_->setPlainText(asagi_.BizimMesaj());
}

void Tbakiyesiparisler::cxGridDBTableView1FocusedRecordChanged(int kayit) {
    if (kayit < 0 || !bagim) return;
    const int idno = cxGrid1_->focusedValue(u"IDNO").toInt();
    // A footer that does not load leaves the empty record, not another order's.
    asagi_.Kopyala(TSiparisDipAyrinti());
    DipBilgiYaz();
    bagim->open();
    std::unique_ptr<TSiparisDipAyrinti> dip;
    {
        const BaglantiKapanisi kapanis(*bagim);
        TServerMethods1Client proxy(bagim);
        dip = proxy.SiparisAytintisiDip(0, idno);
    }
    if (dip) asagi_.Kopyala(*dip);
    DipBilgiYaz();
}

void Tbakiyesiparisler::SutunAgirlikYay(int ekranGenisligi) {
    cxGrid1_->beginUpdate();
    if (ekranGenisligi > kDarEkran) {
        cxGrid1_->applyWeights(cxGrid1_->width());
        for (const GridColumn& c : cxGrid1_->columns())
            if (c.tag == 0 && cxGrid1_->isColumnVisible(c.key())) cxGrid1_->setColumnWidth(c.key(), 0);
    } else {
        cxGrid1_->bestFit();
    }
    cxGrid1_->endUpdate();
}

bool Tbakiyesiparisler::eventFilter(QObject* o, QEvent* e) {
    if (o == cxGrid1_ && e->type() == QEvent::Resize) {
        const QScreen* ekran = screen();
        SutunAgirlikYay(ekran ? ekran->geometry().width() : 0);
    }
    return QDialog::eventFilter(o, e);
}

Tbakiyesiparisler::Satir Tbakiyesiparisler::odakSatiri() const {
    Satir s;
    s.stokno = cxGrid1_->focusedValue(u"STOK_STOKNO").toInt();
    s.sirano = cxGrid1_->focusedValue(u"SIRANO").toInt();
    s.stokharNo = cxGrid1_->focusedValue(u"STOKHAR_NO").toInt();
    s.miktar = cxGrid1_->focusedValue(u"MIKTAR").toDouble();
    s.kalan = cxGrid1_->focusedValue(u"KALAN").toDouble();
    s.barkod = cxGrid1_->focusedValue(u"BARKOD").toString();
    return s;
}

void Tbakiyesiparisler::B1Click() {
    if (!cxGrid1_->hasFocusedRow()) return;
    const Satir s = odakSatiri();
    if (MesajVer(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), MesajTipi::Onay,
                 QMessageBox::Yes | QMessageBox::No, 0, QMessageBox::No, this) != QMessageBox::Yes)
        return;
    BakiyeSilGonder(s);
}

void Tbakiyesiparisler::BakiyeSilGonder(const Satir& s) {
    bagim->open();
    {
        const BaglantiKapanisi kapanis(*bagim);
        TServerMethods1Client proxy(bagim);
        proxy.BakiyeDuzenle(bilgi->Kopya(), s.stokno, s.sirano, s.stokharNo, s.miktar, s.kalan, s.barkod);
    }
    BakiyeAlalim();
}

void Tbakiyesiparisler::B2Click() {
    if (!cxGrid1_->hasFocusedRow()) return;
    const Satir s = odakSatiri();
    const auto metin = [this](QStringView alan) { return cxGrid1_->focusedValue(alan).toString(); };
    if (MesajVer(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"), MesajTipi::Onay,
                 QMessageBox::Yes | QMessageBox::No, 0, QMessageBox::Yes, this) != QMessageBox::Yes)
        return;
    Tbakiyedegistir d(this);
    d.barkod->setText(s.barkod);
    d.aciklama->setText(metin(u"ACIKLAMA"));
    d.finishkod->setText(metin(u"FINISHKOD"));
    d.marka->setText(metin(u"MARKA"));
    d.model->setText(metin(u"MODEL"));
    d.alinan->setText(miktarMetni(s.miktar));
    d.teslimEdilen->setText(miktarMetni(cxGrid1_->focusedValue(u"TESLIMEDILEN").toDouble()));
    d.elimizde->setText(metin(u"ELDEKI"));
    d.eskiBakiye->setText(miktarMetni(s.kalan));
    if (bilgi && bilgi->MusteriTipi() == 0) d.elimizde->hide();
    const int sonuc = bakiyeDialogu_ ? bakiyeDialogu_(d) : d.exec();
    if (sonuc != QDialog::Accepted) return;
    BakiyeDegistirGonder(s, d.adet->value());
    MesajVer(QStringLiteral("Bakiye Değiştirildi !"), MesajTipi::Bilgi, QMessageBox::Ok, 0, QMessageBox::Ok,
             this);
}

void Tbakiyesiparisler::BakiyeDegistirGonder(const Satir& s, int yeni) {
    bagim->open();
    {
        const BaglantiKapanisi kapanis(*bagim);
        TServerMethods1Client proxy(bagim);
        // The new balance is the line's quantity too.
        proxy.BakiyeDegistir(bilgi->Kopya(), s.stokno, s.sirano, s.stokharNo, yeni, yeni, s.barkod);
    }
    BakiyeAlalim();
}

void Tbakiyesiparisler::F1Click() {
    if (!cxGrid1_->hasFocusedRow()) return;
    const Satir s = odakSatiri();
    Tfiyatdegistir d(this);
    d._fiyat->setValue(cxGrid1_->focusedValue(u"BIRIMFIYAT").toDouble());
    d._iskonto->setValue(cxGrid1_->focusedValue(u"INDIRIMORANI1").toDouble());
    const int sonuc = fiyatDialogu_ ? fiyatDialogu_(d) : d.exec();
    if (sonuc != QDialog::Accepted) return;
    FiyatDegistirGonder(s, d.fiyat(), d.iskonto());
    QMessageBox kutu(QMessageBox::Information, QStringLiteral("Bilgi"),
                     QStringLiteral("Fiyat Değiştirildi !"), QMessageBox::Ok, this);
    kutu.exec();
}

void Tbakiyesiparisler::FiyatDegistirGonder(const Satir& s, double fiyat, double ind) {
    bagim->open();
    {
        const BaglantiKapanisi kapanis(*bagim);
        TServerMethods1Client proxy(bagim);
        // Stock number 0 and the ordered quantity twice, as the server expects a price change.
        proxy.BakiyeFiyatDegistir(bilgi->Kopya(), 0, s.sirano, s.stokharNo, s.miktar, s.miktar, s.barkod,
                                  fiyat, ind);
    }
    BakiyeAlalim();
}

void Tbakiyesiparisler::Button2Click() {
    ExcelKaydet(*cxGrid1_, this);
}
