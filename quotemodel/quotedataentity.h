#pragma once
// The quote data model: one quote in twelve memory tables and eleven name=value
// stores, read and written through typed properties of the current rows. Choosing
// the current life role, life, benefit or rider filters the tables below it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/binding.h"
#include "platform/dataset.h"
#include "platform/stringlist.h"
#include "productmodel/access/validcombinations.h"
#include "quotemodel/dataentity.h"
#include "quotemodel/quoteproperties.h"
#include "quotemodel/quotetables.h"

namespace vx {

class TKDesignerQuoteDataEntity;

// The table classes of the quote. They live in their own namespace because the
// valid-combination lists have a record of the same name as the rider table.
namespace quotetables {

// A table of the quote model; its after-row-change operation runs the cascade of
// the kind it stands for.
class TQuoteTableEntity : public TBaseDataEntity {
public:
    TQuoteTableEntity(TKDesignerQuoteDataEntity* model, TQuoteTable kind, TDataSet& structure);
    TQuoteTable Kind() const { return kind_; }
    TKDesignerQuoteDataEntity* Model() const { return model_; }
    void AfterScrollCallback(TDataSet& dataSet) override;

private:
    TKDesignerQuoteDataEntity* model_;
    TQuoteTable kind_;
};

#define VX_QUOTE_TABLE_CLASS(cls)                                                                    \
    class cls : public TQuoteTableEntity {                                                           \
    public:                                                                                          \
        using TQuoteTableEntity::TQuoteTableEntity;                                                  \
    };
VX_QUOTE_TABLE_CLASS(TApplicants)
VX_QUOTE_TABLE_CLASS(TLifeRole)
VX_QUOTE_TABLE_CLASS(TApplicantLifeRole)
VX_QUOTE_TABLE_CLASS(TLifeAssureds)
VX_QUOTE_TABLE_CLASS(TBenefits)
VX_QUOTE_TABLE_CLASS(TRiderBenefits)
VX_QUOTE_TABLE_CLASS(TLinkedBenefits)
VX_QUOTE_TABLE_CLASS(TBenefitQXValues)
VX_QUOTE_TABLE_CLASS(TRiderQXValues)
VX_QUOTE_TABLE_CLASS(TLMRQuote)
VX_QUOTE_TABLE_CLASS(TQuote)
VX_QUOTE_TABLE_CLASS(TDOC)
#undef VX_QUOTE_TABLE_CLASS

}  // namespace quotetables

// Memo of whether a life has main benefits: the answers by life and extended-family
// switch, good while the quote's write generation and row content are those they
// were found with.
struct TDoesLifeHaveMainBenefitsCache {
    std::uint64_t Generation = 0;
    std::uint64_t Content = 0;
    std::unordered_map<std::string, bool> MainBenefitLives;
    int Evaluations = 0;  // how often the lives were worked out (tests, diagnostics)
};

// The registry from memory-table name to memory table; names compare without case.
// It does not own the tables.
class TDatasetRegistry {
public:
    void Add(std::string name, TDataSet* table);
    TDataSet* Find(std::string_view name) const;
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }
    const std::vector<std::pair<std::string, TDataSet*>>& Items() const { return items_; }

private:
    std::vector<std::pair<std::string, TDataSet*>> items_;
};

// The four record-number bookmarks of the walked tables, and the linked-benefit one.
struct TQuoteBookmarks {
    TBookmark LRPlace, LAPlace, BenefitPlace, RiderPlace;
};

using TOnClearCalculatedValues = std::function<void()>;
using TOnInsertLifeAssured = std::function<void(const std::string& lifeNo)>;
using TOnLifeAssuredRemoved = std::function<void()>;
using TLockQuoteProc = std::function<void()>;

class TKDesignerQuoteDataEntity : public TBoundObject {
public:
    // Create: an empty object without tables or stores.
    TKDesignerQuoteDataEntity();
    ~TKDesignerQuoteDataEntity() override;

    // Life cycle.
    // Prepares the object for one quote: loaded from the quote file when the name
    // denotes one, else a new quote with its document code and defaults.
    void InitializeDAO(const std::string& QuoteFilename);
    void CleanupAndFreeDAO();
    void SetupQuoteFirstTimeDefaults(const std::string& ProductCode, int PackageCode,
                                     const std::string& path = {}, const std::string& creationSource = {});
    void SetProductDetails(const std::string& ProductCode, const std::string& InsurableSubcode, int PackageCode);
    // Gives the document the next code of the counter in the database folder.
    void GenerateDOCCode();
    // The folder of doccode.ini (the database folder unless set).
    void SetDocCodeFolder(std::string folder) { docCodeFolder_ = std::move(folder); }

