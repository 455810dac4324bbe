#pragma once
// Application documents printed to PDF with Qt's text document and PDF writer: A4
// portrait, as many pages as the content needs, no offset at the top of the page; the
// page margins are the document body's margin, page breaks its own
// page-break-before/after styles. Hidden elements are left out and check boxes drawn
// as ☒ and ☐. Needs a QGuiApplication; main thread only.
#include <string>

#include "proposal/documents/core/htmldocument.h"

namespace vx {

struct TPdfRenderOptions {
    // Text without a font of its own.
    std::string DefaultFontFamily = "DejaVu Sans";
    double DefaultFontPointSize = 10;
};

// The page margin in millimetres that a body style such as "margin: 15mm" asks for
// (mm, cm, in, pt or px at 96 per inch); a browser's 8 px when it states none.
double BodyMarginMillimetres(const THtmlDocument& document);

// Writes the document to pdfFileName, mode 0600, replacing a file of that name only once
// the new one is whole on the disk (read back: every byte and the trailer's end mark).
// False with the reason in error when the document is empty or the file cannot be
// written (a full disk as DiskFullText of platform/wholefile.h); nothing of the new
// file is left then, and an older file of the name stays as it was.
bool RenderHtmlToPdf(const THtmlDocument& document, const std::string& pdfFileName, std::string& error,
                     const TPdfRenderOptions& options = {});

}  // namespace vx
