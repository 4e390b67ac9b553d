#include "os.h"

#include <QStandardPaths>

namespace os {

QString appDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The desktop has no roaming profiles, so "local" is what the machine may rebuild: the
// cache folder keeps it apart from appDataFolder(), so the same sub-folder name used in both
// places does not collide. Without a cache location the data folder stands in.
QString localAppDataFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? appDataFolder() : cache;
}

QString documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString desktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

} // namespace os
