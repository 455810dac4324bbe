/*
 * Works out the names, texts and checks that surround a request for a quote report, and leaves the
 * display to its callers. The functions work from their arguments and keep no state in memory
 * between calls. Two of them are tied through a small file in the database folder:
 * RememberPdfFolder writes the folder of the last saved report and SavedPdfFolder reads it back.
 */
#include "proposal/core/reportrequests.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/startupstate.h"
#include "platform/memtable.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quotealias.h"

namespace vx::proposal {

std::string ReportAlias(const TKDesignerQuoteDataEntity& Quote, const std::function<bool(const std::string&)>& exists) {
    // An alias made only of blanks counts as unnamed, and exists is consulted only in that case.
    const std::string alias = Trim(Quote.Alias());
    if (!alias.empty()) return alias;
    return FreeQuoteAlias(QuoteAliasApplicant(Quote), TQuoteAliasForms::BirthDateOrID, exists);
}

std::string ReportQuoteFile(const std::string& Alias) { return QuoteLibraryFile(Trim(Alias), ".ini"); }
std::string ReportVXPFile(const std::string& Alias) { return QuoteLibraryFile(Trim(Alias), ".VXP"); }

bool AllLivesHaveIDs(TKDesignerQuoteDataEntity& Quote) {
    // The guard puts the current rows back on the early return too. A quote without life rows
    // answers true.
    TQuotePositionGuard places(Quote);
    TMemTable& roles = Quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next())
        if (Trim(Quote.LifeAssuredID()).empty()) return false;
    return true;
}

std::string UploadFailureText(const std::string& Response) {
    // This test has to come first: "ER00:" also holds "ER" and a colon, so the next test would
    // report it as a failure.
    if (Response.find("ER00:") != std::string::npos) return {};
    if (Response.find("ER") != std::string::npos && Response.find(':') != std::string::npos)
        return "A quote report could not be generated over the internet via Corvane (E-App). (" + Response + ")";
    if (!Trim(Response).empty())
        return "Quote report was not returned from Corvane\r\rThe following response was received from the "
               "Lumora-NewBusiness upload service: \r" +
               Response;
    return "Quote report was not returned from Corvane\r\r(the internet connection was active but no response was "
           "received from the Lumora-NewBusiness upload service)";
}

std::string RequestPreparedFor(const TKDesignerQuoteDataEntity& Quote) {
    const std::string first = Quote.ApplicantClientFirstname(), surname = Quote.ApplicantClientSurname();
    // A date of 0 or less means none is known and drops the brackets. Trim removes the blank left
    // by a missing name, so an empty first name with "Botha" gives "Botha".
    if (Quote.ApplicantClientDateOfBirth() > 0)
        return Trim(
            Format("%s %s (%s)", {first, surname, DateTimeToStr(Quote.ApplicantClientDateOfBirth(), FormatSettings())}));
    return Trim(Format("%s %s", {first, surname}));
}

bool DownloadedBodyIsPdf(const std::string& Body) { return Body.size() > 4 && Body.compare(0, 4, "%PDF") == 0; }

std::string ReportMailSubject(const std::string& Alias, const std::string& ReferenceNo) {
    return Alias + " - Ref No:" + ReferenceNo;
}

std::string SavedPdfFolder(const std::string& DBPath) {
    const std::filesystem::path file = std::filesystem::path(DBPath) / kSavePdfPathFile;
    // With the error code passed in, a failing file check gives an empty result instead of an
    // exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Trimming keeps a line break at the end of the file from becoming part of the folder name. A
    // folder deleted since it was remembered also gives an empty result.
    text = Trim(text);
    if (text.empty() || !std::filesystem::is_directory(text, ec)) return {};
    return text;
}

void RememberPdfFolder(const std::string& DBPath, const std::string& ChosenFile) {
    std::ofstream out(std::filesystem::path(DBPath) / kSavePdfPathFile, std::ios::binary | std::ios::trunc);
    // A bare file name has no parent folder, so empty text is written, which SavedPdfFolder reads
    // as none remembered.
    out << std::filesystem::path(ChosenFile).parent_path().string();
}

std::vector<TArchivedReport> ArchivedReports(TMemTable& Archive) {
    std::vector<TArchivedReport> out;
    int row = 0;
    // Row is the position from 0 in the table's present order, so it fits only while that order
    // stays the same. The walk leaves the table at its end.
    for (Archive.First(); !Archive.Eof(); Archive.Next(), ++row) {
        TArchivedReport r;
        r.Row = row;
        r.ReferenceNo = Archive.FieldByName("PROPOSAL_REFNO").AsString();
        r.IniName = Archive.FieldByName("PROPOSAL_ININAME").AsString();
        r.FileExists = Archive.FieldByName("PROPOSAL_FILE_EXISTS").AsBoolean();
        const TDateTime requested = Archive.FieldByName("PROPOSAL_REQUESTED").AsDateTime();
        r.Text = Format("%s (Requested: %s)", {r.ReferenceNo, DateTimeToStr(requested, FormatSettings())});
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace vx::proposal
