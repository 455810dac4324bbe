// The quote-file reader: a saved quote back into the quote model, the clean-up of
// benefits left without a description, the FULL_APPLICATION section of a file that is
// not open, and the alias of a file copied into the library.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/aesencrypt.h"
#include "foundation/dialogservice.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/namedlock.h"
#include "platform/stringlist.h"
#include "platform/textencoding.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/datasethelper.h"
#include "quoteservice/loadsavequote.h"
#include "quoteservice/quotefileplaces.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/savedquotefiles.h"

namespace vx {

namespace {

constexpr std::string_view kReaderBom = "\xEF\xBB\xBF";
constexpr std::string_view kReaderMeta = "METADATA";
constexpr std::string_view kReaderFullApplication = "FULL_APPLICATION";

// What a rewrite needs to know besides the text: whether the file began with a byte-order mark and
// whether it was complete.
struct TQuoteFileText {
    TMemIniFile Doc;
    bool HadBom = false;
    bool Whole = true;  // not cut short
};

// The file as UTF-8 text in a document; a missing file (or anything but a regular
// file) reads as empty.
TQuoteFileText ReadQuoteFileText(const std::string& fileName) {
    TQuoteFileText file;
    std::string bytes;
    // The defaults stand for a file that cannot be read: an empty document, no mark, not cut
    // short. IsQuoteINIFormat then answers false instead of raising.
    if (!ReadRegularFileBytes(fileName, bytes)) return file;
    // The marks of UTF-8 and of both UTF-16 byte orders all count. Which one it was is not kept,
    // as a rewrite is in UTF-8.
    file.HadBom = bytes.starts_with(kReaderBom) || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    // Judged on the raw bytes, before the conversion to UTF-8 can change them.
    file.Whole = IsWholeQuoteFileBytes(bytes);
    file.Doc.SetText(TextBytesToUtf8(bytes));
    return file;
}


// A file read cut short is written back still told apart as cut.
void WriteQuoteFileText(const std::string& fileName, const TMemIniFile& doc, bool withBom, bool whole) {
    std::string bytes;
    // The mark has to be the first thing in the file, and the sign of a cut file is dealt with
    // last, once the whole text is in place.
    if (withBom) bytes = kReaderBom;
    bytes += doc.GetText();
    KeepCutMark(bytes, whole);
    WriteFileAtomic(fileName, bytes, true);
}

bool IsEncryptedFile(const TMemIniFile& doc) { return doc.ReadBool(kReaderMeta, "ISENCRYPTED", false); }

// An encrypted value in plain text; a value that does not decrypt is refused rather
// than read as empty, so no stored value is lost without a word.
std::string DecryptedValue(const std::string& stored, std::string_view section, std::string_view key) {
    // Empty means no value, so there is nothing to decrypt and no failure to report.
    if (stored.empty()) return stored;
    std::string plain;
    if (!TAESEncrypt::TryDecryptString(stored, plain)) {
        // Table values are decrypted through a transform that is not told their place, so it
        // passes empty names and gets the general message.
        if (section.empty()) throw Exception("a value of the quote's tables cannot be decrypted.");
        throw Exception("the value of " + std::string(key) + " in section [" + std::string(section) +
                        "] cannot be decrypted.");
    }
    return Trim(plain);
}

// A table value as text: the line-break form undone, then decrypted when the file is.
std::string ReaderPlainValue(const TMemIniFile& doc, std::string_view section, std::string_view key, bool encrypted) {
    // The reverse of PutReaderValue, which encrypts first and encodes after; the encoding must
    // therefore come off before decryption.
    std::string text = Trim(DecodeIniValue(Trim(doc.ReadString(section, key, ""))));
    return encrypted ? DecryptedValue(text, section, key) : text;
}

void PutReaderValue(TMemIniFile& doc, std::string_view section, std::string_view key, const std::string& value,
              bool encrypted) {
    doc.WriteString(section, key, EncodeIniValue(encrypted ? TAESEncrypt::EncryptString(value) : value));
}

int ReaderIntegerValue(const TMemIniFile& doc, std::string_view section, std::string_view key, bool encrypted) {
    // A missing or non-numeric value gives -1, which EraseOrphanBenefits takes as having no
    // number.
    return StrToIntDef(ReaderPlainValue(doc, section, key, encrypted), -1);
}

bool ReaderStartsWith(std::string_view s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The store gets the section's lines when the file has the section; in an encrypted
// file an entry with a name and a value has its value decrypted.
void ReadStore(const TMemIniFile& doc, std::string_view section, TStringList& store, bool encrypted) {
    // Without the section the store keeps what it holds; a section that is there but empty clears
    // it.
    if (!doc.SectionExists(section)) return;
    store.Clear();
    for (const std::string& key : doc.ReadSection(section)) {
        std::string value = Trim(DecodeIniValue(Trim(doc.ReadString(section, key, ""))));
        if (encrypted && !Trim(key).empty() && !value.empty()) value = DecryptedValue(value, section, key);
        store.Add(key + "=" + value);
    }
}

// Plan codes of older quotes, which named the calculation instead of the number.
std::string CurrentPlanCode(std::string_view stored) {
    struct TLegacy {
        std::string_view Old, New;
    };
    static constexpr TLegacy kLegacy[] = {
        {"calc.buy_sell", "8"},
        {"calc.income_replacement", "7"},
        {"calc.surety_protection", "14"},
        {"calc.key_person", "10"},
        {"calc.loan_account_protection", "13"},
        {"calc.business_overheads_protection", "11"},
        {"calc.debtors_cover", "12"},
    };
    // Spaces and capitals do not matter: " Calc.Buy_Sell" becomes "8". A code not in the list
    // comes back trimmed and in lower case, so "8" stays "8".
    const std::string code = Trim(LowerCase(stored));
    for (const TLegacy& l : kLegacy)
        if (code == l.Old) return std::string(l.New);
    return code;
}

// The list alias of a file imported into the library is its full path (so the list
// may show a path until the quote is saved again); only DOC-0 gets the bare name.
std::string ImportedQuoteAlias(const std::string& fileName) { return fileName; }

// Switches the quote's dataset callbacks off for a scope and back on at its end, also when loading
// throws. It cannot be copied, since a second copy would switch them on too early.
class TReaderCallbacksOff {
public:
    explicit TReaderCallbacksOff(TKDesignerQuoteDataEntity& q) : q_(q) { q_.DisableAllDatasetCallbacks(); }
    ~TReaderCallbacksOff() { q_.EnableAllDatasetCallbacks(); }
    TReaderCallbacksOff(const TReaderCallbacksOff&) = delete;
    TReaderCallbacksOff& operator=(const TReaderCallbacksOff&) = delete;

private:
    TKDesignerQuoteDataEntity& q_;
};

// Fills the quote from the document in a fixed order: clean-up, tables, plan code, stores, policy
// number. The clean-up changes the document in memory; nothing here writes the file.
void LoadQuoteDocument(TMemIniFile& doc, TKDesignerQuoteDataEntity& q) {
    const TFormatSettings fs = QuoteFileFormatSettings();
    const bool encrypted = IsEncryptedFile(doc);
    // Must come before the tables are read, or benefits without a description would get into the
    // quote.
    TLoadSaveQuote::CleanupMemIni(doc, encrypted);

    {
        // The block limits this to the table rows: by the time the plan code is set below, the
        // callbacks are on again.
        TReaderCallbacksOff quiet(q);
        TIniValueTransform decrypt;
        if (encrypted) decrypt = [](const std::string& v) { return DecryptedValue(v, "", ""); };
        try {
            // The lists the writer used: every row it wrote comes back.
            for (const TQuoteFileTable& t : kQuoteFileTables)
                TDatasetHelper::INItoDataset(doc, q.Table(t.Table)->ClientDataSet(), t.NotNullOnWrite, decrypt, fs);
        } catch (...) {
            // Any table may have been in the middle of a row, so all of them are looked at and
            // open rows dropped. This happens with the callbacks still off, and the original error
            // then goes on.
            for (const TQuoteFileTable& t : kQuoteFileTables) {
                TMemTable& ds = q.Table(t.Table)->ClientDataSet();
                if (ds.State() == TDataSetState::dsInsert || ds.State() == TDataSetState::dsEdit) ds.Cancel();
            }
            throw;
        }
    }

    // The plan code sits in the quote row, so a file that brought no such row has nothing to
    // convert.
    if (!q.Table(TQuoteTable::Quote)->ClientDataSet().IsEmpty()) q.SetPlanCode(CurrentPlanCode(q.PlanCode()));

    for (const TQuoteStoreSpec& spec : kQuoteStores) {
        // The fast-track mark has a section of its own but is read along with the full
        // application. It is set even if the quote has no such store.
        if (spec.Store == TQuoteStore::FullApplication) q.SetIsFastTrack(doc.ReadBool("FASTTRACK", "ISFASTTRACK", false));
        if (TStringList* store = q.Store(spec.Store)) ReadStore(doc, spec.FileSection, *store, encrypted);
    }
    // Read without decryption, in an encrypted file too, like the other METADATA entries read
    // here.
    q.SetPolicyNumber(Trim(DecodeIniValue(doc.ReadString(kReaderMeta, "POLICY_NUMBER", ""))));
}

}  // namespace

bool TLoadSaveQuote::IsQuoteINIFormat(const std::string& INIFileName) {
    return ReadQuoteFileText(INIFileName).Doc.ReadBool(kReaderMeta, "INITYPE", false);
}

void TLoadSaveQuote::LoadQuoteINIFormat(const std::string& INIFileName, TKDesignerQuoteDataEntity& quote) {
    // Stands outside the try block, so a quote without its tables is not reported as an unreadable
    // file.
    RequireQuoteTables(quote);
    try {
        TQuoteFileText file = ReadQuoteFileText(INIFileName);
        if (!file.Doc.ReadBool(kReaderMeta, "INITYPE", false)) throw Exception("it is not a quote file.");
        // A file cut short is still loaded, after a warning, so that what is left of it can be
        // used.
        if (!file.Whole) AppMessageDlg(IncompleteQuoteFileWarning(INIFileName), TMsgDlgType::mtWarning);
        LoadQuoteDocument(file.Doc, quote);
    } catch (const std::exception& e) {
        throw Exception("The quote file " + INIFileName + " cannot be read: " + e.what());
    }
}

void TLoadSaveQuote::CleanupMemIni(TMemIniFile& Ini, bool Encrypted) {
    bool erased = false;
    EraseOrphanBenefits(Ini, erased, Encrypted);
    // If nothing was erased, the numbering has no new gaps and the document stays as it was saved.
    if (!erased) return;
    ReIndexBenefitsSections(Ini, "BENEFITS");
    ReIndexBenefitsSections(Ini, "RIDERBENEFITS");
    // The table reader stops at the first missing number: the linked benefits after an
    // erased one would be lost without this.
    ReIndexBenefitsSections(Ini, "LINKEDBENEFITS");
    ResequenceBenefits(Ini, Encrypted);
}

// Removes each benefit without a description together with what hangs on it. Sections are first
// collected and then erased, so the comparisons run on the complete document.
void TLoadSaveQuote::EraseOrphanBenefits(TMemIniFile& Ini, bool& reIndexNeccesary, bool Encrypted) {
    reIndexNeccesary = false;
    const std::vector<std::string> sections = Ini.ReadSections();
    std::vector<std::string> benefits, riders, linked;
    for (const std::string& s : sections) {
        if (ReaderStartsWith(s, "BENEFITS-")) benefits.push_back(s);
        else if (ReaderStartsWith(s, "RIDERBENEFITS-")) riders.push_back(s);
        else if (ReaderStartsWith(s, "LINKEDBENEFITS-")) linked.push_back(s);
    }
    std::vector<std::string> erase;
    for (const std::string& b : benefits) {
        if (!ReaderPlainValue(Ini, b, "DESCRIPTION", Encrypted).empty()) continue;
        const int seq = ReaderIntegerValue(Ini, b, "SEQ_NO", Encrypted);
        // A benefit without a number loses just its own section. Going on with -1 would match each
        // rider that has no number either.
        if (seq >= 0) {
            for (const std::string& r : riders)
                if (ReaderIntegerValue(Ini, r, "BENEFIT_SEQ_NO", Encrypted) == seq) erase.push_back(r);
            for (const std::string& l : linked) {
                // The orphan can stand on either side of a link. If 3 is the orphan and a row
                // links 3 to 5, the row and benefit 5 both go; if a row links 2 to 3, the row goes
                // and benefit 2 stays.
                const int linkedSeq = ReaderIntegerValue(Ini, l, "LINKED_BENEFIT_SEQ_NO", Encrypted);
                if (ReaderIntegerValue(Ini, l, "BENEFIT_SEQ_NO", Encrypted) != seq && linkedSeq != seq) continue;
                erase.push_back(l);
                for (const std::string& other : benefits)
                    if (ReaderIntegerValue(Ini, other, "SEQ_NO", Encrypted) == linkedSeq) erase.push_back(other);
            }
        }
        erase.push_back(b);
    }
    if (erase.empty()) return;
    reIndexNeccesary = true;
    // A section can be collected more than once, for instance when both ends of a link are
    // orphans; the set leaves one of each.
    const std::set<std::string> once(erase.begin(), erase.end());
    for (const std::string& s : once) Ini.EraseSection(s);
}

void TLoadSaveQuote::ReIndexBenefitsSections(TMemIniFile& Ini, std::string_view SectionName) {
    TStringList lines;
    lines.SetText(Ini.GetText());
    // The opening bracket is part of the match, so a search for BENEFITS does not hit
    // RIDERBENEFITS or LINKEDBENEFITS.
    const std::string head = "[" + std::string(SectionName) + "-";
    int n = 0;
    for (int i = 0; i < lines.Count(); ++i)
        if (ReaderStartsWith(lines[i], head)) lines.SetStrings(i, Format("[%s-%d]", {std::string(SectionName), n++}));
    Ini.Clear();
    Ini.SetText(lines.Text());
}

void TLoadSaveQuote::ResequenceBenefits(TMemIniFile& Ini, bool Encrypted) {
    int n = 0;
    // Sections count from 0 and benefit numbers from 1, so BENEFITS-0 gets 1. The loop ends at the
    // first missing section, which is why the sections must be renumbered beforehand.
    for (; Ini.SectionExists("BENEFITS-" + IntToStr(n)); ++n)
        PutReaderValue(Ini, "BENEFITS-" + IntToStr(n), "BENEFIT_NO", IntToStr(n + 1), Encrypted);
    for (int r = 0; Ini.SectionExists("RIDERBENEFITS-" + IntToStr(r)); ++r)
        PutReaderValue(Ini, "RIDERBENEFITS-" + IntToStr(r), "BENEFIT_NO", IntToStr(n + r), Encrypted);
}

// Gives an empty list, not a null pointer, when the file or the section is missing. Values of an
// encrypted file come back in plain text.
std::unique_ptr<TStringList> TLoadSaveQuote::ExtractQuoteINIFullApplicationSection(const std::string& INIFileName) {
    auto list = std::make_unique<TStringList>();
    const TQuoteFileText file = ReadQuoteFileText(INIFileName);
    ReadStore(file.Doc, kReaderFullApplication, *list, IsEncryptedFile(file.Doc));
    return list;
}

void TLoadSaveQuote::EmbedQuoteINIFullApplicationSection(const std::string& INIFileName, const TStringList& FullApp) {
    // Taken before the file is read and held until it is written, so that no other holder of this
    // lock can save in between and have its changes overwritten.
    const TFileWriteLock writer(INIFileName);
    TQuoteFileText file = ReadQuoteFileText(INIFileName);
    const bool encrypted = IsEncryptedFile(file.Doc);
    // An empty list leaves the stored section as it is; it does not clear it.
    if (FullApp.Count() > 0) {
        // The section is replaced as a whole, so names that are not in FullApp disappear from the
        // file.
        file.Doc.EraseSection(kReaderFullApplication);
        for (int i = 0; i < FullApp.Count(); ++i) {
            const std::string name = Trim(FullApp.Names(i));
            if (name.empty()) continue;
            PutReaderValue(file.Doc, kReaderFullApplication, name, Trim(FullApp.ValueFromIndex(i)), encrypted);
        }
    }
    WriteQuoteFileText(INIFileName, file.Doc, true, file.Whole);
}

// Writes the file's new place into the file itself. The two METADATA entries stay plain, whereas
// the DOC-0 alias is encrypted when the file is: for "library/quote1.ini" it is "quote1".
void TLoadSaveQuote::FixINIAlias(const std::string& Filename) {
    const TFileWriteLock writer(Filename);
    TQuoteFileText file = ReadQuoteFileText(Filename);
    file.Doc.WriteString(kReaderMeta, "QUOTEALIAS", EncodeIniValue(ImportedQuoteAlias(Filename)));
    file.Doc.WriteString(kReaderMeta, "QUOTEFILENAME", EncodeIniValue(Filename));
    PutReaderValue(file.Doc, "DOC-0", "ALIAS", std::filesystem::path(Filename).stem().string(), IsEncryptedFile(file.Doc));
    WriteQuoteFileText(Filename, file.Doc, file.HadBom, file.Whole);
}

bool TQuoteFileStoreService::IsQuoteINIFormat(const std::string& fileName) {
    return TLoadSaveQuote::IsQuoteINIFormat(fileName);
}

void TQuoteFileStoreService::LoadQuoteINIFormat(const std::string& fileName, TKDesignerQuoteDataEntity& quote) {
    TLoadSaveQuote::LoadQuoteINIFormat(fileName, quote);
}

TQuoteModelServices QuoteFileServices() {
    // Static, so the pointer handed out below stays valid after the function returns, and all
    // callers share one store.
    static TQuoteFileStoreService store;
    TQuoteModelServices s;
    s.QuoteFileStore = &store;
    return s;
}

void InstallQuoteFileServices() {
    // Starts from the services already installed and swaps just the file store, so the others stay
    // in place.
    TQuoteModelServices s = QuoteModelServices();
    s.QuoteFileStore = QuoteFileServices().QuoteFileStore;
    InstallQuoteModelServices(s);
}

}  // namespace vx
