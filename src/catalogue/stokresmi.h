#pragma once
// The server's picture of a stock item, fetched on the user-interface thread when an
// add-to-basket dialog opens.

class Connection;
class QByteArray;
class QIODevice;
class QLabel;
class QPixmap;

// Opens the shared connection itself (with the connect routine's own message), asks
// ResimVer5 for the picture of `stokno` and, when the stream holds exactly the announced
// number of bytes, decodes them as JPEG into `image`. No picture or a short stream leave
// `image` as it was; an error (also an undecodable picture) is shown as "Class: message".
// The connection is closed again in every case that got it open.
void StokResmiYukle(Connection& bagc, int stokno, QLabel* image);

// The copy loop: blocks of 1024 bytes until the first short read.
QByteArray ResimAkisiniOku(QIODevice& akis);
// Decodes `bytes` with the one decoder of `bicim` ("JPEG", "PNG", "BMP"); no guessing.
bool ResimCoz(const QByteArray& bytes, const char* bicim, QPixmap* sonuc);