    // Snapshot transactions over the twelve tables: Rollback puts back every row
    // and position as they were at StartTransaction. They nest.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Typed access by property index; the first argument is the index.
    TDateTime GetDateTimeByIndex(int index) const;
    void SetDateTimeByIndex(int index, TDateTime value);
    double GetFloatByIndex(int index) const;
    void SetFloatByIndex(int index, double value);
    std::string GetStringByIndex(int index) const;
    void SetStringByIndex(int index, const std::string& value);
    bool GetBooleanByIndex(int index) const;
    void SetBooleanByIndex(int index, bool value);
    std::int16_t GetSmallIntByIndex(int index) const;
    void SetSmallIntByIndex(int index, std::int16_t value);
    std::int32_t GetIntegerByIndex(int index) const;
    void SetIntegerByIndex(int index, std::int32_t value);
    std::int64_t GetInt64ByIndex(int index) const;
    void SetInt64ByIndex(int index, std::int64_t value);
    std::uint64_t GetUInt64ByIndex(int index) const;
    void SetUInt64ByIndex(int index, std::uint64_t value);
    void WritePolicyConforming(const std::string& value);

    // The indexed properties by name: BenefitInsuredAmount() and SetBenefitInsuredAmount().
#define VX_QP_CTYPE_Text std::string
#define VX_QP_CTYPE_Float double
#define VX_QP_CTYPE_DateTime TDateTime
#define VX_QP_CTYPE_Boolean bool
#define VX_QP_CTYPE_Int16 std::int16_t
#define VX_QP_CTYPE_Int32 std::int32_t
#define VX_QP_CTYPE_Int64 std::int64_t
#define VX_QP_CTYPE_UInt64 std::uint64_t
#define VX_QP_GET_Text GetStringByIndex
#define VX_QP_GET_Float GetFloatByIndex
#define VX_QP_GET_DateTime GetDateTimeByIndex
#define VX_QP_GET_Boolean GetBooleanByIndex
#define VX_QP_GET_Int16 GetSmallIntByIndex
#define VX_QP_GET_Int32 GetIntegerByIndex
#define VX_QP_GET_Int64 GetInt64ByIndex
#define VX_QP_GET_UInt64 GetUInt64ByIndex
#define VX_QP_SET_Text SetStringByIndex
#define VX_QP_SET_Float SetFloatByIndex
#define VX_QP_SET_DateTime SetDateTimeByIndex
#define VX_QP_SET_Boolean SetBooleanByIndex
#define VX_QP_SET_Int16 SetSmallIntByIndex
#define VX_QP_SET_Int32 SetIntegerByIndex
#define VX_QP_SET_Int64 SetInt64ByIndex
#define VX_QP_SET_UInt64 SetUInt64ByIndex
#define VX_QP_SETTER_ReadWrite(idx, name, type) \
    void Set##name(const VX_QP_CTYPE_##type& value) { VX_QP_SET_##type(idx, value); }
#define VX_QP_SETTER_YesNoText VX_QP_SETTER_ReadWrite
#define VX_QP_SETTER_ReadOnly(idx, name, type)
#define VX_QP_SETTER_PolicyConforming(idx, name, type) \
    void Set##name(const VX_QP_CTYPE_##type& value) { WritePolicyConforming(value); }
#define VX_QUOTE_PROPERTY(idx, name, type, table, column, access)            \
    VX_QP_CTYPE_##type name() const { return VX_QP_GET_##type(idx); } \
    VX_QP_SETTER_##access(idx, name, type)
#include "quotemodel/quoteproperties.def"
// The helper macros end here, so they reach no file that includes this header.
#undef VX_QP_CTYPE_Text
#undef VX_QP_CTYPE_Float
#undef VX_QP_CTYPE_DateTime
#undef VX_QP_CTYPE_Boolean
#undef VX_QP_CTYPE_Int16
#undef VX_QP_CTYPE_Int32
#undef VX_QP_CTYPE_Int64
#undef VX_QP_CTYPE_UInt64
#undef VX_QP_GET_Text
#undef VX_QP_GET_Float
#undef VX_QP_GET_DateTime
#undef VX_QP_GET_Boolean
#undef VX_QP_GET_Int16
#undef VX_QP_GET_Int32
#undef VX_QP_GET_Int64
#undef VX_QP_GET_UInt64
#undef VX_QP_SET_Text
#undef VX_QP_SET_Float
#undef VX_QP_SET_DateTime
#undef VX_QP_SET_Boolean
#undef VX_QP_SET_Int16
#undef VX_QP_SET_Int32
#undef VX_QP_SET_Int64
#undef VX_QP_SET_UInt64
#undef VX_QP_SETTER_ReadWrite
#undef VX_QP_SETTER_YesNoText
#undef VX_QP_SETTER_ReadOnly
#undef VX_QP_SETTER_PolicyConforming

