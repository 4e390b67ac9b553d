#pragma once
// An in-memory table with a record cursor, the shape the ported screens expect
// (First/Next/Eof walks, FieldByName, Edit/Post, DisableControls), which is also a Qt table
// model for the grids. Cells stay columnar in a ColumnStore: no QVariant per cell.

#include "platform/dataset/cellvalue.h"
#include "platform/dataset/columnstore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariant>

#include <stdexcept>
#include <vector>

class DatasetError : public std::runtime_error {
public:
    explicit DatasetError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class Dataset : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit };
    Q_ENUM(State)
    enum Role { RawValueRole = Qt::UserRole + 1 };

    // A light handle on one field, reading and writing the current record.
    class Field {
    public:
        int index() const { return m_field; }
        QString name() const;
        FieldType type() const;

        bool isNull() const;
        QVariant value() const; // invalid QVariant when null
        qint32 asInteger() const;
        qint64 asLargeInt() const;
        double asFloat() const;
        QString asString() const; // empty when null
        bool asBoolean() const;
        QString displayText() const; // with the field's display format; empty when null
        // Only in Edit state; the value is converted to the field type now, stored by post().
        void setValue(const QVariant& v) const;

    private:
        friend class Dataset;
        Field(const Dataset* ds, int field)
            : m_ds(const_cast<Dataset*>(ds))
            , m_field(field) {}
        Dataset* m_ds;
        int m_field;
    };

    explicit Dataset(QObject* parent = nullptr);

    // Content
    void load(ColumnStore&& store); // takes the table as is (byte arrays moved) and opens
    void close();
    bool isOpen() const { return m_open; }
    void emptyDataSet(); // keeps the fields, drops every record
    int recordCount() const { return int(m_store.rowCount); }
    // The table with every posted edit folded in. Folding rewrites edited Text/Blob columns once.
    const ColumnStore& store() const;
    qsizetype byteSize() const; // bytes held by the cells, pending text edits included

    // Fields
    int fieldCount() const { return int(m_store.columns.size()); }
    int fieldIndex(QStringView name) const { return m_store.indexOf(name); }
    FieldType fieldType(int field) const { return column(field).type; }
    QString fieldName(int field) const { return column(field).name; }
    Field fieldByName(QStringView name) const; // throws DatasetError when absent
    Field field(int index) const;              // throws DatasetError when out of range

    // Cursor. recNo() is 0-based, -1 when empty; past the last record eof() is true and
    // recNo() == recordCount(). Field reads there see the last record.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_store.rowCount == 0 || m_cur >= m_store.rowCount; }
    bool bof() const { return m_store.rowCount == 0 || m_bof; }
    int recNo() const { return m_store.rowCount == 0 ? -1 : int(m_cur); }
    void setRecNo(int recNo); // 0..recordCount(); throws otherwise
    // Moves to the first record whose value equals `value` exactly (null finds a null cell).
    bool locate(QStringView field, const QVariant& value);

    // Editing the current record. Moving the cursor posts a pending edit first.
    void edit();
    void post();
    void cancel();
    State state() const { return m_state; }

    // While disabled (nesting), edits and cursor moves send no signals; the last enable
    // sends one full dataChanged for whatever was posted meanwhile. Structural changes
    // (load, close, emptyDataSet) always reset the model at once: a view must never see the
    // row count change without being told.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // Display formats (formatFloat syntax for numbers, QDateTime::toString syntax for dates).
    // Kept by field name, so reloading a table with the same fields keeps them.
    void setDisplayFormat(int field, const QString& format);
    void setDisplayFormat(QStringView fieldName, const QString& format);
    QString displayFormat(int field) const;
    void setFloatDisplayFormat(const QString& format); // every Float field

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The cursor moved to another record (not sent while controls are disabled).
    void currentChanged(int recNo);

private:
    const ColumnData& column(int field) const;
    qsizetype currentRow() const; // the record field access works on, -1 when none
    void requireOpen() const;
    void moveTo(qsizetype row, bool bof);
    void notifyRowChanged(qsizetype row);
    void resetContent(ColumnStore&& store);
    void foldOverrides() const;

    // Committed cell access, honouring text overrides.
    bool cellIsNull(int field, qsizetype row) const;
    QByteArrayView cellBytes(int field, qsizetype row) const;
    CellValue cellAt(int field, qsizetype row) const;
    CellValue currentCell(int field) const; // the edit buffer when set, else the committed cell
    QString cellText(int field, const CellValue& c, bool formatted) const;
    bool cellEquals(int field, qsizetype row, const CellValue& target) const;

    mutable ColumnStore m_store;
    // Posted Text/Blob edits per column, by row: an edit is a hash insert, not a column rebuild.
    mutable std::vector<QHash<qsizetype, QByteArray>> m_overrides;
    std::vector<CellValue> m_buffer; // edit buffer, one per field
    std::vector<bool> m_modified;
    QHash<QString, QString> m_formats; // case-folded field name -> format
    std::vector<QString> m_colFormat;  // the same, per field of the loaded table

    bool m_open = false;
    State m_state = State::Inactive;
    qsizetype m_cur = 0;
    bool m_bof = true;
    int m_disabled = 0;
    bool m_dataDirty = false;
    bool m_cursorDirty = false;
};
