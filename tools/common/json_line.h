#pragma once
// One JSON object per output line, written field by field in the order given: what the
// command-line tools print for scripts to read.
#include "import/core/staged_line.h"

#include <QDate>
#include <QString>
#include <charconv>
#include <cstdio>
#include <string>

namespace tools {

class JsonLine {
public:
    JsonLine &key(const char *name)
    {
        out_ += first_ ? "{\"" : ",\"";
        out_ += name;
        out_ += "\":";
        first_ = false;
        return *this;
    }
    JsonLine &str(const QString &text)
    {
        out_ += '"';
        for (char c : text.toStdString()) {
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                    out_ += buf;
                } else {
                    out_ += c;
                }
            }
        }
        out_ += '"';
        return *this;
    }
    // An empty text is NULL in the database, and shown so.
    JsonLine &text(const QString &value) { return value.isEmpty() ? null() : str(value); }
    JsonLine &null() { out_ += "null"; return *this; }
    JsonLine &integer(long long v) { out_ += std::to_string(v); return *this; }
    JsonLine &unsignedInteger(unsigned long long v) { out_ += std::to_string(v); return *this; }
    JsonLine &cents(long long c)
    {
        const unsigned long long a = c < 0 ? 0ULL - static_cast<unsigned long long>(c)
                                           : static_cast<unsigned long long>(c);
        char frac[4];
        std::snprintf(frac, sizeof frac, "%02llu", a % 100);
        out_ += (c < 0 ? "-" : "") + std::to_string(a / 100) + "." + frac;
        return *this;
    }
    JsonLine &real(double v)
    {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, res.ptr);
        return *this;
    }
    JsonLine &date(const QDate &d)
    {
        return d.isValid() ? str(d.toString(QStringLiteral("dd/MM/yyyy"))) : null();
    }
    // A finished JSON value, such as an array of objects built with object().
    JsonLine &raw(const std::string &json) { out_ += json; return *this; }
    // The object as text, for nesting (an empty object when no key was written).
    std::string object() const { return first_ ? std::string("{}") : out_ + "}"; }
    void print()
    {
        out_ += "}\n";
        std::fwrite(out_.data(), 1, out_.size(), stdout);
    }

private:
    std::string out_;
    bool first_ = true;
};

} // namespace tools
