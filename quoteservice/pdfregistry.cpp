// The report PDFs of a quote, kept in its quote file.
#include "quoteservice/pdfregistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/clock.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/datetime.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/namedlock.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/savedquotefiles.h"

namespace vx {

namespace {

constexpr std::string_view kPdfRegistryBom = "\xEF\xBB\xBF";
constexpr std::string_view kPdfSection = "PDFINFO-";

bool IsRegularPdfFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TMemIniFile ReadRegistryFile(const std::string& fileName) {
    TMemIniFile doc;
    std::string bytes;
    if (ReadRegularFileBytes(fileName, bytes)) doc.SetText(TextBytesToUtf8(bytes));
    return doc;
}

// The quote file read for a change, by the caller holding its writer's lock; whole is
// false when it is cut short.
TMemIniFile ReadRegistryFileForChange(const std::string& fileName, bool& whole) {
    TMemIniFile doc;
    std::string bytes;
    whole = true;
    if (ReadRegularFileBytes(fileName, bytes)) {
        whole = IsWholeQuoteFileBytes(bytes);
        doc.SetText(TextBytesToUtf8(bytes));
    }
    return doc;
}

std::string CanonicalPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

// Deletes a report's file only when it is a regular file inside the PDF folder (its
// folder resolved, the file itself never followed); anything else is refused and
// logged. A missing file is no failure.
void DeleteReportFile(const std::string& pdf) {
    struct stat st {};
    if (pdf.empty() || ::lstat(pdf.c_str(), &st) != 0) return;
    const std::size_t slash = pdf.find_last_of('/');
    const std::string name = slash == std::string::npos ? pdf : pdf.substr(slash + 1);
    const std::string folder = CanonicalPath(slash == std::string::npos ? "." : slash == 0 ? "/" : pdf.substr(0, slash));
    const std::string pdfFolder = CanonicalPath(Folders().sPDFPath);
    const bool inside = !folder.empty() && !pdfFolder.empty() && name != "." && name != ".." &&
                        (folder == pdfFolder || folder.starts_with(pdfFolder + "/"));
    if (!inside || !S_ISREG(st.st_mode)) {
        LogMessage(Format("The report file %s is not deleted: only a file in the PDF folder %s is.",
                          {pdf, Folders().sPDFPath}));
        return;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat again {};
    const bool ok = dir >= 0 && ::fstatat(dir, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISREG(again.st_mode) && ::unlinkat(dir, name.c_str(), 0) == 0;
    const int err = errno;
    if (dir >= 0) ::close(dir);
    if (!ok) LogMessage(Format("Exception(TFile.Delete) [%s] (%s)", {pdf, std::string(std::strerror(err))}));
}

// The quote file is written as the writer writes it: UTF-8 with a byte-order mark,
// whole or not at all, mode 0600; one read cut short stays told apart as cut.
void WriteRegistryFile(const std::string& fileName, const TMemIniFile& doc, bool whole) {
    std::string bytes(kPdfRegistryBom);
    bytes += doc.GetText();
    KeepCutMark(bytes, whole);
    WriteFileAtomic(fileName, bytes, true);
}

void DefineReportFields(TMemTable& t) {
    t.AddFieldDef("PROPOSAL_ININAME", TFieldType::ftString, 512, true);
    t.AddFieldDef("PROPOSAL_INISECTION", TFieldType::ftString, 128, true);
    t.AddFieldDef("PROPOSAL_PDFFILENAME", TFieldType::ftString, 512, true);
    t.AddFieldDef("PROPOSAL_REQUESTED", TFieldType::ftDateTime, 0, true);
    t.AddFieldDef("PROPOSAL_REFNO", TFieldType::ftString, 128, true);
    t.AddFieldDef("PROPOSAL_BEFOREDISCOUNT", TFieldType::ftFloat, 0, true);
    t.AddFieldDef("PROPOSAL_AFTERDISCOUNT", TFieldType::ftFloat, 0, true);
    t.AddFieldDef("PROPOSAL_FILE_EXISTS", TFieldType::ftBoolean, 0, true);
}

std::string PdfFileNameFor(std::string_view alias, int counter, TDateTime today) {
    int y = 0, m = 0, d = 0;
    DecodeDate(today, y, m, d);
    const std::string name = Format("%s_(%d)_%d-%.2d-%.2d.pdf", {Trim(alias), counter, y, m, d});
    return PathJoin(Folders().sPDFPath, SafeFileName(name));
}

// Numbers and dates of the registry: "." as decimal separator, whatever the process uses.
std::string DotNumber(double value) { return FloatToStr(value, QuoteFileFormatSettings()); }

}  // namespace

void TLoadSavePDFReport::BuildReportsMemTable(const std::string& INIFileName, TMemTable& MemTable) {
    if (MemTable.Active()) MemTable.EmptyDataSet();
    PrepareRegistryTable(MemTable, DefineReportFields);
    const TMemIniFile doc = ReadRegistryFile(INIFileName);
    const std::vector<std::string> sections = doc.ReadSections();
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        const std::string& s = *it;
        if (s.compare(0, kPdfSection.size(), kPdfSection) != 0) continue;
        const std::string pdf = doc.ReadString(s, "PDFFILENAME", "");
        MemTable.Append();
        MemTable.FieldByName("PROPOSAL_ININAME").SetAsString(INIFileName);
        MemTable.FieldByName("PROPOSAL_INISECTION").SetAsString(s);
        MemTable.FieldByName("PROPOSAL_PDFFILENAME").SetAsString(pdf);
        MemTable.FieldByName("PROPOSAL_REQUESTED").SetAsDateTime(RegistryDayNumber(doc, s, "PDFREQUESTED", ClockNow()));
        MemTable.FieldByName("PROPOSAL_REFNO").SetAsString(doc.ReadString(s, "PDFREFNO", ""));
        MemTable.FieldByName("PROPOSAL_BEFOREDISCOUNT").SetAsFloat(RegistryDayNumber(doc, s, "PDFBEFOREDISCOUNT", 0));
        MemTable.FieldByName("PROPOSAL_AFTERDISCOUNT").SetAsFloat(RegistryDayNumber(doc, s, "PDFAFTERDISCOUNT", 0));
        MemTable.FieldByName("PROPOSAL_FILE_EXISTS").SetAsBoolean(!pdf.empty() && IsRegularPdfFile(pdf));
        MemTable.Post();
    }
}

void TLoadSavePDFReport::CleanupAllPDFFiles(const std::string& INIFilename) {
    const TFileWriteLock writer(INIFilename);
    bool whole = true;
    TMemIniFile doc = ReadRegistryFileForChange(INIFilename, whole);
    for (const std::string& s : doc.ReadSections())
        if (s.compare(0, kPdfSection.size(), kPdfSection) == 0) doc.EraseSection(s);
    WriteRegistryFile(INIFilename, doc, whole);
}

std::string TLoadSavePDFReport::GetPDFFileName(const std::string& INIFilename, std::string_view RefNo) {
    return ReadRegistryFile(INIFilename).ReadString(std::string(kPdfSection) + std::string(RefNo), "PDFFILENAME", "");
}

std::string TLoadSavePDFReport::GeneratePDFFilename(std::string_view Alias) {
    const TDateTime today = ClockNow();
    // Bounded, so a folder that answers "exists" for everything cannot hang the caller.
    for (int counter = 0; counter < 100000; ++counter) {
        std::string path = PdfFileNameFor(Alias, counter, today);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return path;
    }
    throw Exception("No free name for a report PDF of " + std::string(Alias) + ".");
}

bool TLoadSavePDFReport::DeletePDFFilename(const std::string& INIFilename, std::string_view RefNo) {
    const TFileWriteLock writer(INIFilename);
    bool whole = true;
    TMemIniFile doc = ReadRegistryFileForChange(INIFilename, whole);
    const std::string section = std::string(kPdfSection) + std::string(RefNo);
    DeleteReportFile(doc.ReadString(section, "PDFFILENAME", ""));
    doc.EraseSection(section);
    WriteRegistryFile(INIFilename, doc, whole);
    return true;
}

bool TLoadSavePDFReport::SavePDFReport(TKDesignerQuoteDataEntity& FQuote, TKLumoraQuoteService& FQuoteService,
                                       std::string_view PDFData, const std::string& INIFileName,
                                       const std::string& PDFFileName) {
    // What the record holds is taken before the file's lock, which is held for no more
    // than the file's own work.
    const std::string ref = FQuote.ReferenceNo();
    const std::string section = std::string(kPdfSection) + ref;
    const std::string recipients = FQuote.EmailRecipients(), subject = FQuote.EmailSubject(),
                      sender = FQuote.EmailSender(), body = StringToBase64(FQuote.EmailBody());
    const std::string beforeDiscount = DotNumber(FQuote.TotalMonthlyPremium());
    const std::string afterDiscount = DotNumber(FQuoteService.MinimumAfterDiscountPremium());

    // The quote file is read again under its writer's lock, so a save that returned
    // meanwhile is kept and this record is not lost to a save that read before it.
    const TFileWriteLock writer(INIFileName);
    bool whole = true;
    TMemIniFile doc = ReadRegistryFileForChange(INIFileName, whole);
    try {
        WriteFileAtomic(PDFFileName, PDFData, true);
    } catch (const std::exception& e) {
        const std::string what = std::string("Exception(TLoadSavePDFReport.SavePDFReport) ") + e.what();
        LogMessage(what);
        // The atomic write leaves no partial file; a stale one of that name goes too.
        if (IsRegularPdfFile(PDFFileName)) ::unlink(PDFFileName.c_str());
        throw Exception(Format("Error saving the PDF proposal. (%s)", {what}));
    }
    doc.WriteString("PDFEMAIL", "RECIPIENTS", recipients);
    doc.WriteString("PDFEMAIL", "SUBJECT", subject);
    doc.WriteString("PDFEMAIL", "SENDER", sender);
    doc.WriteString("PDFEMAIL", "BODY", body);
    doc.WriteString(section, "PDFFILENAME", PDFFileName);
    doc.WriteString(section, "PDFREQUESTED", DotNumber(ClockNow()));
    doc.WriteString(section, "PDFREFNO", ref);
    doc.WriteString(section, "PDFBEFOREDISCOUNT", beforeDiscount);
    doc.WriteString(section, "PDFAFTERDISCOUNT", afterDiscount);
    WriteRegistryFile(INIFileName, doc, whole);
    return true;
}

}  // namespace vx
