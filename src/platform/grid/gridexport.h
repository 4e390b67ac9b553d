#pragma once
// Excel export of grid rows with libxlsxwriter, and the save dialog that asks where.

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class GridModel;
class QWidget;

// A name given without an extension gets ".xlsx"; any other name is kept.
QString withXlsxExtension(const QString& path);

// Replaces the save dialog (tests, scripted runs): returns the name the user would give,
// empty for cancel.
inline std::function<QString(QWidget* parent)> exportPathHook;

// Asks for the target file ("Excel (*.xls*)"); empty when cancelled.
QString askExportPath(QWidget* parent);

// Writes `records` of `model` (in that order) under the captions of `columns` (model column
// indexes, left to right) to an .xlsx file. Numbers stay numbers (money as #,##0.00), dates are
// date serials (dd.mm.yyyy), texts strings. The file is written beside the target and renamed
// over it, so a failure leaves no half-written file. `widths` are pixel widths per column.
bool writeXlsx(const QString& path, const GridModel& model, const QList<int>& columns,
               const QList<int>& widths, const std::vector<int>& records, QString* error);
