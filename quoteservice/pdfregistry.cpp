// The report PDFs of a quote, kept in its quote file.
#include "quoteservice/pdfregistry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The quote file is written as the writer writes it: UTF-8 with a byte-order mark,
// whole or not at all, mode 0600.
void WriteRegistryFile(const std::string& fileName, const TMemIniFile& doc) {
    std::string bytes(kPdfRegistryBom);
    bytes += doc.GetText();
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
    TMemIniFile doc = ReadRegistryFile(INIFilename);
    for (const std::string& s : doc.ReadSections())
        if (s.compare(0, kPdfSection.size(), kPdfSection) == 0) doc.EraseSection(s);
    WriteRegistryFile(INIFilename, doc);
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
    TMemIniFile doc = ReadRegistryFile(INIFilename);
    const std::string section = std::string(kPdfSection) + std::string(RefNo);
    const std::string pdf = doc.ReadString(section, "PDFFILENAME", "");
    if (!pdf.empty() && IsRegularPdfFile(pdf) && ::unlink(pdf.c_str()) != 0)
        LogMessage(Format("Exception(TFile.Delete) [%s] (%s)", {pdf, std::string(std::strerror(errno))}));
    doc.EraseSection(section);
    WriteRegistryFile(INIFilename, doc);
    return true;
}

bool TLoadSavePDFReport::SavePDFReport(TKDesignerQuoteDataEntity& FQuote, TKLumoraQuoteService& FQuoteService,
                                       std::string_view PDFData, const std::string& INIFileName,
                                       const std::string& PDFFileName) {
    try {
        WriteFileAtomic(PDFFileName, PDFData, true);
    } catch (const std::exception& e) {
        const std::string what = std::string("Exception(TLoadSavePDFReport.SavePDFReport) ") + e.what();
        LogMessage(what);
        // The atomic write leaves no partial file; a stale one of that name goes too.
        if (IsRegularPdfFile(PDFFileName)) ::unlink(PDFFileName.c_str());
        throw Exception(Format("Error saving the PDF proposal. (%s)", {what}));
    }
    TMemIniFile doc = ReadRegistryFile(INIFileName);
    doc.WriteString("PDFEMAIL", "RECIPIENTS", FQuote.EmailRecipients());
    doc.WriteString("PDFEMAIL", "SUBJECT", FQuote.EmailSubject());
    doc.WriteString("PDFEMAIL", "SENDER", FQuote.EmailSender());
    doc.WriteString("PDFEMAIL", "BODY", StringToBase64(FQuote.EmailBody()));
    const std::string ref = FQuote.ReferenceNo();
    const std::string section = std::string(kPdfSection) + ref;
    doc.WriteString(section, "PDFFILENAME", PDFFileName);
    doc.WriteString(section, "PDFREQUESTED", DotNumber(ClockNow()));
    doc.WriteString(section, "PDFREFNO", ref);
    doc.WriteString(section, "PDFBEFOREDISCOUNT", DotNumber(FQuote.TotalMonthlyPremium()));
    doc.WriteString(section, "PDFAFTERDISCOUNT", DotNumber(FQuoteService.MinimumAfterDiscountPremium()));
    WriteRegistryFile(INIFileName, doc);
    return true;
}

}  // namespace vx
