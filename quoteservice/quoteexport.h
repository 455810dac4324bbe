#pragma once
// The VXP document: the XML form in which a quote reaches the insurer, a submit
// record and the quote's tables nested as the quote model relates them. Built as text
// (CRLF lines, no indentation) and written as UTF-8 without a byte-order mark.
#include <string>
#include <string_view>


namespace vx {

class TKDesignerQuoteDataEntity;

// Element text: & < > " ' replaced by their entities, in that order.
std::string EscapeXmlText(std::string_view text);

class TQuoteExport {
public:
    TQuoteExport() = delete;

    // The document text. With GenerateRefNo the quote gets a reference number when it
    // has none. The corrections the document makes stay in the quote; its current rows
    // are put back. Errors of the quote model are raised.
    static std::string ExportQuoteToVXP(TKDesignerQuoteDataEntity& FQuote, bool GenerateRefNo);

    // The twin of a saved quote file: the document written to FileName (mode 0600, a
    // whole file or none) in up to 10 attempts, each failure logged. A failed attempt
    // leaves the twin already there as it was. Export errors are raised. True when the
    // twin was written.
    static bool SaveVXPFile(TKDesignerQuoteDataEntity& FQuote, const std::string& FileName, bool GenerateRefNo);
};

}  // namespace vx
