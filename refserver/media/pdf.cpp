// Tabular PDF reports: title, header lines, a table broken over A4 pages with its column
// headers repeated, footer lines and "Sayfa i / n" on every page.
#include "media.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace media {

namespace {

const QString kFamily = QStringLiteral("DejaVu Sans"); // has every Turkish letter
// Every length on the page is in device pixels at this resolution, about 11.8 per millimetre. For
// example, pad below is 300 × 0.06 = 18 pixels, which is 0.06 inch or about 1.5 mm.
constexpr int kDpi = 300;

// Sizes are in points, so the QFontMetricsF built on the writer turns them into 300 dpi device
// pixels, which are the same units as the layout.
QFont font(double points, bool bold) {
    QFont f(kFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Each font here is paired in renderPdf with a QFontMetricsF on the writer. Measurements and
// drawing use the same font, so the widths and heights planned match what is painted.
struct Fonts {
    QFont title = font(15, true);
    QFont text = font(9.5, false);
    QFont head = font(8.5, true);
    QFont cell = font(8.5, false);
    QFont small = font(7.5, false);
};

// Where each page's rows start and end; the footer lines follow the last row.
struct Plan {
    // Each entry is one page, so the entry count is the page count. An entry may be empty (first
    // == end) when the footer gets a page of its own.
    QList<QPair<int, int>> rows; // [first, end) per page
    // Both branches of the planner set this to the index of the last page.
    int footerPage = 0;
};

// The creation date would make two renderings differ; its digits become a fixed date of the
// same length, so that the cross-reference offsets stay right.
QByteArray normalised(QByteArray pdf) {
    // Fourteen characters, the length of the YYYYMMDDHHmmSS digits after "D:". Replacing them in
    // place keeps every byte offset unchanged.
    static const QByteArray fixed("20000101000000");
    for (const QByteArray& key : {QByteArray("/CreationDate (D:"), QByteArray("/ModDate (D:")}) {
        const qsizetype at = pdf.indexOf(key);
        // Skips the key when it is absent or when fewer than 14 bytes follow it. Only the first
        // occurrence of each key is considered.
        if (at < 0 || at + key.size() + fixed.size() > pdf.size()) continue;
        const qsizetype digits = at + key.size();
        bool allDigits = true;
        // The date is replaced only when all 14 bytes are digits; any other text is left as
        // written.
        for (qsizetype i = 0; i < fixed.size(); ++i)
            allDigits = allDigits && pdf.at(digits + i) >= '0' && pdf.at(digits + i) <= '9';
        if (allDigits) pdf.replace(digits, fixed.size(), fixed);
    }
    return pdf;
}

} // namespace

// The PDF is written into an in-memory buffer. Rows are planned over pages first, because the page
// count is needed on every page, and then painted page by page. The inner block ends the painter
// and destroys the writer before the bytes are normalised.
QByteArray renderPdf(const PdfTable& doc) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Kolvera"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(14, 14, 14, 14), QPageLayout::Millimeter));
        // The writer's width and height are the printable area inside the 14 mm margins. Drawing
        // coordinates start at the top-left of that area.
        const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        const Fonts fonts;
        const QFontMetricsF titleFm(fonts.title, &writer), textFm(fonts.text, &writer),
            headFm(fonts.head, &writer), cellFm(fonts.cell, &writer), smallFm(fonts.small, &writer);

        const int columns = int(doc.columns.size());
        const double pad = kDpi * 0.06; // 1.5 mm
        // Cell height is one line of the cell font plus 1.2 pad; the header row gets 1.6 pad
        // instead.
        const double rowH = cellFm.height() + 2 * pad * 0.6;
        const double headH = headFm.height() + 2 * pad * 0.8;
        const double lineH = textFm.lineSpacing();
        const double pageNoH = smallFm.lineSpacing() * 1.6;
        const double firstTop = titleFm.lineSpacing() * 1.4 + lineH * doc.headerLines.size() + lineH * 0.6;
        const double laterTop = smallFm.lineSpacing() * 1.8; // the title, small, on later pages
        // The strip below this holds the rule and the page number.
        const double bottom = page.height() - pageNoH;
        const double footerH = doc.footerLines.isEmpty() ? 0 : lineH * (doc.footerLines.size() + 0.6);

        // Column widths from the content, then scaled to the page width.
        QList<double> widths(columns, 0.0);
        // Each column is as wide as the widest of its bold header and every cell in it, plus a pad
        // on each side. Rows with fewer cells do not count for the missing columns.
        for (int c = 0; c < columns; ++c) {
            widths[c] = headFm.horizontalAdvance(doc.columns[c]);
            for (const QStringList& row : doc.rows)
                if (c < row.size()) widths[c] = std::max(widths[c], cellFm.horizontalAdvance(row[c]));
            widths[c] += 2 * pad;
        }
        double total = 0;
        for (double w : widths)
            total += w;
        // Widths are scaled proportionally so they always fill the page width exactly, widening a
        // narrow table or shrinking a wide one. For example, 300 and 900 on a 2400 pixel page
        // become 600 and 1800. Text that no longer fits is elided when drawn.
        if (total > 0)
            for (double& w : widths)
                w *= page.width() / total;

        // Plan the pages first: "Sayfa i / n" needs n.
        Plan plan;
        {
            int row = 0;
            double top = firstTop;
            // Without columns no rows are drawn, so the plan is one page holding only the header
            // and footer lines.
            const int rowCount = columns > 0 ? int(doc.rows.size()) : 0;
            while (true) {
                const double tableTop = top + (columns > 0 ? headH : 0);
                // At least one row per page keeps the loop advancing even if the page has no room.
                // Such a row can then run past bottom.
                const int fit = std::max(1, int((bottom - tableTop) / rowH));
                const int end = std::min(rowCount, row + fit);
                plan.rows.append({row, end});
                row = end;
                if (row >= rowCount) {
                    const double used = tableTop + (end - plan.rows.last().first) * rowH + lineH * 0.6;
                    // A footer that would cross bottom is moved to an extra page with no rows.
                    if (footerH > 0 && used + footerH > bottom) {
                        plan.rows.append({row, row});
                        plan.footerPage = int(plan.rows.size()) - 1;
                    } else {
                        plan.footerPage = int(plan.rows.size()) - 1;
                    }
                    break;
                }
                top = laterTop;
            }
        }
        const int pages = int(plan.rows.size());

        QPainter p(&writer);
        const QColor grid(150, 150, 150), headFill(220, 226, 236), zebra(243, 245, 248);
        for (int pg = 0; pg < pages; ++pg) {
            // The painter starts on page one, so only later pages need newPage.
            if (pg > 0) writer.newPage();
            double y = 0;
            if (pg == 0) {
                p.setFont(fonts.title);
                p.setPen(Qt::black);
                p.drawText(QRectF(0, 0, page.width(), titleFm.lineSpacing()),
                           Qt::AlignLeft | Qt::AlignVCenter,
                           titleFm.elidedText(doc.title, Qt::ElideRight, page.width()));
                y = titleFm.lineSpacing() * 1.4;
                p.setFont(fonts.text);
                for (const QString& line : doc.headerLines) {
                    p.drawText(QRectF(0, y, page.width(), lineH), Qt::AlignLeft | Qt::AlignVCenter,
                               textFm.elidedText(line, Qt::ElideRight, page.width()));
                    y += lineH;
                }
                y += lineH * 0.6;
            } else {
                p.setFont(fonts.small);
                p.setPen(QColor(90, 90, 90));
                p.drawText(QRectF(0, 0, page.width(), smallFm.lineSpacing()),
                           Qt::AlignLeft | Qt::AlignVCenter,
                           smallFm.elidedText(doc.title, Qt::ElideRight, page.width()));
                y = laterTop;
            }

            const auto [first, end] = plan.rows[pg];
            // Page 0 shows the column headers even with no rows, so an empty table still has
            // headings. The footer-only page gets none.
            if (columns > 0 && (end > first || pg == 0)) {
                // Column headers, repeated on every page that has rows.
                double x = 0;
                p.setFont(fonts.head);
                for (int c = 0; c < columns; ++c) {
                    const QRectF r(x, y, widths[c], headH);
                    p.fillRect(r, headFill);
                    // Header cells get a 2-pixel grid pen, body cells a 1-pixel one.
                    p.setPen(QPen(grid, 2));
                    p.drawRect(r);
                    p.setPen(Qt::black);
                    const Qt::Alignment a = doc.rightAligned.contains(c) ? Qt::AlignRight : Qt::AlignLeft;
                    p.drawText(r.adjusted(pad, 0, -pad, 0), a | Qt::AlignVCenter,
                               headFm.elidedText(doc.columns[c], Qt::ElideRight, r.width() - 2 * pad));
                    x += widths[c];
                }
                y += headH;
                p.setFont(fonts.cell);
                for (int i = first; i < end; ++i) {
                    const QStringList& row = doc.rows[i];
                    x = 0;
                    for (int c = 0; c < columns; ++c) {
                        const QRectF r(x, y, widths[c], rowH);
                        // The count restarts at first on each page, so every page's first row is
                        // unshaded.
                        if ((i - first) % 2 == 1) p.fillRect(r, zebra);
                        p.setPen(QPen(grid, 1));
                        p.drawRect(r);
                        p.setPen(Qt::black);
                        const Qt::Alignment a = doc.rightAligned.contains(c) ? Qt::AlignRight : Qt::AlignLeft;
                        // Rows shorter than the column list leave their remaining cells empty.
                        const QString text = c < row.size() ? row[c] : QString();
                        p.drawText(r.adjusted(pad, 0, -pad, 0), a | Qt::AlignVCenter,
                                   cellFm.elidedText(text, Qt::ElideRight, r.width() - 2 * pad));
                        x += widths[c];
                    }
                    y += rowH;
                }
                y += lineH * 0.6;
            }

            if (pg == plan.footerPage) {
                p.setFont(fonts.text);
                p.setPen(Qt::black);
                for (const QString& line : doc.footerLines) {
                    p.drawText(QRectF(0, y, page.width(), lineH), Qt::AlignLeft | Qt::AlignVCenter,
                               textFm.elidedText(line, Qt::ElideRight, page.width()));
                    y += lineH;
                }
            }

            p.setFont(fonts.small);
            p.setPen(QColor(90, 90, 90));
            // The rule sits 0.2 of the strip below bottom, and the page number fills its lower
            // 0.7.
            p.drawLine(QPointF(0, bottom + pageNoH * 0.2), QPointF(page.width(), bottom + pageNoH * 0.2));
            p.drawText(QRectF(0, bottom + pageNoH * 0.3, page.width(), pageNoH * 0.7),
                       Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("Sayfa %1 / %2").arg(pg + 1).arg(pages));
        }
        // Ending the painter finishes the PDF while the writer and the buffer still exist.
        p.end();
    }
    return normalised(bytes);
}

} // namespace media
