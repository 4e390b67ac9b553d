#pragma once
// Answers the modal boxes that the code under test shows, from the event loop the box itself
// runs: each box found is recorded, then `act` presses one of its buttons.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

struct SeenBox {
    QString objectName;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int pointSize = 0;
    QWidget* parent = nullptr;
};

class BoxAnswerer : public QObject {
public:
    using Act = std::function<void(QMessageBox*)>;

    // Presses `button` on every box unless told otherwise.
    explicit BoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok)
        : act_([button](QMessageBox* box) {
            if (QAbstractButton* b = box->button(button)) b->click();
        }) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    void setAct(Act act) { act_ = std::move(act); }
    const QList<SeenBox>& seen() const { return seen_; }

private:
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == current_) return;
        current_ = box;
        seen_.append({box->objectName(), box->windowTitle(), box->text(), box->icon(),
                      box->font().pointSize(), box->parentWidget()});
        act_(box);
    }

    QTimer timer_;
    Act act_;
    QList<SeenBox> seen_;
    QPointer<QMessageBox> current_; // a box answered but not yet closed is not seen twice
};
