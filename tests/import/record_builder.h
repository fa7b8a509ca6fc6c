#pragma once
// Builds fixed-width records from fields, so a test states which position holds what
// instead of pasting 240-character lines.
#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_records {

class Record {
public:
    explicit Record(int length, char fill = ' ') : bytes_(size_t(length), fill) {}

    // Text at a 1-based position, cut or padded with blanks on the right to the width.
    Record &text(int position, int width, const std::string &value)
    {
        std::string field = value.substr(0, size_t(width));
        field.resize(size_t(width), ' ');
        bytes_.replace(size_t(position - 1), size_t(width), field);
        return *this;
    }
    // A number right-aligned with leading zeros.
    Record &num(int position, int width, std::uint64_t value)
    {
        std::string digits = std::to_string(value);
        return text(position, width, std::string(size_t(width) - digits.size(), '0') + digits);
    }
    const std::string &str() const { return bytes_; }

private:
    std::string bytes_;
};

// Joins records with a line break; `finalBreak` adds one after the last record.
inline QByteArray joinLines(const std::vector<Record> &records, const char *eol = "\n",
                            bool finalBreak = true)
{
    QByteArray out;
    for (size_t i = 0; i < records.size(); ++i) {
        out += QByteArray::fromStdString(records[i].str());
        if (finalBreak || i + 1 < records.size())
            out += eol;
    }
    return out;
}

// CNAB 240 records of the statement layout.
struct Cnab {
    static Record lotHeader(std::uint64_t balanceCents, char indicator)
    {
        Record r(240);
        r.num(1, 3, 1).text(8, 1, "1").num(151, 18, balanceCents).text(169, 1, std::string(1, indicator));
        return r;
    }
    static Record lotTrailer(std::uint64_t debitCents, std::uint64_t creditCents)
    {
        Record r(240);
        r.num(1, 3, 1).text(8, 1, "5").num(177, 18, debitCents).num(195, 18, creditCents);
        return r;
    }
    static Record detail(const std::string &ddmmyyyy, std::uint64_t cents, char direction)
    {
        Record r(240);
        r.num(1, 3, 1).text(8, 1, "3").text(14, 1, "E").num(53, 5, 1234).text(58, 1, "5")
            .num(59, 12, 12345).text(71, 1, "6").text(143, 8, ddmmyyyy).num(151, 18, cents)
            .text(169, 1, std::string(1, direction));
        return r;
    }
    static Record other(char type)
    {
        Record r(240);
        r.num(1, 3, 1).text(8, 1, std::string(1, type));
        return r;
    }
};

// Records of the 200-character TXT layout.
struct Txt {
    static Record balance(std::uint64_t cents, char indicator)
    {
        Record r(200);
        r.text(1, 1, "1").num(87, 18, cents).text(105, 1, std::string(1, indicator));
        return r;
    }
    static Record movement(const std::string &ddmmyy, std::uint64_t cents, int category)
    {
        Record r(200);
        r.text(1, 1, "2").num(18, 3, 432).text(21, 1, "1").num(22, 19, 55555).text(41, 1, "5")
            .num(43, 3, std::uint64_t(category)).text(50, 25, "TARIFA BANCARIA")
            .num(75, 6, 123).text(81, 6, ddmmyy).num(87, 18, cents).num(192, 3, 341)
            .num(195, 6, 0);
        return r;
    }
};

} // namespace testing_records
