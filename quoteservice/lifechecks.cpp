// The checks of a life's personal details and the values worked out from them.
#include "quoteservice/quoteservice.h"

#include "platform/exceptions.h"

namespace vx {

namespace {
[[noreturn]] void LifeCheckPending(const char* name) { throw Exception(std::string(name) + " is not available yet"); }
}  // namespace

bool TKLumoraQuoteService::ValidateLifeDetail(bool, bool, std::int16_t&, std::string&, bool, bool) {
    LifeCheckPending("ValidateLifeDetail");
}
bool TKLumoraQuoteService::ValidateLifeDetailForBenefits(std::int16_t&, std::string&, bool) {
    LifeCheckPending("ValidateLifeDetailForBenefits");
}
bool TKLumoraQuoteService::CheckAllPersonalDetailOnLife() { LifeCheckPending("CheckAllPersonalDetailOnLife"); }
bool TKLumoraQuoteService::LifeDetailsEntered(std::int16_t&, std::string&) { LifeCheckPending("LifeDetailsEntered"); }
bool TKLumoraQuoteService::LifeNamesGenderAndDateOfBirthEntered(std::int16_t&, std::string&) {
    LifeCheckPending("LifeNamesGenderAndDateOfBirthEntered");
}
bool TKLumoraQuoteService::ValidFieldLengthConstraints(std::int16_t&, std::string&) {
    LifeCheckPending("ValidFieldLengthConstraints");
}
bool TKLumoraQuoteService::GetAllowedBMIRanges(std::int16_t&, std::string&) { LifeCheckPending("GetAllowedBMIRanges"); }
bool TKLumoraQuoteService::LifeQualifiesForStudent(std::int16_t&, std::string&) {
    LifeCheckPending("LifeQualifiesForStudent");
}
void TKLumoraQuoteService::CalcAgeAndMaturityDateAndOccClassOfLife() {
    LifeCheckPending("CalcAgeAndMaturityDateAndOccClassOfLife");
}
double TKLumoraQuoteService::GetCalculatedNetIncome() { LifeCheckPending("GetCalculatedNetIncome"); }

}  // namespace vx
