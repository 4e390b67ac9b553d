#pragma once
// A single cell converted to a column's type, ready to be stored. Shared by the row builder
// (ColumnStore::appendValue) and the dataset's edit buffer and Locate, so a QVariant means the
// same thing whichever way it enters a column.

#include "platform/dataset/columnstore.h"

#include <QByteArray>
#include <QVariant>

struct CellValue {
    bool null = true;
    qint64 i = 0;     // Integer, LargeInt, Boolean (0/1)
    double d = 0;     // Float, Date (OLE day number)
    QByteArray bytes; // Text (UTF-8), Blob
};

// Converts v to the column type. An invalid QVariant (or an empty string for a non-text type)
// gives a null cell. Returns false when v cannot be represented in the type.
bool toCell(const QVariant& v, FieldType type, CellValue* out);

// The natural Qt value of a cell (invalid QVariant for null).
QVariant cellToVariant(const CellValue& c, FieldType type);
