/*
 * Runs the SQL built in pmvalidsql for the benefit, rider and waiver lists. Each method asks
 * pmvalid for a one-letter form of the statement, sets the SQL for that letter, binds the values
 * and opens the query. Riders and waivers also have overloads that return plain rows: these look
 * in the cache first, and on a miss run the query overload on a query of their own and store the
 * rows as text separated by '!'. The forms differ in the parameters they hold, so the methods bind
 * one common set and let Bind pass over the absent ones.
 */
#include <optional>
#include <string>
#include <vector>

#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "platform/stringlist.h"
#include "productmodel/access/pmframe.h"
#include "productmodel/access/pmstoredproc.h"
#include "productmodel/access/pmvalidsql.h"

namespace vx {

namespace {

// Binds a value to the parameter of that name when the statement holds it.
void Bind(TQuery& q, std::string_view name, std::string_view value) {
    // Passing over absent names lets one list of bindings serve several forms, but a misspelt name
    // goes unnoticed. Callers write BNFLVL or AGENB where the SQL has :bnflvl and :AgeNB, so the
    // match depends on FindParam ignoring case.
    if (TParam* p = q.FindParam(name)) p->SetAsString(value);
}
void Bind(TQuery& q, std::string_view name, std::int32_t value) {
    if (TParam* p = q.FindParam(name)) p->SetAsInteger(value);
}

// Only the forms built with ContractAge hold these parameters: 'D' of the two benefit lists and
// 'C' of the rider list. For other forms the calls do nothing.
void BindContractAges(TQuery& q) {
    Bind(q, "MinInvContractAge", pmvalid::kMinInvContractAge);
    Bind(q, "MinContractAge", pmvalid::kMinContractAge);
    Bind(q, "MaxContractAge", pmvalid::kMaxContractAge);
}

}  // namespace

void TPMStoredProcDSN::GetBenefits(std::string_view Language, std::string_view Gender, std::string_view Level,
                                   std::string_view Level2, std::string_view Tax, std::string_view Frequency,
                                   std::string_view SPQuote, std::string_view /*PolConforming*/,
                                   std::string_view DefaultStructure, std::string_view BSGenerator, std::int32_t Age,
                                   std::int32_t Occ, std::int32_t PackCode, TQuery& QryBnft) {
    PrepareCallerQuery(QryBnft);
    // SPQuote decides before the default-structure flags here, the reverse of OpenValidBenefits.
    // SPQuote "No" with DefaultStructure "Yes" and BSGenerator "No" gives 'C' here but 'A' there.
    const char variant = pmvalid::BenefitListVariant(SPQuote, DefaultStructure, BSGenerator, Occ);
    // Without a form the statement stays empty and opening it fails in the database layer.
    if (variant) {
        QryBnft.SetSQL(pmvalid::BenefitListSQL(variant, Language == "English"));
        Bind(QryBnft, "Gender", Gender);
        Bind(QryBnft, "BnfLvl", Level);
        Bind(QryBnft, "BnfLvl2", Level2);
        Bind(QryBnft, "AgeNB", Age);
        Bind(QryBnft, "Occ", Occ);
        Bind(QryBnft, "PackageCode", PackCode);
        Bind(QryBnft, "Frequency", Frequency);
        Bind(QryBnft, "Tax", Tax);
        Bind(QryBnft, "COUNTRYCODE", CountryCodeText());
        Bind(QryBnft, "BSGenerator", BSGenerator);
        BindContractAges(QryBnft);
    }
    QryBnft.Open();
}

// Returns false without opening the query when no form applies. That takes an Occ of 1 or more, an
// SPQuote that is neither "Yes" nor "No", and flags other than DFSIndicator "Yes" with
// DBSGenerator "No". True means the query is open, though it may hold no rows.
bool TPMStoredProcDSN::OpenValidBenefits(std::string_view Language, std::string_view Gender, std::string_view Level,
                                         std::string_view Level2, std::string_view Tax, std::string_view Frequency,
                                         std::string_view SPQuote, std::string_view PolConforming,
                                         std::string_view DFSIndicator, std::string_view DBSGenerator,
                                         std::int32_t Age, std::int32_t Occ, std::int32_t PackCode, TQuery& Query) {
    PrepareCallerQuery(Query);
    const char variant = pmvalid::MainBenefitVariant(DFSIndicator, DBSGenerator, Occ, SPQuote);
    if (!variant) return false;
    Query.SetSQL(pmvalid::MainBenefitSQL(variant, Language == "English"));
    Bind(Query, "Gender", Gender);
    Bind(Query, "BNFLVL", Level);
    Bind(Query, "BNFLVL2", Level2);
    Bind(Query, "AGENB", Age);
    Bind(Query, "Occ", Occ);
    Bind(Query, "PackageCode", PackCode);
    Bind(Query, "Frequency", Frequency);
    Bind(Query, "Tax", Tax);
    Bind(Query, "PolicyConforming", PolConforming);
    Bind(Query, "DBSGenerator", DBSGenerator);
    Bind(Query, "COUNTRYCODE", CountryCodeText());
    BindContractAges(Query);
    Query.Open();
    return true;
}

void TPMStoredProcDSN::ValidRBenefits(std::string_view Language, std::string_view Level, std::string_view Level2,
                                      std::string_view Gender, std::string_view TableCode,
                                      std::string_view FundingOption, std::string_view Tax, std::string_view Frequency,
                                      std::string_view SPQuote, std::string_view /*PolConforming*/,
                                      std::string_view DFSIndicator, std::string_view DBSGenerator, std::int32_t Age,
                                      std::int32_t Occ, std::int32_t PackageCode, TQuery& QryValidRiderBnf) {
    PrepareCallerQuery(QryValidRiderBnf);
    const char variant = pmvalid::RiderVariant(DFSIndicator, DBSGenerator, SPQuote, Occ);
    // The caller gets no signal except that the query is not opened here; the list overload below
    // tests Active() for this reason.
    if (!variant) return;
    QryValidRiderBnf.SetSQL(pmvalid::RiderSQL(variant, Language == "English"));
    Bind(QryValidRiderBnf, "Gender", Gender);
    Bind(QryValidRiderBnf, "TableCode", TableCode);
    Bind(QryValidRiderBnf, "FundingOption", FundingOption);
    Bind(QryValidRiderBnf, "BNFLVL", Level);
    Bind(QryValidRiderBnf, "BNFLVL2", Level2);
    Bind(QryValidRiderBnf, "AGENB", Age);
    Bind(QryValidRiderBnf, "Occ", Occ);
    Bind(QryValidRiderBnf, "PackageCode", PackageCode);
    Bind(QryValidRiderBnf, "Frequency", Frequency);
    Bind(QryValidRiderBnf, "Tax", Tax);
    Bind(QryValidRiderBnf, "DBSGenerator", DBSGenerator);
    Bind(QryValidRiderBnf, "COUNTRYCODE", CountryCodeText());
    BindContractAges(QryValidRiderBnf);
    QryValidRiderBnf.Open();
}

void TPMStoredProcDSN::ValidRBenefits(std::string_view Language, std::string_view Level, std::string_view Level2,
                                      std::string_view Gender, std::string_view TableCode,
                                      std::string_view FundingOption, std::string_view Tax, std::string_view Frequency,
                                      std::string_view SPQuote, std::string_view PolConforming,
                                      std::string_view DFSIndicator, std::string_view DBSGenerator, std::int32_t Age,
                                      std::int32_t Occ, std::int32_t PackageCode, TStringList& QryValidRiderBnf) {
    // Set first, because both splitting the cached text and joining the text to store use this
    // delimiter.
    QryValidRiderBnf.Delimiter = '!';
    // PolConforming is in the key although the query overload ignores it, so calls that differ
    // only in it keep equal lists under separate keys.
    const std::string key = pmframe::CacheKey(Language, Level, Level2, Gender, TableCode, FundingOption, Tax, Frequency,
                                              SPQuote, PolConforming, DFSIndicator, DBSGenerator, Age, Occ, PackageCode);
    if (std::optional<std::string> hit = pmframe::CacheLookup("ValidRBenefits", key)) {
        QryValidRiderBnf.SetDelimitedText(*hit);
        return;
    }
    QryValidRiderBnf.Clear();
    {
        // The enclosing block ends the life of this query handle before the cache is written.
        TQueryHandle q = pmframe::ProductModelQuery();
        ValidRBenefits(Language, Level, Level2, Gender, TableCode, FundingOption, Tax, Frequency, SPQuote,
                       PolConforming, DFSIndicator, DBSGenerator, Age, Occ, PackageCode, *q);
        if (q->Active()) {
            for (q->First(); !q->Eof(); q->Next()) {
                // One line per rider: seven fields joined by '|' in fixed order, RiderCode first
                // and CategoryDescr last, to be read by position. CompulsoryIndicator and
                // TaperingAge are selected too but not passed on.
                std::string line = q->FieldByName("RiderCode").AsString();
                for (const char* column :
                     {"RiderBnfType", "Descr", "TempRiderBnfType", "TempRiderCode", "Category", "CategoryDescr"})
                    line += "|" + q->FieldByName(column).AsString();
                QryValidRiderBnf.Add(line);
            }
        }
    }
    // Stored whether or not a rider was found, so an empty list is remembered as well.
    pmframe::CacheStore("ValidRBenefits", key, QryValidRiderBnf.DelimitedText());
}

bool TPMStoredProcDSN::OpenWaivers(std::string_view Language, std::string_view TableCode,
                                   std::string_view FundingOption, std::string_view Tax, std::string_view Frequency,
                                   std::string_view SPQuote, std::string_view DFSIndicator,
                                   std::string_view DBSGenerator, std::int32_t PackageCode, TQuery& Query) {
    PrepareCallerQuery(Query);
    const char variant = pmvalid::WaiverVariant(DFSIndicator, DBSGenerator, SPQuote);
    if (!variant) return false;
    Query.SetSQL(pmvalid::WaiverSQL(variant, Language == "English"));
    // The rider levels.
    Bind(Query, "BNFLVL", "S");
    Bind(Query, "BNFLVL2", "A");
    // Form 'C' holds no :TableCode, :FundingOption, :PackageCode or :Tax, so with SPQuote "Yes"
    // outside the default structure these four values do not affect the rows.
    Bind(Query, "TableCode", TableCode);
    Bind(Query, "FundingOption", FundingOption);
    Bind(Query, "PackageCode", PackageCode);
    Bind(Query, "Frequency", Frequency);
    Bind(Query, "Tax", Tax);
    Bind(Query, "DBSGenerator", DBSGenerator);
    Bind(Query, "COUNTRYCODE", CountryCodeText());
    Query.Open();
    return true;
}

bool TPMStoredProcDSN::OpenWaivers(std::string_view Language, std::string_view TableCode,
                                   std::string_view FundingOption, std::string_view Tax, std::string_view Frequency,
                                   std::string_view SPQuote, std::string_view DFSIndicator,
                                   std::string_view DBSGenerator, std::int32_t PackageCode,
                                   std::vector<std::array<std::string, 7>>& Waivers) {
    Waivers.clear();
    // Tested before the cache, so input without a form returns false and is neither looked up nor
    // stored. The query overload makes the same test on the same flags, which is why its result
    // can be ignored below.
    if (!pmvalid::WaiverVariant(DFSIndicator, DBSGenerator, SPQuote)) return false;
    const std::string key = pmframe::CacheKey(Language, TableCode, FundingOption, Tax, Frequency, SPQuote,
                                              DFSIndicator, DBSGenerator, PackageCode);
    TStringList lines;
    lines.Delimiter = '!';
    if (std::optional<std::string> hit = pmframe::CacheLookup("OpenWaivers", key)) {
        lines.SetDelimitedText(*hit);
    } else {
        {
            TQueryHandle q = pmframe::ProductModelQuery();
            OpenWaivers(Language, TableCode, FundingOption, Tax, Frequency, SPQuote, DFSIndicator, DBSGenerator,
                        PackageCode, *q);
            for (q->First(); !q->Eof(); q->Next()) {
                std::vector<std::string> fields;
                // This order fixes the meaning of the array positions, from 0 for RiderCode to 6
                // for CategoryDescr. Each form of WaiverSQL selects these seven columns;
                // CompulsoryIndicator, absent from form 'C', is not read.
                for (const char* column : {"RiderCode", "RiderBnfType", "Descr", "TempRiderBnfType", "TempRiderCode",
                                           "Category", "CategoryDescr"})
                    fields.push_back(q->FieldByName(column).AsString());
                lines.Add(TDBCache::JoinFields(fields));
            }
        }
        pmframe::CacheStore("OpenWaivers", key, lines.DelimitedText());
    }
    // Fresh and cached rows both pass through the joined text, so the caller gets its rows by the
    // same path either way.
    for (int i = 0; i < lines.Count(); ++i) {
        std::vector<std::string> f = TDBCache::SplitFields(lines[i]);
        // Gives the loop below its seven elements: a line that splits into five fields gains two
        // empty ones, and surplus fields are cut.
        f.resize(7);
        std::array<std::string, 7>& row = Waivers.emplace_back();
        for (std::size_t k = 0; k < row.size(); ++k) row[k] = std::move(f[k]);
    }
    return true;
}

}  // namespace vx
