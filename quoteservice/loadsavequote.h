#pragma once
// The quote file: one INI document per saved quote in the quote library (UTF-8 with a
// byte-order mark, CRLF lines), its values optionally encrypted, with the VXP twin
// beside it.
#include <array>
#include <string>
#include <string_view>

#include "quotemodel/quotetables.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;

// The ten tables a quote file stores, in writing order, each with the columns a row
// must hold to be written. Their sections are named after the tables' memory-table
// names in upper case; the qx tables are not stored.
struct TQuoteFileTable {
    TQuoteTable Table;
    std::string_view NotNullOnWrite;
};
inline constexpr std::array<TQuoteFileTable, 10> kQuoteFileTables{{
    {TQuoteTable::Applicants, ""},
    {TQuoteTable::LifeRole, ""},
    {TQuoteTable::AppLifeRole, ""},
    {TQuoteTable::LifeAssureds, "SEQ_NO,QUOTE_CODE"},
    {TQuoteTable::Benefits, "LIFE_ASSURED_SEQ_NO,SEQ_NO,QUOTE_CODE"},
    {TQuoteTable::RiderBenefits, "LIFE_ASSURED_SEQ_NO,SEQ_NO,QUOTE_CODE,BENEFIT_SEQ_NO"},
    {TQuoteTable::LinkedBenefits, ""},
    {TQuoteTable::LMRQuote, ""},
    {TQuoteTable::Quote, ""},
    {TQuoteTable::DOC, ""},
}};

class TLoadSaveQuote {
public:
    TLoadSaveQuote() = delete;

    // Saves the quote to FileName and, when VXPFilename is not empty, its twin. The
    // quote is brought up to date first (report footer, reference number when asked,
    // ages and classes, versions, tariff date, insurable interest, adviser). Only the
    // PDFINFO- sections of an existing file are carried over; the new file replaces the
    // old one whole (mode 0600), so a failed save leaves the old file as it was. A
    // failure while the file is built or written is logged and shown, and False is
    // returned; the twin is still written. Failures before that (a product-model
    // lookup, a plan code that is no number) and export errors of the twin are raised.
    // The current rows are those of the caller afterwards. Runs on the main thread:
    // called from another thread it is handed there and waited for.
    static bool SaveQuote(TKDesignerQuoteDataEntity& AQuote, TKLumoraQuoteService& FQuoteService,
                          const std::string& FileName, const std::string& VXPFilename, bool GenerateNewRefNo);

    // The program version a quote records: "a.b.c.d" becomes "a.0.0.d", or "a.0.1.d"
    // in Namibia; a text of two parts or fewer stays as it is.
    static std::string QuoteProgramVersion(const std::string& version, int country);
};

}  // namespace vx
