#pragma once
// The report PDFs of a saved quote, recorded in its quote file: one PDFINFO-<reference>
// section per PDF and the PDFEMAIL section with the e-mail of the last report. The
// values are never encrypted. Class methods only; each touches the named quote file
// and the PDF folder. Those that change the quote file hold its writer's lock (shared
// with the save, platform/namedlock.h) for their read and write; a quote file cut
// short is written back still told apart as cut.
#include <string>
#include <string_view>

#include "platform/memtable.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;

class TLoadSavePDFReport {
public:
    TLoadSavePDFReport() = delete;

    // Refills MemTable with the file's PDFINFO- sections, the last section first.
    // Raises "Memory table %s is not open or active. Proposals cannot be loaded." when
    // the table cannot be opened.
    static void BuildReportsMemTable(const std::string& INIFileName, TMemTable& MemTable);
    // Erases every PDFINFO- section; the PDF files stay.
    static void CleanupAllPDFFiles(const std::string& INIFilename);
    // PDFFILENAME of PDFINFO-<RefNo>; empty when missing.
    static std::string GetPDFFileName(const std::string& INIFilename, std::string_view RefNo);
    // A free path in the PDF folder: "<alias>_(<n>)_<y>-<mm>-<dd>.pdf" made safe as a
    // file name, n from 0 on. Nothing is created.
    static std::string GeneratePDFFilename(std::string_view Alias);
    // Deletes the PDF of PDFINFO-<RefNo> (a failure is only logged) and the section. Only
    // a regular file inside the PDF folder is deleted; one named anywhere else stays
    // (logged), its section goes.
    static bool DeletePDFFilename(const std::string& INIFilename, std::string_view RefNo);
    // Writes PDFData to PDFFileName (mode 0600) and records it with the quote's e-mail
    // in the quote file, read again under its lock. Raises "Error saving the PDF
    // proposal. (...)" when the PDF cannot be written; the quote file is then not touched.
    static bool SavePDFReport(TKDesignerQuoteDataEntity& FQuote, TKLumoraQuoteService& FQuoteService,
                              std::string_view PDFData, const std::string& INIFileName,
                              const std::string& PDFFileName);
};

}  // namespace vx