    // Properties without an index.
    // The name the quote-file and document parts use for GYM_VISITS of the current life.
    std::string LifeAssuredActiveDays() const { return LifeAssuredGymVisits(); }
    void SetLifeAssuredActiveDays(const std::string& value) { SetLifeAssuredGymVisits(value); }
    bool GetOtherMaturityDateEntered() const;
    std::string GetBenefitCommissionMaximumString() const;
    std::string GetLifeAssuredDateOfBirthAsString() const;
    std::string ReadLifeAssuredOvalisNewAppOption() const;
    void WriteLifeAssuredOvalisNewAppOption(const std::string& value);
    // The same under the property names other libraries read them by.
    bool OtherMaturityDateEntered() const { return GetOtherMaturityDateEntered(); }
    std::string BenefitCommissionMaximumString() const { return GetBenefitCommissionMaximumString(); }
    std::string LifeAssuredDateOfBirthAsString() const { return GetLifeAssuredDateOfBirthAsString(); }
    std::string LifeAssuredOvalisNewAppOption() const { return ReadLifeAssuredOvalisNewAppOption(); }
    void SetLifeAssuredOvalisNewAppOption(const std::string& v) { WriteLifeAssuredOvalisNewAppOption(v); }
    bool IsFastTrack() const { return FIsFastTrack; }
    const std::string& EmailRecipients() const { return FEmailRecipients; }
    void SetEmailRecipients(const std::string& v) { FEmailRecipients = v; }
    const std::string& EmailSender() const { return FEmailSender; }
    void SetEmailSender(const std::string& v) { FEmailSender = v; }
    const std::string& EmailSubject() const { return FEmailSubject; }
    void SetEmailSubject(const std::string& v) { FEmailSubject = v; }
    const std::string& EmailBody() const { return FEMailBody; }
    void SetEmailBody(const std::string& v) { FEMailBody = v; }
    const std::string& ReportFooter() const { return FReportFooter; }
    void SetReportFooter(const std::string& v) { FReportFooter = v; }
    const std::string& QuoteStatusMsg() const { return FQuoteStatusMsg; }
    void SetQuoteStatusMsg(const std::string& v) { FQuoteStatusMsg = v; }
    const std::string& FileName() const { return FQuoteFilename; }
    void SetFileName(const std::string& v) { FQuoteFilename = v; }
    const std::string& VXPFilename() const { return FVXPFilename; }
    void SetVXPFilename(const std::string& v) { FVXPFilename = v; }
    double StartPremium() const { return FStartPremium; }
    void SetStartPremium(double v) { FStartPremium = v; }
    bool Changed() const { return bChanged; }
    void SetChanged(bool v) { bChanged = v; }
    bool BirtdayExceptionDateWarningDisplayed() const { return bBirtdayExceptionDateWarningDisplayed; }
    void SetBirtdayExceptionDateWarningDisplayed(bool v) { bBirtdayExceptionDateWarningDisplayed = v; }
    const TDatasetRegistry* Datasets() const { return FDataSets.get(); }

    // Short tests of the current benefit's table code.
    bool IsCurrentBenefitRARecurring() const;
    bool IsCurrentBenefitRASingle() const;
    bool IsInvestmentBenefit() const;
    bool IsCurrentBenefitInvestmentOrRA() const;

    // Current rows.
    bool SelectLifeAssuredRole(const std::string& LANr);
    bool SelectLifeAssured(const std::string& LANr);
    bool SelectBenefit(const std::string& BNr);
    bool SelectRiderBenefit(const std::string& BNr);
    bool SelectBenefitOnLife(const std::string& LNr, const std::string& BNr);
    void SelectSubLifeAssuredOnCurrentBenefit();
    bool SelectSubLifeLinkedBenefit();
    // Moves the life-role table to its first row when it has rows.
    void SelectFirstLifeRole();

    void GetAllQuoteBookmarks(TBookmark& LRPlace, TBookmark& LAPlace, TBookmark& BenefitPlace,
                              TBookmark& RiderPlace) const;
    void SetAllQuoteBookmarks(const TBookmark& LRPlace, const TBookmark& LAPlace, const TBookmark& BenefitPlace,
                              const TBookmark& RiderPlace);
    void FreeAllQuoteBookmarks(TBookmark& LRPlace, TBookmark& LAPlace, TBookmark& BenefitPlace,
                               TBookmark& RiderPlace) const;
    void GetAllQuoteBookmarksIncLinkedBenefits(TBookmark& LRPlace, TBookmark& LAPlace, TBookmark& BenefitPlace,
                                               TBookmark& RiderPlace, TBookmark& LinkedPlace) const;
    void SetAllQuoteBookmarksIncLinkedBenefits(const TBookmark& LRPlace, const TBookmark& LAPlace,
                                               const TBookmark& BenefitPlace, const TBookmark& RiderPlace,
                                               const TBookmark& LinkedPlace);
    void FreeAllQuoteBookmarksIncLinkedBenefits(TBookmark& LRPlace, TBookmark& LAPlace, TBookmark& BenefitPlace,
                                                TBookmark& RiderPlace, TBookmark& LinkedPlace) const;
    void UnLinkDataSourcesCascading() {}
    void ReLinkDataSourcesCascading() {}

    // The table entity and memory table of a kind; nullptr before InitializeDAO.
    quotetables::TQuoteTableEntity* Table(TQuoteTable t) const { return tables_[static_cast<std::size_t>(t)]; }
    TDataSet* DataSetOf(TQuoteTable t) const;
    // The application store of a kind; nullptr before InitializeDAO.
    TStringList* Store(TQuoteStore s) const;

    // Bumped by every property write that changes a value and by InitializeDAO, so
    // memos of answers about the quote can tell that they are stale.
    std::uint64_t WriteGeneration() const { return writeGeneration_; }

    // The cascade of one table kind (its after-row-change operation).
    void RunCascade(quotetables::TQuoteTableEntity& table);
    // Called with the kind of each table whose cascade starts (tests and diagnostics).
    void SetCascadeTrace(std::function<void(TQuoteTable)> trace) { cascadeTrace_ = std::move(trace); }

