// kolvera-cagir: calls one method of the application server and prints the answer as JSON.
//
//   kolvera-cagir [--host H] [--port P] [--stream-out FILE]
//                 [--kimlik ID --kullanici USER [--sifre-dosyasi FILE]]
//                 [--tls] [--tls-ca CA.pem | --tls-parmakizi SHA256] METHOD [PARAM ...]
//
// With --kimlik and --kullanici the connection logs in as that user; the password comes from
// the file of --sifre-dosyasi (its first line), else from the environment variable
// KOLVERA_SIFRE, else from a prompt on the terminal. It is never taken from the command line,
// where other users of the machine could read it.
// PARAMs are JSON values in ordinal order (records in their JSON form, null for none); out
// parameters may be left out. Exit codes: 0 success, 1 server error, 2 server unreachable,
// 3 usage error.

#include "connection.h"
#include "proxy.h"
#include "wire/codec.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUtf8StringView>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Writes the reason and the synopsis to standard error and returns 3, so that callers can write
// return usage(...).
int usage(const QString& why) {
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    std::fprintf(stderr,
                 "Kullanım: kolvera-cagir [--host H] [--port P] [--stream-out DOSYA] [--kimlik KİMLİK "
                 "--kullanici KULLANICI [--sifre-dosyasi DOSYA]] [--tls] [--tls-ca CA.pem | --tls-parmakizi "
                 "SHA256] METOT [PARAMETRE ...]\n"
                 "Şifre: --sifre-dosyasi, yoksa KOLVERA_SIFRE ortam değişkeni, yoksa sorulur.\n");
    return 3;
}

