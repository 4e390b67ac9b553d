#pragma once
// Pictures travel inside record objects as text: two hexadecimal digits per byte.

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A text that is not made of hexadecimal digits; the message is shown to the user as it is.
class HexCevirHatasi : public std::runtime_error {
public:
    explicit HexCevirHatasi(const QString& mesaj)
        : std::runtime_error(mesaj.toStdString()) {}
};

// Decodes the pairs in text order; a last single digit is a byte of its own ("ABC" gives
// AB 0C). Upper and lower case digits both count. Raises HexCevirHatasi for any other
// character, so that a damaged picture ends its load visibly instead of showing garbage.
QByteArray HexCevir(const QString& metin);
