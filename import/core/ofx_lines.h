#pragma once
// The line list and the small text rules the OFX reader is built from. The reader moves
// through the file one line at a time and never goes back, so the list keeps only the
// file's bytes and the line it stands on, not a string per line.
#include "import/core/staged_line.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace import::ofx {

class LineList {
public:
    // Windows-1252 bytes, decoded a line at a time; `data` must outlive the list.
    void setBytes(const char *data, qsizetype size);
    // Text already decoded (files with a byte-order mark).
    void setText(QString text);

    // Moves forward to the 0-based line i; false when the file has no such line.
    bool reach(qint64 i);
    // The reached line; valid until the next reach().
    QStringView current() const { return current_; }

private:
    bool step();

    const char *bytes_ = nullptr;
    QString text_;
    qsizetype size_ = 0;
    qsizetype next_ = 0; // where the line after the reached one starts
    qint64 index_ = -1;
    QString decoded_;
    QStringView current_;
};

// Position of `tag` in `line`, ASCII letters compared without regard to case; -1 if absent.
qsizetype findTag(QStringView line, QLatin1StringView tag);
inline bool hasTag(QStringView line, QLatin1StringView tag) { return findTag(line, tag) >= 0; }

// Blanks and control characters off both ends.
QStringView trimmed(QStringView s);
// The trimmed line after its first '>', or empty when it has none.
QStringView valueAfterTag(QStringView line);
// The element's value: between the opening and the closing tag when both are on the
// line, else valueAfterTag().
QStringView tagValue(QStringView line, QLatin1StringView open, QLatin1StringView close);

// Copy of `count` characters from the 1-based `index`, clamped to the text the way the
// Pascal Copy routine is (an index below 1 reads from the start).
QString copyChars(QStringView s, qsizetype index, qsizetype count);

// A whole number, leading blanks and a sign allowed; nullopt when it is not one.
std::optional<int> toInt(QStringView s);

// An amount after every '.' and ',' became the decimal separator: blanks around it, a
// sign, digits with one separator, an optional exponent. nullopt when it is not one.
struct Amount {
    double value = 0;
    std::optional<Cents> cents; // the exact value when it is a whole number of cents
};
std::optional<Amount> toAmount(QStringView s);

} // namespace import::ofx
