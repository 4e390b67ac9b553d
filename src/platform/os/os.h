#pragma once
// The operating-system services the client needs, one function each: machine identity,
// the user's folders, opening files and addresses, ending the process and sounds.
// Nothing here knows the business; the shared helpers in common/ build on it.

#include <QNetworkInterface>
#include <QString>
#include <QStringList>

#include <functional>

namespace os {

// --- Machine identity -------------------------------------------------------------------

// Serial number of the first physical disk that reports one, upper-cased. Raises
// std::runtime_error when no disk's serial can be read (the caller falls back to the MAC).
QString diskSerial();
// The same, read from the given sysfs block folder and /dev/disk/by-id folder, so the
// selection and parsing rules can be exercised on a made-up tree.
QString diskSerialFrom(const QString& sysBlockDir, const QString& byIdDir);

// First hardware network address as "00-1A-2B-3C-4D-5E"; empty when the machine has none.
QString macAddress();

// What macAddress() chooses from: one entry per interface, in the system's order.
struct NicInfo {
    QString hardwareAddress; // as QNetworkInterface gives it ("00:1A:2B:3C:4D:5E")
    QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
    bool loopback = false;
};
// Skips loopback, all-zero and non-6-byte addresses; Ethernet and Wi-Fi come before the
// other kinds, otherwise the system's order holds.
QString pickMacAddress(const QList<NicInfo>& nics);

// Raise std::runtime_error when the system gives no name.
QString hostName();
QString userName();

// First IPv4 address that the host's own name resolves to, dotted; "127.0.0.1" when the
// lookup fails or yields no IPv4 address.
QString localIpFromHostLookup();

// --- Folders (empty text when the system cannot tell) ----------------------------------

QString appDataFolder();      // roaming application data: ~/.local/share
QString localAppDataFolder(); // machine-local, rebuildable data: ~/.cache
QString documentsFolder();
QString desktopFolder();

// --- Opening files and addresses --------------------------------------------------------

// Opens a file or web address with the program the desktop associates with it; with
// parameters, starts `fileOrUrl` as a program of its own with them as its arguments. Answers
// whether the desktop took the request (not whether the program then showed anything).
bool shellOpen(const QString& fileOrUrl, const QString& parameters = {});
using ShellOpenHook = std::function<bool(const QString&, const QString&)>;
// Replaces shellOpen for tests (its answer is shellOpen's); an empty hook restores the real
// behaviour.
void setShellOpenHook(ShellOpenHook hook);

// Ends the process at once with exitCode: no destructors, no event loop, but the standard
// streams are flushed first so the last diagnostics are not lost. With a hook set it only
// calls the hook and returns, hence no [[noreturn]].
void endProcess(int exitCode);
using EndProcessHook = std::function<void(int)>;
void setEndProcessHook(EndProcessHook hook);

// --- Sounds -----------------------------------------------------------------------------

enum class Sound { Exclamation, Hand, Asterisk, Question };
// The desktop has one alert sound, so every kind beeps the same.
void playSound(Sound sound);
using SoundHook = std::function<void(Sound)>;
void setSoundHook(SoundHook hook);

// --- Programs ---------------------------------------------------------------------------

// Path of the installed web browser: chromium, google-chrome, chromium-browser, firefox,
// firefox-esr, first found wins; empty when none is installed. `searchPaths` empty = $PATH.
QString findBrowserProgram(const QStringList& searchPaths = {});

// Whether this build has the embedded browser engine and its helper program is installed.
bool embeddedBrowserAvailable();

} // namespace os
