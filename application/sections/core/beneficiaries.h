#pragma once
// The beneficiaries' section without a widget: the relationship codes, the benefits a
// beneficiary can be named for, the store the section writes and loads (numbered keys
// without gaps), the answer rules of a load and the completion count.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/sections/core/premiumpayer.h"
#include "platform/datetime.h"
#include "platform/stringlist.h"
#include "quotemodel/quotedataentity.h"

namespace vx::beneficiaries {

struct TRelationship {
    const char* Description;
    const char* Code;
};
// The 37 relationships in the order shown.
const std::vector<TRelationship>& Relationships();
// The index of the relationship with that code; -1 when none.
int RelationshipIndexOfCode(std::string_view code);

inline constexpr const char* kClientTypes[] = {"Natural person - RSA", "Natural person - Other", "Legal entity"};
inline constexpr const char* kGenders[] = {"Male", "Female"};

// A benefit a beneficiary can be named for: "[seq] description (first surname birth)"
// and "<life seq>_<benefit seq>".
struct TBenefitLine {
    std::string Description, Value;
};
// Every mortality benefit of every life, lives and benefits in table order.
std::vector<TBenefitLine> BenefitList(TKDesignerQuoteDataEntity& quote);
// The value of the line with that description; empty when none.
std::string BenefitValueOf(const std::vector<TBenefitLine>& list, std::string_view description);
// The last line with that value; -1 when none.
int LastBenefitWithValue(const std::vector<TBenefitLine>& list, std::string_view value);

// One beneficiary as its item holds it. Indexes are -1 when nothing is chosen.
struct TBeneficiary {
    std::string TagText;  // "<life seq>_<benefit seq>" of the chosen benefit, empty when none
    std::string Name, Surname, ID;
    std::string Percentage;  // the share's text
    int Relationship = -1;
    int Gender = -1;
    TDateTime DateOfBirth = 0;
    int ClientType = -1;
    std::string BenefitName;  // empty when none
};

// Answer of the nominate question: none, yes or no.
enum class TAnswer : signed char { None = -1, No = 0, Yes = 1 };

// Empties the store and writes the section: "CEDED", the answer when one is ticked and
// the numbered keys of each beneficiary.
void WriteStore(bool ceded, TAnswer answer, const std::vector<TBeneficiary>& rows, TStringList& store);

// The beneficiaries a load shows: one empty one for an empty store, else those numbered
// from 0 up to the first gap in the names. Each row's benefit is matched against list.
struct TLoadedRow {
    TBeneficiary Row;
    std::string LifeSeqNo, BenefitSeqNo;  // as stored, trimmed
    bool Captured = false;                // a name is stored
};
std::vector<TLoadedRow> ReadRows(const TStringList& store, const std::vector<TBenefitLine>& list);

// The nominate answer after a load, with the store's "DOSPECIFYBENEFICIARIES" updated.
TAnswer AnswerOnLoad(TStringList& store, bool anyCaptured, bool quoteLocked);

// Any beneficiary with a name, surname, ID or client type among the store's entries.
bool DoBeneficiariesExist(const TStringList& store);

// The completion count, or a fixed result where the section has one (5 for beneficiaries
// asked for but none captured, 0 for no answer).
struct TCompletion {
    premiumpayer::TCompletionCount Count;
    std::optional<float> Fixed;
};
TCompletion Completion(const TStringList& store);

}  // namespace vx::beneficiaries
