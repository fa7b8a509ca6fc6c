/*
 * Gives forward-only access to a statement's lines, plus the text helpers that pick values out of
 * them. LineList holds either raw Windows-1252 bytes or already decoded text. step() finds the
 * next LF from next_ and exposes that line as current_, decoding a byte line into the reused
 * decoded_, so each step invalidates the previous view. findTag, trimmed and tagValue locate
 * element values, and toInt and toAmount turn them into numbers, or into nullopt for malformed
 * text.
 */
#include "import/core/ofx_lines.h"

#include "import/core/windows1252.h"

#include <charconv>
#include <cstring>
#include <string>

namespace import::ofx {

void LineList::setBytes(const char *data, qsizetype size)
{
    *this = LineList();
    bytes_ = data;
    size_ = size;
}

void LineList::setText(QString text)
{
    *this = LineList();
    text_ = std::move(text);
    size_ = text_.size();
}

bool LineList::step()
{
    if (next_ >= size_)
        return false;
    const qsizetype start = next_;
    qsizetype lf = -1;
    if (bytes_) {
        const void *p = std::memchr(bytes_ + start, '\n', size_t(size_ - start));
        lf = p ? static_cast<const char *>(p) - bytes_ : -1;
    } else {
        lf = text_.indexOf(u'\n', start);
    }
    qsizetype end = lf < 0 ? size_ : lf;
    // Without a break, the line runs to the end and next_ goes past size_, so the following step
    // stops.
    next_ = lf < 0 ? size_ + 1 : lf + 1;
    // A CR is dropped only before an LF, so a CR that ends an unbroken last line is kept.
    if (lf >= 0 && end > start && (bytes_ ? bytes_[end - 1] == '\r' : text_[end - 1] == u'\r'))
        --end;
    if (bytes_) {
        cp1252::decodeInto(decoded_, std::string_view(bytes_ + start, size_t(end - start)));
        current_ = decoded_;
    } else {
        current_ = QStringView(text_).mid(start, end - start);
    }
    ++index_;
    return true;
}

bool LineList::reach(qint64 i)
{
    while (index_ < i)
        if (!step())
            return false;
    // The list never moves backward, so asking for an index below the current one returns false.
    return index_ == i;
}

namespace {

inline char16_t upperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

} // namespace

qsizetype findTag(QStringView line, QLatin1StringView tag)
{
    const qsizetype n = tag.size();
    if (n == 0)
        return 0;
    const char16_t first = upperAscii(char16_t(tag[0].unicode()));
    const char16_t *s = reinterpret_cast<const char16_t *>(line.data());
    for (qsizetype i = 0, last = line.size() - n; i <= last; ++i) {
        if (upperAscii(s[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < n && upperAscii(s[i + k]) == upperAscii(char16_t(tag[k].unicode())))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

QStringView trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

QStringView valueAfterTag(QStringView line)
{
    const QStringView t = trimmed(line);
    const qsizetype gt = t.indexOf(u'>');
    return gt < 0 ? QStringView() : t.mid(gt + 1);
}

QStringView tagValue(QStringView line, QLatin1StringView open, QLatin1StringView close)
{
    const qsizetype c = findTag(line, close);
    if (c < 0)
        return valueAfterTag(line);
    // The value starts at offset open.size() when only the closing tag is found. For
    // "<MEMO>abc</MEMO>": c = 9, o = 0, from = 6, giving "abc" untrimmed. A closing tag before the
    // opening one gives an empty view.
    const qsizetype o = findTag(line, open);
    const qsizetype from = (o < 0 ? 0 : o) + open.size();
    return from <= c ? line.mid(from, c - from) : QStringView();
}

QString copyChars(QStringView s, qsizetype index, qsizetype count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    // For example, copyChars("ABCDEF", 3, 10) is "CDEF".
    return s.mid(index - 1, qMin(count, s.size() - (index - 1))).toString();
}

std::optional<int> toInt(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    if (i == s.size())
        return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
        // The bound admits 2147483648 so that -2147483648 can be negated into range, and the
        // positive value is rejected after the sign is applied. Checking inside the loop also
        // keeps v from overflowing. Any non-digit, trailing blanks included, makes the text not a
        // number.
        if (v > 2147483648LL)
            return std::nullopt;
    }
    v = negative ? -v : v;
    if (v > 2147483647LL)
        return std::nullopt;
    return int(v);
}

std::optional<Amount> toAmount(QStringView s)
{
    qsizetype i = 0, e = s.size();
    while (i < e && s[i] == u' ')
        ++i;
    while (e > i && s[e - 1] == u' ')
        --e;
    bool negative = false;
    if (i < e && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    std::string whole, fraction;
    bool separator = false;
    for (; i < e; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            (separator ? fraction : whole) += char(c);
        } else if (c == u'.' || c == u',') {
            if (separator)
                return std::nullopt; // two separators: 1.234,56 and the like
            separator = true;
        } else {
            break;
        }
    }
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    long long exponent = 0;
    if (i < e && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool negExp = false;
        if (i < e && (s[i] == u'-' || s[i] == u'+'))
            negExp = s[i++] == u'-';
        const qsizetype digitsFrom = i;
        for (; i < e && s[i] >= u'0' && s[i] <= u'9'; ++i)
            exponent = qMin(exponent * 10 + (s[i].unicode() - u'0'), 100000LL);
        if (i == digitsFrom)
            return std::nullopt;
        exponent = negExp ? -exponent : exponent;
    }
    if (i != e)
        return std::nullopt;

    // The digits are rebuilt in one form that from_chars accepts, whichever separator the file
    // used, so "-10,5" becomes "-10.5e0".
    const std::string text = (negative ? "-" : "") + (whole.empty() ? "0" : whole) + "."
                             + (fraction.empty() ? "0" : fraction) + "e" + std::to_string(exponent);
    Amount a;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), a.value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;

    std::string digits = whole + fraction;
    // scale is the count of decimal places in digits. For "-10.5": digits "105", scale 1, one zero
    // appended, cents -1050. For "1e3": digits "1", scale -3, cents 100000. "1.2300" drops two
    // zeros to reach scale 2, giving cents 123. "1.234" keeps scale 3 and gets no cents.
    long long scale = (long long)fraction.size() - exponent;
    digits.erase(0, qMin(digits.find_first_not_of('0'), digits.size()));
    while (scale > 2 && !digits.empty() && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    if (digits.empty()) {
        a.cents = 0;
    } else if (scale <= 2 && scale >= -18 && digits.size() + size_t(2 - scale) <= 18) {
        digits.append(size_t(2 - scale), '0');
        const Cents c = std::stoll(digits);
        a.cents = negative ? -c : c;
    }
    return a;
}

} // namespace import::ofx
