#pragma once
// Number display formats as the screens and reports of this system write them
// ("#,###,##0.00", ",0.00 TL;-,0.00 TL", ...), and the two-decimal rounding built on them.
//
// Format syntax, per section:
//   0   digit placeholder, always shown (before the point: minimum integer digits)
//   #   digit placeholder, shown only when significant (after the point: optional trailing digit)
//   .   first one marks the decimal point; the locale's decimal separator is printed
//   ,   anywhere: group the integer digits by three with the locale's group separator
//   "x" 'x'  quoted literal text; any other character is literal too
//   ;   separates sections: positive;negative;zero. The negative section prints the absolute
//       value (its own '-' literal, if any); without one a '-' is put in front.
// Rounding is on the decimal value as the number reads with 15 significant digits (so 2.675
// gives 2,68 although its binary value lies just below), half away from zero; a value that
// rounds to zero is printed with the zero (or positive) section, so never as "-0,00".

#include <QLocale>
#include <QString>

QString formatFloat(const QString& format, double value, const QLocale& locale = QLocale());

// Reads a number as formatFloat prints it under `locale` (group separators optional, a leading
// decimal separator allowed: ",50", "-,50") or a plain number with an optional exponent.
// Group separators, when present, must split the integer digits in threes.
double parseLocaleFloat(const QString& text, const QLocale& locale, bool* ok = nullptr);

// Rounds to `decimals` places by the same rule as the formats: the 15-significant-digit decimal
// reading, half away from zero. Zero comes back as +0; NAN and INF unchanged.
double roundDecimal(double x, int decimals);

// Rounds to two decimals, half away from zero, the way the business screens always have:
// print with "#,###,##.00", drop the group separators, read the text back.
double IkiHaneYuvarla(double x, const QLocale& locale = QLocale());
