/*
 * Collects usage statistics as JSON records and posts them to a service from one background
 * thread. Stats fills a record from its arguments and from values remembered for the run, then
 * queues it. The sender takes the records in turn, writes those that fail to stats.bin, and queues
 * that file's lines again after a send that succeeds. InitializeStatsThread has to come before
 * Stats, or the record is dropped; FinalizeStatsThread stops the thread and spools what is still
 * queued if there is an address. Where both locks are needed, gSenderMutex is taken before the
 * state's mutex.
 */
#include "services/clientstats.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "foundation/clock.h"
#include "foundation/configreader.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/base64.h"
#include "platform/inifile.h"
#include "platform/textfmt.h"
#include "services/httptransport.h"
#include "services/servicelimits.h"

namespace vx {

namespace {

// Indexed by the value of TKActionType, so the order must follow the enum. A new action needs its
// name at the same position; a name missing at the end would leave a null pointer that
// ActionTypeName cannot turn into a string.
const char* const kActionNames[kActionTypeCount] = {
    "mtHomeNew", "mtHomeOpen", "mtHomeClient", "mtHomeMainMenu", "mtQuoteSave", "mtMenuSave", "mtMenuSaveAs",
    "mtExportForVexta", "mtBenefitTab", "mtBenefitAddNonShowcase", "mtBenefitViewDetail", "mtBenefitCalcAll",
    "mtInsuredLivesTab", "mtInsuredLivesAdd", "mtInsuredLivesDelete", "mtPolicyInformationTab",
    "mtPolicyInformationCommision", "mtProposalTab", "mtProposalInsuredLivesTab", "mtProposalBenefitsTab",
    "mtProposalInterActiveDiscountTab", "mtProposalTotalProjectionsTab", "mtProposalRequirementsTab",
    "mtOvalisSimulator", "mtReportsTab", "mtReportsViewPDF", "mtReportsViewPDFEmail", "mtReportsEmail",
    "mtReportsDelete", "mtReportsRequestReport", "mtReportsRequestSuccess", "mtReportsRequestFailure",
    "mtAppStartup", "mtAppShutdown", "mtCommisionTab", "mtRegister", "mtExportQuote", "mtStartQuote",
    "mtCloseQuote", "mtbtnIDSearchClick", "mtEAppImportTab", "mtEAPPQuoteDownload", "mtApplicationTab",
    "mtPolicyHolderClick", "mtLivesAssuredClick", "mtLivesAssuredSearchClick", "mtIncomeBenefitsClick",
    "mtUnderwritingClick", "mtUnderwritingOnTablet", "mtUnderwritingTele", "mtPremiumPayerClick",
    "mtPremiumPayerSearchClick", "mtBeneficiariesClick", "mtBeneficiariesAdd", "mtBeneficiariesRemove",
    "mtBrokerNotesClick", "mtInsuranceHistoryClick", "mtInsuranceHistoryRPARView", "mtAcceptanceClick",
    "mtAcceptanceSignOnTabletClick", "mtAcceptanceUSSDClick", "mtAcceptanceQRClick", "mtAcceptanceUploadClick",
    "mtAcceptanceUSSDStartClick", "mtAcceptanceUSSDVerifyClick", "mtAcceptanceQRRefreshClick",
    "mtAcceptanceQRDownloadClick", "mtAcceptanceBrowseClick", "mtSubmitClick", "mtZoruCombinedAdviseBrowseClick",
    "mtZoruFinancialNeedsBrowseClick", "mtZoruInteractionBrowseClick", "mtTrustTrustLetterOfAuthorityBrowseClick",
    "mtDocumentUploadClick", "mtBookATeleUsed", "mtBookANurseUsed", "mtBrokerDocumentsClick",
    "mtFastTrackUserCanceled", "mtFastTrackLOACheckFailed", "mtFastTrackOffline"};

const char* ModuleName(TKModuleType m) {
    switch (m) {
        case TKModuleType::mtLumoraFarolux: return "mtLumoraFarolux";
        case TKModuleType::mtLumoraBeta: return "mtLumoraBeta";
        default: return "mtLumora";
    }
}

std::string Hex(const unsigned char* d, unsigned n, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        // The high four bits come first: byte 175 gives digits 10 and 15, so "AF" or "af".
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

std::string Digest(const EVP_MD* md, const std::string& data, bool upper) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    // A digest that fails yields an empty string, not an exception.
    if (EVP_Digest(data.data(), data.size(), out, &n, md, nullptr) != 1) return {};
    return Hex(out, n, upper);
}

// Remembered values of the run.
struct TModuleState {
    std::mutex mutex;
    std::string appVersion, deroziVersion, brokerCode, houseCode, quoteRef;
    // Made once when the state is first used, so the records of one run share it; ResetForTests
    // leaves it alone.
    std::string sessionID = NewGUIDString();
    std::string deviceName, deviceGUID;
    bool deviceRead = false;
    TStatsServiceSettings settings;
};
TModuleState& State() {
    static TModuleState s;
    return s;
}

std::string ComputerName() {
    char buf[256] = {0};
    // The zeroed buffer and the length less one keep the name terminated even when it fills the
    // buffer.
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    std::string n(buf);
    // At most 15 characters are kept: "workstation-accounts" becomes "workstation-acc".
    return n.substr(0, 15);
}

// guid.bin in the database folder: made once, read every run.
std::string DeviceGUID() {
    const std::string path = (std::filesystem::path(Folders().sDBPath) / "guid.bin").string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        const std::string g = NewGUIDString();
        std::ofstream(path, std::ios::binary) << g;
        return g;
    }
    std::string text;
    // A file that exists but cannot be read is not replaced; the record then carries this fixed
    // text.
    if (!ReadFileBytes(path, text)) return "-unkown-";
    return Trim(text);
}

// ---------------------------------------------------------------------------------
// The sender

class TQueue {
public:
    bool Enqueue(std::string item) {
        {
            std::lock_guard<std::mutex> g(m_);
            // Once the queue is closed a record is refused, and the caller learns it from the
            // result.
            if (closed_) return false;
            items_.push_back(std::move(item));
            signalled_ = true;
        }
        cv_.notify_all();
        return true;
    }
    // Waits for the event; false when asked to stop.
    bool Wait(const std::atomic<bool>& stop) {
        std::unique_lock<std::mutex> lk(m_);
        // The flag is tested under the lock, so a record queued before the wait begins is noticed
        // at once.
        cv_.wait(lk, [&] { return signalled_ || stop; });
        return !stop;
    }
    // The head; the event is reset under the same lock when the queue runs empty, so a
    // record queued meanwhile signals it again.
    bool Take(std::string& item) {
        std::lock_guard<std::mutex> g(m_);
        if (items_.empty()) {
            signalled_ = false;
            return false;
        }
        item = std::move(items_.front());
        items_.pop_front();
        if (items_.empty()) signalled_ = false;
        return true;
    }
    // The destructor sets the stop flag without the lock. Taking the lock here before notifying
    // means the sender either sees the flag when it tests, or is already waiting and gets the
    // notification.
    void Wake() {
        {
            std::lock_guard<std::mutex> g(m_);
            signalled_ = true;
        }
        cv_.notify_all();
    }
    void Close() {
        std::lock_guard<std::mutex> g(m_);
        closed_ = true;
        items_.clear();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::string> items_;
    bool signalled_ = false, closed_ = false;
};

class TSender {
public:
    TSender(std::string url, std::string dir) : url_(std::move(url)), dir_(std::move(dir)) {
        std::error_code ec;
        // A missing or empty directory falls back to the current one, so the spool still has a
        // place.
        if (dir_.empty() || !std::filesystem::is_directory(dir_, ec)) dir_ = std::filesystem::current_path(ec).string();
        spool_ = (std::filesystem::path(dir_) / "stats.bin").string();
        // Started last, because Execute uses spool_ and the queue straight away.
        thread_ = std::thread([this] { Execute(); });
    }
    ~TSender() {
        // The order matters: the flag first, so the woken thread sees it; then the join, during
        // which Execute spools the rest; and Close last, since it discards whatever the queue
        // holds.
        stop_ = true;
        queue_.Wake();
        if (thread_.joinable()) thread_.join();
        queue_.Close();
    }
    void Enqueue(std::string record) { queue_.Enqueue(std::move(record)); }

private:
    // Moves the spooled records back into the queue. It runs on the sender thread, as Spool does,
    // so the file needs no lock of its own.
    void Requeue() {
        std::error_code ec;
        if (!std::filesystem::exists(spool_, ec)) return;
        std::string text;
        // A failed read gives no lines, and the return below then leaves the file on disk for a
        // later try.
        if (!ReadFileBytes(spool_, text)) text.clear();
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t nl = text.find('\n', at);
            // A last line without a line break still counts: "a\nb" gives "a" and "b".
            if (nl == std::string::npos) nl = text.size();
            lines.push_back(text.substr(at, nl - at));
            at = nl + 1;
        }
        if (lines.empty()) return;
        // Lines that stay on disk are not queued as well.
        if (!std::filesystem::remove(spool_, ec)) return;
        for (const std::string& l : lines)
            if (!Trim(l).empty()) queue_.Enqueue(l);
    }
    // Appends one record as one line, keeping the file within kMaxSpoolRecords. Requeue splits at
    // line breaks, so a record must not contain one.
    void Spool(const std::string& record) {
        std::vector<std::string> keep;
        std::string text;
        if (ReadFileBytes(spool_, text)) {
            std::size_t count = 0;
            for (char c : text) count += c == '\n';
            if (count >= static_cast<std::size_t>(TClientStatsThread::kMaxSpoolRecords)) {
                // The oldest records go first.
                std::size_t drop = count - TClientStatsThread::kMaxSpoolRecords + 1, at = 0;
                while (drop > 0 && at < text.size()) {
                    at = text.find('\n', at) + 1;
                    --drop;
                }
                std::ofstream(spool_, std::ios::binary | std::ios::trunc) << text.substr(at);
            }
        }
        std::ofstream out(spool_, std::ios::binary | std::ios::app);
        out << Trim(record) << '\n';
    }
    bool Send(const std::string& record) {
        // Without an address a record counts as sent, so it is dropped and not spooled.
        if (url_.empty()) return true;
        TStatsServiceSettings s;
        {
            std::lock_guard<std::mutex> g(State().mutex);
            // Copied so that the lock is not held during the network call. As this happens for
            // each record, changed settings apply from the next send.
            s = State().settings;
        }
        std::string err;
        return TStatsSend::SendStats(url_, DeriveServiceCredential(s.UserSeed, s.Suffix),
                                     DeriveServiceCredential(s.PasswordSeed, s.Suffix), record, err, &stop_);
    }
    // The thread's whole life: first the records an earlier run left behind, then new ones as they
    // arrive, and at the end the leftovers.
    void Execute() {
        Requeue();
        while (queue_.Wait(stop_)) {
            std::string record;
            while (!stop_ && queue_.Take(record)) {
                // A success shows that the service answers, so the spool is tried again. If A
                // fails it goes to disk; when B is sent later, A is queued again and taken after
                // whatever is already waiting. A failure does not retry by itself, which avoids a
                // tight loop while the service is down.
                if (Send(record)) Requeue();
                else Spool(record);
            }
        }
        // Records left at shutdown wait in the spool for the next run, unless there is no
        // address to send them to, where every record is dropped.
        std::string record;
        while (queue_.Take(record))
            if (!url_.empty()) Spool(record);
    }

