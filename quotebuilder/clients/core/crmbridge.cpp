#include "quotebuilder/clients/core/crmbridge.h"

#include <stdexcept>

#include "quotemodel/quotedataentity.h"

namespace vx {

void TLumoraDataEntityCRMBridge::AddCRMUserToLifeAssured(TKDesignerQuoteDataEntity&, std::int64_t) {
    throw std::logic_error("not built yet");
}
void TLumoraDataEntityCRMBridge::AddCRMUserToApplicant(TKDesignerQuoteDataEntity*, std::int64_t) {
    throw std::logic_error("not built yet");
}
bool TLumoraDataEntityCRMBridge::CRMIDAlreadyAsLifeAssured(TKDesignerQuoteDataEntity&, std::int64_t) {
    throw std::logic_error("not built yet");
}
int TLumoraDataEntityCRMBridge::InsertCRMIDToLifeAssuredAndSetSeqNo(TKDesignerQuoteDataEntity&, std::int64_t) {
    throw std::logic_error("not built yet");
}
int TLumoraDataEntityCRMBridge::InsertCRMIDToApplicantAndSetSeqNo(TKDesignerQuoteDataEntity&, std::int64_t) {
    throw std::logic_error("not built yet");
}
void TLumoraDataEntityCRMBridge::SyncCRMUserToLifeAssureds(TKDesignerQuoteDataEntity&, TStringList*, bool) {
    throw std::logic_error("not built yet");
}
void TLumoraDataEntityCRMBridge::SyncCRMUserToApplicant(TKDesignerQuoteDataEntity&, TStringList*, bool) {
    throw std::logic_error("not built yet");
}
void TLumoraDataEntityCRMBridge::SyncDataEntityToCRM(TKDesignerQuoteDataEntity&) {
    throw std::logic_error("not built yet");
}
void TLumoraDataEntityCRMBridge::GetCRMAndDataEntityDifferencesList(TKDesignerQuoteDataEntity&, TStringList&) {
    throw std::logic_error("not built yet");
}
bool TLumoraDataEntityCRMBridge::MergeCRMwithExistingLumoraDataEntity(TKDesignerQuoteDataEntity&) {
    throw std::logic_error("not built yet");
}
void TLumoraDataEntityCRMBridge::ImportUserIntoCRMFromLumoraDataEntity(TKDesignerQuoteDataEntity&) {
    throw std::logic_error("not built yet");
}
void TLumoraDataEntityCRMBridge::RepopulateRolesFromCRM(TKDesignerQuoteDataEntity&, TDataSet&, TStringList*, bool) {
    throw std::logic_error("not built yet");
}
void TLumoraDataEntityCRMBridge::CollectCRMDifferences(TDataSet&, TStringList&) {
    throw std::logic_error("not built yet");
}

}  // namespace vx
