#pragma once
// What the adviser has to collect for each insured life of a quote: the sections of
// the application form the quote's benefits require, and the life's medical
// requirements, as a small row-typed table of finished texts.
#include <memory>
#include <string>

#include "platform/memtable.h"
#include "quotemodel/dataentity.h"

namespace vx {

class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;

class TKLumoraQuoteRequirements {
public:
    // Rows: REQUIREMENTS (text), TYPE ("H1" a life, "H2" a heading, "S" a section to
    // complete, "M" a medical requirement), BOLD (life rows only).
    TKLumoraQuoteRequirements(TKDesignerQuoteDataEntity& Quote, const std::string& Language);
    ~TKLumoraQuoteRequirements();
    TKLumoraQuoteRequirements(const TKLumoraQuoteRequirements&) = delete;
    TKLumoraQuoteRequirements& operator=(const TKLumoraQuoteRequirements&) = delete;

    // Appends the rows of every life; the table is not emptied first. The quote's
    // current rows are put back, also when a lookup fails.
    void PopulateRequirementsDataset();

    TMemTable& Requirements() { return *FRequirementsDataset; }
    TKDesignerQuoteDataEntity* QuoteDAO() const { return FQuote; }
    void SetQuoteDAO(TKDesignerQuoteDataEntity* Quote) { FQuote = Quote; }

private:
    void DefineRequirementsFields();
    void AddRow(const std::string& Text, const char* Type, bool Bold = false);
    void MakeFirstBenefitCurrent();
    void AddRequirementsLifeHeader();
    void AddApplicationSections();
    void AddMedicalRequirements();

    TKDesignerQuoteDataEntity* FQuote;
    std::unique_ptr<TMemTable> FRequirementsDataset;
    std::unique_ptr<TAnyDBTable> FMedicalRequirements;
    std::unique_ptr<TKLumoraQuoteService> FLumoraQuoteService;
    std::string FLanguage;
};

}  // namespace vx
