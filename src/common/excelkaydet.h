#pragma once
// "Excel Kaydet" of a window's grid: the save dialog, the export of all its rows, and a message
// when the file could not be written. Header only: the screens that use it link the grid.

#include "common/utils.h"
#include "platform/grid/gridexport.h"

template <typename Grid> void ExcelKaydet(const Grid& grid, QWidget* parent) {
    const QString yol = askExportPath(parent);
    if (yol.isEmpty()) return;
    QString hata;
    if (!grid.exportToXlsx(yol, &hata))
        MesajVer(QStringLiteral("Dosya kaydedilemedi: ") + hata, MesajTipi::Hata, QMessageBox::Ok, 0,
                 QMessageBox::Ok, parent);
}
