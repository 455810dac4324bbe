#include "proposal/documents/render/pdfrenderer.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

#include <cctype>
#include <cstdlib>
#include <exception>
#include <sstream>

#include "platform/wholefile.h"

namespace vx {

namespace {

constexpr double kDefaultMarginMm = 8 * 25.4 / 96;

// A CSS length in millimetres; negative when it is not one we read.
double LengthMm(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || v < 0) return -1;
    const std::string unit(end);
    if (unit == "mm") return v;
    if (unit == "cm") return v * 10;
    if (unit == "in") return v * 25.4;
    if (unit == "pt") return v * 25.4 / 72;
    if (unit == "px" || (unit.empty() && v == 0)) return v * 25.4 / 96;
    return -1;
}

// Qt writes the page box in whole points (595 x 842); A4, 210 x 297 mm, is 595.28 x 841.89.
// Both texts have the same length, so the file's cross-reference offsets stand.
void ExactA4MediaBox(std::string& pdf) {
    static const std::string kWhole = "/MediaBox [0 0 595.000000 842.000000]";
    static const std::string kExact = "/MediaBox [0 0 595.280000 841.890000]";
    static_assert(sizeof("595.000000 842.000000") == sizeof("595.280000 841.890000"));
    for (std::size_t at = pdf.find(kWhole); at != std::string::npos; at = pdf.find(kWhole, at + kExact.size()))
        pdf.replace(at, kWhole.size(), kExact);
}

// A whole PDF ends with its trailer's end mark (and at most a line break or blanks).
bool EndsWithPdfTrailer(std::string_view pdf) {
    std::size_t end = pdf.size();
    while (end > 0 && (pdf[end - 1] == '\n' || pdf[end - 1] == '\r' || pdf[end - 1] == ' ')) --end;
    static constexpr std::string_view kEof = "%%EOF";
    return pdf.rfind("%PDF-", 0) == 0 && end >= kEof.size() && pdf.substr(end - kEof.size(), kEof.size()) == kEof;
}

}  // namespace

double BodyMarginMillimetres(const THtmlDocument& document) {
    const THtmlElement body = [&] {
        THtmlElement found;
        document.ForEachElement([&](THtmlElement e) {
            if (e.TagName() != "body") return true;
            found = e;
            return false;
        });
        return found;
    }();
    if (!body) return kDefaultMarginMm;
    std::string margin;
    std::istringstream decls(body.Attribute("style"));
    std::string decl;
    while (std::getline(decls, decl, ';')) {
        const auto colon = decl.find(':');
        if (colon == std::string::npos) continue;
        std::string prop = decl.substr(0, colon);
        prop.erase(0, prop.find_first_not_of(" \t\r\n"));
        prop.erase(prop.find_last_not_of(" \t\r\n") + 1);
        for (char& c : prop) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (prop != "margin") continue;
        std::istringstream value(decl.substr(colon + 1));
        value >> margin;  // the first of its values serves every side
    }
    const double mm = margin.empty() ? -1 : LengthMm(margin);
    return mm < 0 ? kDefaultMarginMm : mm;
}

bool RenderHtmlToPdf(const THtmlDocument& document, const std::string& pdfFileName, std::string& error,
                     const TPdfRenderOptions& options) {
    error.clear();
    if (document.Empty()) {
        error = "The document is empty.";
        return false;
    }
    if (!QGuiApplication::instance()) {
        error = "PDF output needs the program's GUI application.";
        return false;
    }
    THtmlDocument printable;
    printable.LoadFromText(document.Html());
    printable.PrepareForPrint();
    const double marginMm = BodyMarginMillimetres(printable);

    // Made in memory first: the file gets its name only once it is whole on the disk,
    // so an older file of the name stays until then and a full disk leaves nothing cut.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setCreator(QStringLiteral("Vextor"));

        // Laid out at the screen's 96 per inch; printing scales the pages to the writer's.
        constexpr double kLayoutDpi = 96;
        QTextDocument doc;
        QFont font(QString::fromStdString(options.DefaultFontFamily));
        font.setPointSizeF(options.DefaultFontPointSize);
        doc.setDefaultFont(font);
        doc.setHtml(QString::fromStdString(printable.Html()));
        doc.setPageSize(QSizeF(210 / 25.4 * kLayoutDpi, 297 / 25.4 * kLayoutDpi));
        QTextFrameFormat frame = doc.rootFrame()->frameFormat();
        frame.setMargin(marginMm / 25.4 * kLayoutDpi);
        doc.rootFrame()->setFrameFormat(frame);
        doc.print(&writer);
    }
    std::string pdf(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!EndsWithPdfTrailer(pdf)) {
        error = "The PDF file could not be written: " + pdfFileName;
        return false;
    }
    ExactA4MediaBox(pdf);
    try {
        TWholeFileOptions whole;
        whole.Check = EndsWithPdfTrailer;
        WriteWholeFile(pdfFileName, pdf, whole);
    } catch (const EFileWriteError& e) {
        error = e.DiskFull() ? DiskFullText(pdfFileName) : std::string(e.what());
        return false;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace vx
