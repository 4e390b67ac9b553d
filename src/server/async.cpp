/*
 * Runs Async steps on the global thread pool and brings each continuation back to the thread that
 * called Await. An exception from a step is captured on the worker and handed to the default error
 * display on the awaiting thread, after the continuation has run. That display is one function for
 * the whole process, guarded by a mutex. The file also turns exceptions into message text and
 * offers RunOnUi, a blocking hand-off to the user-interface thread.
 */
#include "async.h"

#include "session/recordobject.h"
#include "wire/error.h"

#include <QCoreApplication>
#include <QMutex>
#include <QObject>
#include <QtDebug>
#include <QThread>
#include <QThreadPool>

namespace {

// The function-local static is initialised once, in a thread-safe way. With 8 ideal threads the
// pool allows max(32, 8) = 32 workers.
QThreadPool& workers() {
    // Loads block on the network for seconds (the connect routine waits between attempts);
    // a pool as small as the core count would queue one tab's load behind another's.
    static QThreadPool* pool = [] {
        auto* p = QThreadPool::globalInstance();
        p->setMaxThreadCount(std::max(32, QThread::idealThreadCount()));
        return p;
    }();
    return *pool;
}

struct DisplayHolder {
    QMutex lock;
    ErrorDisplay display;
};

DisplayHolder& displayHolder() {
    static DisplayHolder h;
    return h;
}

} // namespace

void TAwait::Await(std::function<void()> continuation) {
    // The guard lives on the awaiting thread; the continuation is queued to it.
    auto* guard = new QObject;
    // The step is moved out of the TAwait, which then no longer holds it.
    auto step = std::move(FAsync);
    workers().start([step = std::move(step), continuation = std::move(continuation), guard]() mutable {
        std::exception_ptr error;
        try {
            if (step) step();
        } catch (...) {
            error = std::current_exception();
        }
        // The worker only queues; it never runs the continuation itself. The exception_ptr is
        // copied into the queued call.
        QMetaObject::invokeMethod(
            guard,
            [continuation = std::move(continuation), error, guard]() {
                try {
                    if (continuation) continuation();
                } catch (...) {
                    // An exception from the continuation is reported first, and the step's
                    // exception after it, so both can reach the display.
                    showDefaultError(std::current_exception());
                }
                if (error) showDefaultError(error);
                // deleteLater is used because the guard is the object whose queued call is running
                // right now.
                guard->deleteLater();
            },
            Qt::QueuedConnection);
    });
}

TAwait Async(std::function<void()> step) {
    return TAwait(std::move(step));
}

void setDefaultErrorDisplay(ErrorDisplay display) {
    auto& h = displayHolder();
    QMutexLocker l(&h.lock);
    h.display = std::move(display);
}

void showDefaultError(std::exception_ptr error) {
    if (!error) return;
    // The display is copied under the lock and called after the lock is released, so it may run
    // long or call setDefaultErrorDisplay without blocking other threads.
    ErrorDisplay d;
    {
        auto& h = displayHolder();
        QMutexLocker l(&h.lock);
        d = h.display;
    }
    if (d)
        d(error);
    else
        qWarning().noquote() << errorMessage(error);
}

QString errorMessage(std::exception_ptr error) {
    try {
        // Rethrowing lets the catch clauses pick the type. The two types of this program are tried
        // before std::exception, and a null error yields an empty string.
        if (error) std::rethrow_exception(error);
    } catch (const wire::Error& e) {
        return e.message();
    } catch (const RecordFormatError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Bilinmeyen hata");
    }
    return {};
}

QString errorClassAndMessage(std::exception_ptr error) {
    // Any error that is not a wire::Error keeps the name Exception. For example,
    // std::runtime_error("x") gives "Exception: x".
    QString cls = QStringLiteral("Exception");
    try {
        if (error) std::rethrow_exception(error);
    } catch (const wire::Error& e) {
        cls = QLatin1String(e.className());
    } catch (...) {
    }
    return cls + QStringLiteral(": ") + errorMessage(error);
}

void RunOnUi(const std::function<void()>& f) {
    auto* app = QCoreApplication::instance();
    // With no application, or when already on its thread, f runs directly. A
    // BlockingQueuedConnection to the same thread would wait on itself forever.
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}