    // Status, locking and numbering (quotestatus.cpp). A status is stored as the
    // decimal text of a signed byte in FullApplication and read back as a byte, so an
    // unset status reads 255. Writes asked from another thread run on the main thread.
    void SetQuoteStatus(std::int8_t status);
    std::uint8_t GetQuoteStatus() const;
    void SetLifeAssuredQuoteStatus(std::int8_t status);
    std::uint8_t GetLifeAssuredQuoteStatus() const;
    std::string QuoteStatusLog() const;
    std::string LifeAssuredQuoteStatusLog() const;
    bool IsSubmitted() const;
    bool IsLivesLocked() const;
    bool IsQuoteLocked() const;
    bool CanChangeRefNumber() const;
    bool CanUpdateCRM() const;
    void UnlockAndReset();
    void GenerateReferenceNo(bool IgnoreSafetyCheck);
    void ReIndexBenefitSequences(bool SaveBookmarks);
    // Runs work on the main thread and waits for it: the way a worker (the
    // submission) saves the quote or touches it in any other way.
    void RunOnMainThread(const std::function<void()>& work);
    std::string ReadPolicyNumber() const;
    void WritePolicyNumber(const std::string& value);
    std::string PolicyNumber() const { return ReadPolicyNumber(); }
    void SetPolicyNumber(const std::string& value) { WritePolicyNumber(value); }
    // Ignored while the quote is locked.
    void WriteIsFastTrack(bool value);
    void SetIsFastTrack(bool value) { WriteIsFastTrack(value); }
    TDateTime RateDate() const;

    // Lives, life roles and applicant roles (quotelives.cpp).
    void InsertLifeAssuredWithNumber(const std::string& LifeNr);
    void InsertLifeRoleWithNumber(const std::string& LifeNr);
    void InsertApplicantRoleWithNumber(const std::string& ClientNr);
    bool SelectApplicantRole(const std::string& ANr);
    bool SelectApplicant(const std::string& SeqNo) { return SelectApplicantRole(SeqNo); }
    std::string SelectLifeAssuredWithCRMID(std::int32_t CRMID);
    std::string GetLifeAssuredWithCRMID(std::int32_t CRMID);
    std::string GetLifeAssuredTitleCode(const std::string& LACode);
    std::string GetLastDeathLifeAssuredTitleCode();
    std::string LifeAssuredDescription() const;
    std::string LifeAssuredDescriptionWithID() const;
    std::string ApplicantDescription() const;
    std::string ApplicantDescriptionWithID() const;
    std::string PremiumPayerDescription() const;
    std::string GetLifeAssuredDescriptionWithTitle(const std::string& ALanguage);
    std::string GetSecondLifeAssuredDescriptionWithTitle(const std::string& ALanguage);
    std::string GetLastDeathAndInsuredLifeDescriptionWithTitle(const std::string& ALanguage);
    bool ShowSubLifeName() const;
    bool IsApplicantLegalEntity() const;
    bool IsPremiumPayerSameAsQuoteUsers(const std::string& PremiumPayerID);
    void GetClientDatasetRecordCounts(int& LA, int& Ben, int& Rider) const;
    bool HasLifeAssuredProfessionalOccupation() const;
    // Descriptions of lives.
    std::string GetLifeAssuredDescription() const;
    std::string GetLifeAssuredDescriptionFromCode(const std::string& LACode, int MIDesc);
    std::string GetSecondLifeAssuredDescription();
    std::string GetNameAndSurnameFromCode(const std::string& LACode);
    std::string CurrentLifeNameAndSurname() const;

    // Benefits, riders, qx values and links (quotebenefits.cpp). Numbers run 1 to 50
    // over the quote; the 51st raises "maximum number of benefits reached".
    std::string BenefitNumberForNewBenefit();
    std::string BenefitNumberForNewRiderBenefit();
    std::string InsertBenefit(const std::string& TempCode);
    double GetDefaultBenfitUnderwritingPerc(const std::string& BenefitTableCode);
    double GetDefaultBenefitProfitPerc(const std::string& BenefitTableCode);
    void RemoveBenefit(const std::string& LANr, const std::string& BenefitNr, bool OnlyMainBenefit);
    void RemoveCurrentBenefit(bool OnlyMainBenefit);
    void RemoveLinkedBenefits();
    void RemoveLinksToBenefit(const std::string& BenNr);
    void RemoveRiderBenefit(const std::string& LANr, const std::string& BenefitNr, const std::string& RiderBenefitNr);
    void RemoveRiders();
    void RemoveLifeAssured(const std::string& LANr, bool OnlyMainBenefit);
    // qx rows: a failure is logged and raised again.
    void InsertBenefitQX(std::int16_t QXnr, double QXValue, double QXValue2, double QXInactive, double QXInactive2);
    void InsertRiderQX(std::int16_t QXnr, double QXValue);
    void RemoveBenefitQXValues();
    void RemoveRiderQXValues();
    void UpdateLinkedBenefitsAccordingToANB();
    double GetSplitTotalPremiumsForCurrentFuneralBenefit(double& Kid, double& Family);

