#pragma once
// Reading back the PDF files that reports write, with the poppler tools a person would use.
#include <QString>

namespace testsupport {

// The text of a PDF as pdftotext reads it; with layout, columns keep their places on a line.
QString pdfText(const QString& path, bool layout = true);
// pdfinfo's answers: the number of pages and the page size line ("841.89 x 595.276 pts (A4)").
int pdfPageCount(const QString& path);
QString pdfPageSize(const QString& path);
// The number of pictures in the PDF (pdfimages -list).
int pdfImageCount(const QString& path);
// Renders one page (from 1) to a PNG file at that resolution; returns its path.
QString pdfPageToPng(const QString& path, int page, int dpi, const QString& pngPathWithoutExtension);

} // namespace testsupport
