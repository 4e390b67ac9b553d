/*
 * Parses the head of one HTTP request into a Request and builds the head of an answer, with small
 * helpers for forms, escaping and reason phrases. A caller that buffers incoming bytes can reject
 * garbage early with plausibleStart, uses headEnd to find where the head stops, then hands exactly
 * that head to parseHead. parseHead fills method, target, decoded path, query fields, lower-cased
 * headers and the content length, or returns the status to answer with. parseForm decodes both
 * query strings and posted bodies, and head() writes the status line and headers of any Answer.
 */
#include "http.h"

namespace http {

namespace {

// Characters a header name may contain; any other byte in a name makes parseHead answer 400.
bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// A method is 1 to 16 upper-case ASCII letters and nothing else, so "GET" passes while "get" or
// "M-SEARCH" gets 400.
bool isUpperWord(QByteArrayView v) {
    if (v.isEmpty() || v.size() > 16) return false;
    for (char c : v)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

// Also drops a trailing CR, so a value read as "  a\t\r" comes out as "a".
QByteArrayView trimmed(QByteArrayView v) {
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.chop(1);
    return v;
}

// '+' becomes a space only for form fields, and before percent-decoding, so an encoded "%2B" still
// yields a literal plus and the path "/a+b" keeps its plus.
QString decoded(QByteArrayView v, bool plusIsSpace) {
    QByteArray b = v.toByteArray();
    if (plusIsSpace) b.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(b));
}

} // namespace

// First match wins, so a repeated header beyond the first is not seen here; the name must already
// be lower case, as stored names are.
QByteArray Request::header(QByteArrayView lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName) return value;
    return {};
}

// Lines end at LF and may carry a CR; a blank line ends the head only after a non-blank one.
// Example: "\r\nGET / HTTP/1.1\r\n\r\n" skips the leading 2 bytes, reads 16, and returns 20.
qsizetype headEnd(QByteArrayView bytes) {
    qsizetype pos = 0;
    bool started = false;
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        if (nl < 0) return -1;
        const QByteArrayView line = bytes.sliced(pos, nl - pos);
        const bool empty = line.isEmpty() || line == "\r";
        if (empty && started) return nl + 1;
        if (!empty) started = true;
        pos = nl + 1;
    }
    // Reached when the bytes stop right after a newline with no blank line yet, as with "GET /
    // HTTP/1.1\r\n".
    return -1;
}

// Only the first line is checked and it may still be partial: "GE", or even no bytes at all,
// passes. Every byte must be printable ASCII except one CR at the very end.
bool plausibleStart(QByteArrayView bytes) {
    while (!bytes.isEmpty() && (bytes.front() == '\r' || bytes.front() == '\n'))
        bytes = bytes.sliced(1);
    const qsizetype nl = bytes.indexOf('\n');
    const QByteArrayView line = nl < 0 ? bytes : bytes.first(nl);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = uchar(line[i]);
        const bool lastCr = c == '\r' && i == line.size() - 1;
        if ((c < 0x20 || c > 0x7e) && !lastCr) return false;
    }
    // With no space yet the whole partial line counts as the method so far; a line starting with a
    // space passes here and fails later in parseHead.
    const qsizetype sp = line.indexOf(' ');
    const QByteArrayView method = sp < 0 ? line : line.first(sp);
    if (method.size() > 16) return false;
    for (char c : method)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

