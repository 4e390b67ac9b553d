// The stock search: the search box's letters, the search against the fixture server, its
// failure paths, the composite price cell and the layout of the stock grid.
#include "app.h"
#include "app/anaform.h"
#include "app/girisform.h"
#include "catalogue/aramametni.h"
#include "catalogue/stokkolonlari.h"
#include "catalogue/stoklistesisekmesi.h"
#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/utils.h"
#include "girisliform.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/gridview.h"
#include "testortami.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// The weight rule on a grid: every visible weighted column has its weight times the unit, or,
// where that would cut captions and the row has room, every caption shows whole and the row
// still fits the grid.
inline void agirlikKuraliniDogrula(GridView& g, int genislik, int birim) {
    // Walks model positions rather than keys, because the header's captionWidthNeed is asked by
    // position c, which must match the model's column order.
    const auto& kolonlar = g.model()->columns();
    bool hepsiAgirlikla = true, basliklarTam = true;
    int toplam = 0;
    for (int c = 0; c < kolonlar.size(); ++c) {
        // Hidden columns and columns whose tag is zero or negative take part in neither rule and
        // not in the total; the tag serves as the column's weight.
        if (!g.isColumnVisible(kolonlar[c].key()) || kolonlar[c].tag <= 0) continue;
        const int w = g.columnWidth(kolonlar[c].key());
        toplam += w;
        // Each flag can only go from true to false, so one counted column off its weight times the
        // unit fails the whole weight rule, and one column narrower than its caption fails the
        // caption rule.
        hepsiAgirlikla = hepsiAgirlikla && w == kolonlar[c].tag * birim;
        basliklarTam = basliklarTam && w >= g.header()->captionWidthNeed(c);
    }
    // Only one rule must hold across all counted columns: with unit 40, widths 80 and 120 for
    // weights 2 and 3 pass by weight, while widths 90 and 120 pass only if both captions fit
    // whole.
    QVERIFY(hepsiAgirlikla || basliklarTam);
    // The counted widths together must leave 30 pixels of the given width free, the same 30 that
    // the unit is figured after; unweighted columns are not in this sum.
    QVERIFY(toplam <= genislik - 30);
}

// Every test drives the one logged-in window built in initTestCase, so what a test leaves behind,
// such as box text, window size or a stopped server, carries into the next; the tests clear the
// box, size the window back and restart the server for that reason.
class TestStockSearch : public QObject {
    Q_OBJECT

    TestOrtami ortam;
    // Owned here and released in cleanupTestCase, before the test object and its environment
    // member go.
    std::unique_ptr<TForm1> f;

    // A static_cast, so the page the window holds for Sekme::StokListesi must really be a
    // StokListesiSekmesi.
    StokListesiSekmesi* sekme() {
        return static_cast<StokListesiSekmesi*>(f->sekmeSayfasi(Sekme::StokListesi));
    }

    // Sends one key press per character, with key code 0 and the character as event text, straight
    // to the search box, so the box's own handling of typed text runs, unlike setText; no key
    // release is sent.
    void yaz(const QString& metin) {
        for (QChar c : metin) {
            QKeyEvent bas(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f->araedit(), &bas);
        }
    }

