#pragma once
// The quote file: one INI document per saved quote in the quote library (UTF-8 with a
// byte-order mark, CRLF lines), its values optionally encrypted, with the VXP twin
// beside it.
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/memtable.h"
#include "platform/stringlist.h"
#include "quotemodel/quotetables.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
class TMemIniFile;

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
    // old one whole (mode 0600), so a failed save leaves the old file as it was. The save
    // holds the file's writer's lock (platform/namedlock.h) from reading the old file to
    // the rename, as every writer of quote files does. An old file cut short is kept
    // beside as "<file>.incomplete" first, and the adviser is told. A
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

    // Reading a quote file back. Every read takes the encoding of the file's byte-order
    // mark; a file without one is UTF-8 when its bytes are, else Windows-1252.

    // METADATA INITYPE as a Boolean (a non-zero integer); false for a missing file,
    // section or key.
    static bool IsQuoteINIFormat(const std::string& INIFileName);
    // Appends the file's rows to the quote's ten tables (benefits without a description
    // dropped with what hangs on them first, in memory only), turns a legacy plan code
    // into its number, replaces the stores the file has, sets the fast-track flag
    // (unless the quote is locked) and the policy number. A file that is no quote file
    // or does not read is refused with an Exception naming it; the quote then holds
    // what was read so far. A file cut short is loaded after a warning to the adviser
    // (through the dialog service).
    static void LoadQuoteINIFormat(const std::string& INIFileName, TKDesignerQuoteDataEntity& quote);
    // The FULL_APPLICATION lines, decrypted when the file is; empty when missing.
    static std::unique_ptr<TStringList> ExtractQuoteINIFullApplicationSection(const std::string& INIFileName);
    // Replaces FULL_APPLICATION by FullApp (moved to the end of the file) when FullApp
    // has entries, and writes the file back in every case. This and FixINIAlias hold
    // the file's writer's lock; a file cut short is written back still told apart as cut.
    static void EmbedQuoteINIFullApplicationSection(const std::string& INIFileName, const TStringList& FullApp);
    // After a copy into the library: QUOTEALIAS and QUOTEFILENAME become the full path,
    // DOC-0 ALIAS the file's name without folder and extension.
    static void FixINIAlias(const std::string& Filename);

    // The clean-up steps of the reader, on a document in memory; Encrypted says whether
    // its table values are encrypted.
    static void CleanupMemIni(TMemIniFile& Ini, bool Encrypted);
    static void EraseOrphanBenefits(TMemIniFile& Ini, bool& reIndexNeccesary, bool Encrypted);
    static void ReIndexBenefitsSections(TMemIniFile& Ini, std::string_view SectionName);
    static void ResequenceBenefits(TMemIniFile& Ini, bool Encrypted);

    // The saved-quote list: one row per quote file (METADATA present) of QuoteFolder
    // appended to MemTable, each under the list lock. Raises "Memory table %s is not
    // open or active. Proposals cannot be loaded." when the table cannot be opened.
    // A file cut short is listed with QUOTEDAMAGED true (a field besides the others,
    // not required). Reads files only, never a quote model, so it runs on any thread.
    static void BuildQuotesMemTable(const std::string& QuoteFolder, TMemTable& MemTable, bool ClearMemTable);
    // Deletes the file, its VXP twin and the row of every row whose FieldName holds
    // FieldValue, all under the list lock; False with the reasons in ErrMsg when a file
    // was missing or could not be deleted.
    static bool DeleteMultipleQuotes(TMemTable& MemTable, std::string_view FieldName, std::string_view FieldValue,
                                     std::string& ErrMsg);
    // The twin of a quote file: its extension ".ini" replaced by ".VXP"; the folder is
    // never touched. A path without that extension has no twin (empty).
    static std::string QuoteTwinFileName(const std::string& quoteFileName);
};

// The lock of the saved-quote table, one for the process: held by the list's builder
// per row and by the deletion for its whole walk; readers of the table take it too.
std::mutex& SavedQuoteListLock();

}  // namespace vx
