#include "proposal/documents/render/pdfrenderer.h"

#include <QFile>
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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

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
bool ExactA4MediaBox(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    static const std::string kWhole = "/MediaBox [0 0 595.000000 842.000000]";
    static const std::string kExact = "/MediaBox [0 0 595.280000 841.890000]";
    static_assert(sizeof("595.000000 842.000000") == sizeof("595.280000 841.890000"));
    bool changed = false;
    for (std::size_t at = pdf.find(kWhole); at != std::string::npos; at = pdf.find(kWhole, at + kExact.size())) {
        pdf.replace(at, kWhole.size(), kExact);
        changed = true;
    }
    if (!changed) return true;
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    return static_cast<bool>(out.flush());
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

    std::error_code ec;
    std::filesystem::remove(pdfFileName, ec);
    {
        QPdfWriter writer(QString::fromStdString(pdfFileName));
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
    if (!std::filesystem::is_regular_file(pdfFileName, ec) || std::filesystem::file_size(pdfFileName, ec) == 0 ||
        !ExactA4MediaBox(pdfFileName)) {
        error = "The PDF file could not be written: " + pdfFileName;
        std::filesystem::remove(pdfFileName, ec);
        return false;
    }
    return true;
}

}  // namespace vx
