// Oracle built-ins with Oracle's meaning: empty text is NULL, numbers print as Oracle
// prints them, SUBSTR/INSTR count characters. They run per row in the heavy queries, so
// they work on the UTF-8 bytes and only fall back to QString for non-ASCII case mapping.
#include "db/sql/functions.h"

#include "db/decimal.h"
#include "db/sql/oracle_format.h"

#include <QDateTime>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace db::sql::detail {

namespace {

using Args = sqlite3_value**;

// Oracle treats empty text as NULL, so every text result that goes through here turns an empty
// view into SQL NULL. SQLITE_TRANSIENT makes SQLite copy the bytes, so `s` may point into a
// scratch string or cache that is reused afterwards.
void resultText(sqlite3_context* ctx, std::string_view s) {
    if (s.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// Whole values below 9e15 come back as SQLite integers, so 3.0 reads back as 3. That bound is
// under 2^53, so the cast to int64 is exact. Fractions, larger magnitudes, NaN and infinities stay
// reals.
void resultNumber(sqlite3_context* ctx, double v) {
    if (std::fabs(v) < 9e15 && v == std::trunc(v)) sqlite3_result_int64(ctx, (sqlite3_int64)v);
    else sqlite3_result_double(ctx, v);
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Text form of a value (numbers as Oracle prints them).
std::string_view textOf(sqlite3_value* v, std::string& scratch) {
    // The returned view points into `scratch` for numbers, or into the value's own buffer for text
    // and blobs. It is valid only while both live. NULL yields an empty view, which callers then
    // treat as NULL.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: scratch = std::to_string(sqlite3_value_int64(v)); return scratch;
    case SQLITE_FLOAT: scratch = numberText(sqlite3_value_double(v)); return scratch;
    case SQLITE_NULL: return {};
    default: {
        // sqlite3_value_text is called before sqlite3_value_bytes, so the byte count is that of
        // the UTF-8 text just produced.
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return std::string_view(p ? p : "", size_t(sqlite3_value_bytes(v)));
    }
    }
}

// Numeric value of text the way Oracle's implicit conversion reads it; false when not a number.
bool parseNumber(std::string_view s, double& out) {
    // Text goes through the exact decimal parser, so ' 12.50' and 'abc' are judged by
    // decimal::parse's rules, not by SQLite's own looser conversion.
    decimal::Decimal d;
    if (!decimal::parse(s, d)) return false;
    out = decimal::toDouble(d);
    return true;
}

void invalidNumber(sqlite3_context* ctx) { sqlite3_result_error(ctx, "ORA-01722: invalid number", -1); }

// On failure the ORA-01722 error is already set on `ctx`, so callers only return. NULL takes the
// text path, gets an empty view and so also fails as an invalid number.
bool numberOf(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = double(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return true;
    default: {
        std::string scratch;
        if (parseNumber(textOf(v, scratch), out)) return true;
        invalidNumber(ctx);
        return false;
    }
    }
}

// An operand of arithmetic: an integer as it is, a real or a text as the decimal it stands for.
struct NumberValue {
    // Set only for SQLite integers. The arithmetic functions use it to choose their exact int64
    // fast path.
    bool integer = false;
    long long whole = 0;
    decimal::Decimal exact;
    double binary = 0; // where the decimal would not fit
};

// Every branch fills `exact`. `whole` is set only for integers, and `binary` carries the double
// form as a fallback for when decimal arithmetic reports no result.
bool numberValueOf(sqlite3_context* ctx, sqlite3_value* v, NumberValue& out) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out.integer = true;
        out.whole = sqlite3_value_int64(v);
        out.exact = decimal::Decimal{out.whole, 0};
        out.binary = double(out.whole);
        return true;
    case SQLITE_FLOAT:
        out.binary = sqlite3_value_double(v);
        out.exact = decimal::fromDouble(out.binary);
        return true;
    default: {
        std::string scratch;
        if (!decimal::parse(textOf(v, scratch), out.exact)) {
            invalidNumber(ctx);
            return false;
        }
        out.binary = decimal::toDouble(out.exact);
        return true;
    }
    }
}

// Results with no fractional part that decimal::toInteger accepts become SQLite integers.
// Everything else is reported as the decimal's double value.
void resultDecimal(sqlite3_context* ctx, const decimal::Decimal& d) {
    if (const auto whole = decimal::toInteger(d)) sqlite3_result_int64(ctx, *whole);
    else sqlite3_result_double(ctx, decimal::toDouble(d));
}

// UTF-8 character boundaries.
inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
// Counts characters by counting bytes that are not continuation bytes. For example, "é" is C3 A9,
// which counts as one.
size_t charCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += !isContinuation(c);
    return n;
}
// Byte offset of character index `ch` (0-based); s.size() when past the end.
size_t byteOffset(std::string_view s, size_t ch) {
    // Each pass skips one lead byte and its continuation bytes. In "aéb" (61 C3 A9 62), ch = 2
    // first gives i = 1, then steps past C3 and A9 to i = 3.
    size_t i = 0;
    while (i < s.size() && ch > 0) {
        ++i;
        while (i < s.size() && isContinuation((unsigned char)s[i])) ++i;
        --ch;
    }
    return i;
}
// ORs all bytes together, so a single byte at or above 0x80 sets the high bit. Empty text counts
// as ASCII.
bool isAscii(std::string_view s) {
    unsigned char any = 0;
    for (unsigned char c : s) any |= c;
    return any < 0x80;
}

// The Session pointer is the user data given to every function in registerOracleFunctions.
Session* session(sqlite3_context* ctx) { return static_cast<Session*>(sqlite3_user_data(ctx)); }

// ---- text --------------------------------------------------------------------------

// Hands a buffer from sqlite3_malloc to SQLite without another copy.
void resultOwned(sqlite3_context* ctx, char* buf, size_t n) {
    // `buf` must come from sqlite3_malloc, because SQLite frees it with sqlite3_free. An empty
    // result is freed here and reported as NULL, as resultText would.
    if (n == 0) { sqlite3_free(buf); return sqlite3_result_null(ctx); }
    sqlite3_result_text64(ctx, buf, n, sqlite3_free, SQLITE_UTF8);
}