    // Predicates, counts and descriptions (quotepredicates.cpp).
    bool IsCurrentBenefitCorvaneInteractive() const;
    bool BenefitMoneyFromTransferringFund() const;
    bool IsCurrentBenefitStepped() const;
    bool IsCurrentBenefitFCO() const;
    bool IsCurrentBenefitModifiedDeath() const;
    bool IsLinkedBenefit() const;
    bool IsCurrentBenefitLastDeath() const;
    bool IsCurrentBenefitFuneral() const;
    bool IsCurrentBenefitFixedTerm() const;
    bool CurrentBenefitHasSevenDayWaitingPeriod() const;
    bool IsBenefitTaperingAgeEmpty() const;
    bool IsCurrentBenefitCalculated() const;
    bool HasLinkedBenefits() const;
    bool LinkedBenefitClientIsKid() const;
    bool LinkedBenefitClientIsExtendedFamily() const;
    bool HasLinkedBenefitWithLife(const std::string& LifeCode);
    bool CurrentBenefitHasLinkedBenefitNotUnderwritten();
    bool CurrentBenefitHasLongevity();
    bool CurrentBenefitHasLongevity(std::string& BenCode);
    bool CurrentBenefitHasLongevityDisability();
    bool CurrentBenefitHasLongevityIncome();
    bool IsCurrentBenefitWithFCODeathOrDisabilityRider();
    bool CurrentBenefitHasRetrenchmentWaiverForLife(const std::string& LANr);
    bool HasCompleteCritRiderForSelectedSCEE(const std::string& ASCEEBenefitCode);
    static double SetSpecifiedClaimEventEnhacerBenefitAmount(TKDesignerQuoteDataEntity& DAOFQuote,
                                                            const std::string& ABenefitCode);
    static bool IsSpecifiedClaimEventEnhancer(const std::string& ABenefitCode);
    bool IsLifeAssuredMarried() const;
    bool IsLifeInteractiveDiscountNo() const;
    bool IsLifeInteractiveDiscount() const { return false; }
    bool IsBMICalculated() const;
    bool IsOvalisMainMemberMembership() const;
    bool IsOvalisSpouseORDependantMembership() const;
    bool IsOvalisCurrentMembership() const;
    bool IsOvalisMembership() const;
    bool GetLifeAssuredHasOvalis() const;
    bool IsLifeAssuredSameAsMainApplicant();
    bool IsNotMainLife();
    bool IsMemberQuote() const;
    bool IsNeedGeneratedQuote() const;
    bool IsNeedLinkedToGroupQuote() const;
    bool IsGeneratedQuote() const;
    bool IsPartOfGroupQuoteButNotOfGenerator() const;
    bool IsBuySellGeneratedQuote() const;
    bool IsDefaultStructureForGroup() const { return false; }
    bool IsDefaultStructureForGenerator() const;
    bool IsHomeLoanPackage() const;
    bool IsPolicyConforming() const;
    bool BenefitsOnQuote();
    bool IsSecondLifeAssuredOnABenefit(const std::string& LACode);
    bool IsPremiumWaiverLifeAssured(const std::string& LACode);
    bool IsSecondLifeAssuredOnLastDeathBenefit(const std::string& LACode);
    bool HasRetrenchmentWaiverOnQuoteForLife(const std::string& LANr);
    // Ids of 0 or below, and lives without one, never match.
    bool OtherLifeWithSameCRMID(std::int32_t CRMID, const std::string& LACode) const;
    bool IsLifeAssuredUsed(const std::string& LACode);
    int GetNumberOfBenefits() const;
    int GetNumberOfRiderBenefits() const;
    int GetNumberOfLifeRoles() const;
    int GetNumberOfLifeAssureds() const { return GetNumberOfLifeRoles(); }
    int GetTotalNumberOfBenefits();
    int NumberOfBenefitsOnQuote() { return GetTotalNumberOfBenefits(); }
    int BenefitCount() { return GetTotalNumberOfBenefits(); }
    std::string GetBenefitDescription() const { return BenefitDescription(); }
    std::string GetLifeAssuredThasIsNotUsed();
    bool IsLifeAssuredSubLife(const std::string& LACode, bool CheckInsuredBenefit, bool& AttachedBenefitsCalculated,
                              std::string& MainLife, std::string& BenefitDescr);
    bool IsLifeAssuredSubLifeOnBenefitOrRider(const std::string& LACode);

    // Clearing calculated values (quoteclearing.cpp). A locked quote keeps them.
    void ClearCalculatedTotalValues();
    void ClearBenefitCalculatedValues();
    void MakeBenefitUnCalculated();
    void ClearLifeCalculatedValues();
    void ClearAttachedBenefitsToLife(const std::string& LANr);
    void ClearRiderCalculatedAmounts();
    void ClearRiderPremiums();
    void ClearBenefitLoading();
    void ClearLifeBenefitLoadings();
    void ClearLifeAssuredWorkedPercentages();
    void ClearCoverTermTypeDependantFields();
    void ClearBenefitInsuredAmount();
    void ClearBenefitAmountDependantCalculatedValues();
    void ClearBenefitTotalPremium();
    void StoreOtherMaturityDate(bool ValueEntered, TDateTime NewMaturityDate);
    void SetBenefitTermTypeTempWith(const std::string& Code);
    // Clears the calculated values of every benefit and the totals.
    void ClearCalculatedValues();

