// The wire codec on its own: frames, values, tables, and hostile bytes.
#include "wire/cborwriter.h"
#include "wire/codec.h"

#include <QBuffer>
#include <QCborStreamWriter>
#include <QtEndian>
#include <QtTest>

using namespace wire;

namespace {

// Covers all seven field types in two rows. The first row fills every column, using a non-ASCII
// string, a date with a fraction of a day and an int64 above 32 bits. The second row leaves the
// first, third and fourth columns null and gives an empty text, false, 0 and an empty blob.
ColumnStore sampleTable() {
    ColumnStore t;
    t.addColumn(QStringLiteral("STOK_STOKNO"), FieldType::Integer);
    t.addColumn(QStringLiteral("ADI"), FieldType::Text, 100);
    t.addColumn(QStringLiteral("FIYAT"), FieldType::Float);
    t.addColumn(QStringLiteral("TARIH"), FieldType::Date);
    t.addColumn(QStringLiteral("K"), FieldType::Boolean);
    t.addColumn(QStringLiteral("BOY"), FieldType::LargeInt);
    t.addColumn(QStringLiteral("RESIM"), FieldType::Blob);
    t.appendRow({1, QStringLiteral("FREN BALATASI ÖN"), 1234.5, 46003.25, true, qint64(1) << 40,
                 QByteArray("\xff\xd8", 2)});
    t.appendRow({QVariant(), QString(), QVariant(), QVariant(), false, 0, QByteArray()});
    return t;
}

// Puts the body's length in front of it as four big-endian bytes. For example, a 100-byte body
// gets 00 00 00 64 ahead of it.
QByteArray frameOf(const QByteArray& body) {
    QByteArray f(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), reinterpret_cast<uchar*>(f.data()));
    return f + body;
}

} // namespace

class TestWire : public QObject {
    Q_OBJECT

private slots:
    // One Call message carries each kind of Value the codec knows. Scalars and JSON must compare
    // equal after decoding, and the table is checked column by column.
    void messageRoundTrip() {
        Message m;
        m.op = Op::Call;
        m.method = QStringLiteral("TServerMethods1.SepetEkle2");
        m.params = {Value{QStringLiteral("şğü")},
                    Value{qint64(-7)},
                    Value{2.5},
                    Value{true},
                    Value{},
                    Value{JsonText{R"({"type":"baglantiu.TSonucBilgisi"})"}},
                    Value{std::make_shared<ColumnStore>(sampleTable())}};
        const Message back = decodeMessage(encodeMessage(m));
        QCOMPARE(back.op, Op::Call);
        QCOMPARE(back.method, m.method);
        QCOMPARE(back.params.size(), m.params.size());
        // The loop stops one short, leaving out the table param, whose contents are checked field
        // by field below.
        for (size_t i = 0; i + 1 < m.params.size(); ++i)
            QVERIFY(back.params[i] == m.params[i]);
        const auto t = std::get<TablePtr>(back.params.back());
        QCOMPARE(t->rowCount, 2);
        QCOMPARE(t->columns.size(), size_t(7));
        QCOMPARE(t->columns[1].textAt(0), QStringLiteral("FREN BALATASI ÖN"));
        QCOMPARE(t->columns[2].doubleAt(0), 1234.5);
        // Row 1 of STOK_STOKNO was appended as an empty QVariant, so it must read back as null.
        QVERIFY(t->columns[0].isNull(1));
        QCOMPARE(t->columns[5].int64At(0), qint64(1) << 40);
        QCOMPARE(t->columns[6].bytesAt(0).toByteArray(), QByteArray("\xff\xd8", 2));
    }