    // setText skips the typed-text handling, so the text goes as given; after Return the helper
    // waits up to 20 seconds for the box to be enabled again, which these tests take as the end of
    // the search.
    void ara(const QString& metin) {
        f->araedit()->setText(metin);
        QTest::keyClick(f->araedit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(f->araedit()->isEnabled(), 20000);
    }

private slots:
    void initTestCase() {
        // The Turkish default locale is set before the window exists; the price texts checked
        // below expect its separators, as in 1.234,50.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QString why;
        // On failure baslat fills why, which QVERIFY2 prints as the failure message.
        QVERIFY2(ortam.baslat(&why), qPrintable(why));
        f = GirisliAnaPencere(ortam, QStringLiteral("BAYI"));
        QVERIFY(f);
        // 1400 is above the 1153 boundary checked in narrowAndWideLayout, so the stock grid starts
        // in the wide layout; that test resizes back to 1400 when it ends.
        f->resize(1400, 900);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }

    void cleanupTestCase() { f.reset(); }

    void typedLettersAreFolded_data() {
        QTest::addColumn<QString>("yazilan");
        QTest::addColumn<QString>("kutu");
        // Each row pairs what is typed with what the box must hold: Turkish letters lose their
        // marks and become capitals, ş ı Ğ giving S I G, while digits and the dash pass through.
        QTest::newRow("ş ı Ğ") << QStringLiteral("şıĞ") << QStringLiteral("SIG");
        QTest::newRow("small letters") << QStringLiteral("fren i") << QStringLiteral("FREN I");
        QTest::newRow("every Turkish letter")
            << QStringLiteral("ğüşöçĞÜŞİÖÇı") << QStringLiteral("GUSOCGUSIOCI");
        QTest::newRow("digits and signs") << QStringLiteral("04465-02220") << QStringLiteral("04465-02220");
    }

    void typedLettersAreFolded() {
        QFETCH(QString, yazilan);
        QFETCH(QString, kutu);
        // The box is shared with the other tests, so it is emptied before typing.
        f->araedit()->clear();
        yaz(yazilan);
        QCOMPARE(f->araedit()->text(), kutu);
    }

    void searchTextIsTrimmed_data() {
        // Trimming strips blanks, tabs, control characters and CR LF at both ends only; inner
        // blanks stay, and an empty text stays empty.
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("giden");
        QTest::newRow("blanks and tab") << QStringLiteral("  ABC\t") << QStringLiteral("ABC");
        QTest::newRow("inner blanks stay")
            << QStringLiteral(" FREN BALATA ") << QStringLiteral("FREN BALATA");
        QTest::newRow("control characters") << QStringLiteral("\x01\x1f"
                                                              "X\r\n")
                                            << QStringLiteral("X");
        QTest::newRow("empty") << QString() << QString();
    }

    void searchTextIsTrimmed() {
        QFETCH(QString, metin);
        QFETCH(QString, giden);
        QCOMPARE(AramaMetniTemizle(metin), giden);
    }

    void searchFillsTheListAndTheCaption() {
        ara(QStringLiteral("FILTRE"));
        const int n = sekme()->stok().recordCount();
        QVERIFY(n > 0);
        // The caption is the record count, an equals sign and the tab name, so 37 records give
        // 37=Stok Listesi; the grid must show as many rows.
        QCOMPARE(f->sekmeBasligi(Sekme::StokListesi), QString::number(n) + QStringLiteral("=Stok Listesi"));
        QCOMPARE(sekme()->grid()->rowCount(), n);
        // IND1 must be a field of the result set.
        QVERIFY(sekme()->stok().fieldIndex(u"IND1") >= 0);
        // After the search the whole box text is left selected.
        QCOMPARE(f->araedit()->selectedText(), QStringLiteral("FILTRE"));
        // The same search typed with Turkish letters and blanks around finds the same rows.
        f->araedit()->clear();
        yaz(QStringLiteral("filtre"));
        // Blanks and a tab are put around the already folded FILTRE with setText; since the count
        // must equal n, the text sent is expected to be the trimmed FILTRE.
        f->araedit()->setText(QStringLiteral("  ") + f->araedit()->text() + QStringLiteral("\t"));
        QTest::keyClick(f->araedit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(f->araedit()->isEnabled(), 20000);
        QCOMPARE(sekme()->stok().recordCount(), n);
    }

    void emptySearchRunsToo() {
        // An empty box still runs a search, and it must return rows.
        ara(QString());
        QVERIFY(sekme()->stok().recordCount() > 0);
    }

    void clearEmptiesBoxAndList() {
        ara(QStringLiteral("FILTRE"));
        // The clear button is found by its object name SpeedButton1; after the click the list has
        // no records and the caption drops its count.
        f->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
        QCOMPARE(sekme()->stok().recordCount(), 0);
        QCOMPARE(f->sekmeBasligi(Sekme::StokListesi), QStringLiteral("Stok Listesi"));
        QVERIFY(f->araedit()->text().isEmpty());
    }

    void failedSearchEmptiesTheList() {
        ara(QStringLiteral("FILTRE"));
        QVERIFY(sekme()->stok().recordCount() > 0);
        // The server is stopped and the answer Tamam for the next dialog is armed, with a 30
        // second limit, before the search that raises it; the dialog's text lands in mesaj.
        ortam.sunucuyuDurdur();
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj, 30000);
        ara(QStringLiteral("FILTRE"));
        QTRY_COMPARE_WITH_TIMEOUT(mesaj, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"),
                                  30000);
        // After the failure the list is empty, the caption has no count and the box is enabled
        // again.
        QCOMPARE(sekme()->stok().recordCount(), 0);
        QCOMPARE(f->sekmeBasligi(Sekme::StokListesi), QStringLiteral("Stok Listesi"));
        QVERIFY(f->araedit()->isEnabled());
        // Started again so the later tests find the server running.
        QVERIFY(ortam.sunucuyuBaslat());
    }

    void resultWithoutDiscountFieldsIsAFailure() {
        auto& d = ortam.uygulama().dispatcher;
        // The registered StokAraGetir handler is copied out so it can be put back at the end.
        const Handler asil = *d.find(*wire::findMethod(u"StokAraGetir"));
        // The replacement answers with one row holding only STOK_STOKNO, so the discount fields
        // are absent; the window must report this with the same connection message as a failed
        // call.
        d.add("StokAraGetir", [](ServerCall& c) {
            auto t = std::make_shared<ColumnStore>();
            t->addColumn(QStringLiteral("STOK_STOKNO"), FieldType::Integer);
            t->appendRow({1});
            c.result = t;
        });
        QString mesaj;
        SonrakiPencereyiCevapla(QStringLiteral("Tamam"), &mesaj);
        ara(QStringLiteral("X"));
        QTRY_COMPARE(mesaj, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(f->sekmeBasligi(Sekme::StokListesi), QStringLiteral("Stok Listesi"));
        // Restores the saved handler for the later tests.
        d.add("StokAraGetir", asil);
    }

    void priceCellText_data() {
        QTest::addColumn<QVariant>("liste");
        QTest::addColumn<QVariant>("kampanya");
        QTest::addColumn<QString>("metin");
        // Each text has one CR LF ended line per price; the campaign line appears only for a
        // nonzero campaign price, a missing list price leaves its label bare, and the net and VAT
        // lines come from the 1000 and 1200 passed in priceCellText.
        QTest::newRow("no campaign")
            << QVariant(1234.5) << QVariant(0.0)
            << QStringLiteral("Liste Fiyatı: 1.234,50\r\nNetFiyat: 1.000,00\r\nKDV li Fiyat: 1.200,00\r\n");
        QTest::newRow("campaign") << QVariant(1234.5) << QVariant(999.9)
                                  << QStringLiteral("Liste Fiyatı: 1.234,50\r\nKampanyalı Fiyat: 999,90\r\n"
                                                    "NetFiyat: 1.000,00\r\nKDV li Fiyat: 1.200,00\r\n");
        QTest::newRow("missing prices")
            << QVariant() << QVariant()
            << QStringLiteral("Liste Fiyatı: \r\nNetFiyat: 1.000,00\r\nKDV li Fiyat: 1.200,00\r\n");
    }

    void priceCellText() {
        QFETCH(QVariant, liste);
        QFETCH(QVariant, kampanya);
        QFETCH(QString, metin);
        QCOMPARE(FiyatBilgisiMetni(liste, kampanya, 1000.0, 1200.0), metin);
    }

    void narrowAndWideLayout_data() {
        QTest::addColumn<int>("genislik");
        QTest::addColumn<bool>("dar");
        // The layout switches between window widths 1152, narrow, and 1153, wide.
        QTest::newRow("1152 is narrow") << 1152 << true;
        QTest::newRow("1153 is wide") << 1153 << false;
    }

    void narrowAndWideLayout() {
        QFETCH(int, genislik);
        QFETCH(bool, dar);
        f->resize(genislik, 900);
        // The layout is applied again by hand after the resize, so the widths read below belong to
        // the new width.
        sekme()->StokSutunDuzeni();
        GridView* g = sekme()->grid();
        QCOMPARE(g->isColumnVisible(QStringLiteral("FiyatBilgisi")), dar);
        QCOMPARE(g->isColumnVisible(QStringLiteral("LISTEFIYAT1")), !dar);
        // In the narrow layout the composite FiyatBilgisi column shows instead of the list price
        // column, at a fixed 150 pixels, with OEM1 at 80.
        if (dar) {
            QCOMPARE(g->columnWidth(QStringLiteral("FiyatBilgisi")), 150);
            QCOMPARE(g->columnWidth(QStringLiteral("OEM1")), 80);
        } else {
            // Every visible column takes its weight times the unit, or its caption's room.
            const int birim = (g->width() - 30) / 27;
            QVERIFY(g->columnWidth(QStringLiteral("ADI")) <= 4 * birim);
            agirlikKuraliniDogrula(*g, g->width(), birim);
        }
        if (dar) {
            // The price cell's 150 pixels fit in the row with the rest.
            int toplam = 0;
            // This sum counts every visible column, weighted or not, against the full grid width.
            for (const GridColumn& k : g->model()->columns())
                if (g->isColumnVisible(k.key())) toplam += g->columnWidth(k.key());
            QVERIFY2(toplam <= g->width(), qPrintable(QString::number(toplam)));
        }
        // Back to 1400 so the shared window is wide again for the tests after.
        f->resize(1400, 900);
    }

    void workshopNeverSeesCampaignPrices() {
        // A separate stock tab built on the window, so the shared tab's layout is left as it was.
        StokListesiSekmesi s(*f);
        // Type 4 is applied before the layout; afterwards the KAMPFIYAT and K columns must both be
        // hidden and KAMPFIYAT kept out of the column chooser.
        s.KullaniciTipiUygula(4);
        s.StokSutunDuzeni();
        QVERIFY(!s.grid()->isColumnVisible(QStringLiteral("KAMPFIYAT")));
        QVERIFY(!s.grid()->isColumnVisible(QStringLiteral("K")));
        QVERIFY(!s.grid()->column(u"KAMPFIYAT")->offeredToChooser);
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(TestStockSearch)
#include "test_stock_search.moc"