    // Linked benefits, second lives and riders (quotelinked.cpp).
    void InsertRiderBenefit(const std::string& TempCode);
    double GetDefaultBenfitProfitPerc(const std::string& BenefitTableCode);
    // With the owner benefit current: a benefit of type "L" on the other life, and
    // its row in the owner's linked benefits. A life that is not there gets nothing.
    void CreateLinkedBenefitOnLife(const std::string& LinkedLANr, const std::string& BDescr,
                                   const std::string& ARelationship, std::string& NewBenefitSeqNo);
    void InsertLinkedBenefitFor(const std::string& ForLife, const std::string& BenDescr,
                                const std::string& NewBenSeqNo, const std::string& ARelationship);
    void CreateFuneralBenefitOnSubLife();
    std::string CreateFuneralBenefitOnNotUnderwrittenLife(const std::string& LifeCode,
                                                          const std::string& LinkedBenefitDescr,
                                                          const std::string& ARelationship);
    void RemoveLinkedBenefit(const std::string& LANr, const std::string& BenefitNr, bool OnlyMainBenefit);
    void SetSubLifeAssured(const std::string& LANr);
    // A funeral benefit's previous spouse loses the linked funeral benefit.
    void UpdateSubLifeAssured(const std::string& LANr);
    void SetRiderLifeAssured(const std::string& LANr);
    void UpdateRiderSubLifeDetailsForLife(const std::string& LANr);
    void RemoveBenefitsWithSubLifeAssured(const std::string& LACode);
    void RemoveRetrenchWaiversWithSubLifeAssured(const std::string& LACode);
    std::string GetSubLifeLinkedBenefitSeqNo();
    bool GetSubLifeLinkedBenefitValues(double& LinkedInsAmount, double& LinkedPremium, double& LinkedLoading,
                                       std::int16_t& LinkedGuaranteeTerm);
    void UpdateSubLifeLinkedBenefit(double LinkedInsAmount, double LinkedPremium, double LinkedLoading,
                                    std::int16_t LinkedGuaranteeTerm);
    bool GetSpouseFuneralData(std::string& SpouseDescr, double& SInsAmount, double& SLoading, double& SPremium,
                              std::int32_t& SGuarantee, std::int32_t& SpouseTitle);
    double GetTotalPremiumsForCurrentFuneralBenefit(bool IgnoreZeroResults);
    double GetTotalSumAssuredForCurrentFuneralBenefit(bool IgnoreZeroResults);

    // Benefit codes and the current benefit (quotequestions.cpp). Codes compare exactly.
    static bool IsCriticalIllnessBenefit(const std::string& ATableCode);
    static bool IsComprehensiveLivingBenefit(const std::string& ATableCode);
    static bool IsHomeloanProtector(const std::string& ATableCode);
    static bool HasOwnOccupationDisability(const std::string& ATableCode);
    static bool IsADWDisabilityBenefit(const std::string& ATableCode);
    static bool IsComprehensiveADWDisabilityBenefit(const std::string& ATableCode);
    static bool IsBusinessProtector(const std::string& ABenefitCode);
    static bool IsBusinessIncomeEnhancer(const std::string& ABenefitCode);
    static bool IsIncomeEnhancer(const std::string& ABenefitCode);
    static bool IsTrustTaxStatus(const std::string& ATaxStatus);
    bool IsCurrentBenefitMortality() const;
    bool IsCurrentBenefitTemporaryIncomeReplacer() const;
    bool IsCurrentBenefitExtendedFamilyOrChildFuneral() const;
    bool IsCurrentBenefitRA() const;
    bool CurrentBenefitHasRider() const;
    bool CurrentBenefitHasLongevityCritical();
    bool IsBenefitLinkToLongevityCrtitical(const std::string& ATableCode, int ALevel);
    bool IsBenefitLinkToLongevityDisability(const std::string& ATableCode);
    bool IsRiderAddedToQuote(const std::string& BenefitCode);
    bool IsRiderBenefitTaperingAgeEmpty() const;
    bool HasBenefitOnLife(const std::string& BenefitCode);
    bool IsLifeAssuredUsedOnBenefitOfType(const std::string& LACOde, const std::string& BDescr);
    bool HasEstateProviderOnLife();
    bool IsLifeInteractiveDiscountAverage() const;
    int GetExpiryAge(const std::string& ATableCode, int ALevel) const;
    bool BenefitQualifiesForPermanentDisabilityEnhancer(bool OnlyCheckGrowthOption) const;

