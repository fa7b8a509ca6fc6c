// doc-pdf: turns a Markdown text of the repository into the PDF the product ships, so the
// document is written and reviewed as text and built with the rest.
//
//   doc-pdf SOURCE.md OUTPUT.pdf
#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("uso: doc-pdf ORIGEM.md DESTINO.pdf\n", stderr);
        return 1;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "doc-pdf: %s\n", source.errorString().toLocal8Bit().constData());
        return 1;
    }
    QTextDocument document;
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSize(10);
    document.setDefaultFont(font);

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("Layout do Extrato Bancário TXT"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                  QPageLayout::Millimeter));
    document.print(&pdf);
    return 0;
}
