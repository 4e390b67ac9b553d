/*
 * Scrolls content right to left by wall-clock time. ScrollingStrip runs a 16 ms precise timer only
 * while it is started, shown and non-empty, and each tick advances offset_ by speed times elapsed
 * time, wrapped at the subclass's cycleLength. Marquee lays out each HTML item once into its own
 * margin-free, non-wrapping QTextDocument, recolouring text that would read poorly on the band,
 * and paints the items in a row that starts offset pixels left of the right edge. PictureMarquee
 * tiles copies of one pixmap shifted by the offset. contentChanged resets the offset to zero
 * whenever the items or the pixmap change.
 */
#include "marquee.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace {
// About one frame of a 60 Hz display; the step follows the clock, not the tick count.
constexpr int kFrameMs = 16;
} // namespace

// WCAG relative luminance: each sRGB channel is linearised (threshold 0.03928, power 2.4) and
// weighted. The lighter colour always goes on top, so argument order does not matter; white
// against black gives (1+0.05)/(0+0.05) = 21.
double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a.toRgb());
    const double lb = luminance(b.toRgb());
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An invalid wanted colour goes straight to white or black. When neither reaches 4.5, as on a mid
// grey, the better of the two is still returned, and a tie goes to white.
QColor readableOn(const QColor& background, const QColor& wanted) {
    if (wanted.isValid() && contrastRatio(background, wanted) >= kOkunurKontrast) return wanted;
    const QColor white(Qt::white), black(Qt::black);
    return contrastRatio(background, white) >= contrastRatio(background, black) ? white : black;
}

// --- ScrollingStrip ---------------------------------------------------------------------

ScrollingStrip::ScrollingStrip(QWidget* parent)
    : QWidget(parent) {
    timer_.setInterval(kFrameMs);
    // Precise ticks keep frames close to 16 ms, while the distance moved still comes from the
    // measured elapsed time.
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

// The only place that starts or stops the timer. Returning when the state already matches keeps
// clock_ from restarting mid-run, which would lose the time since the last tick.
void ScrollingStrip::updateClock() {
    const bool tick = running_ && shown_ && hasContent();
    if (tick == timer_.isActive()) return;
    if (tick) {
        // The clock restarts together with the timer, so the first tick after a pause measures
        // only running time and the strip does not jump by the paused interval.
        clock_.start();
        timer_.start();
    } else {
        timer_.stop();
    }
}

void ScrollingStrip::tick() {
    const qint64 ms = clock_.restart();
    const double cycle = cycleLength();
    // Nothing to scroll through; fmod by a zero cycle would yield NaN.
    if (cycle <= 0) return;
    // At 60 px/s a 16 ms tick adds 0.96 px; with a cycle of 500, an offset of 499.5 becomes 0.46.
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
    // A width of -1 lets the single line take its natural width, so idealWidth is the full item
    // width.
    item.doc->setTextWidth(-1);
    // Without a band, the colours are left exactly as the HTML gives them.
    if (!band_.isValid()) return;
    // Every run of text gets a colour that reads on what lies behind it. The runs are collected
    // first: changing a format splits and merges fragments under a running iterator.
    const QColor standard = palette().color(foregroundRole());
    struct Duzeltme {
        int from, to;
        QColor colour;
    };
    std::vector<Duzeltme> fixes;
    for (QTextBlock block = item.doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            const QBrush back = format.background();
            // Text drawn on a solid HTML background is checked against that background; any other
            // brush lets the band show behind the text.
            const QColor behind = back.style() == Qt::SolidPattern ? back.color() : band_;
            const bool own = format.hasProperty(QTextFormat::ForegroundBrush);
            const QColor asked = own ? format.foreground().color() : standard;
            const QColor colour = readableOn(behind, asked);
            // Fragments without a colour of their own are always given one, which fixes the
            // readable default colour into the document; this is why a palette change lays the
            // items out again.
            if (colour == asked && own) continue;
            fixes.push_back({fragment.position(), fragment.position() + fragment.length(), colour});
        }
    }
    QTextCursor cursor(item.doc.get());
    for (const Duzeltme& d : fixes) {
        QTextCharFormat fix;
        fix.setForeground(d.colour);
        cursor.setPosition(d.from);
        cursor.setPosition(d.to, QTextCursor::KeepAnchor);
        // A merge sets only the foreground and keeps the fragment's font, background and other
        // properties.
        cursor.mergeCharFormat(fix);
    }
}

void Marquee::setBandColor(const QColor& color) {
    band_ = color;
    // Every item is laid out again because its fixed colours depend on the band.
    for (Item& item : items_)
        layoutItem(item);
    update();
}

const QTextDocument* Marquee::itemDocument(int i) const {
    return i >= 0 && i < itemCount() ? items_[size_t(i)].doc.get() : nullptr;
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
    // Negative values become 0. The cycle length changes with the spacing, but the offset is not
    // reset.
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
        // The default text colour is part of the readable colours worked out per item.
        if (band_.isValid())
            for (Item& item : items_)
                layoutItem(item);
        update();
    }
}

void Marquee::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (band_.isValid()) p.fillRect(rect(), band_);
    if (items_.empty()) return;
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = palette();
    const QColor standard = palette().color(foregroundRole());
    // The default text colour reaches the layout through the palette's Text role and is made
    // readable on the band like the items' own colours.
    ctx.palette.setColor(QPalette::Text, band_.isValid() ? readableOn(band_, standard) : standard);
    // At offset 0 the first item sits just off-screen at x = width(). At offset = width +
    // contentWidth the trailing spacing has just passed the left edge, so wrapping to 0 brings the
    // line back in from the right.
    double x = double(width()) - offset();
    for (const Item& item : items_) {
        const double w = std::ceil(item.doc->idealWidth());
        // Once an item starts beyond the right edge the rest cannot show; items wholly left of 0
        // are skipped but still advance x.
        if (x >= width()) break;
        if (x + w > 0) {
            const double h = item.doc->size().height();
            p.save();
            // Each item is centred vertically, and the clip keeps drawing inside the item's own
            // rectangle.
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

// A null pixmap makes hasContent false, so contentChanged stops the clock.
void PictureMarquee::setPixmap(const QPixmap& pixmap) {
    pixmap_ = pixmap;
    contentChanged();
}

// The logical width is used, so a high-DPI pixmap repeats at its device-independent size.
double PictureMarquee::cycleLength() const {
    return pixmap_.deviceIndependentSize().width();
}

void PictureMarquee::paintEvent(QPaintEvent*) {
    const double w = cycleLength();
    if (pixmap_.isNull() || w <= 0) return;
    QPainter p(this);
    // Copies follow each other, so the picture wraps around whatever the widths. They are
    // placed on whole pixels: at a fractional offset the painter rounds each copy on its own
    // and a column between two copies could be left unpainted.
    for (double x = -std::floor(offset()); x < width(); x += w)
        p.drawPixmap(QPointF(std::floor(x), 0), pixmap_);
}