    std::string url_, dir_, spool_;
    TQueue queue_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Guards the pointer to the sender. Stats holds it while it queues, so the sender cannot be taken
// away in between.
std::mutex gSenderMutex;
std::unique_ptr<TSender>& Sender() {
    static std::unique_ptr<TSender> s;
    return s;
}

}  // namespace

std::string ActionTypeName(TKActionType action) {
    const int i = static_cast<int>(action);
    // A value outside the table gives an empty name.
    return i >= 0 && i < kActionTypeCount ? kActionNames[i] : "";
}

TStatsJSONObjectV14::TStatsJSONObjectV14() {
    // Takes the state's mutex, which is not recursive, so a record must not be constructed by code
    // that already holds it.
    std::lock_guard<std::mutex> g(State().mutex);
    FSessionID = State().sessionID;
}

// The keys, with their uneven capitals, are what the service receives, so they must stay as
// spelled. Module and action travel as names, not as enum numbers.
TDocJson TStatsJSONObjectV14::ToJson() const {
    TDocJson j = TDocJson::object();
    j["quoteRefNo"] = FQuoteRefNo;
    j["loggedTimestamp"] = DocNumber(FLoggedTimestamp);
    j["environment"] = FEnvironment;
    j["country"] = FCountry;
    j["quoteIntermediaryCode"] = FQuoteIntermediaryCode;
    j["quoteHouseCode"] = FQuoteHouseCode;
    j["quoteIntermediaryType"] = FQuoteIntermediaryType;
    j["deviceName"] = FDeviceName;
    j["deviceGUID"] = FDeviceGUID;
    j["sessionID"] = FSessionID;
    j["version"] = FVersion;
    j["oSVersion"] = FOSVersion;
    j["createTime"] = FCreateTime;
    j["moduleType"] = ModuleName(FModuleType);
    j["actionType"] = ActionTypeName(FActionType);
    j["appVersion"] = FAppVersion;
    j["dERoziVersion"] = FDERoziVersion;
    j["brokercode"] = FBrokercode;
    j["houseCode"] = FHouseCode;
    j["packageCode"] = FPackageCode;
    j["premiumAfterDiscount"] = DocNumber(FPremiumAfterDiscount);
    return j;
}

void SetStatsServiceSettings(const TStatsServiceSettings& settings) {
    // The logger is told of the secrets before they are stored, and so before the sender can use
    // them.
    RegisterLogSecret(settings.UserSeed);
    RegisterLogSecret(settings.PasswordSeed);
    RegisterLogSecret(settings.Suffix);
    std::lock_guard<std::mutex> g(State().mutex);
    State().settings = settings;
}

TStatsServiceSettings StatsServiceSettings() {
    std::lock_guard<std::mutex> g(State().mutex);
    return State().settings;
}

// Chains three digests over hex text, not raw bytes, so the letter case is part of the result. The
// MD5 gives 32 capital digits, which are joined with their lower-case form to 64 characters; the
// SHA-1 of that gives 40 and the SHA-256 of those gives the final 64. The seed is trimmed but the
// suffix is not.
std::string DeriveServiceCredential(const std::string& seed, const std::string& suffix) {
    const std::string s = Trim(seed) + suffix;
    const std::string md5 = Digest(EVP_md5(), s, true);
    const std::string t = md5 + LowerCase(md5);
    const std::string u = Digest(EVP_sha1(), t, true);
    return Digest(EVP_sha256(), u, true);
}

// An empty argument leaves the remembered value as it was, so callers can pass just what they
// know; a value cannot be cleared this way.
void TClientStats::StatsConfig(const std::string& Appver, const std::string& DERoziDBVer,
                               const std::string& Brokercode, const std::string& HouseCode) {
    std::lock_guard<std::mutex> g(State().mutex);
    if (!Appver.empty()) State().appVersion = Appver;
    if (!DERoziDBVer.empty()) State().deroziVersion = DERoziDBVer;
    if (!Brokercode.empty()) State().brokerCode = Brokercode;
    if (!HouseCode.empty()) State().houseCode = HouseCode;
}

void TClientStats::StatsSetQuoteRef(const std::string& QuoteRefNo) {
    std::lock_guard<std::mutex> g(State().mutex);
    // Unlike StatsConfig, this stores an empty reference too, which clears the remembered one.
    State().quoteRef = QuoteRefNo;
}

TStatsJSONObjectV14 TClientStats::BuildRecord(TKActionType Action, std::int32_t PackageCode,
                                              double PremiumAfterDiscount, const std::string& IntermediaryBrokercode,
                                              const std::string& IntermediaryHouseCode,
                                              const std::string& IntermediaryType, const std::string& QuoteRefNo) {
    TStatsJSONObjectV14 r;
    // The record names the platform the program runs on.
    r.FOSVersion = "pfLinux";
    const std::string section = UpperCase(TConfigReader::URLConfigSection());
    // Production is reported as an empty environment; another section goes out in capitals, so
    // "qa" becomes "QA".
    r.FEnvironment = section == "PROD" ? "" : section;
    r.FCreateTime = ClockNow();
    r.FLoggedTimestamp = 0;
    r.FModuleType = TKModuleType::mtLumora;
    r.FActionType = Action;
    r.FPackageCode = PackageCode;
    r.FPremiumAfterDiscount = PremiumAfterDiscount;
    // Country 1 is reported as NAM and any other value as RSA.
    r.FCountry = CountryState().CurrentCountry == 1 ? "NAM" : "RSA";
    r.FQuoteIntermediaryCode = IntermediaryBrokercode;
    r.FQuoteHouseCode = IntermediaryHouseCode;
    r.FQuoteIntermediaryType = IntermediaryType;
    // Locked only now, because the constructor of the record above takes the same mutex and would
    // block forever under it.
    std::lock_guard<std::mutex> g(State().mutex);
    TModuleState& s = State();
    // Host name and device GUID are read for the first record and then reused, which spares later
    // records the file access.
    if (!s.deviceRead) {
        s.deviceName = ComputerName();
        s.deviceGUID = DeviceGUID();
        s.deviceRead = true;
    }
    r.FAppVersion = s.appVersion;
    r.FDERoziVersion = s.deroziVersion;
    r.FBrokercode = s.brokerCode;
    r.FHouseCode = s.houseCode;
    r.FDeviceName = s.deviceName;
    r.FDeviceGUID = s.deviceGUID;
    // The caller's reference wins; the remembered one fills in when none is given.
    r.FQuoteRefNo = QuoteRefNo.empty() ? s.quoteRef : QuoteRefNo;
    return r;
}

void TClientStats::Stats(TKActionType Action, std::int32_t PackageCode, double PremiumAfterDiscount,
                         const std::string& Brokercode, const std::string& HouseCode,
                         const std::string& IntermediaryBrokercode, const std::string& IntermediaryHouseCode,
                         const std::string& IntermediaryType, const std::string& QuoteRefNo) {
    try {
        // Done before the sender is looked for, so the broker and house codes are remembered even
        // when no thread runs. The empty versions change nothing.
        StatsConfig("", "", Brokercode, HouseCode);
        std::lock_guard<std::mutex> g(gSenderMutex);
        if (!Sender()) return;
        std::string text;
        try {
            text = BuildRecord(Action, PackageCode, PremiumAfterDiscount, IntermediaryBrokercode,
                               IntermediaryHouseCode, IntermediaryType, QuoteRefNo)
                       .ToJson()
                       .dump();
        } catch (...) {
            // A record that cannot be built is left out, and the empty text keeps it from the
            // queue.
            text.clear();
        }
        if (!text.empty()) Sender()->Enqueue(text);
    } catch (...) {
        // Statistics never get in the adviser's way.
    }
}

std::string TClientStats::RememberedBrokerCode() {
    std::lock_guard<std::mutex> g(State().mutex);
    return State().brokerCode;
}

std::string TClientStats::RememberedHouseCode() {
    std::lock_guard<std::mutex> g(State().mutex);
    return State().houseCode;
}

std::string TClientStats::SessionID() {
    std::lock_guard<std::mutex> g(State().mutex);
    return State().sessionID;
}

void TClientStats::ResetForTests() {
    std::lock_guard<std::mutex> g(State().mutex);
    TModuleState& s = State();
    s.appVersion.clear();
    s.deroziVersion.clear();
    s.brokerCode.clear();
    s.houseCode.clear();
    s.quoteRef.clear();
    // Makes the next record read the device values again. Session, service settings and a running
    // sender are not touched.
    s.deviceRead = false;
}

void TClientStatsThread::InitializeStatsThread(const std::string& StatsURL, const std::string& StatsDirectory) {
    std::lock_guard<std::mutex> g(gSenderMutex);
    // While a sender runs, a second call is ignored along with its address and directory; finalize
    // first to change them.
    if (!Sender()) Sender() = std::make_unique<TSender>(StatsURL, StatsDirectory);
}

void TClientStatsThread::FinalizeStatsThread() {
    std::unique_ptr<TSender> s;
    {
        std::lock_guard<std::mutex> g(gSenderMutex);
        // Taken out under the lock and destroyed after it, because the destructor waits for the
        // thread. Calls to Stats in the meantime find no sender and return at once instead of
        // waiting.
        s = std::move(Sender());
    }
    s.reset();
}

bool TClientStatsThread::Running() {
    std::lock_guard<std::mutex> g(gSenderMutex);
    return Sender() != nullptr;
}

bool TStatsSend::SendStats(const std::string& StatsURL, const std::string& Username, const std::string& Password,
                           const std::string& SendData, std::string& ErrMsg, const std::atomic<bool>* cancel) {
    ErrMsg.clear();
    try {
        THttpRequest r;
        r.Method = "POST";
        r.URL = StatsURL;
        r.Body = SendData;
        r.SendBody = true;
        // Points at the sender's stop flag when called from there, so that a shutdown can cut a
        // running request short.
        r.Cancel = cancel;
        r.ConnectTimeout = CappedTimeout(std::chrono::milliseconds(30000));
        r.ReadTimeout = CappedTimeout(std::chrono::milliseconds(30000));
        r.Deadline = ServiceLimits().CallDeadline;
        // The statistics service's own form of the header: a blank, not a colon,
        // between user name and password.
        r.Headers = {"Accept: text/html, application/json", "Accept-Charset: utf-8",
                     "Authorization: Basic " + EncodeBase64(Username + " " + Password),
                     "content-type: application/json"};
        const THttpResponse resp = HttpExecute(r);
        // A stopped call counts as a failure, so the sender spools the record for the next run.
        if (resp.Stopped) {
            ErrMsg = "Exception(TStatsSend.SendStats) (" + StatsURL + ") (stopped)";
            return false;
        }
        // Only 200 is a success; another status, even 204, returns false with a text such as "404:
        // Not Found".
        if (resp.Status == 200) return true;
        ErrMsg = Format("%d: %s", {static_cast<long long>(resp.Status), resp.Reason});
        return false;
    } catch (const std::exception& e) {
        // A standard exception becomes an error text and false, which the sender treats like a
        // refused record.
        ErrMsg = Format("Exception(TStatsSend.SendStats) (%s) (%s)", {StatsURL, std::string(e.what())});
        return false;
    }
}

}  // namespace vx
