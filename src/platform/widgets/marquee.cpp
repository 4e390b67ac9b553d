#include "marquee.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace {
// About one frame of a 60 Hz display; the step follows the clock, not the tick count.
constexpr int kFrameMs = 16;
} // namespace

// --- ScrollingStrip ---------------------------------------------------------------------

ScrollingStrip::ScrollingStrip(QWidget* parent)
    : QWidget(parent) {
    timer_.setInterval(kFrameMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ScrollingStrip::tick);
}

void ScrollingStrip::start() {
    running_ = true;
    updateClock();
}

void ScrollingStrip::stop() {
    running_ = false;
    updateClock();
}

void ScrollingStrip::contentChanged() {
    offset_ = 0;
    updateClock();
    update();
}

void ScrollingStrip::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    shown_ = true;
    updateClock();
}

void ScrollingStrip::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Also a minimised window: isVisible() stays true then, the event does not.
    shown_ = false;
    updateClock();
}

void ScrollingStrip::updateClock() {
    const bool tick = running_ && shown_ && hasContent();
    if (tick == timer_.isActive()) return;
    if (tick) {
        clock_.start();
        timer_.start();
    } else {
        timer_.stop();
    }
}

void ScrollingStrip::tick() {
    const qint64 ms = clock_.restart();
    const double cycle = cycleLength();
    if (cycle <= 0) return;
    offset_ = std::fmod(offset_ + double(speed_) * double(ms) / 1000.0, cycle);
    update();
}

// --- Marquee ----------------------------------------------------------------------------

Marquee::Marquee(QWidget* parent)
    : ScrollingStrip(parent) {}

Marquee::~Marquee() = default;

void Marquee::layoutItem(Item& item) const {
    item.doc = std::make_unique<QTextDocument>();
    item.doc->setDocumentMargin(0);
    item.doc->setDefaultFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    item.doc->setDefaultTextOption(option);
    item.doc->setHtml(item.html);
    item.doc->setTextWidth(-1);
}

void Marquee::addItem(const QString& html) {
    Item item{html, nullptr};
    layoutItem(item);
    items_.push_back(std::move(item));
    contentChanged();
}

void Marquee::clear() {
    items_.clear();
    contentChanged();
}

QString Marquee::itemText(int i) const {
    return i >= 0 && i < itemCount() ? items_[size_t(i)].html : QString();
}

void Marquee::setItemSpacing(int pixels) {
    spacing_ = qMax(0, pixels);
    update();
}

int Marquee::contentWidth() const {
    double w = 0;
    for (const Item& item : items_)
        w += std::ceil(item.doc->idealWidth()) + spacing_;
    return int(w);
}

void Marquee::changeEvent(QEvent* e) {
    ScrollingStrip::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        for (Item& item : items_)
            item.doc->setDefaultFont(font());
        update();
    } else if (e->type() == QEvent::PaletteChange) {
        update();
    }
}

void Marquee::paintEvent(QPaintEvent*) {
    if (items_.empty()) return;
    QPainter p(this);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = palette();
    ctx.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    double x = double(width()) - offset();
    for (const Item& item : items_) {
        const double w = std::ceil(item.doc->idealWidth());
        if (x >= width()) break;
        if (x + w > 0) {
            const double h = item.doc->size().height();
            p.save();
            p.translate(x, (height() - h) / 2.0);
            ctx.clip = QRectF(0, 0, w, h);
            item.doc->documentLayout()->draw(&p, ctx);
            p.restore();
        }
        x += w + spacing_;
    }
}

// --- PictureMarquee ---------------------------------------------------------------------

PictureMarquee::PictureMarquee(QWidget* parent)
    : ScrollingStrip(parent) {}

void PictureMarquee::setPixmap(const QPixmap& pixmap) {
    pixmap_ = pixmap;
    contentChanged();
}

double PictureMarquee::cycleLength() const {
    return pixmap_.deviceIndependentSize().width();
}

void PictureMarquee::paintEvent(QPaintEvent*) {
    const double w = cycleLength();
    if (pixmap_.isNull() || w <= 0) return;
    QPainter p(this);
    // Copies follow each other, so the picture wraps around whatever the widths.
    for (double x = -offset(); x < width(); x += w)
        p.drawPixmap(QPointF(x, 0), pixmap_);
}
