#include "platform/dataset/numberformat.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// The layout of one format section, read once before printing.
struct Section {
    QStringView text;
    int intPlaces = 0; // digit placeholders before the decimal point
    int minInt = 0;    // integer digits always printed (placeholders from the first '0' on)
    int decimals = 0;  // digit placeholders after the decimal point
    int minDec = 0;    // decimals always printed (up to the last '0')
    bool grouping = false;
};

Section analyze(QStringView text) {
    Section s;
    s.text = text;
    QChar quote;
    bool afterPoint = false;
    int firstIntZero = -1;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!afterPoint) {
                if (c == u'0' && firstIntZero < 0) firstIntZero = s.intPlaces;
                ++s.intPlaces;
            } else {
                ++s.decimals;
                if (c == u'0') s.minDec = s.decimals;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            s.grouping = true;
        }
    }
    s.minInt = firstIntZero < 0 ? 0 : s.intPlaces - firstIntZero;
    return s;
}

// Splits at ';' outside quoted text.
QList<QStringView> splitSections(QStringView format) {
    QList<QStringView> out;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out.append(format.mid(start, i - start));
            start = i + 1;
        }
    }
    out.append(format.mid(start));
    return out;
}

struct Digits {
    std::string intPart;  // no leading zeros; empty for a zero integer part
    std::string fracPart; // exactly `decimals` digits
    bool zero = true;
};

// The decimal digits of |v| with the decimal point after `point` of them (point may be 0 or
// below for 0.00x, or beyond the digits for large whole numbers).
struct DecimalText {
    std::string digits;
    int point = 0;
};

// |v| as it reads with 15 significant digits: the decimal value a person typed or the screen
// showed. Money is rounded from this reading, so 2.675 (stored in binary as 2.67499999...)
// rounds as the 2.675 it stands for. Numbers with more than 15 integer digits keep their exact
// expansion, since the reading would change whole units.
DecimalText decimalReading(double v) {
    DecimalText d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const size_t e = sci.find('e');
    const int exponent = std::stoi(sci.substr(e + 1));
    if (exponent < 15) {
        d.digits = sci.substr(0, 1) + sci.substr(2, e - 2);
        d.point = exponent + 1;
        return d;
    }
    std::string exact(400, '\0');
    res = std::to_chars(exact.data(), exact.data() + exact.size(), v, std::chars_format::fixed, 0);
    exact.resize(size_t(res.ptr - exact.data()));
    d.digits = exact;
    d.point = int(exact.size());
    return d;
}

// Rounds |v| to `decimals` places, half away from zero, from its 15-significant-digit reading.
Digits roundAbs(double v, int decimals) {
    v = std::fabs(v);
    std::string intPart, frac;
    if (v != 0) {
        const DecimalText t = decimalReading(v);
        if (t.point <= 0) {
            frac = std::string(size_t(-t.point), '0') + t.digits;
        } else if (size_t(t.point) >= t.digits.size()) {
            intPart = t.digits + std::string(size_t(t.point) - t.digits.size(), '0');
        } else {
            intPart = t.digits.substr(0, size_t(t.point));
            frac = t.digits.substr(size_t(t.point));
        }
    }
    if (frac.size() < size_t(decimals) + 1) frac.resize(size_t(decimals) + 1, '0');
    std::string digits = intPart + frac.substr(0, size_t(decimals));
    if (frac[size_t(decimals)] >= '5') {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    Digits d;
    d.fracPart = digits.substr(digits.size() - size_t(decimals));
    d.intPart = digits.substr(0, digits.size() - size_t(decimals));
    d.intPart.erase(0, std::min(d.intPart.find_first_not_of('0'), d.intPart.size()));
    d.zero = d.intPart.empty() && d.fracPart.find_first_not_of('0') == std::string::npos;
    return d;
}

QString render(const Section& s, const Digits& digits, const QLocale& locale) {
    std::string intDigits = digits.intPart;
    if (int(intDigits.size()) < s.minInt) intDigits.insert(0, size_t(s.minInt) - intDigits.size(), '0');
    std::string frac = digits.fracPart;
    while (int(frac.size()) > s.minDec && frac.back() == '0')
        frac.pop_back();

    const QString groupSep = locale.groupSeparator();
    QString out;
    const int len = int(intDigits.size());
    // Prints integer digits from position `from` down to `to` (positions count from the right).
    auto emitInt = [&](int from, int to) {
        for (int q = from; q >= to; --q) {
            if (q >= len) continue;
            out += QLatin1Char(intDigits[size_t(len - 1 - q)]);
            if (s.grouping && q > 0 && q % 3 == 0) out += groupSep;
        }
    };

    QChar quote;
    bool afterPoint = false;
    int intIndex = 0;
    int fracIndex = 0;
    for (QChar c : s.text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!afterPoint) {
                const int pos = s.intPlaces - 1 - intIndex;
                // The first placeholder also carries the digits the format has no room for.
                emitInt(intIndex == 0 ? std::max(len - 1, pos) : pos, pos);
                ++intIndex;
            } else {
                if (fracIndex < int(frac.size())) out += QLatin1Char(frac[size_t(fracIndex)]);
                ++fracIndex;
            }
        } else if (c == u'.') {
            if (afterPoint) continue;
            afterPoint = true;
            if (s.intPlaces == 0) emitInt(len - 1, 0);
            if (!frac.empty()) out += locale.decimalPoint();
        } else if (c != u',') {
            out += c;
        }
    }
    return out;
}

} // namespace

