#pragma once
// The one road between the client store and a quote: a client becomes a life assured
// or the applicant, quote clients get their sequence numbers and role rows, an opened
// quote's people are matched to (or created in) the store, and values flow either way.
// No state: every operation works on the caller's quote and on the store.
#include <cstdint>

#include "platform/stringlist.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TDataSet;

class TLumoraDataEntityCRMBridge {
public:
    TLumoraDataEntityCRMBridge() = delete;

    // The client becomes (or refreshes) a life assured; the row is left current.
    static void AddCRMUserToLifeAssured(TKDesignerQuoteDataEntity& quote, std::int64_t crmId);
    // The client becomes the only applicant; nothing happens without a quote.
    static void AddCRMUserToApplicant(TKDesignerQuoteDataEntity* quote, std::int64_t crmId);
    static bool CRMIDAlreadyAsLifeAssured(TKDesignerQuoteDataEntity& quote, std::int64_t crmId);
    // The sequence number of the current life / applicant row, given when it has none;
    // -1 when the dataset has no seq_no column.
    static int InsertCRMIDToLifeAssuredAndSetSeqNo(TKDesignerQuoteDataEntity& quote, std::int64_t crmId);
    static int InsertCRMIDToApplicantAndSetSeqNo(TKDesignerQuoteDataEntity& quote, std::int64_t crmId);

    // Refresh every life / applicant row from the store; with onlyRecordChanges the
    // differing columns are only added to changeLog.
    static void SyncCRMUserToLifeAssureds(TKDesignerQuoteDataEntity& quote, TStringList* changeLog,
                                          bool onlyRecordChanges);
    static void SyncCRMUserToApplicant(TKDesignerQuoteDataEntity& quote, TStringList* changeLog,
                                       bool onlyRecordChanges);
    // Every applicant row, then every life row, written back into its client.
    static void SyncDataEntityToCRM(TKDesignerQuoteDataEntity& quote);
    // The columns in which store and quote differ; children (age next birthday below
    // 16) never take part.
    static void GetCRMAndDataEntityDifferencesList(TKDesignerQuoteDataEntity& quote, TStringList& changeLog);

    // True when at least one life or applicant matched no client of the store.
    static bool MergeCRMwithExistingLumoraDataEntity(TKDesignerQuoteDataEntity& quote);
    // Matches again and creates store clients for the people still unmatched.
    static void ImportUserIntoCRMFromLumoraDataEntity(TKDesignerQuoteDataEntity& quote);

private:
    static void RepopulateRolesFromCRM(TKDesignerQuoteDataEntity& quote, TDataSet& dataSet, TStringList* changeLog,
                                       bool onlyRecordChanges);
    static void CollectCRMDifferences(TDataSet& dataSet, TStringList& changeLog);
};

}  // namespace vx