// NULL operands add nothing, as with Oracle's ||, and the result is NULL only when every part is
// empty. The fast path gathers views, sums their sizes and copies once into a single SQLite-owned
// buffer.
void fnConcat(sqlite3_context* ctx, int argc, Args argv) {
    // Text and integers are copied straight from the values; only reals need formatting.
    char numbers[8][48];
    // The fixed arrays limit the fast path to 16 operands, with numbers only among the first
    // eight. Anything beyond that uses the std::string path.
    std::string_view parts[16];
    if (argc > 16) {
        std::string out, scratch;
        for (int k = 0; k < argc; ++k) out += textOf(argv[k], scratch);
        return resultText(ctx, out);
    }
    size_t total = 0;
    for (int k = 0; k < argc; ++k) {
        sqlite3_value* v = argv[k];
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: parts[k] = {}; break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            // A number past the eighth slot has no buffer left, so the whole concatenation
            // restarts from the first operand on the string path.
            if (k >= 8) {
                std::string out, scratch;
                for (int j = 0; j < argc; ++j) out += textOf(argv[j], scratch);
                return resultText(ctx, out);
            }
            const std::string t = sqlite3_value_type(v) == SQLITE_INTEGER ? std::to_string(sqlite3_value_int64(v))
                                                                          : numberText(sqlite3_value_double(v));
            const size_t n = std::min(t.size(), sizeof numbers[k]);
            std::memcpy(numbers[k], t.data(), n);
            parts[k] = std::string_view(numbers[k], n);
            break;
        }
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            parts[k] = std::string_view(p ? p : "", size_t(sqlite3_value_bytes(v)));
        }
        }
        total += parts[k].size();
    }
    // Every operand was NULL or empty, so the result is NULL and no buffer is allocated.
    if (total == 0) return sqlite3_result_null(ctx);
    char* buf = static_cast<char*>(sqlite3_malloc64(total + 1));
    if (!buf) return sqlite3_result_error_nomem(ctx);
    size_t at = 0;
    for (int k = 0; k < argc; ++k) {
        // Empty parts are skipped, so memcpy never sees the possibly null data pointer of a
        // default view.
        if (!parts[k].empty()) std::memcpy(buf + at, parts[k].data(), parts[k].size());
        at += parts[k].size();
    }
    // The terminator sits past `total`. SQLite is given the length explicitly, and the extra byte
    // only keeps the buffer a C string.
    buf[total] = '\0';
    resultOwned(ctx, buf, total);
}

// Gives the Oracle text of a value: numbers printed through numberText, and empty text as NULL.
void fnText(sqlite3_context* ctx, int, Args argv) {
    std::string scratch;
    resultText(ctx, textOf(argv[0], scratch));
}

// Numbers pass through unchanged. Text is read as an exact decimal and returned as an integer when
// whole, so '5' gives 5. Text that is not a number raises ORA-01722.
void fnNum(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
    NumberValue v;
    if (numberValueOf(ctx, argv[0], v)) resultDecimal(ctx, v.exact);
}

// Short inputs are cached per direction in the Session: one input and its mapped output each for
// UPPER and LOWER. A repeated value, common when the same column value recurs row after row, is
// answered without mapping again.
template <bool Upper>
void fnCase(sqlite3_context* ctx, int, Args argv) {
    std::string scratch;
    std::string_view s = textOf(argv[0], scratch);
    if (s.empty()) return sqlite3_result_null(ctx);
    Session* cache = session(ctx);
    // The cached output is copied by SQLite (TRANSIENT), so the next call may overwrite the cache.
    if (s == cache->caseIn[Upper]) {
        const std::string& r = cache->caseOut[Upper];
        return sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
    }
    // Only inputs up to 256 bytes are cached, so the cache never holds a large string. The input
    // is stored before mapping, and the mapped text is written into caseOut directly.
    if (s.size() <= 256) {
        cache->caseIn[Upper].assign(s);
        std::string& r = cache->caseOut[Upper];
        // ASCII letters are mapped byte by byte. Anything else goes through QString, whose case
        // mapping may change the byte length.
        if (isAscii(s)) {
            r.resize(s.size());
            for (size_t k = 0; k < s.size(); ++k) {
                const char c = s[k];
                r[k] = Upper ? (c >= 'a' && c <= 'z' ? char(c - 32) : c) : (c >= 'A' && c <= 'Z' ? char(c + 32) : c);
            }
        } else {
            const QString q = QString::fromUtf8(s.data(), qsizetype(s.size()));
            r = (Upper ? q.toUpper() : q.toLower()).toUtf8().toStdString();
        }
        return resultText(ctx, r);
    }
    // Long ASCII text is mapped straight into a sqlite3_malloc buffer that SQLite takes over,
    // which saves a copy.
    if (isAscii(s)) {
        char* buf = static_cast<char*>(sqlite3_malloc64(s.size() + 1));
        if (!buf) return sqlite3_result_error_nomem(ctx);
        for (size_t k = 0; k < s.size(); ++k) {
            const char c = s[k];
            buf[k] = Upper ? (c >= 'a' && c <= 'z' ? char(c - 32) : c) : (c >= 'A' && c <= 'Z' ? char(c + 32) : c);
        }
        buf[s.size()] = '\0';
        return resultOwned(ctx, buf, s.size());
    }
    // Long non-ASCII text is converted without caching.
    const QString q = QString::fromUtf8(s.data(), qsizetype(s.size()));
    const QByteArray b = (Upper ? q.toUpper() : q.toLower()).toUtf8();
    resultText(ctx, std::string_view(b.constData(), size_t(b.size())));
}

// Counts characters, not bytes, of the value's Oracle text, so a number counts the digits it
// prints. Empty text gives NULL, as in Oracle.
void fnLength(sqlite3_context* ctx, int, Args argv) {
    std::string scratch;
    std::string_view s = textOf(argv[0], scratch);
    if (s.empty()) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, sqlite3_int64(charCount(s)));
}

