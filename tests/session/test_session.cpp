// Record classes: their JSON form character for character, copying, unmarshalling.
#include "session/baglantiu.h"
#include "session/mobilstokunit.h"

#include <QtTest>

class TestSession : public QObject {
    Q_OBJECT

private slots:
    // A default-constructed TSonucBilgisi must give exactly these bytes. The type is the unit
    // name, a dot and the class name, and the outer object's id is 1. The fields come in this
    // fixed order, which is not alphabetical. FMusteriTipi and FVersion start at 1, not zero.
    void freshSessionRecordJson() {
        TSonucBilgisi s;
        QCOMPARE(s.toJson(),
                 QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{)"
                            R"("FBILGISAYARID":"","FSaticiMail":"","FSirano":0,"FCariAdi":"","FSIFRE":"",)"
                            R"("FSaticiNo":0,"FCARINO":0,"FAKTIF":0,"FKullanicimail":"","FADI":"",)"
                            R"("FSaticiTelefon":"","Fcarikod":"","FVarmi":false,"FSaticiAdi":"",)"
                            R"("FBilgiSayarAdi":"","FDisip":"","FIcip":"","FBilgisayarKullanici":"",)"
                            R"("FMusteriTipi":1,"FVersion":1}})"));
    }

    // Two defaults here are not empty or zero and belong to the expected form: FBirim starts as
    // "ADET" and FKDV as 20. Every numeric field prints as a bare 0.
    void freshMobilStokJson() {
        TMobilStok s;
        QCOMPARE(
            s.toJson(),
            QByteArray(R"({"type":"mobilstokunit.TMobilStok","id":1,"fields":{)"
                       R"("FStokNo":0,"FResimVar":0,"FResim":"","FYeni":0,"FDepartman":"",)"
                       R"("FVerilenSiparis":0,"FAltGrup":"","FDurum":0,"FRenk":"","FBirim":"ADET",)"
                       R"("FKDV":20,"FAlinanSiparis":0,"FIsk2":0,"FAnaGrup":"","FKod":"","FIsk3":0,)"
                       R"("FListeFiyati":0,"FBeden":"","FNetFiyat":0,"FIsk1":0,"FKDVliFiyat":0,"FIsk4":0,)"
                       R"("FOzelKod":"","FKampnayali":0,"FBarkod":"","FIndirimOran":0,"FKalan":0,)"
                       R"("FUreticiKod":"","FKampanyaliFiyat":0,"FOemNo":"","FBarkodNo":0,"FPKod":"",)"
                       R"("FDpKod":"","FAdi":"","FFiyat":0}})"));
    }

    // Each of the twenty fields gets a non-default value, including quotes and Turkish letters in
    // FCariAdi. A field that Kopyala skipped would therefore show as a difference in the JSON
    // comparison.
    void kopyalaCopiesEveryField() {
        TSonucBilgisi a;
        a.SetBILGISAYARID(QStringLiteral("WD-1234"));
        a.SetSaticiMail(QStringLiteral("ayse@kolvera.com.tr"));
        a.SetSirano(17);
        a.SetCariAdi(QStringLiteral("ÇAĞDAŞ OTO \"Merkez\""));
        a.SetSIFRE(QStringLiteral("GİZLİ"));
        a.SetSaticiNo(3);
        a.SetCARINO(120);
        a.SetAKTIF(1);
        a.SetKullanicimail(QStringLiteral("x@y"));
        a.SetADI(QStringLiteral("BAYİ"));
        a.SetSaticiTelefon(QStringLiteral("0532"));
        a.Setcarikod(QStringLiteral("120.01"));
        a.SetVarmi(true);
        a.SetSaticiAdi(QStringLiteral("Ayşe"));
        a.SetBilgiSayarAdi(QStringLiteral("PC"));
        a.SetDisip(QStringLiteral("1.2.3.4"));
        a.SetIcip(QStringLiteral("10.0.0.2"));
        a.SetBilgisayarKullanici(QStringLiteral("kasa"));
        a.SetMusteriTipi(2);
        a.SetVersion(5);

        TSonucBilgisi b;
        b.Kopyala(a);
        QCOMPARE(b.toJson(), a.toJson());
        // The copy is independent: changing it leaves the source alone.
        b.SetCARINO(7);
        QCOMPARE(a.CARINO(), 120);
        // Kopya returns a new object through a pointer, and its JSON must match the source just as
        // Kopyala's copy does.
        auto c = a.Kopya();
        QCOMPARE(c->toJson(), a.toJson());
    }

    // Each row holds the JSON of a record with awkward values: CR LF with a non-ASCII letter, a
    // string of spaces only, a negative count, and fractional doubles such as 0.1. Their text must
    // survive parsing and printing again unchanged.
    void roundTripThroughJson_data() {
        QTest::addColumn<QByteArray>("json");
        TSiparisDipAyrinti d;
        d.SetSizinMesaj(QStringLiteral("Acil\r\nlütfen"));
        d.SetSaticiNotu(QStringLiteral("  "));
        QTest::newRow("dip") << d.toJson();
        TTusSonuclari t;
        t.SetAlindi(4);
        t.SetGoruldu(-2);
        QTest::newRow("tus") << t.toJson();
        TMobilSepet s;
        s.SetTARIH(46003.5);
        s.SetNETTUTAR(0.1);
        QTest::newRow("sepet") << s.toJson();
    }

    void roundTripThroughJson() {
        QFETCH(QByteArray, json);
        // fromJson chooses the class from the "type" member, so the rows need no type column. The
        // built object's own toJson must reproduce the input byte for byte.
        auto o = RecordObject::fromJson(json);
        QVERIFY(o);
        QCOMPARE(o->toJson(), json);
    }

    // Each nested record in the vector is written as a full object with its own type. Ids count on
    // from the outer object's 1, so the first screen is given 2.
    void ekranlarCarryTheirScreens() {
        TAcilisEkranlariki all;
        std::vector<TAcilisEkran> v(2);
        v[0].SetSiraNo(1);
        v[0].SetResim(QStringLiteral("FFD8"));
        v[1].SetArama(QStringLiteral("#YENİ#"));
        all.SetEkranlar(v);
        const QByteArray json = all.toJson();
        QVERIFY(json.startsWith(
            R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[{"type":"mobilstokunit.TAcilisEkran","id":2,)"));
        auto back = recordFromJson<TAcilisEkranlariki>(json);
        QCOMPARE(back->Ekranlar().size(), size_t(2));
        QCOMPARE(back->Ekranlar()[1].Arama(), QStringLiteral("#YENİ#"));

        // An empty vector must still read back, as zero screens, rather than fail.
        TAcilisEkranlariki empty;
        QCOMPARE(recordFromJson<TAcilisEkranlariki>(empty.toJson())->Ekranlar().size(), size_t(0));
    }

    // List records own their items through unique pointers in `items`. One item with Kod set must
    // come back with that Kod.
    void listsCarryTheirItems() {
        TMobilStoklar l;
        l.items.push_back(std::make_unique<TMobilStok>());
        l.items.back()->SetKod(QStringLiteral("FLT-1"));
        auto back = recordFromJson<TMobilStoklar>(l.toJson());
        QCOMPARE(back->items.size(), size_t(1));
        QCOMPARE(back->items[0]->Kod(), QStringLiteral("FLT-1"));
    }

    // The JSON literal null gives an empty pointer, not an exception, unlike the malformed rows
    // below.
    void nullIsNoObject() { QVERIFY(!RecordObject::fromJson("null")); }

    // Each row must throw RecordFormatError. The inputs are an unknown class, a class name without
    // its unit, no type at all, cut-off text, and a top-level array. Others hold fields of the
    // wrong JSON kind: a string, a fraction or 2^32 in the integer FCARINO, 1 in the boolean
    // FVarmi, and fields as an array. Several rows leave out "id", so a missing id is not what
    // makes them fail.
    void refusesWhatIsNotARecord_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("unknown class") << QByteArray(R"({"type":"baglantiu.TYok","id":1,"fields":{}})");
        QTest::newRow("no unit") << QByteArray(R"({"type":"TSonucBilgisi","id":1,"fields":{}})");
        QTest::newRow("no type") << QByteArray(R"({"id":1,"fields":{}})");
        QTest::newRow("not json") << QByteArray("{\"type\":");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("string in int")
            << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","fields":{"FCARINO":"7"}})");
        QTest::newRow("fraction in int")
            << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","fields":{"FCARINO":1.5}})");
        QTest::newRow("int overflow")
            << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","fields":{"FCARINO":4294967296}})");
        QTest::newRow("number in bool")
            << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","fields":{"FVarmi":1}})");
        QTest::newRow("fields not object") << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","fields":[]})");
    }

    void refusesWhatIsNotARecord() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(RecordFormatError, RecordObject::fromJson(json));
    }

    // The typed recordFromJson also checks the class. A valid TTusSonuclari read as TSonucBilgisi
    // must throw rather than return an object of the wrong type.
    void typedUnmarshalChecksTheClass() {
        TTusSonuclari t;
        QVERIFY_THROWS_EXCEPTION(RecordFormatError, recordFromJson<TSonucBilgisi>(t.toJson()));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
