#pragma once
// A small spinning busy indicator, the stand-in for the animated GIF players that show a load
// in progress. It animates only while visible: hidden, its timer is stopped.

#include <QTimer>
#include <QWidget>

class BusyAnimation : public QWidget {
    Q_OBJECT
public:
    explicit BusyAnimation(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 24}; }
    // Shows and starts / hides and stops, as the screens use it around a load.
    void showAndStart();
    void hideAndStop();
    bool isAnimating() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer timer_;
    int step_ = 0;
};