// The password of a login: the first line of `file`, else KOLVERA_SIFRE, else asked on the
// terminal without echo. Null when none could be had.
QString readPassword(const QString& file) {
    // When a file is named, it is the only source: a file that cannot be opened yields null, with
    // no fallback to the environment or the prompt.
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray line = f.readLine();
        // Removes one line end only: "pw\r\n" gives "pw", "pw\n" gives "pw", and a last line with
        // no newline is kept as it is.
        return QString::fromUtf8(line.endsWith('\n') ? line.chopped(line.endsWith("\r\n") ? 2 : 1) : line);
    }
    // A variable that is set is used even when its value is empty.
    if (qEnvironmentVariableIsSet("KOLVERA_SIFRE")) return qEnvironmentVariable("KOLVERA_SIFRE");
    // With no terminal on standard input nothing is asked, and the password is null.
    if (!isatty(STDIN_FILENO)) return {};
    std::fprintf(stderr, "Şifre: ");
    termios old{};
    // If the terminal settings cannot be read, the password is still read, but with echo on.
    const bool quiet = tcgetattr(STDIN_FILENO, &old) == 0;
    if (quiet) {
        termios silent = old;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    // fgets stops after 511 bytes, so a longer password is cut there.
    char buf[512];
    const char* got = std::fgets(buf, sizeof buf, stdin);
    // Echo is restored straight after reading, before anything else is printed.
    if (quiet) tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fprintf(stderr, "\n");
    if (!got) return {};
    QByteArray line(buf);
    // Strips every trailing CR and LF, not only one.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// Thrown while the parameters are read, and turned into exit code 3 through usage.
struct UsageError {
    QString text;
};

QJsonValue parseJsonValue(const QString& text) {
    QJsonParseError err;
    // The text is wrapped in brackets so that bare scalars such as 42 or "x" parse. A count other
    // than one is refused: "1,2" becomes [1,2] with two elements, and empty text becomes [] with
    // none.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]", &err);
    if (err.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw UsageError{QStringLiteral("Parametre JSON değeri değil: %1").arg(text)};
    return doc.array().at(0);
}

wire::Value toValue(const QJsonValue& j, const wire::Param& p) {
    auto wrong = [&](const char* expected) {
        return UsageError{QStringLiteral("%1 parametresi %2 olmalı")
                              .arg(QLatin1String(p.name), QString::fromUtf8(expected))};
    };
    switch (p.kind) {
    case wire::Kind::String:
        if (!j.isString()) throw wrong("bir metin");
        return j.toString();
    case wire::Kind::Int32:
    case wire::Kind::Int64: {
        // The number must equal its own qint64 truncation: 3 passes, while 3.5 truncates to 3 and
        // is refused.
        if (!j.isDouble() || j.toDouble() != double(qint64(j.toDouble()))) throw wrong("bir tamsayı");
        return qint64(j.toDouble());
    }
    case wire::Kind::Double:
        if (!j.isDouble()) throw wrong("bir sayı");
        return j.toDouble();
    case wire::Kind::Boolean:
        if (!j.isBool()) throw wrong("true ya da false");
        return j.toBool();
    case wire::Kind::Object: {
        // JSON null stands for no object at all.
        if (j.isNull()) return std::monostate{};
        if (!j.isObject()) throw wrong("bir kayıt nesnesi ya da null");
        try {
            // The object is parsed into a RecordObject and written out again, so a malformed
            // record fails here as a usage error instead of at the server.
            auto o = RecordObject::fromJsonObject(j.toObject());
            return wire::JsonText{o->toJson()};
        } catch (const RecordFormatError& e) {
            throw UsageError{e.message()};
        }
    }
    case wire::Kind::JsonArray:
        if (j.isNull()) return std::monostate{};
        return wire::JsonText{QJsonDocument(j.toArray()).toJson(QJsonDocument::Compact)};
    // Every kind not listed above accepts only null.
    default:
        if (!j.isNull()) throw wrong("null");
        return std::monostate{};
    }
}

// What the server answered does not fit what the tool may print: exit code 1.
struct AnswerError {
    QString text;
};

// Output goes out as it is made: a large table never sits whole in memory as text.
void yaz(const QByteArray& b) {
    // Each piece is written as soon as it is built; nothing here flushes.
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

bool validUtf8(QByteArrayView b) {
    return QUtf8StringView(b.data(), b.size()).isValidUtf8();
}

// Null is checked before the type, so every null cell is written as null. Date cells are written
// as numbers, the same as Float, and Blob cells as base64 strings.
QByteArray cellJson(const ColumnData& c, qsizetype row) {
    if (c.isNull(row)) return "null";
    QByteArray out;
    switch (c.type) {
    case FieldType::Integer:
        return QByteArray::number(c.int32At(row));
    case FieldType::LargeInt:
        return QByteArray::number(c.int64At(row));
    case FieldType::Float:
    case FieldType::Date:
        recordjson::appendDouble(out, c.doubleAt(row));
        return out;
    case FieldType::Boolean:
        return c.boolAt(row) ? "true" : "false";
    case FieldType::Text:
        recordjson::appendString(out, c.textAt(row));
        return out;
    case FieldType::Blob:
        recordjson::appendString(out, QString::fromLatin1(c.bytesAt(row).toByteArray().toBase64()));
        return out;
    }
    // Reached only for a type that none of the cases handles.
    return "null";
}

// Text cells are checked before the first row goes out, so a refused table prints no rows.
void checkTableText(const ColumnStore& t) {
    // Only Text columns are checked. The row number in the message counts from 1.
    for (const auto& c : t.columns) {
        if (c.type != FieldType::Text) continue;
        for (qsizetype r = 0; r < t.rowCount; ++r)
            if (!validUtf8(c.bytesAt(r)))
                throw AnswerError{
                    QStringLiteral("%1 sütununun %2. satırında geçersiz UTF-8").arg(c.name).arg(r + 1)};
    }
}

void emitTable(const ColumnStore& t) {
    // The result is {"columns":[{"name":…,"type":…,"size":…},…],"rows":[[…],…]}. Each row is
    // written on its own line with a separate write, so only one row's text is held in memory.
    QByteArray head = "{\"columns\":[";
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const auto& c = t.columns[i];
        if (i) head += ',';
        head += "{\"name\":";
        recordjson::appendString(head, c.name);
        head += ",\"type\":\"";
        head += fieldTypeName(c.type);
        head += "\",\"size\":" + QByteArray::number(c.size) + '}';
    }
    head += "],\"rows\":[";
    yaz(head);
    QByteArray line;
    for (qsizetype r = 0; r < t.rowCount; ++r) {
        // The first row has no leading comma.
        line = r ? ",\n[" : "\n[";
        for (size_t i = 0; i < t.columns.size(); ++i) {
            if (i) line += ',';
            line += cellJson(t.columns[i], r);
        }
        line += ']';
        yaz(line);
    }
    yaz("]}");
}

// A record object or JSON array is read and written again, never copied: what reaches the
// output is valid JSON of the kind the method declares.
QByteArray jsonValue(const wire::JsonText& j, wire::Kind kind, const char* className) {
    // UTF-8 is checked before parsing, so invalid bytes get their own message.
    if (!validUtf8(j.utf8)) throw AnswerError{QStringLiteral("Sunucunun JSON değerinde geçersiz UTF-8")};
    if (kind == wire::Kind::Object) {
        std::unique_ptr<RecordObject> o;
        try {
            o = RecordObject::fromJson(j.utf8);
        } catch (const RecordFormatError& e) {
            throw AnswerError{e.message()};
        }
        // A JSON null object is written as null, whatever class was expected.
        if (!o) return "null";
        // A null className accepts any class. Otherwise the class must match exactly.
        if (className && qstrcmp(o->className(), className) != 0)
            throw AnswerError{
                QStringLiteral("Beklenen sınıf %1, gelen %2").arg(QLatin1String(className), o->typeName())};
        return o->toJson();
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(j.utf8, &err);
    // The text must parse, and as an array. A JSON object here is refused.
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        throw AnswerError{QStringLiteral("Sunucunun JSON dizisi okunamadı")};
    return doc.toJson(QJsonDocument::Compact);
}

// A plain value as JSON; tables are written by emitTable.
QByteArray valueJson(const wire::Value& v, wire::Kind kind, const char* className) {
    // Each alternative of the value is written as its JSON form. A table only gets a placeholder
    // here, because emitTable writes it in its place.
    QByteArray out;
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                out = "null";
            else if constexpr (std::is_same_v<T, QString>)
                recordjson::appendString(out, x);
            else if constexpr (std::is_same_v<T, qint64>)
                out = QByteArray::number(x);
            else if constexpr (std::is_same_v<T, double>)
                recordjson::appendDouble(out, x);
            else if constexpr (std::is_same_v<T, bool>)
                out = x ? "true" : "false";
            else if constexpr (std::is_same_v<T, wire::JsonText>)
                out = jsonValue(x, kind, className);
            else if constexpr (std::is_same_v<T, wire::TablePtr>)
                out = "null"; // written by emitTable
        },
        v);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString host = QStringLiteral("127.0.0.1"), port = QStringLiteral("9090"), streamOut;
    QString identity, user, passwordFile;
    bool tls = false;
    QString tlsCa, tlsPin;
    // Options are read until the first argument that does not start with --, which must be the
    // method name. --tls is the only option that takes no value.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--tls")) {
            tls = true;
            continue;
        }
        // An option that needs a value but comes last is a usage error.
        if (args.isEmpty()) return usage(QStringLiteral("%1 bir değer ister").arg(opt));
        // A --sifre option is refused by name, so a password is never taken from the command line.
        if (opt == QLatin1String("--host"))
            host = args.takeFirst();
        else if (opt == QLatin1String("--port"))
            port = args.takeFirst();
        else if (opt == QLatin1String("--stream-out"))
            streamOut = args.takeFirst();
        else if (opt == QLatin1String("--kimlik"))
            identity = args.takeFirst();
        else if (opt == QLatin1String("--kullanici"))
            user = args.takeFirst();
        else if (opt == QLatin1String("--sifre-dosyasi"))
            passwordFile = args.takeFirst();
        else if (opt == QLatin1String("--tls-ca"))
            tlsCa = args.takeFirst();
        else if (opt == QLatin1String("--tls-parmakizi"))
            tlsPin = args.takeFirst();
        else if (opt == QLatin1String("--sifre"))
            return usage(
                QStringLiteral("Şifre komut satırında verilmez: --sifre-dosyasi, KOLVERA_SIFRE ya da "
                               "soru kullanılır"));
        else
            return usage(QStringLiteral("Bilinmeyen seçenek: %1").arg(opt));
    }
    if (args.isEmpty()) return usage(QStringLiteral("Metot adı verilmedi"));
    const QString name = args.takeFirst();
    const wire::Method* m = wire::findMethod(name);
    // An unknown method name is a usage error, exit 3.
    if (!m) return usage(QStringLiteral("Bilinmeyen metot: %1").arg(name));

    std::vector<wire::Value> params;
    try {
        int inCount = 0;
        for (const auto& p : m->params)
            if (!p.out) ++inCount;
        // Out parameters may also be given by position. Take a method with two in and one out
        // parameter: two arguments mean the in parameters only, while three set outsGiven and skip
        // the argument in the out slot. When there are no out parameters, inCount equals the
        // total, so outsGiven stays false.
        const bool outsGiven = args.size() == qsizetype(m->params.size()) && inCount != args.size();
        if (args.size() != inCount && !outsGiven)
            return usage(
                QStringLiteral("%1 %2 parametre ister, %3 verildi").arg(name).arg(inCount).arg(args.size()));
        int a = 0;
        for (const auto& p : m->params) {
            if (p.out) {
                // Each out parameter gets a default-constructed Value, so params keeps one entry
                // per declared parameter.
                params.emplace_back();
                // An out argument that was given is skipped without being parsed.
                if (outsGiven) ++a;
                continue;
            }
            // The arguments are read in the order of the method's declared parameters. The first
            // bad one ends the run as a usage error.
            params.push_back(toValue(parseJsonValue(args.at(a++)), p));
        }
    } catch (const UsageError& e) {
        return usage(e.text);
    }

    Connection c;
    c.params()[QLatin1String(Connection::kHostName)] = host;
    c.params()[QLatin1String(Connection::kPort)] = port;
    // Any of the three TLS options turns TLS on. The CA file and the fingerprint are passed even
    // when they are empty.
    if (tls || !tlsCa.isEmpty() || !tlsPin.isEmpty()) {
        c.params()[QLatin1String(Connection::kTls)] = QStringLiteral("1");
        c.params()[QLatin1String(Connection::kTlsCaFile)] = tlsCa;
        c.params()[QLatin1String(Connection::kTlsFingerprint)] = tlsPin;
    }
    // Both options or neither, checked before any password is asked.
    if (identity.isEmpty() != user.isEmpty())
        return usage(QStringLiteral("--kimlik ve --kullanici birlikte verilir"));
    if (!user.isEmpty()) {
        const QString password = readPassword(passwordFile);
        // Only a null password is refused. An empty one, for example from an empty KOLVERA_SIFRE,
        // is sent as it is.
        if (password.isNull()) return usage(QStringLiteral("Şifre okunamadı"));
        c.params()[QLatin1String(Connection::kIdentity)] = identity;
        c.params()[QLatin1String(Connection::kAuthUser)] = user;
        c.params()[QLatin1String(Connection::kAuthPassword)] = password;
    }
    try {
        // Any wire::Error while connecting or logging in is reported as server unreachable, exit
        // 2.
        c.open();
    } catch (const wire::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }

    try {
        TServerMethods1Client proxy(&c);
        CallAnswer answer = proxy.execute(m->place - 1, std::move(params));
        // Everything but a table is checked and made before the first byte goes out, so a
        // refused answer prints nothing on standard output.
        QByteArray result;
        wire::TablePtr table;
        // A stream answer is read to its end and counted. It is saved only with --stream-out;
        // without it, the bytes are counted and thrown away.
        if (answer.stream) {
            qint64 total = 0;
            QSaveFile file(streamOut); // a temporary file, renamed only when every byte arrived
            const bool toFile = !streamOut.isEmpty();
            if (toFile && !file.open(QIODevice::WriteOnly)) {
                std::fprintf(stderr, "%s açılamadı\n", streamOut.toLocal8Bit().constData());
                return 3;
            }
            char buf[64 * 1024];
            // Reading stops at the first read that returns zero or less. Whether the stream really
            // ended is judged afterwards by streamFailure.
            for (qint64 n; (n = answer.stream->read(buf, sizeof buf)) > 0;) {
                total += n;
                if (toFile && file.write(buf, n) != n) {
                    file.cancelWriting();
                    std::fprintf(stderr, "%s yazılamadı\n", streamOut.toLocal8Bit().constData());
                    return 3;
                }
            }
            // A stream that broke off discards the partial file, so no truncated file is left
            // under the target name.
            const QString failure = streamFailure(*answer.stream);
            if (!failure.isEmpty()) {
                if (toFile) file.cancelWriting();
                std::fprintf(stderr, "Akış eksik: %s\n", failure.toUtf8().constData());
                return 1;
            }
            if (toFile && !file.commit()) {
                std::fprintf(stderr, "%s yazılamadı\n", streamOut.toLocal8Bit().constData());
                return 3;
            }
            // Only the byte count is printed: 1048576 bytes give {"stream":1048576}.
            result = "{\"stream\":" + QByteArray::number(total) + '}';
        } else if (auto* t = std::get_if<wire::TablePtr>(&answer.result); t && *t) {
            table = *t;
            // Throws before any output, so a refused table prints nothing on standard output.
            checkTableText(*table);
        } else {
            result = valueJson(answer.result, m->result, m->resultClass);
        }
        // The out values are built before the head is written, so an AnswerError from them also
        // leaves standard output empty. answer.out is indexed in the order of the out parameters.
        QByteArray outs = ",\"out\":{";
        size_t j = 0;
        for (const auto& p : m->params) {
            if (!p.out) continue;
            if (j) outs += ',';
            recordjson::appendString(outs, QLatin1String(p.name));
            outs += ':' + valueJson(answer.out[j], p.kind, p.className);
            ++j;
        }
        outs += "}}\n";
        // The output is {"method":"Name","result":…,"out":{…}}, followed by a newline.
        QByteArray head = "{\"method\":";
        recordjson::appendString(head, QLatin1String(m->name));
        head += ",\"result\":";
        yaz(head);
        if (table)
            emitTable(*table);
        else
            yaz(result);
        yaz(outs);
    } catch (const wire::TransportError& e) {
        // TransportError is caught ahead of wire::Error, so a transport failure during the call
        // gives exit 2 rather than 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const wire::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const AnswerError& e) {
        // Anything already written to standard output goes out first. The message then starts on a
        // fresh line of standard error.
        std::fflush(stdout);
        std::fprintf(stderr, "\n%s\n", e.text.toUtf8().constData());
        return 1;
    }
    return 0;
}