// Any NULL argument gives NULL. Start and length are truncated toward zero, and both count
// characters.
void fnSubstr(sqlite3_context* ctx, int argc, Args argv) {
    for (int k = 0; k < argc; ++k) if (isNull(argv[k])) return sqlite3_result_null(ctx);
    std::string scratch;
    std::string_view s = textOf(argv[0], scratch);
    double startD, lenD = 0;
    if (!numberOf(ctx, argv[1], startD)) return;
    if (argc > 2 && !numberOf(ctx, argv[2], lenD)) return;
    const long long n = (long long)charCount(s);
    long long start = (long long)std::trunc(startD);
    // Start 0 means the first character. A negative start counts from the end: with 5 characters,
    // -2 becomes 4.
    if (start == 0) start = 1;
    if (start < 0) start = n + start + 1;
    // A start outside the text gives NULL rather than an empty string.
    if (start < 1 || start > n) return sqlite3_result_null(ctx);
    // Without a length the rest of the text is taken. A length past the end is cut by byteOffset
    // returning the full size.
    long long len = argc > 2 ? (long long)std::trunc(lenD) : n;
    if (len < 1) return sqlite3_result_null(ctx);
    // In "héllo", start 2 and length 3 give offset 1 and then three characters, "éll".
    const size_t b = byteOffset(s, size_t(start - 1));
    const std::string_view rest = s.substr(b);
    resultText(ctx, rest.substr(0, byteOffset(rest, size_t(len))));
}

// Any NULL argument gives NULL. The text and the pattern are copied into their own strings because
// the byte searches below index into them.
void fnInstr(sqlite3_context* ctx, int argc, Args argv) {
    for (int k = 0; k < argc; ++k) if (isNull(argv[k])) return sqlite3_result_null(ctx);
    std::string s1, s2;
    const std::string s(textOf(argv[0], s1));
    const std::string sub(textOf(argv[1], s2));
    double posD = 1, occD = 1;
    if (argc > 2 && !numberOf(ctx, argv[2], posD)) return;
    if (argc > 3 && !numberOf(ctx, argv[3], occD)) return;
    // Position and occurrence are truncated. Position 0 or an occurrence below 1 gives 0, meaning
    // not found.
    long long pos = (long long)posD, occ = (long long)occD;
    if (pos == 0 || occ < 1) return sqlite3_result_int64(ctx, 0);
    const long long n = (long long)charCount(s);
    std::vector<size_t> hits; // character positions, 1-based
    // Each search restarts one byte after the last match, so overlapping matches count: "aaa" has
    // "aa" at 1 and 2. Matches that start inside a multibyte character are dropped, and the rest
    // are turned into character positions.
    for (size_t b = s.find(sub); b != std::string::npos; b = s.find(sub, b + 1)) {
        if (!isContinuation((unsigned char)s[b])) hits.push_back(charCount(std::string_view(s).substr(0, b)) + 1);
    }
    long long found = 0;
    if (pos > 0) {
        // With a positive position, the occ-th match at or after that character is taken.
        for (size_t h : hits) if ((long long)h >= pos && --occ == 0) { found = (long long)h; break; }
    } else {
        // With a negative position, the search runs backward from character n + pos + 1. For
        // "abab", "b" and -1 this gives from = 4, and the hits 4, 2 are seen in that order, so the
        // result is 4.
        const long long from = n + pos + 1;
        for (auto it = hits.rbegin(); it != hits.rend(); ++it)
            if ((long long)*it <= from && --occ == 0) { found = (long long)*it; break; }
    }
    sqlite3_result_int64(ctx, found);
}

// Empty or NULL source text gives NULL. An empty search string returns the source unchanged. A
// missing or NULL replacement deletes every match.
void fnReplace(sqlite3_context* ctx, int argc, Args argv) {
    std::string a, b, c;
    const std::string_view s = textOf(argv[0], a);
    if (s.empty()) return sqlite3_result_null(ctx);
    const std::string_view from = textOf(argv[1], b);
    const std::string_view to = argc > 2 ? textOf(argv[2], c) : std::string_view();
    if (from.empty()) return resultText(ctx, s);
    std::string out;
    size_t i = 0;
    // Matches are taken left to right without overlap, because each search resumes after the
    // replaced text. If every character is removed, resultText turns the empty result into NULL.
    for (size_t hit = s.find(from); hit != std::string_view::npos; hit = s.find(from, i)) {
        out.append(s.substr(i, hit - i));
        out.append(to);
        i = hit + from.size();
    }
    out.append(s.substr(i));
    resultText(ctx, out);
}

