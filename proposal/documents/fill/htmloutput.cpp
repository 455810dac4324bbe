// Where the document templates lie, previews of a filled template, and its PDF in the
// XML folder (returned as Base64) or in a file the caller names.
#include <exception>
#include <filesystem>
#include <system_error>

#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "proposal/documents/fill/htmlhelper.h"
#include "proposal/documents/render/pdfrenderer.h"
#include "quotemodel/quotedataentity.h"

namespace vx {

namespace {

// The folder is read on each call, so the paths follow the current folder settings; nothing here
// checks that the file exists.
std::string InstallFile(const char* name) { return PathJoin(Folders().sHTMLPath, name); }

// The filled document printed to fileName; false with the reason when it was not
// written whole. The renderer leaves nothing of a failed file, and an older file of
// the name is kept: it is no part of this save.
bool Print(const THtmlDocument& doc, const std::string& fileName, std::string& error) {
    // Anything thrown by the path handling or the renderer becomes the error text, so both PDF
    // methods have a single failure path: false and a reason to log.
    try {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
        // A bare file name has no parent folder and skips this step. The error code is not looked
        // at: a folder that cannot be made shows up as the failure of the write that follows.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        return RenderHtmlToPdf(doc, fileName, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

// Both fillers take the same arguments, so the flag alone picks one; the closing true asks for the
// printed look instead of the preview's.
bool Fill(bool useRARFiller, const std::string& templateFileName, THtmlDocument& doc,
          TKDesignerQuoteDataEntity& quote, const std::string& seqNo, TAcceptanceObjectType type) {
    return useRARFiller ? THTMLHelper::PopulateHTMLRPAR(templateFileName, doc, quote, seqNo, type, true)
                        : THTMLHelper::PopulateHTML(templateFileName, doc, quote, seqNo, type, true);
}

}  // namespace

std::string THTMLHelper::ASISAHTMLFilename(bool IsRAR) { return InstallFile(IsRAR ? "rpar2.html" : "asisa.html"); }
std::string THTMLHelper::ROAHTMLFilename() { return InstallFile("roa.html"); }
std::string THTMLHelper::TechSupportHTMLFileName() { return InstallFile("techsupp.html"); }

// The country is looked up at the time of the call: 1 gives acceptance_nam_v1.html. The callers
// below hand an empty result on to the filler as it is.
std::string THTMLHelper::ETAHTMLFilename() {
    switch (CountryState().CurrentCountry) {
        case 0: return InstallFile("acceptance_rsa_v2.html");
        case 1: return InstallFile("acceptance_nam_v1.html");
        default: return {};
    }
}

bool THTMLHelper::PopulateASISAHTML(THtmlDocument& HTML, TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                    TAcceptanceObjectType AOType, bool IsRAR) {
    // The final false is ForPDF. It separates this preview from GenerateASISAPDF, which uses the
    // same template and filler.
    return PopulateHTMLRPAR(ASISAHTMLFilename(IsRAR), HTML, FQuote, SeqNo, AOType, false);
}

bool THTMLHelper::PopulateROAHTML(THtmlDocument& HTML, TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                  TAcceptanceObjectType AOType) {
    // The record of advice shares the replacement advice filler; only the template differs.
    return PopulateHTMLRPAR(ROAHTMLFilename(), HTML, FQuote, SeqNo, AOType, false);
}

bool THTMLHelper::PopulateETAHTML(THtmlDocument& HTML, TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                  TAcceptanceObjectType AOType) {
    // The acceptance document has its own filler, PopulateHTML, here and in its PDFs.
    return PopulateHTML(ETAHTMLFilename(), HTML, FQuote, SeqNo, AOType, false);
}

// Fills, prints under a name built from the quote, then reads the file back. Prefix "RAR",
// reference 220215103000 and sequence number 1 give RAR_220215103000_, the letter of the
// acceptance type, then 1.pdf.
std::string THTMLHelper::GeneratePDF(const std::string& TemplateFileName, const std::string& Prefix,
                                     THtmlDocument* HTML, TKDesignerQuoteDataEntity& FQuote,
                                     const std::string& SeqNo, TAcceptanceObjectType AOType, bool UseRARFiller) {
    THtmlDocument own;
    // One reference covers both cases: the caller's document stays filled after the call, while
    // the local one ends with it.
    THtmlDocument& doc = HTML ? *HTML : own;
    Fill(UseRARFiller, TemplateFileName, doc, FQuote, SeqNo, AOType);
    // The filler's result is not kept; the document itself tells. A failed fill empties it, so
    // content the caller's document had before cannot be printed by mistake.
    if (doc.Empty()) {
        LogMessage("ERROR(THTMLHelper.GenerateAPDF) - PDF not generated. HTML file propbably not found or invalid.");
        return {};
    }
    // The reference and sequence number come from the quote: made safe for a file name.
    const std::string fileName =
        PathJoin(Folders().sXMLPath, SafeFileName(Prefix + "_" + FQuote.ReferenceNo() + "_" +
                                                  TAcceptanceObj::GetAcceptanceObjectType(AOType) + SeqNo + ".pdf"));
    std::string error;
    if (!Print(doc, fileName, error)) {
        LogMessage("Exception(THTMLHelper.GeneratePDF.SavetoPDF) " + error);
        return {};
    }
    // This test comes after the print, so a new prefix that is not added here would leave its file
    // on disk and still return an empty string.
    if (Prefix != "ETA" && Prefix != "RAR" && Prefix != "ROA") return {};
    return FileToBase64(fileName);
}

// Runs the same steps as GeneratePDF, but takes the caller's path unchanged, without SafeFileName,
// and reports success instead of reading the file back.
bool THTMLHelper::GeneratePDFFile(const std::string& TemplateFileName, const std::string& PDFFileName,
                                  THtmlDocument* HTML, TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                  TAcceptanceObjectType AOType, bool UseRARFiller) {
    THtmlDocument own;
    THtmlDocument& doc = HTML ? *HTML : own;
    Fill(UseRARFiller, TemplateFileName, doc, FQuote, SeqNo, AOType);
    // Checked before printing, so a failed fill leaves an existing file at PDFFileName untouched.
    if (doc.Empty()) {
        LogMessage(
            "ERROR(THTMLHelper.GeneratePDFFile) - PDF not generated. HTML file propbably not found or invalid.");
        return false;
    }
    std::string error;
    if (!Print(doc, PDFFileName, error)) {
        LogMessage("Exception(THTMLHelper.GeneratePDFFile.SavetoPDF) " + error);
        return false;
    }
    return true;
}

std::string THTMLHelper::GenerateASISAPDF(TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                          TAcceptanceObjectType AOType, THtmlDocument* HTML, bool IsRAR) {
    // The prefix is "RAR" for both forms. For the same role player and reference, the later of the
    // two therefore replaces the earlier one's file.
    return GeneratePDF(ASISAHTMLFilename(IsRAR), "RAR", HTML, FQuote, SeqNo, AOType, true);
}
bool THTMLHelper::GenerateASISAPDFFile(const std::string& PDFFileName, TKDesignerQuoteDataEntity& FQuote,
                                       const std::string& SeqNo, TAcceptanceObjectType AOType, THtmlDocument* HTML,
                                       bool IsRAR) {
    return GeneratePDFFile(ASISAHTMLFilename(IsRAR), PDFFileName, HTML, FQuote, SeqNo, AOType, true);
}
std::string THTMLHelper::GenerateROAPDF(TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                        TAcceptanceObjectType AOType, THtmlDocument* HTML) {
    return GeneratePDF(ROAHTMLFilename(), "ROA", HTML, FQuote, SeqNo, AOType, true);
}
bool THTMLHelper::GenerateROAPDFFile(const std::string& PDFFileName, TKDesignerQuoteDataEntity& FQuote,
                                     const std::string& SeqNo, TAcceptanceObjectType AOType, THtmlDocument* HTML) {
    return GeneratePDFFile(ROAHTMLFilename(), PDFFileName, HTML, FQuote, SeqNo, AOType, true);
}
std::string THTMLHelper::GenerateETAPDF(TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                        TAcceptanceObjectType AOType, THtmlDocument* HTML) {
    // The false selects PopulateHTML; the prefix "ETA" must stay among those GeneratePDF accepts.
    return GeneratePDF(ETAHTMLFilename(), "ETA", HTML, FQuote, SeqNo, AOType, false);
}
bool THTMLHelper::GenerateETAPDFFile(const std::string& PDFFileName, TKDesignerQuoteDataEntity& FQuote,
                                     const std::string& SeqNo, TAcceptanceObjectType AOType, THtmlDocument* HTML) {
    return GeneratePDFFile(ETAHTMLFilename(), PDFFileName, HTML, FQuote, SeqNo, AOType, false);
}

}  // namespace vx
