/*
 * Writes chosen grid columns and records into a single-sheet xlsx workbook with libxlsxwriter, and
 * picks the path through a save dialog or a replaceable hook. writeXlsx checks the path and row
 * count, then builds the workbook in a temporary file next to the target. It writes a bold, frozen
 * header row and then one row per record. The temporary file is renamed onto the target only when
 * the library reports no error. SheetWriter wraps the worksheet calls, skips empty and non-finite
 * values, and keeps the first library error, so the writing loop need not check each call.
 */
#include "platform/grid/gridexport.h"

#include "platform/dataset/dataset.h"
#include "platform/grid/gridmodel.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>

namespace {

constexpr int kMaxCellChars = 32767; // Excel's limit per cell

// These cell formats are created once per workbook and owned by it. SheetWriter only holds a
// reference, so a Formats value must outlive its writer.
struct Formats {
    lxw_format* header = nullptr;
    lxw_format* money = nullptr;
    lxw_format* date = nullptr;
    lxw_format* dateTime = nullptr;
};

class SheetWriter {
public:
    SheetWriter(lxw_worksheet* ws, const Formats& f)
        : m_ws(ws)
        , m_f(f) {}
    // Holds the first failure from any write; later ones are ignored so the message names the
    // earliest cause.
    lxw_error error = LXW_NO_ERROR;

    void number(lxw_row_t r, lxw_col_t c, double v, lxw_format* format) {
        // NAN and INF are skipped, leaving the cell empty.
        if (std::isfinite(v)) keep(worksheet_write_number(m_ws, r, c, v, format));
    }
    void date(lxw_row_t r, lxw_col_t c, double serial) {
        // A serial with a fraction carries a time of day. For example, 45000 gets the date format
        // and 45000.5 the date-time one.
        const bool timed = serial != std::floor(serial);
        number(r, c, serial, timed ? m_f.dateTime : m_f.date);
    }
    void text(lxw_row_t r, lxw_col_t c, QByteArray utf8, lxw_format* format = nullptr) {
        // Empty text writes no cell at all.
        if (utf8.isEmpty()) return;
        // Cuts on the decoded string, so a multi-byte character is never split in half.
        if (utf8.size() > kMaxCellChars) utf8 = QString::fromUtf8(utf8).left(kMaxCellChars).toUtf8();
        keep(worksheet_write_string(m_ws, r, c, utf8.constData(), format));
    }
    void boolean(lxw_row_t r, lxw_col_t c, bool v) { keep(worksheet_write_boolean(m_ws, r, c, v, nullptr)); }

    void variant(lxw_row_t r, lxw_col_t c, const QVariant& v, bool money) {
        // Null and invalid values leave the cell empty.
        if (!v.isValid() || v.isNull()) return;
        switch (v.typeId()) {
        case QMetaType::Bool:
            boolean(r, c, v.toBool());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            number(r, c, v.toDouble(), money ? m_f.money : nullptr);
            break;
        case QMetaType::QDate:
            // A plain date is written as its start of day.
            date(r, c, toOleDate(v.toDate().startOfDay()));
            break;
        case QMetaType::QDateTime:
            date(r, c, toOleDate(v.toDateTime()));
            break;
        // Raw bytes have no cell form here and are left out.
        case QMetaType::QByteArray:
            break;
        default:
            text(r, c, v.toString().toUtf8());
        }
    }

private:
    void keep(lxw_error e) {
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
    }
    lxw_worksheet* m_ws;
    const Formats& m_f;
};

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

} // namespace

QString withXlsxExtension(const QString& path) {
    // The content is always an .xlsx workbook: a name that says otherwise makes Excel and
    // LibreOffice warn about the format, so ".xls" becomes ".xlsx" and any other ending gets it.
    if (path.isEmpty()) return path;
    const QString name = QFileInfo(path).fileName();
    // A name ending in a dot only needs the suffix letters: "report." becomes "report.xlsx".
    if (name.endsWith(u'.')) return path + QStringLiteral("xlsx");
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.compare(u"xlsx", Qt::CaseInsensitive) == 0) return path;
    // chopped removes just the suffix letters and keeps the dot, so "A.XLS" becomes "A.xlsx".
    if (suffix.compare(u"xls", Qt::CaseInsensitive) == 0)
        return path.chopped(suffix.size()) + QStringLiteral("xlsx");
    // Any other ending is kept and extended. "data.csv" becomes "data.csv.xlsx", and "data"
    // becomes "data.xlsx".
    return path + QStringLiteral(".xlsx");
}

QString askExportPath(QWidget* parent) {
    // When exportPathHook is set, it replaces the dialog. An empty answer, as from a cancelled
    // dialog, stays empty, because withXlsxExtension returns empty paths unchanged.
    const QString name = exportPathHook
                             ? exportPathHook(parent)
                             : QFileDialog::getSaveFileName(
                                   parent, QStringLiteral("Excel'e aktar"),
                                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                   QStringLiteral("Excel (*.xls*)"));
    return withXlsxExtension(name);
}