// LTRIM / RTRIM / TRIM with an optional set of characters (a number is its text: ltrim(x, 0)).
template <bool Left, bool Right>
void fnTrim(sqlite3_context* ctx, int argc, Args argv) {
    // The source and the set are read into separate scratch strings, so both views stay valid
    // together.
    std::string a, b;
    std::string_view s = textOf(argv[0], a);
    if (s.empty()) return sqlite3_result_null(ctx);
    std::string_view set = " ";
    if (argc > 1) {
        if (isNull(argv[1])) return sqlite3_result_null(ctx);
        set = textOf(argv[1], b);
    }
    // With an ASCII set, byte-wise trimming is exact even on non-ASCII text, because UTF-8 never
    // uses bytes below 0x80 inside a multibyte character.
    if (isAscii(set)) {
        if (Left) while (!s.empty() && set.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
        if (Right) while (!s.empty() && set.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
        return resultText(ctx, s);
    }
    // A non-ASCII set is compared per QString unit: characters outside the BMP are matched as
    // surrogate halves.
    QString q = QString::fromUtf8(s.data(), qsizetype(s.size()));
    const QString qs = QString::fromUtf8(set.data(), qsizetype(set.size()));
    if (Left) while (!q.isEmpty() && qs.contains(q.front())) q.remove(0, 1);
    if (Right) while (!q.isEmpty() && qs.contains(q.back())) q.chop(1);
    const QByteArray r = q.toUtf8();
    resultText(ctx, std::string_view(r.constData(), size_t(r.size())));
}

template <bool Left>
void fnPad(sqlite3_context* ctx, int argc, Args argv) {
    // Any NULL argument gives NULL. The width counts characters and is truncated, and a width
    // below 1 or an empty pad gives NULL.
    for (int k = 0; k < argc; ++k) if (isNull(argv[k])) return sqlite3_result_null(ctx);
    std::string a, b;
    const std::string_view s = textOf(argv[0], a);
    double widthD;
    if (!numberOf(ctx, argv[1], widthD)) return;
    const long long width = (long long)widthD;
    const std::string_view pad = argc > 2 ? textOf(argv[2], b) : std::string_view(" ");
    if (width < 1 || pad.empty()) return sqlite3_result_null(ctx);
    const long long have = (long long)charCount(s);
    // Text already as wide or wider is cut to `width` characters, as Oracle's LPAD/RPAD do.
    if (have >= width) return resultText(ctx, s.substr(0, byteOffset(s, size_t(width))));
    std::string fill;
    const long long need = width - have;
    const long long padChars = (long long)charCount(pad);
    // The pad is repeated until it covers `need` characters and then cut to exactly that many.
    // rpad('ab', 7, 'xy') needs 5, builds "xyxyxy" and keeps "xyxyx". lpad('7', 3, '0') gives
    // "007".
    for (long long k = 0; k < need; k += padChars) fill.append(pad);
    fill.resize(byteOffset(fill, size_t(need)));
    resultText(ctx, Left ? fill + std::string(s) : std::string(s) + fill);
}

// ---- numbers -----------------------------------------------------------------------

// ROUND / TRUNC of a date to a format element (DD when none); false for an unknown element.
bool roundDate(DateTime& d, std::string unit, bool round) {
    // Format elements are matched case-insensitively. Date units clear the time below and may
    // carry whole days. The HH and MI units keep the hour and return early.
    for (char& c : unit) c = char(std::toupper((unsigned char)c));
    auto is = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return unit == n; });
    };
    double carry = 0; // days to add after cutting
    // DD and its synonyms round to the next midnight from noon onward. The carry is added after
    // the time is cleared.
    if (is({"DD", "DDD", "J"})) {
        carry = round && d.hour >= 12 ? 1 : 0;
    } else if (is({"MM", "MON", "MONTH", "RM"})) {
        const bool up = round && d.day >= 16; // Oracle rounds up from the sixteenth
        d.day = 1;
        if (up && ++d.month > 12) { d.month = 1; ++d.year; }
    } else if (is({"Q"})) {
        // `first` is the quarter's first month. Rounding goes up in the quarter's third month, or
        // in its second month from the sixteenth on. For example, 16 May has first = 4 and month 5
        // with day 16, so it becomes 1 July.
        const int first = (d.month - 1) / 3 * 3 + 1;
        const bool up = round && (d.month > first + 1 || (d.month == first + 1 && d.day >= 16));
        d.day = 1;
        d.month = first;
        if (up && (d.month += 3) > 12) { d.month -= 12; ++d.year; }
    } else if (is({"YYYY", "SYYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"})) {
        const bool up = round && d.month >= 7; // from the first of July
        d.day = d.month = 1;
        if (up) ++d.year;
    } else if (is({"HH", "HH12", "HH24"})) {
        // The carry is a fraction of a day, and adding it through toDays and fromDays lets 23:40
        // roll over into the next day.
        carry = round && d.minute >= 30 ? 1.0 / 24 : 0;
        d.minute = d.second = 0;
        const DateTime kept = d;
        d = fromDays(toDays(kept) + carry);
        return true;
    } else if (is({"MI"})) {
        carry = round && d.second >= 30 ? 1.0 / 1440 : 0;
        d.second = 0;
        const DateTime kept = d;
        d = fromDays(toDays(kept) + carry);
        return true;
    } else {
        return false;
    }
    // Only the date units reach here: the time is cleared, and the day carry, if any, is applied
    // through the day count so month ends roll over.
    d.hour = d.minute = d.second = 0;
    if (carry != 0) d = fromDays(toDays(d) + carry);
    return true;
}

// One body serves ROUND and TRUNC. Text that looks like a date is rounded as a date with DD as the
// default unit. Everything else is rounded as an exact decimal.
template <bool Round>
void fnRoundTrunc(sqlite3_context* ctx, int argc, Args argv) {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        std::string scratch;
        const std::string_view s = textOf(argv[0], scratch);
        if (looksLikeDate(s)) {
            auto d = parseIso(s);
            // Text that looks like a date but does not parse raises ORA-01861 rather than being
            // read as a number.
            if (!d) return sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
            std::string unit = "DD", u;
            if (argc > 1) unit = std::string(textOf(argv[1], u));
            if (!roundDate(*d, unit, Round)) return sqlite3_result_error(ctx, "ORA-01821: date format not recognized", -1);
            return resultText(ctx, isoText(*d));
        }
    }
    // An integer with no places is already its own ROUND and TRUNC.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && argc < 2) return sqlite3_result_value(ctx, argv[0]);
    NumberValue v;
    double places = 0;
    if (!numberValueOf(ctx, argv[0], v)) return;
    if (argc > 1 && !numberOf(ctx, argv[1], places)) return;
    // The places are clamped to ±100 and truncated, so huge or fractional arguments still give a
    // usable exponent.
    const int at = int(std::trunc(std::clamp(places, -100.0, 100.0)));
    resultDecimal(ctx, Round ? decimal::round(v.exact, at) : decimal::truncate(v.exact, at));
}

// ---- arithmetic -------------------------------------------------------------------

// + and -: integers as integers, everything else as exact decimals (0.1 + 0.2 = 0.3).
template <bool Subtract>
void fnAdd(sqlite3_context* ctx, int, Args argv) {
    // Either NULL gives NULL. A non-numeric text operand raises ORA-01722.
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    NumberValue a, b;
    if (!numberValueOf(ctx, argv[0], a) || !numberValueOf(ctx, argv[1], b)) return;
    long long whole;
    // Two integers stay int64 unless the builtin reports an overflow. On overflow they fall
    // through to decimal arithmetic.
    if (a.integer && b.integer &&
        !(Subtract ? __builtin_sub_overflow(a.whole, b.whole, &whole) : __builtin_add_overflow(a.whole, b.whole, &whole)))
        return sqlite3_result_int64(ctx, whole);
    // decimal::add reports no result when the exact sum does not fit. The double forms then give
    // an approximate result.
    if (const auto sum = decimal::add(a.exact, Subtract ? decimal::negate(b.exact) : b.exact)) return resultDecimal(ctx, *sum);
    resultNumber(ctx, Subtract ? a.binary - b.binary : a.binary + b.binary);
}

