// Prints one of our HTML documents to an A4 PDF at build time (the guides the program
// ships as PDF files): htmltopdf <document.html> <output.pdf>.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "proposal/documents/core/htmldocument.h"
#include "proposal/documents/render/pdfrenderer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <document.html> <output.pdf>\n", argv[0]);
        return 2;
    }
    // No display at build time.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    vx::THtmlDocument document;
    if (!document.LoadFromFile(argv[1])) {
        std::fprintf(stderr, "%s: the document cannot be read\n", argv[1]);
        return 1;
    }
    std::string error;
    if (!vx::RenderHtmlToPdf(document, argv[2], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