QString formatFloat(const QString& format, double value, const QLocale& locale) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    const QList<QStringView> sections = splitSections(format);
    if (sections[0].isEmpty()) {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value, 'g', 15);
    }

    const bool negative = value < 0;
    const bool hasNegative = sections.size() > 1 && !sections[1].isEmpty();
    const bool hasZero = sections.size() > 2 && !sections[2].isEmpty();

    Section s = analyze(sections[negative && hasNegative ? 1 : 0]);
    Digits d = roundAbs(value, s.decimals);
    if (d.zero) {
        // Whatever its sign, a value that rounds away entirely is printed as zero.
        s = analyze(sections[hasZero ? 2 : 0]);
        return render(s, roundAbs(0, s.decimals), locale);
    }
    const QString text = render(s, d, locale);
    return negative && !hasNegative ? locale.negativeSign() + text : text;
}

double parseLocaleFloat(const QString& text, const QLocale& locale, bool* ok) {
    if (ok) *ok = false;
    const QString s = text.trimmed();
    const QString dec = locale.decimalPoint();
    const QString grp = locale.groupSeparator();
    const qsizetype n = s.size();
    qsizetype i = 0;
    std::string out;

    auto at = [&](const QString& token) {
        return !token.isEmpty() && QStringView(s).mid(i).startsWith(token);
    };
    auto isDigit = [&](qsizetype k) { return k < n && s[k] >= u'0' && s[k] <= u'9'; };

    if (at(QStringLiteral("-")) || at(locale.negativeSign())) {
        out += '-';
        i += at(QStringLiteral("-")) ? 1 : locale.negativeSign().size();
    } else if (at(QStringLiteral("+")) || at(locale.positiveSign())) {
        i += at(QStringLiteral("+")) ? 1 : locale.positiveSign().size();
    }

    int intCount = 0;
    int run = 0; // digits since the last group separator
    bool grouped = false;
    out += '0'; // keeps ",50" readable as 0.50
    while (i < n) {
        if (isDigit(i)) {
            out += char(s[i].unicode());
            ++intCount;
            ++run;
            ++i;
        } else if (grp != dec && at(grp)) {
            // Groups are 1-3 digits first, then exactly three: "1.5" is not fifteen.
            if (run == 0 || run > 3 || (grouped && run != 3)) return 0;
            grouped = true;
            run = 0;
            i += grp.size();
        } else {
            break;
        }
    }
    if (grouped && run != 3) return 0;

    int fracCount = 0;
    if (at(dec)) {
        i += dec.size();
        out += '.';
        for (; isDigit(i); ++i, ++fracCount)
            out += char(s[i].unicode());
    }
    if (intCount == 0 && fracCount == 0) return 0;

    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        out += 'e';
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) out += char(s[i++].unicode());
        if (!isDigit(i)) return 0;
        for (; isDigit(i); ++i)
            out += char(s[i].unicode());
    }
    if (i != n) return 0;

    double v = 0;
    const auto res = std::from_chars(out.data(), out.data() + out.size(), v);
    if (res.ec != std::errc() || res.ptr != out.data() + out.size()) return 0;
    if (ok) *ok = true;
    return v;
}

double roundDecimal(double x, int decimals) {
    if (!std::isfinite(x)) return x;
    const Digits d = roundAbs(x, decimals);
    if (d.zero) return 0;
    std::string text = x < 0 ? "-" : "";
    text += (d.intPart.empty() ? std::string("0") : d.intPart) + "." + d.fracPart;
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

double IkiHaneYuvarla(double x, const QLocale& locale) {
    QString text = formatFloat(QStringLiteral("#,###,##.00"), x, locale);
    text.remove(locale.groupSeparator());
    bool ok = false;
    const double v = parseLocaleFloat(text, locale, &ok);
    return ok ? v : x; // only NAN/INF fail to read back; they stay as they were
}