void fnMultiply(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    NumberValue a, b;
    if (!numberValueOf(ctx, argv[0], a) || !numberValueOf(ctx, argv[1], b)) return;
    long long whole;
    // Same steps as addition: the int64 product when it does not overflow, then the exact decimal
    // product, then the double product.
    if (a.integer && b.integer && !__builtin_mul_overflow(a.whole, b.whole, &whole)) return sqlite3_result_int64(ctx, whole);
    if (const auto product = decimal::multiply(a.exact, b.exact)) return resultDecimal(ctx, *product);
    resultNumber(ctx, a.binary * b.binary);
}

// Oracle divides exactly (SQLite would truncate two integers) and refuses a zero divisor.
void fnDivide(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    NumberValue a, b;
    if (!numberValueOf(ctx, argv[0], a) || !numberValueOf(ctx, argv[1], b)) return;
    // Checking the decimal mantissa catches 0, 0.0 and '0' alike.
    if (b.exact.mantissa == 0) return sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
    // Two integers give an integer only when the division leaves no remainder, so 6/3 = 2 while
    // 7/2 = 3.5. A divisor of -1 is excluded because INT64_MIN / -1 overflows, so it goes through
    // the double path.
    if (a.integer && b.integer && b.whole != -1 && a.whole % b.whole == 0) return sqlite3_result_int64(ctx, a.whole / b.whole);
    // Inexact quotients are computed in double and passed through decimal::clean before
    // resultNumber.
    resultNumber(ctx, decimal::clean(a.binary / b.binary));
}

// SUM, also as a window function: exact decimals, so that totals of amounts are exact at
// the cent whatever their number.
struct SumState { // zeroed by SQLite and only 8-byte aligned: plain fields, the wide mantissa as bytes
    // Holds the decimal::Decimal mantissa as raw bytes. memcpy in total and setTotal moves it in
    // and out whatever alignment it needs.
    unsigned char mantissa[sizeof(decimal::Wide)];
    int exponent;
    // Counts the non-NULL values now in the frame: each step adds one and each inverse step takes
    // one away. At zero, the sum is NULL.
    long long count;
    // Once set, it stays set for the rest of this aggregate: later values, including inverse
    // steps, are then added in double.
    bool binary; // the total outgrew the decimal: carried on in binary
    double binaryTotal;

    decimal::Decimal total() const {
        decimal::Decimal d;
        std::memcpy(&d.mantissa, mantissa, sizeof mantissa);
        d.exponent = exponent;
        return d;
    }
    void setTotal(const decimal::Decimal& d) {
        std::memcpy(mantissa, &d.mantissa, sizeof mantissa);
        exponent = d.exponent;
    }
};

template <int Sign>
void sumStep(sqlite3_context* ctx, int, Args argv) {
    // NULL values are skipped before the context is allocated. So with only NULLs there is no
    // context, and sumValue returns NULL.
    if (isNull(argv[0])) return;
    auto* state = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!state) return sqlite3_result_error_nomem(ctx);
    NumberValue v;
    if (!numberValueOf(ctx, argv[0], v)) return;
    // Sign is -1 only for the window's inverse step, which takes away a row that has left the
    // frame.
    state->count += Sign;
    if (!state->binary) {
        if (const auto sum = decimal::add(state->total(), Sign > 0 ? v.exact : decimal::negate(v.exact))) {
            state->setTotal(*sum);
            return;
        }
        // The exact total so far is converted once into the binary total, and the current value is
        // then added below.
        state->binary = true;
        state->binaryTotal = decimal::toDouble(state->total());
    }
    state->binaryTotal += Sign * v.binary;
}

// Serves as both the final and the current-window value. It only reads the state, so it can be
// called repeatedly as the window moves.
void sumValue(sqlite3_context* ctx) {
    const auto* state = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || state->count == 0) return sqlite3_result_null(ctx);
    if (state->binary) return resultNumber(ctx, state->binaryTotal);
    resultDecimal(ctx, state->total());
}

// LISTAGG: the values' texts in the order of their keys (NULL values left out, NULL keys
// last when ascending), joined by the separator. Past Oracle's 4000 bytes: ORA-01489, or,
// when truncating, as many whole values as fit followed by the separator, the indicator
// and, with the count, "(n)" for the values left out.
struct ListaggItem {
    bool keyNull = true, keyNumber = false;
    double number = 0;
    std::string text;
    std::string value;
};

struct ListaggState {
    std::vector<ListaggItem> items;
    std::string separator, indicator;
    bool descending = false, truncate = false, withCount = true;
};

constexpr size_t kMaxVarchar = 4000;

// The aggregate context holds only a pointer. SQLite zero-fills it, so the pointer is null until
// the first step sets it.
ListaggState*& listaggSlot(sqlite3_context* ctx, int bytes) {
    return *static_cast<ListaggState**>(sqlite3_aggregate_context(ctx, bytes));
}

