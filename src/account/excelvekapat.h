#pragma once
// The "Excel Kaydet" and "Kapat" buttons of the account detail windows.

#include "common/utils.h"
#include "server/async.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include <functional>

// Adds the two buttons (130 × 40) to `dugmeler`: "Excel Kaydet" runs `excelKaydet`, an error
// going to the program's error display; "Kapat", named `kapatAdi`, closes the window and is the
// one Enter presses. Returns "Kapat".
inline QPushButton* ExcelVeKapat(QDialog& pencere, QBoxLayout* dugmeler, const QString& kapatAdi,
                                 std::function<void()> excelKaydet) {
    auto* excel = new QPushButton(QStringLiteral("Excel Kaydet"), &pencere);
    excel->setObjectName(QStringLiteral("Button2"));
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), &pencere);
    kapat->setObjectName(kapatAdi);
    for (auto* b : {excel, kapat}) {
        b->setMinimumSize(130, 40);
        dugmeler->addWidget(b);
    }
    DugmeYollari(pencere, kapat);
    QObject::connect(kapat, &QPushButton::clicked, &pencere, &QDialog::close);
    QObject::connect(excel, &QPushButton::clicked, &pencere, [f = std::move(excelKaydet)] { guvenli(f); });
    return kapat;
}