    // The codec's own writer must give the bytes of Qt's: peers decode either.
    void writerMatchesQt_data() {
        // The rows sit on both sides of the points where CBOR moves to a longer head: 23/24,
        // 255/256, 65535/65536, 2^32-1/2^32 and their negatives. They also cover signed zero,
        // infinity and NaN, texts and byte strings long enough to need longer length heads, an
        // astral character and a lone surrogate.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        // These letters stand for 0 to 8 in the switch of writerMatchesQt. Reordering them here
        // without changing the cases there would pair values with the wrong append.
        enum { U, I, D, B, T, L, Y, N, G };
        const auto row = [](const char* name, int kind, QVariant v) { QTest::newRow(name) << kind << v; };
        for (quint64 u : {quint64(0), quint64(23), quint64(24), quint64(255), quint64(256), quint64(65535),
                          quint64(65536), quint64(0xffffffffu), quint64(0x100000000ull), ~quint64(0)})
            row(qPrintable(QStringLiteral("unsigned %1").arg(u)), U, QVariant::fromValue(u));
        for (qint64 i : {qint64(-1), qint64(-24), qint64(-25), qint64(-256), qint64(-257), qint64(-65537),
                         std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()})
            row(qPrintable(QStringLiteral("integer %1").arg(i)), I, QVariant::fromValue(i));
        for (double d : {0.0, -0.0, 1.5, 1234.5, 0.1, 1e300, -1e-300, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
            row(qPrintable(QStringLiteral("double %1").arg(d)), D, d);
        row("true", B, true);
        row("false", B, false);
        row("empty text", T, QString(""));
        row("turkish text", T, QStringLiteral("Çay ıĞüŞöİ"));
        row("text of 300", T, QString(300, QLatin1Char('x')));
        row("astral text", T, QString::fromUcs4(U"\U0001F600"));
        row("lone surrogate", T, QString(QChar(0xd800)));
        row("latin1 ascii", L, QByteArray("method"));
        row("latin1 high", L, QByteArray("caf\xe9"));
        row("bytes", Y, QByteArray("\x00\xff\x10", 3));
        row("bytes of 70000", Y, QByteArray(70000, 'b'));
        row("null", N, QVariant());
        row("tag", G, QVariant::fromValue(quint64(27)));
    }
    void writerMatchesQt() {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        QByteArray mine, qts;
        CborWriter a(&mine);
        QCborStreamWriter b(&qts);
        // Each value inside a map of unknown size and an array of known size, as messages hold them.
        a.startMap();
        b.startMap();
        a.append(QLatin1String("k"));
        b.append(QLatin1String("k"));
        a.startArray(1);
        b.startArray(1);
        switch (kind) {
        case 0:
            a.append(value.value<quint64>()), b.append(value.value<quint64>());
            break;
        case 1:
            a.append(value.value<qint64>()), b.append(value.value<qint64>());
            break;
        case 2:
            a.append(value.toDouble()), b.append(value.toDouble());
            break;
        case 3:
            a.append(value.toBool()), b.append(value.toBool());
            break;
        case 4:
            a.append(value.toString()), b.append(value.toString());
            break;
        case 5: {
            const QByteArray l = value.toByteArray();
            a.append(QLatin1String(l)), b.append(QLatin1String(l));
            break;
        }
        case 6: {
            const QByteArray y = value.toByteArray();
            a.appendByteString(y.constData(), y.size()), b.appendByteString(y.constData(), y.size());
            break;
        }
        case 7:
            a.appendNull(), b.appendNull();
            break;
        case 8:
            // A tag alone is not a complete item, so both streams follow it with a null.
            a.append(QCborTag(value.value<quint64>())), b.append(QCborTag(value.value<quint64>()));
            a.appendNull(), b.appendNull();
            break;
        }
        a.endArray();
        b.endArray();
        a.endMap();
        b.endMap();
        // The hex is spaced per byte, so a failure shows which byte differs.
        QCOMPARE(mine.toHex(' '), qts.toHex(' '));
    }

    // readFrame takes exactly one frame per call, so the second call starts at the second length
    // header.
    void framesOverADevice() {
        QBuffer buf;
        buf.open(QIODevice::ReadWrite);
        writeFrame(buf, encodeMessage(errorMessage(QStringLiteral("bir"))));
        writeFrame(buf, encodeMessage(errorMessage(QStringLiteral("iki"))));
        buf.seek(0);
        QCOMPARE(decodeMessage(readFrame(buf, kDefaultMaxFrame, 100)).message, QStringLiteral("bir"));
        QCOMPARE(decodeMessage(readFrame(buf, kDefaultMaxFrame, 100)).message, QStringLiteral("iki"));
    }

    // Null is accepted for String and Object but refused for Int32. An integer widens to Double
    // but not to String or Boolean. 2^33 fits Int64 but not Int32, and JSON text is never a table.
    void coerceChecksKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("which"); // index into the sample values below
        QTest::addColumn<bool>("ok");
        // 0 text, 1 int, 2 big int, 3 double, 4 bool, 5 null, 6 json
        QTest::newRow("string ok") << int(Kind::String) << 0 << true;
        QTest::newRow("string null") << int(Kind::String) << 5 << true;
        QTest::newRow("string from int") << int(Kind::String) << 1 << false;
        QTest::newRow("int32 ok") << int(Kind::Int32) << 1 << true;
        QTest::newRow("int32 overflow") << int(Kind::Int32) << 2 << false;
        QTest::newRow("int32 null") << int(Kind::Int32) << 5 << false;
        QTest::newRow("int64 big") << int(Kind::Int64) << 2 << true;
        QTest::newRow("double from int") << int(Kind::Double) << 1 << true;
        QTest::newRow("double from text") << int(Kind::Double) << 0 << false;
        QTest::newRow("bool ok") << int(Kind::Boolean) << 4 << true;
        QTest::newRow("bool from int") << int(Kind::Boolean) << 1 << false;
        QTest::newRow("object json") << int(Kind::Object) << 6 << true;
        QTest::newRow("object null") << int(Kind::Object) << 5 << true;
        QTest::newRow("object text") << int(Kind::Object) << 0 << false;
        QTest::newRow("table from json") << int(Kind::DataPacket) << 6 << false;
    }

    // Every text of the program is UTF-8 end to end: the Turkish letters arrive whole.
    void coerceTextsAreExact_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("what");
        QTest::addColumn<QString>("text");
        // `what` travels as UTF-8 bytes and must appear unaltered in the message, so "sonuç" keeps
        // its ç.
        QTest::newRow("int32") << int(Kind::Int32) << QByteArray("gn")
                               << QStringLiteral("gn için 32 bit tamsayı bekleniyordu");
        QTest::newRow("int64") << int(Kind::Int64) << QByteArray("boy")
                               << QStringLiteral("boy için 64 bit tamsayı bekleniyordu");
        QTest::newRow("double") << int(Kind::Double) << QByteArray("sonuç")
                                << QStringLiteral("sonuç için ondalık sayı bekleniyordu");
        QTest::newRow("boolean") << int(Kind::Boolean) << QByteArray("kalan")
                                 << QStringLiteral("kalan için mantıksal değer bekleniyordu");
        QTest::newRow("object") << int(Kind::Object) << QByteArray("bilgi")
                                << QStringLiteral("bilgi için JSON değeri bekleniyordu");
        QTest::newRow("stream") << int(Kind::Stream) << QByteArray("sonuç")
                                << QStringLiteral("sonuç için boş değer bekleniyordu");
        QTest::newRow("table") << int(Kind::TableReader) << QByteArray("sonuç")
                               << QStringLiteral("sonuç için tablo bekleniyordu");
    }