void listaggStep(sqlite3_context* ctx, int, Args argv) {
    // Allocates the pointer slot, or fails with out-of-memory. The call on the next line gets the
    // same slot back.
    if (!sqlite3_aggregate_context(ctx, sizeof(ListaggState*))) return sqlite3_result_error_nomem(ctx);
    ListaggState*& state = listaggSlot(ctx, sizeof(ListaggState*));
    std::string scratch;
    // Argument layout: 0 value, 1 separator, 2 order key, 3 descending flag, 4 truncate flag, 5
    // overflow indicator, 6 with-count flag. All settings are taken from the first row of the
    // group only.
    if (!state) {
        state = new ListaggState;
        if (!isNull(argv[1])) state->separator = std::string(textOf(argv[1], scratch));
        state->descending = sqlite3_value_int(argv[3]) != 0;
        state->truncate = sqlite3_value_int(argv[4]) != 0;
        if (!isNull(argv[5])) state->indicator = std::string(textOf(argv[5], scratch));
        state->withCount = sqlite3_value_int(argv[6]) != 0;
    }
    // NULL values are left out, but their row still creates the state, so a group of only NULLs
    // ends with an empty item list.
    if (isNull(argv[0])) return;
    ListaggItem item;
    item.value = std::string(textOf(argv[0], scratch));
    const int keyType = sqlite3_value_type(argv[2]);
    item.keyNull = keyType == SQLITE_NULL;
    item.keyNumber = keyType == SQLITE_INTEGER || keyType == SQLITE_FLOAT;
    // Numeric keys are compared as doubles, and text keys byte by byte as std::string.
    if (item.keyNumber) item.number = sqlite3_value_double(argv[2]);
    else if (!item.keyNull) item.text = std::string(textOf(argv[2], scratch));
    state->items.push_back(std::move(item));
}

void listaggFinal(sqlite3_context* ctx) {
    ListaggState** slot = static_cast<ListaggState**>(sqlite3_aggregate_context(ctx, 0));
    // The unique_ptr frees the state created in listaggStep on every return path. A group with no
    // rows has no slot at all.
    std::unique_ptr<ListaggState> state(slot ? *slot : nullptr);
    if (!state || state->items.empty()) return sqlite3_result_null(ctx);
    const auto before = [](const ListaggItem& a, const ListaggItem& b) {
        // In ascending order NULL keys sort last. The descending sort reverses the whole
        // comparator, so there they sort first.
        if (a.keyNull != b.keyNull) return b.keyNull;
        if (a.keyNull) return false;
        if (a.keyNumber != b.keyNumber) return a.keyNumber; // numbers before texts
        return a.keyNumber ? a.number < b.number : a.text < b.text;
    };
    auto& items = state->items;
    // stable_sort keeps the arrival order of values whose keys are equal.
    if (state->descending) std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return before(b, a); });
    else std::stable_sort(items.begin(), items.end(), before);

    std::string out;
    for (size_t k = 0; k < items.size(); ++k) {
        const size_t more = (k > 0 ? state->separator.size() : 0) + items[k].value.size();
        // The separator counts only before the second and later values. The limit applies to the
        // joined text, without the tail.
        if (out.size() + more > kMaxVarchar) {
            if (!state->truncate) return sqlite3_result_error(ctx, "ORA-01489: result of string concatenation is too long", -1);
            // Drop whole values until the tail fits.
            size_t kept = k;
            std::string tail;
            for (;;) {
                tail = state->separator + state->indicator;
                if (state->withCount) tail += "(" + std::to_string(items.size() - kept) + ")";
                // Whole values are removed from the end, with their separator, until the tail
                // fits. Each removal raises the "(n)" count. For example, if 3 values fit, the
                // fourth overflows, and the tail is still too long, the third is dropped and the
                // count becomes items.size() - 2.
                if (out.size() + tail.size() <= kMaxVarchar || kept == 0) break;
                --kept;
                out.resize(out.size() - items[kept].value.size() - (kept > 0 ? state->separator.size() : 0));
            }
            out += tail;
            return resultText(ctx, out);
        }
        if (k > 0) out += state->separator;
        out += items[k].value;
    }
    resultText(ctx, out);
}

void fnMod(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        // As in Oracle, MOD(a, 0) is a. The result keeps the sign of the dividend, because C++ %
        // truncates: mod(-7, 3) = -1.
        return sqlite3_result_int64(ctx, b == 0 ? a : a % b);
    }
    double a, b;
    if (!numberOf(ctx, argv[0], a) || !numberOf(ctx, argv[1], b)) return;
    // The same rule in double: mod(7.5, 2) = 7.5 - 2 * 3 = 1.5.
    resultNumber(ctx, b == 0 ? a : a - b * std::trunc(a / b));
}

template <int Kind> // 0 floor, 1 ceil, 2 sign
void fnNumber1(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    double v;
    if (!numberOf(ctx, argv[0], v)) return;
    // SIGN is built from two comparisons, giving -1, 0 or 1, and NaN gives 0.
    resultNumber(ctx, Kind == 0 ? std::floor(v) : Kind == 1 ? std::ceil(v) : double((v > 0) - (v < 0)));
}

// Unlike ora_num, reals are passed through the decimal too, so a real 2.0 comes back as the
// integer 2.
void fnToNumber(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    NumberValue v;
    if (numberValueOf(ctx, argv[0], v)) resultDecimal(ctx, v.exact);
}

// ---- dates -------------------------------------------------------------------------

bool dateOf(sqlite3_context* ctx, sqlite3_value* v, DateTime& out) {
    // Every date argument must be ISO text that parseIso accepts. Failure sets ORA-01861 on `ctx`,
    // so callers only return.
    std::string scratch;
    auto d = parseIso(textOf(v, scratch));
    if (!d) {
        sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
        return false;
    }
    out = *d;
    return true;
}

void fnToChar(sqlite3_context* ctx, int argc, Args argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    std::string a, b;
    if (argc > 1 && isNull(argv[1])) return sqlite3_result_null(ctx);
    // without a model a date prints in the session's date format
    const std::string_view fmt = argc > 1 ? textOf(argv[1], b) : std::string_view("DD/MM/YYYY");
    // With one argument, only ISO date text is reformatted. Any other value comes back as its
    // Oracle text.
    if (argc < 2 && !(sqlite3_value_type(argv[0]) == SQLITE_TEXT && looksLikeDate(textOf(argv[0], a)))) {
        return resultText(ctx, textOf(argv[0], a));
    }
    const int type = sqlite3_value_type(argv[0]);
    // Text that looks like a date is formatted with the date model. Anything else must be a
    // number, or ORA-01722 is raised. An unknown model raises ORA-01821 for dates and ORA-01481
    // for numbers.
    if (type == SQLITE_TEXT && looksLikeDate(textOf(argv[0], a))) {
        DateTime d;
        if (!dateOf(ctx, argv[0], d)) return;
        auto s = formatDate(d, fmt);
        if (!s) return sqlite3_result_error(ctx, "ORA-01821: date format not recognized", -1);
        return resultText(ctx, *s);
    }
    double v;
    if (!numberOf(ctx, argv[0], v)) return;
    auto s = formatNumber(v, fmt);
    if (!s) return sqlite3_result_error(ctx, "ORA-01481: invalid number format model", -1);
    resultText(ctx, *s);
}

