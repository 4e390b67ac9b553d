#pragma once
// Header sections with a filter button at their right end, and the narrow row indicator.

#include <QFont>
#include <QHeaderView>

#include <functional>

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    // Where the parts of a section are drawn, in header coordinates: the caption's text, the
    // sort arrow (empty when the section is not sorted) and the filter button (empty without
    // one). The three never overlap.
    struct SectionLayout {
        QRect label;   // the room the caption may take
        QRect caption; // what the caption's text covers
        QRect arrow;
        QRect button;
        QFont font;
        bool wrap = false;
        bool elide = false;
        QString text; // the caption as drawn (cut with "…" when even the smallest face fails)
    };
    SectionLayout sectionLayout(int logical) const;

    explicit GridHeader(QWidget* parent = nullptr);

    void setFilterButtonsVisible(bool visible);
    bool filterButtonsVisible() const { return m_buttons; }
    // Which sections get a button, and which are drawn as filtered.
    void setFilterQueries(std::function<bool(int)> canFilter, std::function<bool(int)> isFiltered);
    // The button of a section in header coordinates; null when the section has none.
    QRect filterButtonRect(int logical) const;
    int sectionWidthHint(int logical) const { return sectionSizeFromContents(logical).width(); }
    // The narrowest width at which the section still shows its caption whole, on two lines or
    // in a smaller face if need be (with its filter button).
    int captionWidthNeed(int logical) const;

signals:
    void filterButtonClicked(int logical);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    QSize sectionSizeFromContents(int logical) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool hasButton(int logical) const;
    bool hasButtonAt(int logical, int sectionWidth) const;
    QRect buttonRect(const QRect& section) const;
    // The layout of a section drawn in `rect`; `reserveArrow` keeps the arrow's room also
    // when the section is not sorted (measuring: a later sort must not cut the caption).
    SectionLayout layoutFor(int logical, const QRect& rect, bool reserveArrow) const;

    bool m_buttons = true;
    int m_pressed = -1;
    std::function<bool(int)> m_canFilter;
    std::function<bool(int)> m_isFiltered;
};

// The vertical header used as a row indicator: no numbers, a marker at the focused row.
class IndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit IndicatorHeader(QWidget* parent = nullptr);
    void setFocusedRow(int row);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;
    QSize sectionSizeFromContents(int logical) const override;

private:
    int m_focused = -1;
};
