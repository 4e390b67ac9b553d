/*
 * Reads machine and user identity from the system. The disk serial walks the sysfs block devices
 * in name order, skipping software, virtual and removable ones. For each device it tries serial
 * files, the SCSI serial page, wwid files, then the names of by-id links; the first non-empty
 * serial wins, upper-cased, and none at all raises an exception. MAC selection checks and
 * normalises addresses and prefers wired and Wi-Fi interfaces. Host and user names raise when
 * absent, and the local IP falls back to loopback text.
 */
#include "os.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace os {

namespace {

QByteArray readSmallFile(const QString& path) {
    QFile f(path);
    // A missing or unreadable file yields empty bytes, which callers treat as no serial; at most
    // 4096 bytes are read.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(4096);
}

// Serials come padded with blanks or NULs; keep the printable middle.
QString cleanSerial(QByteArrayView raw) {
    QByteArray printable;
    // Every non-printable byte is dropped, inner ones included, not only the padding at the ends.
    for (char c : raw)
        if (c >= 0x20 && c < 0x7f) printable.append(c);
    return QString::fromLatin1(printable).trimmed();
}

// SCSI unit serial page: 4-byte header (page code 0x80, big-endian length), then the text.
QString serialFromVpdPage80(const QByteArray& page) {
    // Byte 1 holds the page code.
    if (page.size() < 4 || quint8(page[1]) != 0x80) return {};
    const qsizetype declared = (qsizetype(quint8(page[2])) << 8) | quint8(page[3]);
    // The declared length is clipped to what was read: a declared 12 with only 10 bytes after the
    // header uses 10.
    const qsizetype len = qMin(declared, page.size() - 4);
    return cleanSerial(QByteArrayView(page).sliced(4, len));
}

// udev names links "<bus>-<model>_<serial>"; virtio has the serial alone, USB appends
// "-<target>:<lun>".
QString serialFromByIdName(const QString& name) {
    static const QStringList buses{"ata-", "nvme-", "scsi-", "usb-", "virtio-", "mmc-"};
    // Partition links and EUI-named NVMe links give no serial.
    if (name.contains(QLatin1String("-part")) || name.startsWith(QLatin1String("nvme-eui."))) return {};
    for (const QString& bus : buses) {
        if (!name.startsWith(bus)) continue;
        QString rest = name.mid(bus.size());
        if (bus == QLatin1String("virtio-")) return rest.trimmed();
        // Drops the trailing target and LUN, so "usb-Maker_Stick_ABC1-0:0" leaves
        // "Maker_Stick_ABC1".
        if (bus == QLatin1String("usb-")) rest.remove(QRegularExpression(QStringLiteral("-\\d+:\\d+$")));
        // The last underscore, because models may contain underscores: "ata-Model_X_S123" gives
        // "S123", and the USB example above gives "ABC1".
        const qsizetype us = rest.lastIndexOf(QLatin1Char('_'));
        return (us >= 0 ? rest.mid(us + 1) : rest).trimmed();
    }
    return {};
}

bool isSkippedName(const QString& name) {
    // Plain prefix matches, so any name starting with these is skipped.
    static const QStringList prefixes{"loop", "ram", "zram", "dm-", "sr", "md"};
    for (const QString& p : prefixes)
        if (name.startsWith(p)) return true;
    return false;
}

QString serialOf(const QString& sysBlockDir, const QString& byIdDir, const QString& dev) {
    const QDir d(QDir(sysBlockDir).filePath(dev));
    // Sources are tried in a fixed order; the first non-empty one wins.
    for (const char* file : {"device/serial", "serial"}) {
        const QString s = cleanSerial(readSmallFile(d.filePath(QLatin1String(file))));
        if (!s.isEmpty()) return s;
    }
    if (QString s = serialFromVpdPage80(readSmallFile(d.filePath(QStringLiteral("device/vpd_pg80"))));
        !s.isEmpty())
        return s;
    for (const char* file : {"device/wwid", "wwid"}) {
        const QString s = cleanSerial(readSmallFile(d.filePath(QLatin1String(file))));
        if (!s.isEmpty()) return s;
    }
    const QDir byId(byIdDir);
    // Sorted by name, so when several links point at the device the first that yields a serial
    // wins.
    const QStringList links = byId.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& link : links) {
        // A link belongs to the device when the last part of its target equals the device name.
        if (QFileInfo(byId.filePath(link)).symLinkTarget().section(QLatin1Char('/'), -1) != dev) continue;
        const QString s = serialFromByIdName(link);
        if (!s.isEmpty()) return s;
    }
    return {};
}

} // namespace

