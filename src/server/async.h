#pragma once
// Background calls: Async(step).Await(continuation).
//  - step runs on a worker of the global thread pool, never on the calling thread;
//  - continuation runs on the thread that called Await, exactly once, after step has ended,
//    whether step ended normally or by an exception;
//  - an exception from step is raised again after continuation, on that thread, where the
//    application's default error display reports it.

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class IAwait {
public:
    virtual ~IAwait() = default;
    virtual void Await(std::function<void()> continuation) = 0;
};

// Holds the step until Await starts it.
class TAwait final : public IAwait {
public:
    explicit TAwait(std::function<void()> step)
        : FAsync(std::move(step)) {}
    void Await(std::function<void()> continuation) override;

private:
    std::function<void()> FAsync;
};

// Callers write Async(step).Await(continuation).
TAwait Async(std::function<void()> step);

// The application's default error display: shows an error that no screen caught.
// The program installs a message box at start; until then errors go to the log.
using ErrorDisplay = std::function<void(std::exception_ptr)>;
void setDefaultErrorDisplay(ErrorDisplay display);
void showDefaultError(std::exception_ptr error);
// Runs a screen's handler; an error it does not catch itself goes to the default error display.
template <typename F> void guvenli(F&& f) {
    try {
        f();
    } catch (...) {
        showDefaultError(std::current_exception());
    }
}
// The message text of an exception (our errors, std::exception, or a fixed text for others).
QString errorMessage(std::exception_ptr error);
// "ClassName: message", as the error boxes of the download paths show it.
QString errorClassAndMessage(std::exception_ptr error);

// Synchronous hand-off: runs `f` on the user-interface thread and waits for it.
// Called on the user-interface thread itself, it runs `f` at once.
void RunOnUi(const std::function<void()>& f);
