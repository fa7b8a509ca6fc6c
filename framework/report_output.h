#pragma once
// The outputs of a laid-out report: a PDF file, a printer, a page picture for the screen.
#include "framework/report_layout.h"

class QPainter;
class QPrinter;

namespace fw::report {

// Paints one page (counted from 0) on a painter whose device has dotsPerMm pixels per
// millimetre, with the paper's top-left corner at the painter's origin.
void paintPage(const Document& document, int page, QPainter& painter, double dotsPerMm);

// The page as a picture at that resolution, white paper.
QImage renderPage(const Document& document, int page, double dpi);

// Writes every page to a PDF file; false (with the reason) when the file cannot be written.
bool writePdf(const Document& document, const QString& path, QString* error = nullptr);
bool writePdf(Report& report, const QString& path, QString* error = nullptr);

// Sends the pages the printer was set up for (all, or its page range) to it.
void printDocument(const Document& document, QPrinter& printer);

// The print dialog through the interaction seam, then the pages chosen in it. False when the
// person cancelled.
bool printDocumentWithDialog(const Document& document, bool allowPrintToFile);

// Lays the report out and prints it through the print dialog.
bool printReport(Report& report);

// What the report's device says: the preview window for "Screen", the print dialog and
// printer for "Printer".
void run(Report& report);

} // namespace fw::report
