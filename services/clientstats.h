#pragma once
// Usage statistics: one small JSON record per thing the adviser does, built on the
// caller's thread and sent by one background thread, which keeps what it could not
// deliver in stats.bin (capped) and sends it after the next success. Nothing here
// reports a failure to the adviser.
#include <atomic>
#include <cstdint>
#include <string>

#include "services/docjson.h"

namespace vx {

enum class TKModuleType { mtLumora, mtLumoraFarolux, mtLumoraBeta };

enum class TKActionType {
    mtHomeNew, mtHomeOpen, mtHomeClient, mtHomeMainMenu, mtQuoteSave, mtMenuSave, mtMenuSaveAs, mtExportForVexta,
    mtBenefitTab, mtBenefitAddNonShowcase, mtBenefitViewDetail, mtBenefitCalcAll, mtInsuredLivesTab,
    mtInsuredLivesAdd, mtInsuredLivesDelete, mtPolicyInformationTab, mtPolicyInformationCommision, mtProposalTab,
    mtProposalInsuredLivesTab, mtProposalBenefitsTab, mtProposalInterActiveDiscountTab,
    mtProposalTotalProjectionsTab, mtProposalRequirementsTab, mtOvalisSimulator, mtReportsTab, mtReportsViewPDF,
    mtReportsViewPDFEmail, mtReportsEmail, mtReportsDelete, mtReportsRequestReport, mtReportsRequestSuccess,
    mtReportsRequestFailure, mtAppStartup, mtAppShutdown, mtCommisionTab, mtRegister, mtExportQuote, mtStartQuote,
    mtCloseQuote, mtbtnIDSearchClick, mtEAppImportTab, mtEAPPQuoteDownload, mtApplicationTab, mtPolicyHolderClick,
    mtLivesAssuredClick, mtLivesAssuredSearchClick, mtIncomeBenefitsClick, mtUnderwritingClick,
    mtUnderwritingOnTablet, mtUnderwritingTele, mtPremiumPayerClick, mtPremiumPayerSearchClick,
    mtBeneficiariesClick, mtBeneficiariesAdd, mtBeneficiariesRemove, mtBrokerNotesClick, mtInsuranceHistoryClick,
    mtInsuranceHistoryRPARView, mtAcceptanceClick, mtAcceptanceSignOnTabletClick, mtAcceptanceUSSDClick,
    mtAcceptanceQRClick, mtAcceptanceUploadClick, mtAcceptanceUSSDStartClick, mtAcceptanceUSSDVerifyClick,
    mtAcceptanceQRRefreshClick, mtAcceptanceQRDownloadClick, mtAcceptanceBrowseClick, mtSubmitClick,
    mtZoruCombinedAdviseBrowseClick, mtZoruFinancialNeedsBrowseClick, mtZoruInteractionBrowseClick,
    mtTrustTrustLetterOfAuthorityBrowseClick, mtDocumentUploadClick, mtBookATeleUsed, mtBookANurseUsed,
    mtBrokerDocumentsClick, mtFastTrackUserCanceled, mtFastTrackLOACheckFailed, mtFastTrackOffline
};
constexpr int kActionTypeCount = 80;
// The name that goes on the wire.
std::string ActionTypeName(TKActionType action);

// The usage record; only the newest version is made. Members are written with the
// newest version's own fields first, then each parent's.
struct TStatsJSONObjectV14 {
    TStatsJSONObjectV14();
    std::string FSessionID, FVersion = "V14", FOSVersion;
    double FCreateTime = 0;
    TKModuleType FModuleType = TKModuleType::mtLumora;
    TKActionType FActionType = TKActionType::mtHomeNew;
    std::string FAppVersion, FDERoziVersion, FBrokercode, FHouseCode;
    std::int32_t FPackageCode = 0;
    double FPremiumAfterDiscount = 0;
    std::string FDeviceName, FDeviceGUID;                                               // V11
    std::string FCountry, FQuoteIntermediaryCode, FQuoteHouseCode, FQuoteIntermediaryType;  // V12
    double FLoggedTimestamp = 0;                                                        // V13
    std::string FEnvironment;
    std::string FQuoteRefNo;  // V14
    TDocJson ToJson() const;
};

// Seeds of the statistics service's user name and password and the suffix of their
// derivation: deployment settings, never logged.
struct TStatsServiceSettings {
    std::string UserSeed = "VxStatsU";
    std::string PasswordSeed = "VxStatsP";
    std::string Suffix = "LumoraStatsSuffix1";
};
void SetStatsServiceSettings(const TStatsServiceSettings& settings);
TStatsServiceSettings StatsServiceSettings();

// The seed trimmed plus the suffix; MD5 as upper- then lower-case hex; its SHA-1 in
// upper-case hex; the SHA-256 of that in upper-case hex.
std::string DeriveServiceCredential(const std::string& seed, const std::string& suffix);

class TClientStats {
public:
    TClientStats() = delete;
    static void StatsConfig(const std::string& Appver, const std::string& DERoziDBVer, const std::string& Brokercode,
                            const std::string& HouseCode);
    static void StatsSetQuoteRef(const std::string& QuoteRefNo);
    static void Stats(TKActionType Action, std::int32_t PackageCode, double PremiumAfterDiscount,
                      const std::string& Brokercode = {}, const std::string& HouseCode = {},
                      const std::string& IntermediaryBrokercode = {}, const std::string& IntermediaryHouseCode = {},
                      const std::string& IntermediaryType = {}, const std::string& QuoteRefNo = {});
    // The record Stats would queue now (tests and diagnostics).
    static TStatsJSONObjectV14 BuildRecord(TKActionType Action, std::int32_t PackageCode, double PremiumAfterDiscount,
                                           const std::string& IntermediaryBrokercode,
                                           const std::string& IntermediaryHouseCode,
                                           const std::string& IntermediaryType, const std::string& QuoteRefNo);
    static std::string RememberedBrokerCode();
    static std::string RememberedHouseCode();
    static std::string SessionID();
    // Forgets the remembered values (tests).
    static void ResetForTests();
};

class TClientStatsThread {
public:
    TClientStatsThread() = delete;
    static void InitializeStatsThread(const std::string& StatsURL, const std::string& StatsDirectory);
    // Stops the sender: a send in flight is broken off, every queued record is spooled.
    static void FinalizeStatsThread();
    static bool Running();
    // Records the spool keeps at most; the oldest go first.
    static constexpr int kMaxSpoolRecords = 5000;
};

class TStatsSend {
public:
    TStatsSend() = delete;
    // One POST; true on status 200. Times out after 30 s; cancel breaks it off.
    static bool SendStats(const std::string& StatsURL, const std::string& Username, const std::string& Password,
                          const std::string& SendData, std::string& ErrMsg, const std::atomic<bool>* cancel = nullptr);
};

}  // namespace vx