QString diskSerialFrom(const QString& sysBlockDir, const QString& byIdDir) {
    const QDir blocks(sysBlockDir);
    const QStringList devs =
        blocks.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Name order decides which disk identifies the machine.
    for (const QString& dev : devs) {
        if (isSkippedName(dev)) continue;
        // Software devices live under /sys/devices/virtual whatever their name.
        if (QFileInfo(blocks.filePath(dev)).canonicalFilePath().contains(QLatin1String("/devices/virtual/")))
            continue;
        // A plugged-in stick must not change the machine's identity.
        if (readSmallFile(blocks.filePath(dev + QStringLiteral("/removable"))).trimmed() == "1") continue;
        const QString s = serialOf(sysBlockDir, byIdDir, dev);
        if (!s.isEmpty()) return s.toUpper();
    }
    throw std::runtime_error("no disk serial number can be read");
}

QString diskSerial() {
    return diskSerialFrom(QStringLiteral("/sys/block"), QStringLiteral("/dev/disk/by-id"));
}

QString pickMacAddress(const QList<NicInfo>& nics) {
    auto format = [](const NicInfo& nic) -> QString {
        if (nic.loopback) return {};
        const QStringList parts = nic.hardwareAddress.split(QRegularExpression(QStringLiteral("[:-]")));
        if (parts.size() != 6) return {};
        bool nonZero = false;
        for (const QString& p : parts) {
            bool ok = false;
            const uint v = p.toUInt(&ok, 16);
            // Each part must be exactly two hex digits, so "0:1A:2B:3C:4D:5E" is rejected.
            if (!ok || p.size() != 2) return {};
            nonZero = nonZero || v != 0;
        }
        // All-zero addresses give empty text.
        return nonZero ? parts.join(QLatin1Char('-')).toUpper() : QString();
    };
    auto preferred = [](const NicInfo& nic) {
        return nic.type == QNetworkInterface::Ethernet || nic.type == QNetworkInterface::Wifi;
    };
    // Two passes: first Ethernet and Wi-Fi interfaces, then all others, each in the system's
    // order.
    for (bool wantPreferred : {true, false}) {
        for (const NicInfo& nic : nics) {
            if (preferred(nic) != wantPreferred) continue;
            if (QString m = format(nic); !m.isEmpty()) return m;
        }
    }
    return {};
}

QString macAddress() {
    QList<NicInfo> nics;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        nics.append({i.hardwareAddress(), i.type(), i.flags().testFlag(QNetworkInterface::IsLoopBack)});
    return pickMacAddress(nics);
}

QString hostName() {
    const QString name = QSysInfo::machineHostName();
    if (name.isEmpty()) throw std::runtime_error("the computer has no host name");
    return name;
}

QString userName() {
    // getpwuid_r: the thread-safe form, since identity may be asked from a worker.
    long bufSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 when the size is undetermined, so a 16384-byte buffer is used instead.
    std::vector<char> buf(bufSize > 0 ? size_t(bufSize) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    // Used when the lookup fails or gives an empty name.
    const QString env = qEnvironmentVariable("USER");
    if (env.isEmpty()) throw std::runtime_error("the process's user has no name");
    return env;
}

QString localIpFromHostLookup() {
    // A blocking lookup of the machine's own name.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    if (info.error() == QHostInfo::NoError) {
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

} // namespace os
