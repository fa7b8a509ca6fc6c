/*
 * Reads PDFs back by running poppler's command-line tools and parsing their standard output. Every
 * call goes through run, which on a timeout, crash or nonzero exit returns a bracketed failure
 * text instead of output, so the numeric readers then parse to 0.
 */
#include "tests/support/pdf_files.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace testsupport {

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Each tool gets at most 60 seconds; the failure text carries the tool's name and its error
    // output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString infoLine(const QString& path, const QString& key) {
    // The key goes into the pattern unescaped, which works for "Pages" and "Page size". Multiline
    // makes ^ and $ match at each line of pdfinfo's output, so "Pages:  2" yields "2".
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = line.match(run(QStringLiteral("pdfinfo"), {path}));
    return found.hasMatch() ? found.captured(1).trimmed() : QString();
}

} // namespace

QString pdfText(const QString& path, bool layout) {
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    arguments << QStringLiteral("-enc") << QStringLiteral("UTF-8") << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

int pdfPageCount(const QString& path) {
    return infoLine(path, QStringLiteral("Pages")).toInt();
}

QString pdfPageSize(const QString& path) {
    return infoLine(path, QStringLiteral("Page size"));
}

int pdfImageCount(const QString& path) {
    // Two heading lines, then one line per picture.
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The clamp keeps a one-line failure text, or a list with only its headings, at 0 pictures.
    return std::max<int>(0, int(lines.size()) - 2);
}

// Passing the same page to -f and -l renders one page, and -singlefile drops the page-number
// suffix, which is why the returned path is just the stem plus ".png". The path is returned
// whether or not the tool succeeded.
QString pdfPageToPng(const QString& path, int page, int dpi, const QString& pngPathWithoutExtension) {
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), path,
                                     pngPathWithoutExtension});
    return pngPathWithoutExtension + QStringLiteral(".png");
}

} // namespace testsupport