    // The first block coerces the text "metin" to each non-text kind. The second coerces an
    // integer to String. Each must throw, and its message must name the parameter exactly.
    void coerceTextsAreExact() {
        QFETCH(int, kind);
        QFETCH(QByteArray, what);
        QFETCH(QString, text);
        try {
            coerce(Value{QStringLiteral("metin")}, Kind(kind), what.constData());
            QFAIL("accepted");
        } catch (const ProtocolError& e) {
            QCOMPARE(e.message(), text);
        }
        try {
            coerce(Value{qint64(1)}, Kind::String, "sonuç");
            QFAIL("accepted");
        } catch (const ProtocolError& e) {
            QCOMPARE(e.message(), QStringLiteral("sonuç için metin bekleniyordu"));
        }
    }

    void coerceChecksKinds() {
        QFETCH(int, kind);
        QFETCH(int, which);
        QFETCH(bool, ok);
        // The order follows the legend in coerceChecksKinds_data. The big int is 2^33 =
        // 8589934592, beyond the 32-bit range.
        const Value samples[] = {QStringLiteral("x"), qint64(5), qint64(1) << 33, 1.5, true, Value{},
                                 JsonText{"{}"}};
        bool threw = false;
        try {
            const Value v = coerce(samples[which], Kind(kind), "p");
            // When Double is asked for, an integer sample must come back converted to a double,
            // not left as an integer.
            if (Kind(kind) == Kind::Double) QVERIFY(std::holds_alternative<double>(v));
        } catch (const ProtocolError&) {
            threw = true;
        }
        // The row passes only when "no exception" agrees with the expected ok.
        QCOMPARE(!threw, ok);
    }

