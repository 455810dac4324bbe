// Where a quote stands (quote and life statuses with their logs), the locks that
// follow from it, and the numbers the model hands out: reference number and the
// running benefit numbers.
#include <mutex>
#include <optional>
#include <set>

#include "foundation/clock.h"
#include "foundation/initialize.h"
#include "foundation/mainthread.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "quotemodel/quotedataentity.h"
#include "quotemodel/quoteinternal.h"
#include "quotemodel/services.h"

namespace vx {

using quoteinternal::StoredTexts;

namespace {

// The 0 stands in the place where life statuses carry the life number: QUOTESTATUS_0 belongs to
// the quote, QUOTESTATUS_2 to life 2. A life numbered 0 would share the quote's entries.
constexpr const char* kQuoteStatusKey = "QUOTESTATUS_0";
constexpr const char* kQuoteStatusLogKey = "QUOTESTATUS_LOG_0";
constexpr const char* kPolicyNumberKey = "POLICY_NUMBER_0";

std::uint8_t ReadStatus(const TStringList* store, const std::string& key) {
    if (!store) return 255;
    const std::string text = store->Values(key);
    // 255 stands for "no status". It equals none of the numbers the locks test for, so a quote
    // without a status isn't locked by it.
    if (text.empty()) return 255;
    // The cast folds a stored -1, as UnlockAndReset leaves it, into 255, so a reset quote reads
    // the same as one that never had a status.
    return static_cast<std::uint8_t>(StrToInt(text));
}

// Writes the status and logs the first time each status is reached.
void WriteStatus(TStringList& store, const std::string& key, const std::string& logKey, std::int8_t status) {
    // The status is stored before the log is examined, so going back to an earlier status takes
    // effect even though the log gains no entry.
    store.SetValues(key, IntToStr(status));
    const std::string log = Trim(store.Values(logKey));
    std::vector<std::string> entries;
    // Splits the log at the bars: "1=a|3=b" gives "1=a" and "3=b". An empty log skips the loop,
    // which keeps the joined text from starting with a stray bar.
    for (std::size_t start = 0; !log.empty() && start <= log.size();) {
        const std::size_t bar = log.find('|', start);
        const std::size_t end = bar == std::string::npos ? log.size() : bar;
        entries.push_back(log.substr(start, end - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    const std::string stored = store.Values(key);
    // Compares the part before the equals sign. With "3=43000.5" in the log, a second arrival at
    // status 3 returns here, and the time of the first one stays.
    for (const std::string& e : entries)
        if (SameText(e.substr(0, e.find('=')), stored)) return;
    entries.push_back(stored + "=" + FloatToStr(ClockNow(), GetAppFormatSettings()));
    std::string joined;
    for (const std::string& e : entries) {
        if (!joined.empty()) joined += "|";
        joined += e;
    }
    store.SetValues(logKey, joined);
}

// References handed out in this run: the twelve digits carry no year and only
// seconds, so two quotes made in the same second for lives born in the same year
// would otherwise share one.
std::mutex gReferencesLock;
std::set<std::string> gReferences;

std::string UniqueReference(TDateTime dateOfBirth, TDateTime now) {
    const TFormatSettings fs = GetAppFormatSettings();
    const std::string year = FormatDateTime("yy", dateOfBirth, fs);
    // Held over the whole search, so two threads can't both find the same number free.
    std::lock_guard<std::mutex> g(gReferencesLock);
    constexpr double kSecond = 1.0 / 86400.0;
    // A day of seconds is more than one run can take for one year of birth.
    for (int step = 0; step < 86400; ++step) {
        std::string ref = year + FormatDateTime("mmddhhnnss", now + step * kSecond, fs);
        // The insert is test and claim in one: second is true only if the number was new. For a
        // life born in 1980, a first call on 7 March at 14:30:05 gives 800307143005, and another
        // in the same second gets 800307143006.
        if (gReferences.insert(ref).second) return ref;
    }
    throw Exception("No free reference number is left for this year of birth");
}

// Riders continue from the number of the last benefit, not the one after it: the
// upload formats read the numbers as they have always been given.
int FirstRiderBenefitNumber(int benefitCount) { return benefitCount; }

// Each pair is the text before and after the life number, one side being empty. For life 2 the
// first pair gives "TELEBOOKED_2" and the fourth last of the second kind follows the pattern
// "2_ROAACCEPT".
const char* const kLifeResetSuffixes[][2] = {
    {"TELEBOOKED_", ""},     {"NURSE_CALLBACK_", ""},     {"NURSE_START_", ""},
    {"NURSE_END_", ""},      {"", "_ROAACCEPT"},          {"", "_chkBrokerAcceptROA"},
    {"", "_ASISAACCEPT"},    {"", "_chkBrokerAcceptASISA"}, {"QUOTESTATUS_", ""},
    {"QUOTESTATUS_LOG_", ""}, {"", "_LIFEASSURED_UPLOADED"}, {"", "_FastTrackFirstTime"},
    {"RPAR_UPLOADED_", ""},
};

// These keys belong to the quote as a whole and are used as they stand, without a life number.
const char* const kQuoteResetKeys[] = {
    "FULL_APP_DOCS_0", "FULL_APP_UPLOADED_0", "SUBMISSION_LOG",    "SUBMIT_JSON_0",
    "SUBMITTIME_JSON_0", "SUBMITERR_JSON_0",  "VXP_UPLOADED",      "APP_COM_SET_0",
    "STARTDATE_0",     "POLICY_NUMBER_0",     "0_PREMIUM_UPLOADED", "USED_ZORU_CHECKED",
    "0_BENEFICIARIES_UPLOADED", "SUBMITETAERR_JSON_0",
};

}  // namespace

// Work already on the main thread runs at once; from elsewhere it goes through Synchronize, so the
// status writers change the application answers on one thread.
void TKDesignerQuoteDataEntity::RunOnMainThread(const std::function<void()>& work) {
    if (MainThreadDispatcher().IsMainThread()) work();
    else Synchronize(work);
}

// ---------------------------------------------------------------------------------
// Statuses

void TKDesignerQuoteDataEntity::SetQuoteStatus(std::int8_t status) {
    // FullApplication is tested inside the work, at the moment it runs on the main thread, and not
    // earlier on the caller's.
    RunOnMainThread([this, status] {
        if (FullApplication) WriteStatus(*FullApplication, kQuoteStatusKey, kQuoteStatusLogKey, status);
    });
}

std::uint8_t TKDesignerQuoteDataEntity::GetQuoteStatus() const {
    return ReadStatus(FullApplication.get(), kQuoteStatusKey);
}

void TKDesignerQuoteDataEntity::SetLifeAssuredQuoteStatus(std::int8_t status) {
    RunOnMainThread([this, status] {
        if (!FullApplication) return;
        // The life number is read when the work runs, so the status goes to the life that is
        // current on the main thread at that time.
        const std::string life = LifeAssuredSeqNo();
        WriteStatus(*FullApplication, "QUOTESTATUS_" + life, "QUOTESTATUS_LOG_" + life, status);
    });
}

std::uint8_t TKDesignerQuoteDataEntity::GetLifeAssuredQuoteStatus() const {
    return ReadStatus(FullApplication.get(), "QUOTESTATUS_" + LifeAssuredSeqNo());
}

std::string TKDesignerQuoteDataEntity::QuoteStatusLog() const {
    return FullApplication ? FullApplication->Values(kQuoteStatusLogKey) : std::string();
}

std::string TKDesignerQuoteDataEntity::LifeAssuredQuoteStatusLog() const {
    return FullApplication ? FullApplication->Values("QUOTESTATUS_LOG_" + LifeAssuredSeqNo()) : std::string();
}

// ---------------------------------------------------------------------------------
// Locks. The life statuses depend on the life numbers alone, so the lives are read
// in place instead of being walked: no position changes and no cascade runs.

bool TKDesignerQuoteDataEntity::IsLivesLocked() const {
    if (!LifeAssureds || !FullApplication) return false;
    for (const std::string& life : StoredTexts(LifeAssureds->ClientDataSet(), "seq_no")) {
        const std::uint8_t s = ReadStatus(FullApplication.get(), "QUOTESTATUS_" + life);
        // One life with status 3 or 4 is enough to lock them all, and IsQuoteLocked passes that on
        // to the whole quote.
        if (s == 3 || s == 4) return true;
    }
    return false;
}

bool TKDesignerQuoteDataEntity::IsQuoteLocked() const {
    const std::uint8_t s = GetQuoteStatus();
    return s == 5 || s == 6 || s == 7 || IsLivesLocked();
}

// Narrower than IsQuoteLocked: status 5 locks the quote but doesn't count as submitted.
bool TKDesignerQuoteDataEntity::IsSubmitted() const {
    const std::uint8_t s = GetQuoteStatus();
    return s == 6 || s == 7;
}

// Stricter than the lock: quote statuses 3 and 4 leave the quote unlocked but already fix its
// reference number. Together with the lock this rules out 3 to 7.
bool TKDesignerQuoteDataEntity::CanChangeRefNumber() const {
    const std::uint8_t s = GetQuoteStatus();
    return s != 3 && s != 4 && !IsQuoteLocked();
}

// Comes out as the exact opposite of IsQuoteLocked, so at quote status 3 or 4 this can still be
// true while CanChangeRefNumber is false.
bool TKDesignerQuoteDataEntity::CanUpdateCRM() const {
    const std::uint8_t s = GetQuoteStatus();
    return s != 5 && s != 6 && s != 7 && !IsLivesLocked();
}

// ---------------------------------------------------------------------------------
// Status-related properties

std::string TKDesignerQuoteDataEntity::ReadPolicyNumber() const {
    return FullApplication ? FullApplication->Values(kPolicyNumberKey) : std::string();
}

void TKDesignerQuoteDataEntity::WritePolicyNumber(const std::string& value) {
    if (FullApplication) FullApplication->SetValues(kPolicyNumberKey, value);
}

void TKDesignerQuoteDataEntity::WriteIsFastTrack(bool value) {
    // On a locked quote the write is dropped without a message; a caller that needs to know must
    // read the value back.
    if (IsQuoteLocked()) return;
    FIsFastTrack = value;
}

TDateTime TKDesignerQuoteDataEntity::RateDate() const { return ProductDefinitionsService().GetRateDate(); }

// ---------------------------------------------------------------------------------
// Unlock and reset

void TKDesignerQuoteDataEntity::UnlockAndReset() {
    if (!FullApplication) return;
    SetReferenceNo("");
    SetPolicyNumber("");
    SetIsFastTrack(false);
    if (BenefitQXValues) BenefitQXValues->ClearData();
    if (RiderQXValues) RiderQXValues->ClearData();
    if (FastTrackAcceptance) FastTrackAcceptance->Clear();
    FullApplication->SetValues(kQuoteStatusKey, "");
    // The log must be emptied before SetQuoteStatus(-1) at the end, which adds to whatever is
    // there. This way the new log starts with the -1 entry alone.
    FullApplication->SetValues(kQuoteStatusLogKey, "");
    if (Applicants)
        for (const std::string& a : StoredTexts(Applicants->ClientDataSet(), "SEQ_NO"))
            FullApplication->SetValues(a + "_APPLICANT_UPLOADED", "");
    // The list of suffixes includes the status of each life. Without emptying those, one life at 3
    // or 4 would keep the quote locked after the reset.
    if (LifeAssureds)
        for (const std::string& life : StoredTexts(LifeAssureds->ClientDataSet(), "seq_no"))
            for (const auto& key : kLifeResetSuffixes)
                FullApplication->SetValues(std::string(key[0]) + life + key[1], "");
    for (const char* key : kQuoteResetKeys) FullApplication->SetValues(key, "");
    SetQuoteStatusMsg("");
    SetQuoteStatus(-1);
}

// ---------------------------------------------------------------------------------
// Numbers

void TKDesignerQuoteDataEntity::GenerateReferenceNo(bool IgnoreSafetyCheck) {
    if (!DOC) return;
    // IgnoreSafetyCheck lifts just the protection of an existing number. The status test that
    // follows applies in either case.
    if (!IgnoreSafetyCheck && !ReferenceNo().empty()) return;
    if (!CanChangeRefNumber()) return;
    // The first two digits come from the birth year of the life that is current now, so the
    // caller's position affects the number.
    SetReferenceNo(UniqueReference(LifeAssuredDateOfBirth(), ClockNow()));
    if (FullApplication) {
        // The upload mark and the sum assured checks were set under the old number, so they are
        // emptied when a new one is given.
        FullApplication->SetValues("VXP_UPLOADED", "");
        if (LifeAssureds)
            for (const std::string& life : StoredTexts(LifeAssureds->ClientDataSet(), "seq_no"))
                FullApplication->SetValues(life + "_LOASumAssuredCheck", "");
    }
    TQuotePositionGuard guard(*this);
    // The guard above already keeps the positions, so the renumbering is told not to make a second
    // one.
    ReIndexBenefitSequences(false);
}

void TKDesignerQuoteDataEntity::ReIndexBenefitSequences(bool SaveBookmarks) {
    if (!Benefits || !RiderBenefits || IsQuoteLocked()) return;
    // Declared at function level so that it outlives the inner block: positions are put back after
    // both filters are on again.
    std::optional<TQuotePositionGuard> guard;
    if (SaveBookmarks) guard.emplace(*this);
    TMemTable& benefits = Benefits->ClientDataSet();
    TMemTable& riders = RiderBenefits->ClientDataSet();
    {
        quoteinternal::TQuietScope quietBenefits(Benefits.get());
        quoteinternal::TQuietScope quietRiders(RiderBenefits.get());
        // With the filters on, just the rows of the current life and benefit would be visible.
        // Taking them off lets one running number go through the whole quote, and the quiet scopes
        // keep the moves and posts from setting off the cascade.
        benefits.SetFiltered(false);
        riders.SetFiltered(false);
        const int benefitColumn = benefits.FieldIndex("BENEFIT_NO");
        const int riderColumn = riders.FieldIndex("BENEFIT_NO");
        if (benefitColumn < 0) benefits.FieldByName("BENEFIT_NO");  // raises field-not-found
        if (riderColumn < 0) riders.FieldByName("BENEFIT_NO");
        int n = 0;
        for (benefits.First(); !benefits.Eof(); benefits.Next()) {
            benefits.Edit();
            benefits.Fields(benefitColumn).SetAsInteger(++n);
            benefits.Post();
        }
        // With three benefits numbered 1 to 3 the riders get 3, 4, 5 and so on; the first rider
        // shares the number of the last benefit.
        int r = FirstRiderBenefitNumber(n);
        for (riders.First(); !riders.Eof(); riders.Next()) {
            riders.Edit();
            riders.Fields(riderColumn).SetAsInteger(r++);
            riders.Post();
        }
    }
    benefits.SetFiltered(true);
    riders.SetFiltered(true);
}

}  // namespace vx
