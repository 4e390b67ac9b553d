#pragma once
// The two notes of an order ("Mesajınız:", "Siparişi Alanın Notu:") beside its details, laid out
// alike in the order detail and in the balances window's order view.

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

// Puts the two note boxes with their captions into columns 2 and 3 of `bg`, next to the five
// lines of details in columns 0 and 1.
inline void SiparisNotlariniYerlestir(QGridLayout* bg, QWidget* kutu, QPlainTextEdit* mesajiniz,
                                      QPlainTextEdit* alaninNotu) {
    auto* mesajBasligi = new QLabel(QStringLiteral("Mesajınız:"), kutu);
    auto* notBasligi = new QLabel(QStringLiteral("Siparişi Alanın Notu:"), kutu);
    mesajBasligi->setBuddy(mesajiniz);
    notBasligi->setBuddy(alaninNotu);
    for (QPlainTextEdit* m : {mesajiniz, alaninNotu}) {
        // The memos stay low: the lines above them get the height.
        m->setMaximumHeight(110);
        // Tab goes on to the next control: the notes need no tab characters.
        m->setTabChangesFocus(true);
    }
    bg->addWidget(mesajBasligi, 0, 2);
    bg->addWidget(mesajiniz, 1, 2, 4, 1);
    bg->addWidget(notBasligi, 0, 3);
    bg->addWidget(alaninNotu, 1, 3, 4, 1);
    bg->setColumnStretch(1, 1);
    bg->setColumnStretch(2, 2);
    bg->setColumnStretch(3, 2);
}