    // The whole quote and one life (quotequestions.cpp).
    bool HasMortalityBenefits();
    bool ShowBeneficiaries() { return HasMortalityBenefits(); }
    bool HasCorvaneInteractive();
    bool HasFuneralBenefit();
    bool HasFuneralBenefitWithLinkedBenefits();
    bool HasLinkedFamilyBenefits();
    bool HasOnlyEstateProverBenefits();
    bool LifeAssuredBloodRequiredForEstateProvider();
    bool HasTeleUnderWritingOnLives() const;
    bool HasLifeSection5Benefits(const std::string& LifeSeqNo, bool IncludeOverheadProtector);
    bool HasBusinessOverheadprotector(const std::string& LifeSeqNo);
    bool IsOnlyLifeAssuredOnKidOrExtendedFamilyFuneralBenefit(const std::string& LifeAssuredSeqNo);
    // Answers are kept until the quote changes in any way or another quote is loaded.
    bool DoesLifeAssuredHaveMainBenefits(const std::string& LifeAssuredSeqNo, bool IncludeExtendedFamily);
    bool IsQuoteCalculated() const;
    bool IsContingentLiability() const;
    bool IsROZSuretyshipPackage() const;
    bool IsBusinessPackages() const;
    bool IsOvalisPulsewiseAvailable() const;
    // The subcode is above 0 and the product definitions call it an option policy.
    bool IsOptionPolicyQuote() const;
    // Changes with every write of the quote's rows or properties and with every load.
    std::uint64_t ContentStamp() const;

    // One-column writers and clearers (quotewriters.cpp): no change mark, no
    // notification; without a current row they do nothing.
    void SetBenefitFundingOptionWith(const std::string& Code);
    void SetBenefitGuaranteeOptionWith(const std::string& Code);
    void SetBenefitGrowthTypeWith(const std::string& Code);
    void ClearBenefitStepTerm();
    void ClearBenefitCommutationAllowed();
    void ClearBenefitUpdateTotalOption();
    void ClearBenefitGrowthPercentage();
    void ClearBenefitAccessToCash();
    void ClearBenefitMaturityValue();
    void ClearBenefitMonthlyPremium();
    void ClearFundingTypeDependantFields();
    void ClearRetirementBoosterMaturityDate();
    void ClearRetirementBoosterRetirementAge();
    void ClearPolicyConfirming();
    // Empty when the table has no such column; the first write adds it, keeping every row.
    std::string BenefitReadibleDescription() const;
    void SetBenefitReadibleDescription(const std::string& value);
    std::string RiderBenefitReadibleDescription() const;
    void SetRiderBenefitReadibleDescription(const std::string& value);
    // temporary_code=description of each benefit of the current life, in table order.
    void GetAllBenefits(TStringList& BenefitList);
    // While disabled, moving in one table no longer re-filters the others.
    void DisableAllDatasetCallbacks();
    void EnableAllDatasetCallbacks();

    // The large-case special offer of the current life, and repairs (quoterepairs.cpp).
    std::string Get2017SpecialOfferType();
    void FixExtendedFamilyDefaultValues();
    void FixOptionPoliciesInteractiveForLives();
    // Leaves a submitted quote alone; each change is logged. The number of lives
    // changed, so that the adviser can be told.
    int FixMedicalQuestionCodes();

    // The quote's tables are reached through Table(), its application stores through
    // Store(); the other members through these.
    // nullptr after CleanupAndFreeDAO, like the tables.
    TArrayMainBenefits* ValidMainBenefits() const { return ValidMainBnft.get(); }
    TArrayRiderBenefits* ValidRiderBenefits() const { return ValidRiderBnft.get(); }
    TArrayRiderToRider* ValidRiderToRider() const { return ValidRdrToRdr.get(); }
    TArrayProductToProduct* ValidProductToProduct() const { return ValidPrdToPrd.get(); }
    TStringList* FrequencyList() const { return Frequency.get(); }
    TStringList* TaxStatuses() const { return TaxStatusList.get(); }
    const TDoesLifeHaveMainBenefitsCache* MainBenefitsMemo() const { return DoesLifeHaveMainBenefitsCache.get(); }
    bool SalaryChanged() const { return SalaryHasChanged; }
    void SetSalaryChanged(bool value) { SalaryHasChanged = value; }
    // The flag as a quote file holds it, whether or not the quote is locked.
    void LoadIsFastTrack(bool value) { FIsFastTrack = value; }

    // Events.
    TOnClearCalculatedValues OnClearCalculatedValues;
    TOnInsertLifeAssured OnInsertLifeAssured;
    TOnLifeAssuredRemoved OnLifeAssuredRemoved;
    TLockQuoteProc LockQuoteProc;

    static const TPropertyTable& ClassProperties();

protected:
    const TPropertyTable& Properties() const override { return ClassProperties(); }

private:
    struct TColumnRef {
        TDataSet* ds;
        int column;
    };
    // The memory table and column of a property for this access; {nullptr, -1} when
    // the index resolves to no property or its table does not exist. A column that
    // the table lacks raises the dataset layer's field-not-found error.
    TColumnRef Resolve(const TQuotePropertyDescriptor* d) const;
    const TValue& Cell(const TColumnRef& ref) const;
    // Whether a property write may go to the table: false (logged) when the table
    // has no visible row and may not gain one this way.
    bool BeginWrite(const TQuotePropertyDescriptor& d, TDataSet& ds);
    void StoreCell(TDataSet& ds, int column, const TValue& value);
    void MarkChanged();

    void LoadStructure(TQuoteTable t);
    void AddExtraColumns(TQuoteTable t);
    void SetCascadeBound(bool bound);
    void SetupNewQuoteDefaults();
    // Ends every open transaction, keeping the rows as they are.
    void DropTransactions();
    void ApplyIDTypeDefaults();

