#pragma once
// The application documents of one role player (replacement advice record, its older
// ASISA form, record of advice, electronic transaction acceptance): our HTML templates
// filled from the quote, its application-form stores and the role player's acceptance
// record, shown as a preview or printed to PDF. Every value that comes from the quote,
// a store, the adviser registry or a log is set as text (escaped where it goes into
// markup); only markup the program builds itself goes in as HTML. Main thread only: the
// fillers move the quote's current rows and put them back.
#include <string>
#include <vector>

#include "proposal/documents/core/htmldocument.h"
#include "quotemodel/acceptance.h"

namespace vx {

class TKDesignerQuoteDataEntity;

class THTMLHelper {
public:
    THTMLHelper() = delete;

    // Fills a RAR, ASISA or ROA template into Panel. False when the template file does
    // not exist or does not parse (logged; the panel is then empty).
    static bool PopulateHTMLRPAR(const std::string& TemplateFileName, THtmlDocument& Panel,
                                 TKDesignerQuoteDataEntity& Quote, const std::string& SeqNo,
                                 TAcceptanceObjectType AOType, bool ForPDF);
    // The same for the acceptance template.
    static bool PopulateHTML(const std::string& TemplateFileName, THtmlDocument& Panel,
                             TKDesignerQuoteDataEntity& Quote, const std::string& SeqNo,
                             TAcceptanceObjectType AOType, bool ForPDF);
    // The marketing-consent block of the acceptance document, as markup.
    static std::string GetLumoraMarketingSection();

    // Template paths in the install folder; ETAHTMLFilename is empty for a country
    // other than South Africa (0) and Namibia (1).
    static std::string ASISAHTMLFilename(bool IsRAR);
    static std::string ROAHTMLFilename();
    static std::string ETAHTMLFilename();
    static std::string TechSupportHTMLFileName();

    // Previews: the template filled for the screen ("hideshow" hidden, footers hidden).
    static bool PopulateASISAHTML(THtmlDocument& HTML, TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                  TAcceptanceObjectType AOType, bool IsRAR);
    static bool PopulateROAHTML(THtmlDocument& HTML, TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                TAcceptanceObjectType AOType);
    static bool PopulateETAHTML(THtmlDocument& HTML, TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                TAcceptanceObjectType AOType);

    // PDFs. The Base64 operations write <XML folder>/<RAR|ROA|ETA>_<reference>_<letter><seq>.pdf
    // (replacing a file of that name) and return the whole file as Base64, empty when
    // nothing was written. The file operations write PDFFileName and say whether it was
    // written. HTML, when given, keeps the filled document afterwards; without it a
    // document of the call's own is used. Need the program's GUI application.
    static std::string GenerateASISAPDF(TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                        TAcceptanceObjectType AOType, THtmlDocument* HTML, bool IsRAR);
    static bool GenerateASISAPDFFile(const std::string& PDFFileName, TKDesignerQuoteDataEntity& FQuote,
                                     const std::string& SeqNo, TAcceptanceObjectType AOType, THtmlDocument* HTML,
                                     bool IsRAR);
    static std::string GenerateROAPDF(TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                      TAcceptanceObjectType AOType, THtmlDocument* HTML);
    static bool GenerateROAPDFFile(const std::string& PDFFileName, TKDesignerQuoteDataEntity& FQuote,
                                   const std::string& SeqNo, TAcceptanceObjectType AOType, THtmlDocument* HTML);
    static std::string GenerateETAPDF(TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                      TAcceptanceObjectType AOType, THtmlDocument* HTML);
    static bool GenerateETAPDFFile(const std::string& PDFFileName, TKDesignerQuoteDataEntity& FQuote,
                                   const std::string& SeqNo, TAcceptanceObjectType AOType, THtmlDocument* HTML);

    // One row of the benefit summary as the record of advice lists it.
    struct TSummaryLine {
        std::string Text;
        bool Bold = false;
        bool ShowArrow = false;
    };
    // The record of advice's benefit rows: a bold heading and the detail line after it
    // share one table row; a detail line without a heading gets an empty first cell;
    // total-cover lines and waiting-period and payment-term lines are left out.
    static std::string ROABenefitRows(const std::vector<TSummaryLine>& Lines);

private:
    static std::string GeneratePDF(const std::string& TemplateFileName, const std::string& Prefix,
                                   THtmlDocument* HTML, TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                   TAcceptanceObjectType AOType, bool UseRARFiller);
    static bool GeneratePDFFile(const std::string& TemplateFileName, const std::string& PDFFileName,
                                THtmlDocument* HTML, TKDesignerQuoteDataEntity& FQuote, const std::string& SeqNo,
                                TAcceptanceObjectType AOType, bool UseRARFiller);
};

// The insurer's public web site named in the marketing-consent block's opt-out
// sentence; a setting with the default "www.corvane.co.za".
std::string InsurerWebSite();
void SetInsurerWebSite(std::string address);

}  // namespace vx
