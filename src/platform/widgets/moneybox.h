#pragma once
// A box for a money amount or a rate: shows its value with a display format under the user's
// number settings, read-only unless made editable, and reads back what is typed.

#include <QLineEdit>

class MoneyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyBox(QWidget* parent = nullptr);

    // The value as shown (when editable: as typed, read under the user's number settings; a
    // text that is no number counts as 0).
    double value() const;
    void setValue(double v);
    void setDisplayFormat(const QString& format);
    void setEditable(bool on);
    // Limits what may be set and typed; unlimited by default.
    void setRange(double minimum, double maximum);

private:
    QString format_ = QStringLiteral("#,###,##0.00");
    // The value as set, to full precision: the text shows it rounded, and only what the user
    // types replaces it.
    double value_ = 0;
    bool typed_ = false;
    double min_ = -1e300, max_ = 1e300;
};