    // Bytes a hostile or broken peer might send; each must raise ProtocolError (never crash,
    // never hang, never allocate what a length field claims).
    void hostileMessages_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text"); // the exact error text, where it matters
        // Rows with an empty text need only some ProtocolError. Rows with a text also check the
        // exact message.
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("garbage") << QByteArray("\xff\xfe\xfd", 3) << QString();
        QTest::newRow("not a map") << QByteArray("\x83\x01\x02\x03", 4) << QString();
        QTest::newRow("truncated map") << QByteArray("\xa2\x62op", 4) << QString();
        QTest::newRow("no op") << QByteArray("\xa0", 1) << QString();
        // The replacement has the same length as the op word, so the encoding stays well formed
        // and only the unknown op can be at fault.
        QTest::newRow("unknown op") << encodeMessage(errorMessage({})).replace("error", "xxxxx") << QString();
        QByteArray trailing = encodeMessage(errorMessage(QStringLiteral("x")));
        // A single byte after a complete message must be refused, not ignored.
        trailing.append('\x01');
        QTest::newRow("trailing bytes") << trailing << QString();
        // Two members a call may not have: the first that came is named, not the first in any list.
        QTest::newRow("members out of place")
            << QByteArray::fromHex("a3626f706463616c6c676d6573736167656268696673747265616d00")
            << QStringLiteral("\"call\" iletisinde \"message\" üyesi olamaz");
        // A byte string that claims 2^32 bytes inside a 20-byte frame.
        QByteArray bigString;
        {
            QCborStreamWriter w(&bigString);
            w.startMap(2);
            w.append(QLatin1String("op"));
            w.append(QLatin1String("chunk"));
            w.append(QLatin1String("data"));
        }
        bigString.append("\x5b\x00\x00\x00\x01\x00\x00\x00\x00", 9);
        QTest::newRow("byte string longer than frame") << bigString << QString();
        // Tables whose byte arrays disagree with their row count.
        auto table = [](auto mutate) {
            auto t = std::make_shared<ColumnStore>(sampleTable());
            mutate(*t);
            Message m;
            m.op = Op::Result;
            m.result = t;
            return encodeMessage(m);
        };
        QTest::newRow("table short column")
            << table([](ColumnStore& t) { t.columns[0].data.chop(1); }) << QString();
        QTest::newRow("table rows lie") << table([](ColumnStore& t) { t.rowCount = 1000000; }) << QString();
        QTest::newRow("table text ends past data") << table([](ColumnStore& t) {
            // Writes 0x7fffffff into the first end offset of the text column, pointing far past
            // its data.
            qToLittleEndian<quint32>(0x7fffffff, reinterpret_cast<uchar*>(t.columns[1].ends.data()));
        }) << QString();
        QTest::newRow("table nulls size")
            << table([](ColumnStore& t) { t.columns[0].nulls.append('\0'); }) << QString();
        QTest::newRow("table bad type")
            << table([](ColumnStore& t) { t.columns[2].type = FieldType(42); }) << QString();
        QByteArray deep;
        // Ten thousand nesting levels are opened after the params key and never closed.
        for (int i = 0; i < 10000; ++i)
            deep.append('\x81');
        QTest::newRow("deep nesting") << QByteArray("\xa1\x66params", 8) + deep << QString();
        QByteArray tag;
        {
            QCborStreamWriter w(&tag);
            w.startMap(2);
            w.append(QLatin1String("op"));
            w.append(QLatin1String("result"));
            w.append(QLatin1String("result"));
            // Tag 999 wraps the result value, and the decoder must refuse a tag it does not know.
            w.append(QCborTag(999));
            w.append(1);
            w.endMap();
        }
        QTest::newRow("unknown tag") << tag << QString();
        QByteArray twice;
        {
            QCborStreamWriter w(&twice);
            // Three pairs in which the key message comes twice: the duplicate must be refused
            // rather than letting one value win.
            w.startMap(3);
            w.append(QLatin1String("op"));
            w.append(QLatin1String("error"));
            w.append(QLatin1String("message"));
            w.append(QLatin1String("a"));
            w.append(QLatin1String("message"));
            w.append(QLatin1String("b"));
            w.endMap();
        }
        QTest::newRow("member twice") << twice << QString();
        Message hello = helloMessage(QStringLiteral("t"));
        QByteArray foreign = encodeMessage(hello);
        foreign.chop(1); // the closing break of the indefinite map
        {
            QCborStreamWriter w(&foreign);
            // Adds a params member to a hello message, then restores the closing break, so the
            // only fault is a member this kind of message does not take.
            w.append(QLatin1String("params"));
            w.startArray(0);
            w.endArray();
        }
        foreign.append('\xff');
        QTest::newRow("member of another message") << foreign << QString();

