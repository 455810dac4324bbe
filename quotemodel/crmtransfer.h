#pragma once
// Values moved between a client of the client store and a client table of the quote
// (applicants, lives assured), column by column as the client's descriptor table pairs
// them (CRMAttribute::LumoraDataField), and the columns in which the two differ. A
// column the dataset lacks is left out.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dataset.h"
#include "platform/stringlist.h"

namespace vx {

// Copies the client into the row whose idField holds crmId (searched from the first
// row; a row without a number never matches) or, when there is none or idField is
// empty, into a new row. Legal-entity-only values are left out for a person. With a
// change log, every column whose value differs is added to it; with onlyRecordChanges
// nothing is written (and no row is added). True, also when the client has no row.
bool PopulateLumoraDataEntityFromUserDB(std::int64_t crmId, TDataSet& dataSet, std::string_view idField,
                                        TStringList* changeLog, bool onlyRecordChanges);

// Copies the current row into the client and saves it when anything changed. A NULL,
// or a value that does not convert, leaves the property as it was. True; a save that
// fails raises (TCRMUser::Save).
bool PopulateUserDBFromLumoraDataEntity(std::int64_t crmId, TDataSet& dataSet);

// Adds to changeLog the columns whose value in the current row differs from the
// client's, for every paired property (legal-entity-only ones too).
void GetCRMAndLumoraDataEntityChanges(std::int64_t crmId, TDataSet& dataSet, TStringList* changeLog);

}  // namespace vx
