#include "moneybox.h"

#include "platform/dataset/numberformat.h"

#include <algorithm>

MoneyBox::MoneyBox(QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setEditable(false);
    setValue(0);
}

double MoneyBox::value() const
{
    bool ok = false;
    const double v = parseLocaleFloat(text().trimmed(), QLocale(), &ok);
    return ok ? std::clamp(v, min_, max_) : 0.0;
}

void MoneyBox::setValue(double v) { setText(formatFloat(format_, std::clamp(v, min_, max_))); }

void MoneyBox::setDisplayFormat(const QString& format)
{
    const double v = value();
    format_ = format;
    setValue(v);
}

void MoneyBox::setEditable(bool on)
{
    setReadOnly(!on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void MoneyBox::setRange(double minimum, double maximum)
{
    min_ = minimum;
    max_ = maximum;
}
