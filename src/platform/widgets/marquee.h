#pragma once
// Scrolling strips: a line of rich-text items (Marquee) and a picture (PictureMarquee).
// Both move by elapsed time at the display's refresh rate, and only while they are running,
// shown and have something to draw; hidden or empty, their timer is stopped.

#include <QColor>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QTextDocument;

// The contrast ratio of two colours by the WCAG formula: from 1 (same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// Text at least this far from its background reads well (WCAG AA for normal text).
inline constexpr double kOkunurKontrast = 4.5;
// `wanted` when it reads well on `background`, else white or black, whichever reads better.
QColor readableOn(const QColor& background, const QColor& wanted);

// What both strips share: the running state, the clock and the scroll position.
class ScrollingStrip : public QWidget {
    Q_OBJECT
public:
    explicit ScrollingStrip(QWidget* parent = nullptr);

    // Running is the wanted state; the strip moves only while it is also shown.
    void start();
    void stop();
    bool isRunning() const { return running_; }
    // Whether the clock ticks now (running, shown and holding content).
    bool isAnimating() const { return timer_.isActive(); }

    // Pixels per second, right to left.
    void setSpeed(int pixelsPerSecond) { speed_ = pixelsPerSecond; }
    int speed() const { return speed_; }

    // Scroll distance since the content was set; the strip draws from it.
    double offset() const { return offset_; }

protected:
    virtual bool hasContent() const = 0;
    // Distance after which the picture repeats; the offset wraps at it.
    virtual double cycleLength() const = 0;
    // Called after content changes: restarts the scroll and the clock as needed.
    void contentChanged();
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void updateClock();
    void tick();

    QTimer timer_;
    QElapsedTimer clock_;
    double offset_ = 0;
    int speed_ = 60;
    bool running_ = false;
    bool shown_ = false;
};

// A line of items in simple HTML, drawn one after another with itemSpacing pixels between
// them. The line enters at the right edge and leaves at the left, then comes again.
class Marquee : public ScrollingStrip {
    Q_OBJECT
public:
    explicit Marquee(QWidget* parent = nullptr);
    ~Marquee() override;

    void addItem(const QString& html);
    void clear();
    int itemCount() const { return int(items_.size()); }
    QString itemText(int i) const;

    void setItemSpacing(int pixels);
    int itemSpacing() const { return spacing_; }

    // Width of all items with their spacing: one pass of the line.
    int contentWidth() const;

    // The band the line runs on. Set, the strip fills itself with it and every text colour of
    // the items (the default one and whatever the HTML asks for) is made readable on it (or on
    // the text's own background, where the HTML gives one).
    void setBandColor(const QColor& color);
    QColor bandColor() const { return band_; }
    // The laid-out item, as it is drawn.
    const QTextDocument* itemDocument(int i) const;

protected:
    bool hasContent() const override { return !items_.empty(); }
    double cycleLength() const override { return double(width()) + contentWidth(); }
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Item {
        QString html;
        std::unique_ptr<QTextDocument> doc;
    };
    void layoutItem(Item& item) const;

    std::vector<Item> items_;
    int spacing_ = 0;
    QColor band_;
};

// One picture scrolled right to left, its copies following each other without a gap.
class PictureMarquee : public ScrollingStrip {
    Q_OBJECT
public:
    explicit PictureMarquee(QWidget* parent = nullptr);

    void setPixmap(const QPixmap& pixmap);
    QPixmap pixmap() const { return pixmap_; }

protected:
    bool hasContent() const override { return !pixmap_.isNull(); }
    double cycleLength() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap pixmap_;
};