bool writeXlsx(const QString& path, const GridModel& model, const QList<int>& columns,
               const QList<int>& widths, const std::vector<int>& records, QString* error) {
    if (path.isEmpty()) {
        setError(error, QStringLiteral("Dosya adı boş."));
        return false;
    }
    if (!QFileInfo(path).absoluteDir().exists()) {
        setError(error, QStringLiteral("Klasör bulunamadı: %1").arg(QFileInfo(path).absolutePath()));
        return false;
    }
    // One sheet row goes to the header, so at most LXW_ROW_MAX - 1 records fit.
    if (records.size() + 1 > size_t(LXW_ROW_MAX)) {
        setError(error, QStringLiteral("Excel'e en çok %1 satır aktarılabilir.").arg(LXW_ROW_MAX - 1));
        return false;
    }
    // The random hex suffix keeps the temporary file in the target's own folder. The target itself
    // is only touched by the final rename.
    const QString tmp =
        path + QStringLiteral(".tmp-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QByteArray tmpName = QFile::encodeName(tmp);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go to disk as written: flat memory for big tables
    lxw_workbook* wb = workbook_new_opt(tmpName.constData(), &options);
    if (!wb) {
        setError(error, QStringLiteral("Excel dosyası oluşturulamadı: %1").arg(tmp));
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    Formats f;
    f.header = workbook_add_format(wb);
    format_set_bold(f.header);
    f.money = workbook_add_format(wb);
    format_set_num_format(f.money, "#,##0.00");
    f.date = workbook_add_format(wb);
    format_set_num_format(f.date, "dd.mm.yyyy");
    f.dateTime = workbook_add_format(wb);
    format_set_num_format(f.dateTime, "dd.mm.yyyy hh:mm");

    // Widths pair with exported columns by position. A missing or non-positive width leaves the
    // sheet's default.
    for (int i = 0; i < columns.size(); ++i)
        if (i < widths.size() && widths[i] > 0)
            worksheet_set_column_pixels(ws, lxw_col_t(i), lxw_col_t(i), widths[i], nullptr);
    // Freezes the first row so the header stays visible while scrolling.
    worksheet_freeze_panes(ws, 1, 0);

    SheetWriter out(ws, f);
    // In constant-memory mode, cells must be written row by row in increasing order. So the header
    // goes first, and each record fills its whole row before the next one starts.
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn& col = model.column(columns[i]);
        // The caption is used, else the column key; captionHidden is not consulted here.
        out.text(0, lxw_col_t(i), (col.caption.isEmpty() ? col.key() : col.caption).toUtf8(), f.header);
    }

    const Dataset* ds = model.dataset();
    lxw_row_t row = 1;
    for (int record : records) {
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            const GridColumn& col = model.column(c);
            const lxw_col_t x = lxw_col_t(i);
            const bool money = col.kind == ColumnKind::Money;
            if (col.kind == ColumnKind::Icon) {
                const int icon = model.iconIndex(c, record);
                // Icon cells export the matching entry's description, not a picture. A negative
                // index leaves the cell empty.
                if (icon >= 0) out.text(row, x, col.icons[icon].description.toUtf8());
                continue;
            }
            if (col.kind == ColumnKind::CheckBox) {
                out.boolean(row, x, model.isChecked(c, record));
                continue;
            }
            const int fi = model.fieldOf(c);
            // Columns without a dataset field index go through the model's value and the variant
            // path.
            if (fi < 0) {
                out.variant(row, x, model.value(c, record), money);
                continue;
            }
            // Straight from the column storage: no QVariant per cell.
            const ColumnData& data = ds->store().columns[size_t(fi)];
            if (data.isNull(record)) continue;
            switch (data.type) {
            case FieldType::Integer:
                out.number(row, x, data.int32At(record), money ? f.money : nullptr);
                break;
            case FieldType::LargeInt:
                // Converting to double loses the last digits of values beyond 2^53.
                out.number(row, x, double(data.int64At(record)), money ? f.money : nullptr);
                break;
            case FieldType::Float:
                out.number(row, x, data.doubleAt(record), money ? f.money : nullptr);
                break;
            case FieldType::Date:
                // Date fields are read as doubles and passed straight to date(), which picks the
                // format from the fraction.
                out.date(row, x, data.doubleAt(record));
                break;
            case FieldType::Boolean:
                out.boolean(row, x, data.boolAt(record));
                break;
            case FieldType::Text:
                out.text(row, x, data.bytesAt(record).toByteArray());
                break;
            case FieldType::Blob:
                break;
            }
        }
        ++row;
    }

    // workbook_close runs even after a write error, since it also releases the workbook. An
    // earlier write error takes precedence over the close result.
    const lxw_error closed = workbook_close(wb);
    const lxw_error failed = out.error != LXW_NO_ERROR ? out.error : closed;
    if (failed != LXW_NO_ERROR) {
        QFile::remove(tmp);
        setError(error,
                 QStringLiteral("Excel dosyası yazılamadı: %1").arg(QString::fromUtf8(lxw_strerror(failed))));
        return false;
    }
    std::error_code ec;
    // The rename replaces any existing file at the target. Failures come back in ec rather than as
    // an exception.
    std::filesystem::rename(std::filesystem::path(tmpName.toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) {
        QFile::remove(tmp);
        setError(error,
                 QStringLiteral("%1 kaydedilemedi: %2").arg(path, QString::fromLocal8Bit(ec.message())));
        return false;
    }
    return true;
}