void fnToDate(sqlite3_context* ctx, int argc, Args argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    std::string a, b;
    const std::string_view text = textOf(argv[0], a);
    // One-argument ISO text is only validated and normalized through isoText.
    if (argc < 2 && looksLikeDate(text)) {
        DateTime d;
        if (dateOf(ctx, argv[0], d)) resultText(ctx, isoText(d));
        return;
    }
    if (argc > 1 && isNull(argv[1])) return sqlite3_result_null(ctx);
    const std::string_view fmt = argc > 1 ? textOf(argv[1], b) : std::string_view("DD/MM/YYYY HH24:MI:SS");
    // parseDate is given today's year and month from the session clock, after adding its offset.
    // Only those two fields of `today` are filled.
    const QDate now = QDateTime::currentDateTime().addSecs(session(ctx)->clockOffsetSeconds).date();
    DateTime today;
    today.year = now.year();
    today.month = now.month();
    std::string error;
    auto d = parseDate(text, fmt, today, error);
    // parseDate reports its own error text, and that text is passed on as is.
    if (!d) return sqlite3_result_error(ctx, error.c_str(), -1);
    resultText(ctx, isoText(*d));
}

void fnAddDays(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    DateTime d;
    double days;
    if (!dateOf(ctx, argv[0], d) || !numberOf(ctx, argv[1], days)) return;
    // Fractional days are added through the day count, so +0.5 moves the time by twelve hours.
    resultText(ctx, isoText(fromDays(toDays(d) + days)));
}

void fnDaysBetween(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    DateTime a, b;
    if (!dateOf(ctx, argv[0], a) || !dateOf(ctx, argv[1], b)) return;
    // The difference in days is rounded to whole seconds: 90 minutes gives exactly 0.0625.
    resultNumber(ctx, std::round((toDays(a) - toDays(b)) * 86400.0) / 86400.0);
}

void fnAddMonths(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    DateTime d;
    double n;
    if (!dateOf(ctx, argv[0], d) || !numberOf(ctx, argv[1], n)) return;
    // As in Oracle, the last day of a month maps to the last day of the target month: 28 February
    // 2023 plus one month gives 31 March.
    const bool lastDay = d.day == daysInMonth(d.year, d.month);
    // Counting in months since year 0 lets month overflow carry into the year. The month count is
    // truncated.
    long long m = (long long)d.year * 12 + (d.month - 1) + (long long)std::trunc(n);
    d.year = int(m / 12);
    d.month = int(m % 12) + 1;
    const int dim = daysInMonth(d.year, d.month);
    // Days past the target month's end are clamped: 31 January plus one month gives 28 or 29
    // February.
    if (lastDay || d.day > dim) d.day = dim;
    resultText(ctx, isoText(d));
}

void fnLastDay(sqlite3_context* ctx, int, Args argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    DateTime d;
    if (!dateOf(ctx, argv[0], d)) return;
    d.day = daysInMonth(d.year, d.month);
    resultText(ctx, isoText(d));
}

void fnSysdate(sqlite3_context* ctx, int, Args) {
    // Local time shifted by the session's clock offset, printed as ISO text with whole seconds.
    const QDateTime now = QDateTime::currentDateTime().addSecs(session(ctx)->clockOffsetSeconds);
    const QByteArray s = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    resultText(ctx, std::string_view(s.constData(), size_t(s.size())));
}

// An empty user name comes back as NULL, through resultText.
void fnUser(sqlite3_context* ctx, int, Args) { resultText(ctx, session(ctx)->userUtf8); }

// ---- sequences ---------------------------------------------------------------------

// Highest value handed out per database file and sequence, kept across rollbacks so that
// no key is ever given twice, also by two connections to the same file.
QMutex sequenceMutex;
// Function-local static, created on first use. Every access happens under sequenceMutex.
std::map<std::string, long long>& highWater() {
    static std::map<std::string, long long> marks;
    return marks;
}

std::string oracleSequenceName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // A double underscore marks the schema separator: "hr__emp_seq" prints as HR.EMP_SEQ,
        // while single underscores are kept.
        if (name.compare(i, 2, "__") == 0) { out += '.'; ++i; continue; }
        out += char(std::toupper((unsigned char)name[i]));
    }
    return out;
}

// A statement of the session's own, prepared on first use and reset after each use.
sqlite3_stmt* sessionStatement(Session* s, sqlite3_stmt*& slot, const char* sql) {
    // Prepared once per session and kept in the slot. If preparing fails the slot stays null, the
    // caller reports the connection's error, and the next call tries again.
    if (!slot) sqlite3_prepare_v3(s->db, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr);
    return slot;
}

