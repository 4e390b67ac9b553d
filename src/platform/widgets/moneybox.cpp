#include "moneybox.h"

#include "platform/dataset/numberformat.h"

#include <algorithm>

MoneyBox::MoneyBox(QWidget* parent)
    : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setEditable(false);
    setValue(0);
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
}

double MoneyBox::value() const {
    if (!typed_) return value_;
    bool ok = false;
    const double v = parseLocaleFloat(text().trimmed(), QLocale(), &ok);
    return ok ? std::clamp(v, min_, max_) : 0.0;
}

void MoneyBox::setValue(double v) {
    value_ = std::clamp(v, min_, max_);
    typed_ = false;
    setText(formatFloat(format_, value_));
}

void MoneyBox::setDisplayFormat(const QString& format) {
    const double v = value();
    format_ = format;
    setValue(v);
}

void MoneyBox::setEditable(bool on) {
    setReadOnly(!on);
    // A shown amount is still a stop of Tab, where a screen reader reads it; a click does not
    // take the focus from the box being typed in.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::TabFocus);
}

void MoneyBox::setRange(double minimum, double maximum) {
    min_ = minimum;
    max_ = maximum;
}