int parseHead(QByteArrayView head, Request& r) {
    QList<QByteArrayView> lines;
    // Splits at LF and drops the CR before it; collecting stops at the first blank line after the
    // request line, so any body bytes passed along are ignored.
    for (qsizetype pos = 0; pos < head.size();) {
        qsizetype nl = head.indexOf('\n', pos);
        if (nl < 0) nl = head.size();
        QByteArrayView line = head.sliced(pos, nl - pos);
        if (line.endsWith('\r')) line.chop(1);
        pos = nl + 1;
        if (line.isEmpty()) {
            if (lines.isEmpty()) continue; // empty lines before the request line
            break;
        }
        lines.append(line);
    }
    if (lines.isEmpty()) return 400;

    const QByteArrayView first = lines.front();
    const qsizetype sp1 = first.indexOf(' ');
    const qsizetype sp2 = sp1 < 0 ? -1 : first.indexOf(' ', sp1 + 1);
    // The request line needs exactly two spaces. "GET  / HTTP/1.1" finds them at 3 and 4, leaving
    // an empty target that fails below with 400.
    if (sp1 < 0 || sp2 < 0 || first.indexOf(' ', sp2 + 1) >= 0) return 400;
    const QByteArrayView method = first.first(sp1);
    QByteArrayView target = first.sliced(sp1 + 1, sp2 - sp1 - 1);
    const QByteArrayView version = first.sliced(sp2 + 1);
    if (!isUpperWord(method)) return 400;
    // A version not shaped like "HTTP/x.y" is no request at all (400); a well-formed other version
    // such as "HTTP/2.0" gets 505.
    if (!version.startsWith("HTTP/") || version.size() != 8 || version[6] != '.') return 400;
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return 505;
    // Length is checked before emptiness and characters, so an overlong target always gets 414.
    if (target.size() > kMaxTarget) return 414;
    if (target.isEmpty()) return 400;
    for (char c : target)
        if (uchar(c) <= 0x20 || uchar(c) >= 0x7f) return 400;
    // These are stored before the remaining checks, so on a later error r is left partly filled.
    r.method = method.toByteArray();
    r.target = target.toByteArray();

    // An absolute address (through a proxy) is cut to its path.
    if (!target.startsWith('/')) {
        const qsizetype scheme = target.indexOf("://");
        if (scheme <= 0) return 400;
        const qsizetype slash = target.indexOf('/', scheme + 3);
        target = slash < 0 ? QByteArrayView("/") : target.sliced(slash);
    }
    if (const qsizetype hash = target.indexOf('#'); hash >= 0) target = target.first(hash);
    const qsizetype q = target.indexOf('?');
    const QByteArrayView rawPath = q < 0 ? target : target.first(q);
    r.query = q < 0 ? Fields{} : parseForm(target.sliced(q + 1));
    // Decoding happens before slashes are collapsed, so "/a/%2F/b" also ends as "/a/b".
    const QString path = decoded(rawPath, false);
    r.path.clear();
    for (QChar c : path)
        if (c != QLatin1Char('/') || !r.path.endsWith(QLatin1Char('/'))) r.path.append(c);
    if (!r.path.startsWith(QLatin1Char('/'))) r.path.prepend(QLatin1Char('/'));

    // Counted only after the request line is accepted, so a bad request line gets 400 before 431.
    if (lines.size() - 1 > kMaxHeaders) return 431;
    bool haveLength = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        if (line.front() == ' ' || line.front() == '\t') return 400; // folded lines are obsolete
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return 400;
        const QByteArrayView name = line.first(colon);
        for (char c : name)
            if (!isTokenChar(c)) return 400;
        const QByteArrayView value = trimmed(line.sliced(colon + 1));
        // Tabs and bytes of 0x80 and above pass; other control bytes and DEL give 400.
        for (char c : value)
            if ((uchar(c) < 0x20 && c != '\t') || uchar(c) == 0x7f) return 400;
        r.headers.append({name.toByteArray().toLower(), value.toByteArray()});
        if (r.headers.last().first == "content-length") {
            // At most 18 digits keeps n*10 within qint64; longer gets 413, empty 400. A repeated
            // header must agree in value: "5" then "05" passes, "5" then "6" is 400.
            if (value.isEmpty() || value.size() > 18) return value.size() > 18 ? 413 : 400;
            qint64 n = 0;
            for (char c : value) {
                if (c < '0' || c > '9') return 400;
                n = n * 10 + (c - '0');
            }
            if (haveLength && n != r.contentLength) return 400;
            haveLength = true;
            r.contentLength = n;
        } else if (r.headers.last().first == "transfer-encoding") {
            // Any coding but "identity", in any case, gets 501, so a body can only be delimited by
            // Content-Length.
            if (value.compare("identity", Qt::CaseInsensitive) != 0) return 501;
        }
    }
    // Checked after all headers; without Content-Length the count stays as r held it, 0 for a new
    // Request.
    if (r.contentLength > kMaxBody) return 413;
    return 0;
}

// Runs to pos == size so the last pair is read; empty pairs are skipped, a name without '=' gets
// an empty value, and duplicates stay in order. "x=1&&y&z=a+b%21" gives (x,1), (y,""), (z,"a b!").
Fields parseForm(QByteArrayView bytes) {
    Fields out;
    for (qsizetype pos = 0; pos <= bytes.size();) {
        qsizetype amp = bytes.indexOf('&', pos);
        if (amp < 0) amp = bytes.size();
        const QByteArrayView pair = bytes.sliced(pos, amp - pos);
        pos = amp + 1;
        if (pair.isEmpty()) continue;
        const qsizetype eq = pair.indexOf('=');
        const QByteArrayView name = eq < 0 ? pair : pair.first(eq);
        const QByteArrayView value = eq < 0 ? QByteArrayView() : pair.sliced(eq + 1);
        out.append({decoded(name, true), decoded(value, true)});
    }
    return out;
}

// An absent field and one sent empty both return an empty string.
QString value(const Fields& fields, const char* name) {
    for (const auto& [n, v] : fields)
        if (n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return v;
    return {};
}

// Both quote characters are escaped so the result can stand in element text or inside either kind
// of quoted attribute.
QString htmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A status without a case here gets the phrase "Status".
QByteArray reason(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

// The length comes from the caller, not from a.body. Extra headers follow the standard ones
// exactly as given, and the head always ends with Connection: close and the blank line.
QByteArray head(const Answer& a, qint64 contentLength) {
    QByteArray h = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) + "\r\n";
    h += "Server: kolvera-sunucu\r\n";
    if (!a.contentType.isEmpty()) h += "Content-Type: " + a.contentType + "\r\n";
    h += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    for (const auto& [name, value] : a.headers)
        h += name + ": " + value + "\r\n";
    h += "Connection: close\r\n\r\n";
    return h;
}

} // namespace http