void fnNextval(sqlite3_context* ctx, int, Args argv) {
    Session* s = session(ctx);
    std::string scratch;
    const std::string name(textOf(argv[0], scratch));
    sqlite3_stmt* read =
        sessionStatement(s, s->sequenceRead, "SELECT last_value, increment_by FROM ora_sequence WHERE name = ?1");
    if (!read) return sqlite3_result_error(ctx, sqlite3_errmsg(s->db), -1);
    sqlite3_bind_text(read, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(read);
    // A step that neither returns a row nor finishes means the query itself failed.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) { // the table itself is gone
        sqlite3_result_error(ctx, sqlite3_errmsg(s->db), -1);
        sqlite3_reset(read);
        return;
    }
    if (rc != SQLITE_ROW) {
        sqlite3_reset(read);
        const std::string msg = "sequence " + oracleSequenceName(name) + " does not exist";
        return sqlite3_result_error(ctx, msg.c_str(), -1);
    }
    const long long last = sqlite3_column_int64(read, 0);
    // An increment of 0 is treated as 1, so each call moves the sequence.
    const long long inc = sqlite3_column_int64(read, 1) == 0 ? 1 : sqlite3_column_int64(read, 1);
    sqlite3_reset(read);

    const char* file = sqlite3_db_filename(s->db, "main");
    // Connections to the same file share one key. A database without a file name, such as an
    // in-memory one, is keyed by its connection pointer instead, so it is never shared.
    const std::string key = (file && *file ? std::string(file) : std::to_string(reinterpret_cast<quintptr>(s->db))) +
                            '\n' + name;
    long long next;
    {
        QMutexLocker lock(&sequenceMutex);
        auto it = highWater().find(key);
        // The next value starts from the stored last value or from the high water mark, whichever
        // is further in the direction of the increment. So after a rolled-back UPDATE, or another
        // connection's call, a value is never issued twice.
        const long long base = it == highWater().end() ? last : (inc > 0 ? std::max(last, it->second) : std::min(last, it->second));
        next = base + inc;
        highWater()[key] = next;
    }
    sqlite3_stmt* write = sessionStatement(s, s->sequenceWrite, "UPDATE ora_sequence SET last_value = ?1 WHERE name = ?2");
    if (!write) return sqlite3_result_error(ctx, sqlite3_errmsg(s->db), -1);
    sqlite3_bind_int64(write, 1, next);
    sqlite3_bind_text(write, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(write) != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(s->db), -1);
        sqlite3_reset(write);
        return;
    }
    sqlite3_reset(write);
    // CURRVAL is recorded only after the UPDATE succeeded, and only for this session.
    s->currval[name] = next;
    sqlite3_result_int64(ctx, next);
}

void fnCurrval(sqlite3_context* ctx, int, Args argv) {
    Session* s = session(ctx);
    std::string scratch;
    const std::string name(textOf(argv[0], scratch));
    // Only values this session's NEXTVAL produced are visible here, as in Oracle.
    auto it = s->currval.find(name);
    if (it == s->currval.end()) {
        const std::string msg = "ORA-08002: sequence " + oracleSequenceName(name) + ".CURRVAL is not yet defined in this session";
        return sqlite3_result_error(ctx, msg.c_str(), -1);
    }
    sqlite3_result_int64(ctx, it->second);
}

// SET ROLE: the embedded database has one user with every privilege, so enabling a role
// grants nothing more; the statement succeeds as on the server.
void fnSetRole(sqlite3_context* ctx, int, Args) { sqlite3_result_null(ctx); }

} // namespace

void registerOracleFunctions(sqlite3* db, Session* session) {
    using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
    // Pure functions are registered as deterministic and innocuous by default. Those that read the
    // clock or session state, or write the sequence table, pass only SQLITE_UTF8, so SQLite does
    // not evaluate them once and reuse the result. Every function gets the Session as user data.
    auto add = [&](const char* name, int nArg, Fn fn, int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS) {
        sqlite3_create_function_v2(db, name, nArg, flags, session, fn, nullptr, nullptr, nullptr);
    };
    add("ora_concat", -1, fnConcat);
    add("ora_text", 1, fnText);
    add("ora_num", 1, fnNum);
    // Functions registered under built-in names such as upper, length, substr and replace take
    // over those names for the given argument count on this connection.
    add("upper", 1, fnCase<true>);
    add("lower", 1, fnCase<false>);
    add("length", 1, fnLength);
    add("substr", 2, fnSubstr);
    add("substr", 3, fnSubstr);
    for (int n = 2; n <= 4; ++n) add("instr", n, fnInstr);
    add("replace", 2, fnReplace);
    add("replace", 3, fnReplace);
    add("trim", 1, fnTrim<true, true>);
    add("ltrim", 1, fnTrim<true, false>);
    add("ltrim", 2, fnTrim<true, false>);
    add("rtrim", 1, fnTrim<false, true>);
    add("rtrim", 2, fnTrim<false, true>);
    add("lpad", 2, fnPad<true>);
    add("lpad", 3, fnPad<true>);
    add("rpad", 2, fnPad<false>);
    add("rpad", 3, fnPad<false>);
    add("round", 1, fnRoundTrunc<true>);
    add("round", 2, fnRoundTrunc<true>);
    add("trunc", 1, fnRoundTrunc<false>);
    add("trunc", 2, fnRoundTrunc<false>);
    add("mod", 2, fnMod);
    add("ora_add", 2, fnAdd<false>);
    add("ora_sub", 2, fnAdd<true>);
    add("ora_mul", 2, fnMultiply);
    add("ora_div", 2, fnDivide);
    // The window form passes sumStep<1> as the step, sumValue as both final and value, and
    // sumStep<-1> as the inverse.
    sqlite3_create_window_function(db, "ora_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, session,
                                   sumStep<1>, sumValue, sumValue, sumStep<-1>, nullptr);
    // LISTAGG is a plain aggregate with the seven arguments listaggStep reads, and it has no
    // inverse.
    sqlite3_create_function_v2(db, "ora_listagg", 7, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, session, nullptr,
                               listaggStep, listaggFinal, nullptr);
    add("floor", 1, fnNumber1<0>);
    add("ceil", 1, fnNumber1<1>);
    add("sign", 1, fnNumber1<2>);
    add("to_number", 1, fnToNumber);
    add("to_char", 1, fnToChar);
    add("to_char", 2, fnToChar);
    add("to_date", 1, fnToDate);
    add("to_date", 2, fnToDate);
    add("ora_add_days", 2, fnAddDays);
    add("ora_days_between", 2, fnDaysBetween);
    add("add_months", 2, fnAddMonths);
    add("last_day", 1, fnLastDay);
    add("ora_sysdate", 0, fnSysdate, SQLITE_UTF8);
    add("ora_user", 0, fnUser, SQLITE_UTF8);
    add("ora_nextval", 1, fnNextval, SQLITE_UTF8);
    add("ora_currval", 1, fnCurrval, SQLITE_UTF8);
    add("ora_set_role", 1, fnSetRole, SQLITE_UTF8);
}

} // namespace db::sql::detail