        // A message is one complete map: a map cut short is never executed.
        Message echo;
        echo.op = Op::Call;
        echo.method = QStringLiteral("TServerMethods1.EchoString");
        echo.params = {Value{QStringLiteral("x")}};
        QByteArray noBreak = encodeMessage(echo);
        // This check proves the encoder writes an indefinite map, so dropping its last byte leaves
        // every pair whole but the map unclosed.
        QCOMPARE(noBreak.back(), '\xff');
        noBreak.chop(1);
        const QString cut = QStringLiteral("Çerçeve iletinin ortasında bitiyor");
        // All three cut-short rows expect this one message: a map missing its break, a map with
        // fewer pairs than announced, and an array with fewer items than announced.
        QTest::newRow("indefinite map without its break") << noBreak << cut;
        QByteArray fivePairs;
        {
            QCborStreamWriter w(&fivePairs);
            // Announces five pairs but writes only three and then stops.
            w.startMap(5);
            w.append(QLatin1String("op"));
            w.append(QLatin1String("call"));
            w.append(QLatin1String("method"));
            w.append(QLatin1String("TServerMethods1.EchoString"));
            w.append(QLatin1String("params"));
            w.startArray(1);
            w.append(QLatin1String("x"));
            w.endArray();
        }
        QTest::newRow("map announces five pairs, holds three") << fivePairs << cut;
        QByteArray shortParams = encodeMessage(echo);
        // Keeps the encoding up to and including the params key, then appends a params array that
        // is cut short.
        shortParams = shortParams.left(shortParams.indexOf("params") + 6) + "\x82\x61x";
        QTest::newRow("params array cut short") << shortParams << cut;
        // A table without columns whose row count nothing backs.
        QTest::newRow("table rows without columns") << table([](ColumnStore& t) {
            t.columns.clear();
            // 2147483646 is 2^31 - 2. With no columns, no byte array bounds the count, so the
            // decoder must check the count itself.
            t.rowCount = 2147483646;
        }) << QStringLiteral("Geçersiz tablo: sütunsuz tabloda 2147483646 satır");
    }

    void hostileMessages() {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        try {
            decodeMessage(body);
            QFAIL("decoded");
        } catch (const ProtocolError& e) {
            if (!text.isEmpty()) QCOMPARE(e.message(), text);
        }
    }

    // A zero length or a length over kDefaultMaxFrame is a protocol error seen from the header
    // alone. A header or body that ends early is a transport error. The 60 MiB row stays under the
    // limit, so its failure comes from the missing bytes.
    void hostileFrames_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("protocolError"); // else a transport error (the peer went away)
        QTest::newRow("zero length") << QByteArray(4, '\0') << true;
        QTest::newRow("over the limit") << QByteArray("\x04\x00\x00\x01", 4) << true;
        QTest::newRow("short header") << QByteArray("\x00\x00", 2) << false;
        QTest::newRow("body cut off") << frameOf(QByteArray(100, 'x')).left(50) << false;
        // Announces 60 MiB, sends ten bytes: fails at the end of the bytes, without waiting for 60 MiB.
        QTest::newRow("announces much, sends little")
            << QByteArray("\x03\xc0\x00\x00", 4) + QByteArray(10, 'x') << false;
    }

    void hostileFrames() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, protocolError);
        // A QBuffer over the row's bytes reaches its end, so short input ends in an error rather
        // than a wait for more data.
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        try {
            readFrame(buf, kDefaultMaxFrame, 50);
            QFAIL("no error");
        } catch (const ProtocolError&) {
            QVERIFY(protocolError);
        } catch (const TransportError&) {
            QVERIFY(!protocolError);
        }
    }
};

QTEST_GUILESS_MAIN(TestWire)
#include "test_wire.moc"
