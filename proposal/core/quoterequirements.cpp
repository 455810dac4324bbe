/*
 * Builds the requirement rows life by life, in one walk over the quote's life roles. For each role
 * the quote is placed on its first benefit and rider, then the header, form section and medical
 * steps append to the same dataset. These steps take no life as a parameter; they read the quote's
 * current rows, so positioning has to come before them.
 */
#include "proposal/core/quoterequirements.h"

#include "platform/stringlist.h"
#include "productmodel/definitions/definitions.h"
#include "quotemodel/quotedataentity.h"
#include "quoteservice/quoteservice.h"

namespace vx {

TKLumoraQuoteRequirements::TKLumoraQuoteRequirements(TKDesignerQuoteDataEntity& Quote, const std::string& Language)
    : FQuote(&Quote),
      FRequirementsDataset(std::make_unique<TMemTable>()),
      FLanguage(Language) {
    FLumoraQuoteService = std::make_unique<TKLumoraQuoteService>(Quote);
    FMedicalRequirements = std::make_unique<TAnyDBTable>("TBLNBRMEDPF", "TBLNBRMEDPF", "derozi.db3", true);
    DefineRequirementsFields();
}

TKLumoraQuoteRequirements::~TKLumoraQuoteRequirements() = default;

void TKLumoraQuoteRequirements::DefineRequirementsFields() {
    TMemTable& t = *FRequirementsDataset;
    // Closing first lets the definition run again on a table that is already open.
    if (t.Active()) t.Close();
    t.ClearFieldDefs();
    t.AddFieldDef("REQUIREMENTS", TFieldType::ftString, 100);
    t.AddFieldDef("TYPE", TFieldType::ftString, 5);
    t.AddFieldDef("BOLD", TFieldType::ftBoolean);
    t.CreateDataSet();
}

void TKLumoraQuoteRequirements::AddRow(const std::string& Text, const char* Type, bool Bold) {
    TMemTable& t = *FRequirementsDataset;
    t.Append();
    t.FieldByName("REQUIREMENTS").SetAsString(Text);
    t.FieldByName("TYPE").SetAsString(Type);
    // BOLD is written only when true, so a reader has to take an unassigned value as not bold.
    if (Bold) t.FieldByName("BOLD").SetAsBoolean(true);
    t.Post();
}

void TKLumoraQuoteRequirements::PopulateRequirementsDataset() {
    TKDesignerQuoteDataEntity& quote = *FQuote;
    TQuotePositionGuard places(quote);
    TMemTable& roles = quote.Table(TQuoteTable::LifeRole)->ClientDataSet();
    for (roles.First(); !roles.Eof(); roles.Next()) {
        MakeFirstBenefitCurrent();
        AddRequirementsLifeHeader();
        AddApplicationSections();
        AddMedicalRequirements();
    }
}

// Moving to a life role re-filters the benefits only when the life changes: a quote
// standing on life 1's last benefit stays there when the walk starts on life 1. Each
// life is read from its first benefit and that benefit's first rider.
void TKLumoraQuoteRequirements::MakeFirstBenefitCurrent() {
    // Benefits go before riders because the rider rows belong to the current benefit. A table that
    // is absent, closed or empty is passed over.
    for (TQuoteTable t : {TQuoteTable::Benefits, TQuoteTable::RiderBenefits}) {
        if (auto* e = FQuote->Table(t)) {
            TMemTable& ds = e->ClientDataSet();
            if (ds.Active() && !ds.IsEmpty()) ds.First();
        }
    }
}

void TKLumoraQuoteRequirements::AddRequirementsLifeHeader() {
    // Only the header row is left out here; the caller still asks for this life's sections and
    // medical requirements.
    if (FQuote->IsCurrentBenefitExtendedFamilyOrChildFuneral()) return;
    AddRow(FQuote->GetNameAndSurnameFromCode(FQuote->LifeAssuredSeqNo()), "H1", true);
}

void TKLumoraQuoteRequirements::AddApplicationSections() {
    TStringList sections;
    // The service walks the whole quote; the walk above must stay on its life role.
    {
        TQuotePositionGuard places(*FQuote);
        FLumoraQuoteService->GetAppRequirements(&sections, FLanguage);
    }
    if (sections.Count() == 0) return;
    AddRow("Sections to complete on Data capture form", "H2");
    for (const std::string& entry : sections.Items()) {
        // Only the text after the first comma is shown: "3,Income, assets" becomes "Income,
        // assets", and an entry without a comma is shown whole.
        const std::size_t comma = entry.find(',');
        AddRow(comma == std::string::npos ? entry : entry.substr(comma + 1), "S");
    }
}

void TKLumoraQuoteRequirements::AddMedicalRequirements() {
    // One table object serves every life, so its rows are copied out here before the next life's
    // call.
    TPMDefinitionDSNImpl::GetListMedicalRequirements(*FQuote, *FMedicalRequirements, FLanguage);
    TMemTable& list = FMedicalRequirements->ClientDataSet();
    if (list.IsEmpty()) return;
    AddRow("Medical requirements", "H2");
    for (list.First(); !list.Eof(); list.Next()) AddRow(list.FieldByName("NMSTVDSC").AsString(), "M");
}

}  // namespace vx
