#pragma once
// The system's shared helpers: message boxes, connecting with retries, machine identity,
// folders, dataset checks and web addresses.

#include <QMessageBox>
#include <QString>

#include <functional>

class Connection;
class Dataset;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// --- Messages ---------------------------------------------------------------------------

enum class MesajTipi { Uyari, Hata, Bilgi, Onay, Ozel };

// Point size of the message boxes' text, as the main window sets it for the whole program.
inline constexpr int kMesajYaziBoyu = 15;

// Shows a modal message box and returns the button pressed. Type gives the icon, the
// caption ("Uyarı", "Hata", "Bilgi", "Soru"; Ozel keeps the application's own caption) and the
// sound. Standard buttons carry Turkish captions; defaultButton has the focus, so Enter answers
// it. Centred on parent, or on the active window. Closing the box without a button answers
// Cancel. helpContext is kept for callers; this desktop has no context help to show.
// Called from a worker thread it shows the box on the user-interface thread and waits.
QMessageBox::StandardButton MesajVer(const QString& text, MesajTipi tip, QMessageBox::StandardButtons buttons,
                                     int helpContext, QMessageBox::StandardButton defaultButton,
                                     QWidget* parent = nullptr);

// The desktop's plain message box (one OK button) in the same message font as MesajVer's: the
// default error display, the update's error and the login's server error use it.
void DuzMesajKutusu(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent);

// Opens a file, a PDF or a web address with the desktop's program for it (os::shellOpen); when
// the desktop cannot (no browser or PDF viewer installed) the user is told so with MesajVer
// instead of the program staying silent. Answers whether it was opened.
bool DosyaAc(const QString& yolVeyaAdres, QWidget* parent, const QString& parametreler = {});

// A label that shows a value carries its caption ("Kullanıcı: ") for screen readers, which
// read a label's accessible name rather than its text; DegerYaz then writes the value and names
// the label by caption and value ("Kullanıcı: BAYI"), so the name follows every change.
void DegerEtiketiHazirla(QLabel* etiket, const QString& baslik);
void DegerYaz(QLabel* etiket, const QString& deger);

// The keyboard paths of a dialog's push buttons: Enter presses the button that has the focus,
// and `varsayilan` (nullptr: none) when the focus is elsewhere; each caption underlines its
// first letter that no other button of the dialog has taken, so that Alt and the letter
// press it. Call when the buttons are made.
void DugmeYollari(QDialog& dialog, QPushButton* varsayilan);
// Underlines in each caption its first letter that no other of these buttons has taken.
void DugmeHarfleri(const QList<QPushButton*>& dugmeler);

// The desktop's plain warning box (OK, caption "Uyarı"), as the login's empty-field checks use.
void UyariKutusu(const QString& text, QWidget* parent);

// --- Connecting -------------------------------------------------------------------------

inline constexpr int kBaglanDenemeSayisi = 11;
inline constexpr int kBaglanBeklemeMs = 500;
inline const QString kBaglanamadiMesaji = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// (Re)opens c, trying up to kBaglanDenemeSayisi times with kBaglanBeklemeMs between attempts.
// Only ordinary server-access failures (wire::Error) count as a failed attempt; anything else
// propagates at once. When every attempt failed and mesajGoster is set, the error box is shown
// once, on the user-interface thread. Returns whether c is open.
bool Baglan(Connection& c, bool mesajGoster);

// --- Datasets ---------------------------------------------------------------------------

inline const QString kOndalikBicimi = QStringLiteral("#,###,##0.00");

// Gives every Float field the money display format.
void OndalikBicimVer(Dataset& ds);
// Open and holding at least one record.
bool KayitVarmi(const Dataset& ds);
// Walks from the first record to the first one whose "SEC" field is 1 and stays there; when
// none is, answers false with the dataset after its last record.
bool SeciliVarmi(Dataset& ds);

// --- Machine identity -------------------------------------------------------------------

// Raises when the disk serial cannot be read.
QString DiskSeriAl();
// Raises std::runtime_error when the machine has no network address.
QString MacAdresiAl();
// The computer id the server knows this machine by (see BilgisayarIdHesapla).
QString BilgisayarIdAl();
// Disk serial, else MAC address (a source that raises counts as empty), with every blank
// removed; the one serial that many disks share (substitutedSerial) becomes substituteId.
QString BilgisayarIdHesapla(const std::function<QString()>& disk, const std::function<QString()>& mac,
                            const QString& substitutedSerial, const QString& substituteId);

// Names that do not fit the 16-character buffers they were always read into (15 characters
// and the terminator) come back empty.
QString OnAltiKarakterKurali(const QString& name);
// Computer and user name under that rule; empty when the system gives none.
QString BilgisayarAdiAl();
QString KullaniciAdiAl();

QString YerelIpAl();

// --- Folders ----------------------------------------------------------------------------

// The program's own data folder ("kolverayerli" in the application data folder, or at the
// root when there is none); created when missing.
QString YerelKlasorAl();
QString BelgelerKlasoruAl();

// --- Web --------------------------------------------------------------------------------

// Percent-encodes a whole web address (UTF-8), keeping its scheme, host and separators.
QString UrlKodla(const QString& url);
// The installed browser's program path; empty when there is none.
QString ChromeYoluBul();
// The version number the embedded browser's check compares with: 110 and above show pages
// inside the program.
inline constexpr int kGomuluTarayiciSurumu = 110;
// The embedded browser's version: kGomuluTarayiciSurumu when the browser engine is built in
// and installed (it renders today's pages), else 0 and the pages go to the system's browser.
int IeSurumuAl();
