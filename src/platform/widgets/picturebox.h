#pragma once
// A picture control that shows its pixmap scaled to fit, keeping its proportions, centred.

#include <QLabel>

class PictureBox : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent* e) override;
};