    // Cascades.
    void CascadeFromLife(int L);
    void CascadeFromBenefit(int L, int B);
    void ApplyFilter(TQuoteTable t, std::initializer_list<TDataSet::TFilterTerm> terms);
    // Runs the life-role cascade for the current life role, as a move to it would.
    void ResetCascadeFromLifeRole();
    // The key columns the cascade reads.
    enum class TKeyColumn { SeqNo, LifeAssuredSeqNo, BenefitSeqNo, QuoteClientSeqNo };
    static constexpr std::size_t kKeyColumnCount = 4;
    int CurrentNumber(TQuoteTable t, TKeyColumn column) const;
    bool SelectInTable(TQuoteTable t, std::string_view column, const std::string& value);

    // Tables, stores and lists (see the field list of the model).
    std::unique_ptr<TDoesLifeHaveMainBenefitsCache> DoesLifeHaveMainBenefitsCache;
    std::unique_ptr<quotetables::TApplicants> Applicants;
    quotetables::TLifeRole* QuoteClientLifeRole = nullptr;  // the same object as LifeRole
    std::unique_ptr<quotetables::TApplicantLifeRole> QuoteClientApplicantRole;
    std::unique_ptr<quotetables::TLifeRole> LifeRole;
    std::unique_ptr<quotetables::TLifeAssureds> LifeAssureds;
    std::unique_ptr<quotetables::TBenefits> Benefits;
    std::unique_ptr<quotetables::TRiderBenefits> RiderBenefits;
    std::unique_ptr<quotetables::TLinkedBenefits> LinkedBenefits;
    std::unique_ptr<quotetables::TBenefitQXValues> BenefitQXValues;
    std::unique_ptr<quotetables::TRiderQXValues> RiderQXValues;
    std::unique_ptr<quotetables::TLMRQuote> LMRQuote;
    std::unique_ptr<quotetables::TQuote> Quote;
    std::unique_ptr<quotetables::TDOC> DOC;
    std::unique_ptr<TStringList> PremiumPayerDetails;
    std::unique_ptr<TStringList> Beneficiaries;
    std::unique_ptr<TStringList> RPAR2_RecommendationReasons;
    std::unique_ptr<TStringList> RPAR2_ReplacementReasons;
    std::unique_ptr<TStringList> FastTrackInterActive;
    std::unique_ptr<TStringList> FastTrackIndividualQuestions;
    std::unique_ptr<TStringList> FastTrackMedicalQuestions;
    bool FIsFastTrack = false;
    std::unique_ptr<TStringList> FastTrackAcceptance;
    std::unique_ptr<TStringList> FastTrackNurseBooking;
    std::unique_ptr<TStringList> FullApplication;
    std::unique_ptr<TStringList> CommisionSplit;
    std::unique_ptr<TArrayMainBenefits> ValidMainBnft;
    std::unique_ptr<TArrayRiderBenefits> ValidRiderBnft;
    std::unique_ptr<TArrayRiderToRider> ValidRdrToRdr;
    std::unique_ptr<TArrayProductToProduct> ValidPrdToPrd;
    std::unique_ptr<TStringList> Frequency;
    std::unique_ptr<TStringList> TaxStatusList;
    bool SalaryHasChanged = false;

    bool bChanged = false;
    bool bBirtdayExceptionDateWarningDisplayed = false;
    std::unique_ptr<TDatasetRegistry> FDataSets;
    std::string FQuoteFilename;
    std::string FVXPFilename;
    double FStartPremium = 0;
    std::string FQuoteStatusMsg;
    std::string FEmailRecipients, FEmailSender, FEmailSubject, FEMailBody;
    std::string FReportFooter;

    std::array<quotetables::TQuoteTableEntity*, kQuoteTableCount> tables_{};
    // Column of each property in its table, resolved once per structure of the table.
    struct TResolvedColumn {
        std::uint64_t structure = 0;  // StructureVersion of the table it was found in; 0 none
        int column = -1;
    };
    mutable std::array<TResolvedColumn, kQuotePropertyCount> columns_{};
    mutable std::array<std::array<TResolvedColumn, kKeyColumnCount>, kQuoteTableCount> keyColumns_{};
    std::string docCodeFolder_;
    std::uint64_t writeGeneration_ = 0;
    std::vector<TQuoteBookmarks> transactionMarks_;  // positions at each open transaction
    std::function<void(TQuoteTable)> cascadeTrace_;
};

// Saves the positions of the four walked tables (and, when asked, the linked
// benefits) and restores them when it goes out of scope, also when a walk fails.
class TQuotePositionGuard {
public:
    explicit TQuotePositionGuard(TKDesignerQuoteDataEntity& quote, bool includeLinkedBenefits = false);
    ~TQuotePositionGuard();
    TQuotePositionGuard(const TQuotePositionGuard&) = delete;
    TQuotePositionGuard& operator=(const TQuotePositionGuard&) = delete;
    // Restores now (the destructor then does nothing).
    void Restore();
    // Leaves the tables where they are now (the destructor then does nothing).
    void Dismiss() { done_ = true; }

private:
    TKDesignerQuoteDataEntity& quote_;
    bool linked_;
    bool done_ = false;
    TBookmark lr_, la_, benefit_, rider_, linkedPlace_;
};

}  // namespace vx
