#include "os.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace os {

namespace {

// Hooks may be set by a test while a worker uses the service, hence the lock; the hook is
// copied out and called unlocked so it may itself call back into os.
template <typename Hook> class HookSlot {
public:
    void set(Hook h) {
        QMutexLocker lock(&mutex_);
        hook_ = std::move(h);
    }
    Hook get() {
        QMutexLocker lock(&mutex_);
        return hook_;
    }

private:
    QMutex mutex_;
    Hook hook_;
};

HookSlot<ShellOpenHook>& shellOpenHook() {
    static HookSlot<ShellOpenHook> slot;
    return slot;
}
HookSlot<EndProcessHook>& endProcessHook() {
    static HookSlot<EndProcessHook> slot;
    return slot;
}
HookSlot<SoundHook>& soundHook() {
    static HookSlot<SoundHook> slot;
    return slot;
}

} // namespace

void setShellOpenHook(ShellOpenHook hook) {
    shellOpenHook().set(std::move(hook));
}
void setEndProcessHook(EndProcessHook hook) {
    endProcessHook().set(std::move(hook));
}
void setSoundHook(SoundHook hook) {
    soundHook().set(std::move(hook));
}

bool shellOpen(const QString& fileOrUrl, const QString& parameters) {
    if (const ShellOpenHook hook = shellOpenHook().get()) {
        return hook(fileOrUrl, parameters);
    }
    if (parameters.isEmpty()) {
        // Addresses stay addresses; anything else is taken as a file, relative to here.
        const QUrl url = QUrl::fromUserInput(fileOrUrl, QDir::currentPath(), QUrl::AssumeLocalFile);
        if (QDesktopServices::openUrl(url)) return true;
        qWarning("os::shellOpen: cannot open %s", qPrintable(fileOrUrl));
        return false;
    }
    if (QProcess::startDetached(fileOrUrl, QProcess::splitCommand(parameters))) return true;
    qWarning("os::shellOpen: cannot start %s", qPrintable(fileOrUrl));
    return false;
}

void endProcess(int exitCode) {
    if (const EndProcessHook hook = endProcessHook().get()) {
        hook(exitCode);
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(exitCode);
}

void playSound(Sound sound) {
    if (const SoundHook hook = soundHook().get()) {
        hook(sound);
        return;
    }
    // beep() needs the GUI platform; a console run has nothing to beep with.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

QString findBrowserProgram(const QStringList& searchPaths) {
    static const QStringList browsers{"chromium", "google-chrome", "chromium-browser", "firefox",
                                      "firefox-esr"};
    for (const QString& name : browsers) {
        const QString path = QStandardPaths::findExecutable(name, searchPaths);
        if (!path.isEmpty()) return path;
    }
    return {};
}

bool embeddedBrowserAvailable() {
#ifdef KOLVERA_WEBENGINE
    // The engine renders in a helper program of its own; without it no page can show.
    const QString helper =
        QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
    return QFileInfo(helper).isExecutable();
#else
    return false;
#endif
}

} // namespace os
