/*
 * Writes a quote to its INI file and, after a successful save, to its twin. SaveQuote hands the
 * work to the quote's main thread, where SaveOnOwnerThread first refreshes the quote's own fields
 * and then builds the document in memory: report sections of the old file, metadata, tables,
 * stores. The refresh has to come first, because the metadata and tables are read back from those
 * same fields. From reading the old file to replacing it the writer's lock is held, and messages
 * wait until it is released. The walks move the quote's current rows, which are put back at the
 * end.
 */
#include "quoteservice/loadsavequote.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/aesencrypt.h"
#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/directories.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/namedlock.h"
#include "platform/stringlist.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/adviserregistry.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/quoteexport.h"
#include "quoteservice/quotefileplaces.h"
#include "quoteservice/quoteservice.h"
#include "quoteservice/savedquotefiles.h"

namespace vx {

namespace {

constexpr std::string_view kQuoteFileBom = "\xEF\xBB\xBF";
constexpr std::string_view kPdfSectionStart = "PDFINFO-";

// Null until SetAdviserRegistry is called; a save then skips the adviser step. The pointer is
// borrowed, so the registry must outlive its use here.
IAdviserRegistry* gAdviserRegistry = nullptr;

// The row-change callbacks of the quote off for a scope, on again on every way out.
class TQuoteCallbacksOff {
public:
    explicit TQuoteCallbacksOff(TKDesignerQuoteDataEntity& q) : q_(q) { q_.DisableAllDatasetCallbacks(); }
    ~TQuoteCallbacksOff() { q_.EnableAllDatasetCallbacks(); }
    // A copy would switch the callbacks on again when it ended, while the first object's scope was
    // still running.
    TQuoteCallbacksOff(const TQuoteCallbacksOff&) = delete;
    TQuoteCallbacksOff& operator=(const TQuoteCallbacksOff&) = delete;

private:
    TKDesignerQuoteDataEntity& q_;
};

// Encoding happens here, once, so callers pass the plain or encrypted text and no value that is
// already encoded. Keys written straight through doc.WriteString get no encoding.
void PutQuoteFileValue(TMemIniFile& doc, std::string_view section, std::string_view key, std::string_view value) {
    doc.WriteString(section, key, EncodeIniValue(value));
}

// A date goes into the file as its day number with the time as the fraction: noon of day 45000 is
// 45000.5, with the decimal separator of fs.
std::string DayNumberText(TDateTime value, const TFormatSettings& fs) { return FloatToStr(value, fs); }

// Each database has one run version, which fills both its version and its data version.
// WriteMetadata records the data versions, so this must run before it.
void ReadDatabaseRunVersions(TKDesignerQuoteDataEntity& q) {
    const TMemIniFile ini(PathJoin(Folders().sDBPath, "dbrunver.ini"));
    q.SetAPPDBVersion(ini.ReadString("DBVER", "application.s3db", ""));
    q.SetAPPDBDataVersion(q.APPDBVersion());
    q.SetPMDBVersion(ini.ReadString("DBVER", "derozi.db3", ""));
    q.SetPMDBDataVersion(q.PMDBVersion());
}

// The report sections of the file being replaced, in their order, for the new document;
// false when that file is cut short (its bytes are then in previous).
bool CarryOverReportSections(const std::string& fileName, TMemIniFile& doc, std::string& previous) {
    previous.clear();
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    std::string bytes;
    // Going on without the old content would drop its report sections, so the save stops here. The
    // call stands outside the try block of SaveOnOwnerThread, so this exception reaches the caller
    // and the file stays untouched.
    if (!ReadFileBytes(fileName, bytes)) throw Exception("Cannot read the quote file \"" + fileName + "\"");
    const bool whole = IsWholeQuoteFileBytes(bytes);
    // A plain search of the bytes spares parsing the whole file when it holds no report.
    if (bytes.find(kPdfSectionStart) != std::string::npos) {
        TMemIniFile old;
        old.SetText(bytes);
        for (const std::string& section : old.ReadSections()) {
            // The marker may also have been found inside a value, so each section name is tested
            // by its beginning.
            if (section.compare(0, kPdfSectionStart.size(), kPdfSectionStart) != 0) continue;
            // The text goes back as ReadString returns it, without PutQuoteFileValue, so it is not
            // encoded a second time.
            for (const std::string& key : old.ReadSection(section))
                doc.WriteString(section, key, old.ReadString(section, key, ""));
        }
    }
    // The bytes are handed out for a cut file alone, as KeepIncompleteQuoteFile may have to write
    // them as the copy.
    if (!whole) previous = std::move(bytes);
    return whole;
}

// A name beside fileName for its cut copy: "<name>.incomplete", numbered when taken,
// the name shortened (on a character's start) when it would not fit the folder.
std::string IncompleteCopyName(const std::string& fileName, int n) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    std::string base = fileName.substr(folder.size());
    const std::string end = n == 0 ? ".incomplete" : ".incomplete-" + IntToStr(n);
    // The suffix is kept whole and the base name gives way: with a NAME_MAX of 255, ".incomplete"
    // leaves 244 bytes and ".incomplete-12" leaves 241.
    std::size_t room = NAME_MAX - end.size();
    // base[room] is the first byte to be dropped. While it is a UTF-8 continuation byte (binary
    // 10xxxxxx) the cut would split a character, so the cut moves back to that character's first
    // byte.
    if (base.size() > room) {
        while (room > 0 && (static_cast<unsigned char>(base[room]) & 0xC0) == 0x80) --room;
        base.resize(room);
    }
    return folder + base + end;
}

// Keeps the cut file beside before the save replaces it, so what it still holds is not
// lost without a word; returns the copy's path.
std::string KeepIncompleteQuoteFile(const std::string& fileName, const std::string& bytes) {
    for (int n = 0; n < 1000; ++n) {
        const std::string copy = IncompleteCopyName(fileName, n);
        // The link claims the name and keeps the content in one step: it fails with EEXIST on a
        // taken name, and once the save renames a new file over fileName, the link still leads to
        // the old data.
        if (::link(fileName.c_str(), copy.c_str()) == 0) return copy;
        if (errno == EEXIST) continue;
        // A folder without hard links: a copy of the bytes read.
        struct stat st {};
        // lstat does not follow links, so even a symbolic link with no target counts as a taken
        // name.
        if (::lstat(copy.c_str(), &st) == 0) continue;
        WriteFileAtomic(copy, bytes, true);
        return copy;
    }
    // Raised inside the try block of the save, so the save fails and the cut file remains under
    // its own name.
    throw Exception("No free name to keep the incomplete quote file " + fileName + " beside it.");
}

void WriteMetadata(TMemIniFile& doc, TKDesignerQuoteDataEntity& q, const std::string& fileName,
                   const TFormatSettings& fs, bool encrypted) {
    constexpr std::string_view M = "METADATA";
    TMemTable& docRow = q.Table(TQuoteTable::DOC)->ClientDataSet();
    // Without this column the creation time falls back to 0.0, midnight of the creation day.
    const TField* createTime = docRow.FindField("CREATE_TIME");
    PutQuoteFileValue(doc, M, "DATESAVED", DayNumberText(ClockNow(), fs));
    // A new quote holds the moment of its creation in both fields, a loaded one the day
    // and the time of day apart: the day of the one and the time of day of the other.
    const double createdDay = std::floor(q.CreateDate());
    // For example, day 45000 with a time field of 0.75 gives 45000.75, and so does a new quote
    // holding 45000.75 in both.
    const double createdTime = createTime ? createTime->AsFloat() - std::floor(createTime->AsFloat()) : 0.0;
    PutQuoteFileValue(doc, M, "CREATEDATE", DayNumberText(createdDay + createdTime, fs));
    PutQuoteFileValue(doc, M, "APPDBVERSION", q.APPDBDataVersion());
    PutQuoteFileValue(doc, M, "PMDBVERSION", q.PMDBDataVersion());
    PutQuoteFileValue(doc, M, "APPVERSION", GetAppVersionAndPlatform());
    PutQuoteFileValue(doc, M, "QUOTEALIAS", q.Alias());
    PutQuoteFileValue(doc, M, "QUOTEFILENAME", fileName);
    PutQuoteFileValue(doc, M, "APPLICANTDOB", DayNumberText(q.ApplicantClientDateOfBirth(), fs));
    PutQuoteFileValue(doc, M, "APPLICANTNAME", q.ApplicantClientFirstname());
    PutQuoteFileValue(doc, M, "APPLICANTSURNAME", q.ApplicantClientSurname());
    PutQuoteFileValue(doc, M, "RATEDATE", DayNumberText(q.RateDate(), fs));
    PutQuoteFileValue(doc, M, "PACKAGENUMBER", TPMDefinitionDSNImpl::GetPackageDescription(q));
    PutQuoteFileValue(doc, M, "PREPAREDBY", Format("%s (%s)", {q.IntermediaryName(), q.IntermediaryCode()}));
    PutQuoteFileValue(doc, M, "POLICY_NUMBER", q.PolicyNumber());
    PutQuoteFileValue(doc, M, "QUOTEREF", q.ReferenceNo());

    // The life table from its first row; each life's move filters the benefits to it.
    TStringList lifeTags, benefitTags;
    TMemTable& lives = q.Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    TMemTable& benefits = q.Table(TQuoteTable::Benefits)->ClientDataSet();
    const int dobColumn = lives.FieldIndex("DATE_OF_BIRTH");
    int life = 0;
    for (lives.First(); !lives.Eof(); lives.Next(), ++life) {
        std::string dob;
        // A life without a birth date keeps its tag, with empty parentheses at the end.
        if (dobColumn >= 0 && !lives.Fields(dobColumn).IsNull()) dob = DateToStr(q.LifeAssuredDateOfBirth(), fs);
        lifeTags.Add(Format("L%d=%s %s (%s)", {life, q.LifeAssuredFirstName(), q.LifeAssuredSurname(), dob}));
        int benefit = 0;
        // Tags count rows from zero and not by sequence number: the first benefit of the second
        // life is L1B0. The benefit counter starts again for each life.
        for (benefits.First(); !benefits.Eof(); benefits.Next(), ++benefit)
            benefitTags.Add(Format("L%dB%d=%s (%s)",
                                   {life, benefit, q.BenefitFullDescription(), q.BenefitDescription()}));
    }
    // CommaText quotes entries that hold spaces or commas, so the list can be split again into the
    // same tags.
    PutQuoteFileValue(doc, M, "LIFEASSUREDSNAMETAGS", lifeTags.CommaText());
    PutQuoteFileValue(doc, M, "BENEFITTYPETAGS", benefitTags.CommaText());
    PutQuoteFileValue(doc, M, "INITYPE", "1");
    PutQuoteFileValue(doc, M, "QUOTESTATUS", IntToStr(static_cast<std::int8_t>(q.GetQuoteStatus())));
    PutQuoteFileValue(doc, M, "QUOTESTATUSMSG", q.QuoteStatusMsg());
    // Tells a reader whether table and store values need decrypting. The metadata values
    // themselves are written unencrypted, so they can be read without that step.
    PutQuoteFileValue(doc, M, "ISENCRYPTED", encrypted ? "1" : "0");
}

void WriteStores(TMemIniFile& doc, TKDesignerQuoteDataEntity& q, bool encrypted) {
    for (const TQuoteStoreSpec& spec : kQuoteStores) {
        // Written before the null check, so the flag is recorded even when the quote has no such
        // store.
        if (spec.Store == TQuoteStore::FullApplication)
            doc.WriteString("FASTTRACK", "ISFASTTRACK", q.IsFastTrack() ? "1" : "0");
        const TStringList* store = q.Store(spec.Store);
        if (!store) continue;
        for (int i = 0; i < store->Count(); ++i) {
            const std::string name = Trim(store->Names(i));
            // A line without a name has no key to be stored under and is left out.
            if (name.empty()) continue;
            const std::string value = Trim(store->ValueFromIndex(i));
            // Encryption comes first and encoding second, so a reader has to decode before it
            // decrypts.
            PutQuoteFileValue(doc, spec.FileSection, name, encrypted ? TAESEncrypt::EncryptString(value) : value);
        }
    }
}

bool SaveOnOwnerThread(TKDesignerQuoteDataEntity& q, TKLumoraQuoteService& service, const std::string& fileName,
                       const std::string& vxpFileName, bool generateNewRefNo) {
    RequireQuoteTables(q);
    const TFormatSettings fs = QuoteFileFormatSettings();
    // The caller's rows, put back on every way out; the age walk below moves them.
    TKeptQuotePlaces places(q);

    q.SetReportFooter(Format("%s v%s", {"Vextor", GetAppVersionAndPlatform()}));
    // The new number must exist before WriteMetadata records it as QUOTEREF.
    if (generateNewRefNo) q.GenerateReferenceNo(false);
    service.CalcAgeAndOccClassOfAllLives();
    q.SetProgramVersion(TLoadSaveQuote::QuoteProgramVersion(GetAppVersion(), CountryState().CurrentCountry));
    q.SetModuleVersion(q.ProgramVersion());
    q.SetDOCVersion(q.ProgramVersion());
    TDateTime tariff = 0;
    TPMDefinitionDSNImpl::GetTariffDate(tariff);
    q.SetTariffDate(tariff);
    const std::string plan = Trim(q.PlanCode());
    // An insurable interest already present is kept. Otherwise the plan code goes through an
    // integer, so "007" is looked up as "7"; text that is no number raises here, before the file
    // is touched.
    if (!plan.empty() && q.InsurableInterest().empty()) {
        const std::int32_t subcode = StrToInt(plan);
        q.SetInsurableInterestSubcode(subcode);
        q.SetInsurableInterest(TPMDefinitionDSNImpl::GetInsurableInterestCode(IntToStr(subcode)));
    }
    // A locked quote keeps the adviser details it has.
    if (!q.IsQuoteLocked())
        if (IAdviserRegistry* registry = AdviserRegistry()) registry->PopulateDataEntity(q, false, "");
    ReadDatabaseRunVersions(q);

    TMemIniFile doc;
    bool result = false;
    // Declared outside the lock's scope, so the dialogs below open after the lock is released and
    // do not hold up other writers.
    std::string failure, keptAs;
    {
        // One writer of the file at a time: a report recorded meanwhile is carried over,
        // and no record written from an older reading undoes this save.
        const TFileWriteLock writer(fileName);
        std::string previous;
        const bool whole = CarryOverReportSections(fileName, doc, previous);
        try {
            // Read once, so that ISENCRYPTED and the values written below agree even if the
            // setting changes meanwhile.
            const bool encrypted = TConfigReader::EncryptedLogs();
            WriteMetadata(doc, q, fileName, fs, encrypted);
            {
                // The table and store writes run with the callbacks off; the walk over lives in
                // WriteMetadata has already run with them on.
                TQuoteCallbacksOff quiet(q);
                TIniValueTransform encrypt;
                // Left empty, the transform stands for values written as they are.
                if (encrypted) encrypt = [](const std::string& v) { return TAESEncrypt::EncryptString(v); };
                for (const TQuoteFileTable& t : kQuoteFileTables)
                    TDatasetHelper::DatasetToMemINI(q.Table(t.Table)->ClientDataSet(), doc, t.NotNullOnWrite, encrypt,
                                                    fs);
                WriteStores(doc, q, encrypted);
            }
            std::string bytes(kQuoteFileBom);
            bytes += doc.GetText();
            // Must come before the write, which replaces the cut file.
            if (!whole) keptAs = KeepIncompleteQuoteFile(fileName, previous);
            WriteFileAtomic(fileName, bytes, true);
            result = true;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    // Tested apart from result: the copy may have been made and the write after it have failed,
    // and the adviser then still learns of the copy.
    if (!keptAs.empty()) {
        const std::string text = "The quote file " + fileName + " was incomplete. It is kept as " + keptAs +
                                 (result ? ", and the quote was saved in its place." : ".");
        LogMessage(text);
        ShowMessage(text);
    }
    if (!result) {
        LogMessage("Exception(TLoadSaveQuote.SaveQuote) " + failure);
        ShowMessage("An error occured while saving the quote. " + failure);
    }
    // The twin follows its quote file: a quote that was not saved keeps the twin of its
    // last save, and no twin stands without a quote file.
    if (result && !vxpFileName.empty()) TQuoteExport::SaveVXPFile(q, vxpFileName, generateNewRefNo);
    places.Restore();
    return result;
}

}  // namespace

IAdviserRegistry* AdviserRegistry() { return gAdviserRegistry; }
void SetAdviserRegistry(IAdviserRegistry* registry) { gAdviserRegistry = registry; }

std::string TLoadSaveQuote::QuoteProgramVersion(const std::string& version, int country) {
    TStringList parts;
    parts.Delimiter = '.';
    parts.StrictDelimiter = true;
    parts.SetDelimitedText(version);
    if (parts.Count() <= 2) return version;
    return Format("%s.%s.%s.%s", {parts[0], "0", country == 1 ? "1" : "0", parts[parts.Count() - 1]});
}

bool TLoadSaveQuote::SaveQuote(TKDesignerQuoteDataEntity& AQuote, TKLumoraQuoteService& FQuoteService,
                               const std::string& FileName, const std::string& VXPFilename, bool GenerateNewRefNo) {
    const TLogOperation logged;
    bool result = false;
    // The lambda captures locals by reference, which is sound because the call returns after it
    // has run.
    AQuote.RunOnMainThread(
        [&] { result = SaveOnOwnerThread(AQuote, FQuoteService, FileName, VXPFilename, GenerateNewRefNo); });
    return result;
}

}  // namespace vx
