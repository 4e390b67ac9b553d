// Small real documents for the demo's published files: a PDF page, an .xlsx workbook and a
// .docx document. The two office formats are ZIP packages of XML parts; entries are stored
// (not compressed) with a fixed date, so the same input gives the same bytes.
#include "demo.h"

#include <QList>
#include <QStringList>
#include <QtEndian>

#include <array>

namespace {

// Computes the standard CRC-32 that ZIP headers record for each entry, processing the input one
// byte at a time through a 256-entry lookup table.
quint32 crc32(const QByteArray& data) {
    // The table is built once, on the first call, by the lambda that initialises this
    // function-local static; later calls reuse it.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            // Each table entry is the byte value shifted right eight times, XOR-ing in the
            // reflected polynomial whenever a 1 bit drops off the low end.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones and inverting at the end is part of the CRC-32 definition; without
    // both steps the checksum would not match what unzip tools compute.
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// ZIP stores every multi-byte field little-endian, so 0x0800 is appended as the bytes 00 08.
void put16(QByteArray& b, quint16 v) {
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}
void put32(QByteArray& b, quint32 v) {
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

// Writes a stored-only ZIP: each entry's local header and raw data go into `out` in list order,
// while a matching central-directory header accumulates in `central`; both are joined at the end.
QByteArray zip(const QList<QPair<QByteArray, QByteArray>>& entries) {
    // In the DOS date format, bits 9 and up hold the year minus 1980, bits 5–8 the month and bits
    // 0–4 the day, so 0|32|1 = 33 encodes 1980-01-01.
    const quint16 dosTime = 0, dosDate = (0 << 9) | (1 << 5) | 1; // 1980-01-01
    QByteArray out, central;
    for (const auto& [name, data] : entries) {
        // `offset` must be taken before the local header is appended, because the central header
        // points back to where that header begins.
        const quint32 offset = quint32(out.size()), crc = crc32(data), size = quint32(data.size());
        // One lambda writes both header kinds so their shared fields can never disagree; the
        // central form adds a "version made by" field before the shared fields and extra fields
        // after them.
        auto header = [&](QByteArray& b, bool isCentral) {
            put32(b, isCentral ? 0x02014b50 : 0x04034b50);
            if (isCentral) put16(b, 20);
            put16(b, 20);
            put16(b, 0x0800); // names in UTF-8
            put16(b, 0);      // stored
            put16(b, dosTime);
            put16(b, dosDate);
            put32(b, crc);
            put32(b, size);
            // Compressed and uncompressed sizes are equal because method 0 stores the data as is.
            put32(b, size);
            put16(b, quint16(name.size()));
            put16(b, 0);
            // The comment length, starting disk, internal attributes and external attributes are
            // all zero; the last field is the local header's offset.
            if (isCentral) {
                put16(b, 0);
                put16(b, 0);
                put16(b, 0);
                put32(b, 0);
                put32(b, offset);
            }
            b += name;
        };
        header(out, false);
        out += data;
        header(central, true);
    }
    // The end record must state where the central directory begins, which is right after the last
    // entry's data.
    const quint32 cdOffset = quint32(out.size());
    out += central;
    // Writes the end-of-central-directory record: both disk numbers are 0, the entry count appears
    // twice (this disk and total), then the directory's size and offset, and a comment length of
    // 0.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

// Escapes &, <, > and " so text from callers cannot break the surrounding XML markup.
QString xmlEscape(const QString& s) {
    return s.toHtmlEscaped();
}

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Maps .rels and .xml parts to generic types by default; `override` supplies the specific types of
// the main document parts.
QByteArray contentTypes(const char* override) {
    return QByteArray(kXmlHead) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
           override + "</Types>";
}

// The package-level relationship tells a reader which part is the main document, for example
// xl/workbook.xml.
QByteArray rootRels(const char* target) {
    return QByteArray(kXmlHead) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"" +
           target + "\"/></Relationships>";
}

// Latin letters for the PDF's standard font, which has no ğ, ş, ı.
QString plainLatin(const QString& s) {
    QString o = s;
    const QString from = QStringLiteral("çğıöşüÇĞİÖŞÜ"), to = QStringLiteral("cgiosuCGIOSU");
    // Each character in `from` is replaced by the character at the same index in `to`, so the two
    // strings must stay the same length (12 each).
    for (int i = 0; i < from.size(); ++i)
        o.replace(from[i], to[i]);
    return o;
}

QByteArray pdfText(const QString& s) {
    QByteArray b = plainLatin(s).toLatin1();
    // Backslashes are escaped first; if parentheses were escaped first, their new backslashes
    // would be doubled again.
    b.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return '(' + b + ')';
}

} // namespace

namespace demo {

QByteArray simplePdf(const QString& title, const QStringList& lines) {
    // Starts a text block in 16-point F1 at (50, 790) with 20-unit leading, shows the title, then
    // switches to 10-point text with 14-unit leading for the body lines.
    QByteArray content = "BT /F1 16 Tf 50 790 Td 20 TL " + pdfText(title) + " Tj T* /F1 10 Tf 14 TL\n";
    // Only the first 50 lines are written, because everything goes on a single page.
    for (const QString& l : lines.mid(0, 50))
        content += "T* " + pdfText(l) + " Tj\n";
    content += "ET";
    // Object numbers come from list position (i + 1), so the references such as "2 0 R" and "4 0
    // R" depend on this exact order.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded for the cross-reference table. Object 1 starts at
        // offset 9, the length of "%PDF-1.4\n".
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Entry 0 is the mandatory free entry with generation 65535, so the table size is the number
    // of objects plus one.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray simpleXlsx(const QList<QStringList>& rows) {
    QString sheet =
        QString::fromLatin1(kXmlHead) +
        QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                       "<sheetData>");
    for (int r = 0; r < rows.size(); ++r) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        // Cell references use a single letter, so only columns A–Z are written. For example, c = 2
        // and r = 0 give "C1".
        for (int c = 0; c < rows[r].size() && c < 26; ++c) {
            const QString ref = QChar(u'A' + c) + QString::number(r + 1);
            bool number = false;
            // Text that parses as a number becomes a numeric cell, written unescaped; anything
            // else becomes an inline string.
            rows[r][c].toDouble(&number);
            if (number)
                sheet += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, rows[r][c]);
            else
                sheet += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
                             .arg(ref, xmlEscape(rows[r][c]));
        }
        sheet += QStringLiteral("</row>");
    }
    sheet += QStringLiteral("</sheetData></worksheet>");
    const QByteArray workbook =
        QByteArray(kXmlHead) +
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Sayfa1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray workbookRels =
        QByteArray(kXmlHead) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>";
    // The zip entry names must match the Override part names, minus the leading slash, and the
    // relationship targets; otherwise the package will not open.
    return zip({{"[Content_Types].xml",
                 contentTypes("<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                              "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")},
                {"_rels/.rels", rootRels("xl/workbook.xml")},
                {"xl/workbook.xml", workbook},
                {"xl/_rels/workbook.xml.rels", workbookRels},
                {"xl/worksheets/sheet1.xml", sheet.toUtf8()}});
}

QByteArray simpleDocx(const QStringList& paragraphs) {
    QString doc =
        QString::fromLatin1(kXmlHead) +
        QStringLiteral("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                       "<w:body>");
    // xml:space="preserve" keeps leading and trailing spaces in each paragraph's text.
    for (const QString& p : paragraphs)
        doc += QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(xmlEscape(p));
    doc += QStringLiteral("</w:body></w:document>");
    return zip({{"[Content_Types].xml",
                 contentTypes("<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>")},
                {"_rels/.rels", rootRels("word/document.xml")},
                {"word/document.xml", doc.toUtf8()}});
}

} // namespace demo
