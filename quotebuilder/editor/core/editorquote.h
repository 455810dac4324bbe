#pragma once
// What the quote editor owns for the quote it edits (the quote, its service, the
// validation helper and the illustrative-values cache) and the steps of opening a quote
// that touch only the quote: a new quote's defaults, the adviser rules, and the
// validation of a saved quote.
#include <functional>
#include <memory>
#include <string>

#include "app/controls/core/hostedframe.h"
#include "quotebuilder/editor/core/editorrules.h"

namespace vx {
class TKDesignerQuoteDataEntity;
class TKLumoraQuoteService;
class TValidationsHelper;
class TIllustrativeValuesListCache;
}  // namespace vx

namespace vx::quoteeditor {

class TEditorQuoteObjects {
public:
    TEditorQuoteObjects();
    ~TEditorQuoteObjects();
    TEditorQuoteObjects(const TEditorQuoteObjects&) = delete;
    TEditorQuoteObjects& operator=(const TEditorQuoteObjects&) = delete;

    // Creates the quote when there is none (its calculated values clearing the cache)
    // and loads the file into it (empty: a new quote); then the service and the helper
    // when there are none.
    void Open(const std::string& quoteFileName, THideLoadingScreen hideLoading);
    // Empties the cache, or creates it; the shared list follows it.
    void ResetIllustrativeValues();
    // Frees everything (windows created on demand); the shared list is let go.
    void Free();

    TKDesignerQuoteDataEntity* Quote() const { return quote_.get(); }
    TKLumoraQuoteService* QuoteService() const { return service_.get(); }
    TValidationsHelper* ValidationsHelper() const { return helper_.get(); }
    TIllustrativeValuesListCache* IllustrativeValues() const { return cache_.get(); }
    // What the hosted frames receive.
    TQuoteEditorObjects FrameObjects(TShowLoadingScreen show, THideLoadingScreen hide) const;

private:
    std::unique_ptr<TIllustrativeValuesListCache> cache_;
    std::unique_ptr<TKDesignerQuoteDataEntity> quote_;
    std::unique_ptr<TKLumoraQuoteService> service_;
    std::unique_ptr<TValidationsHelper> helper_;
};

// The database versions of "dbrunver.ini" in the database folder, [DBVER].
struct TDatabaseVersions {
    std::string Application, ProductModel;
};
TDatabaseVersions RunningDatabaseVersions(const std::string& dbFolder);

// The quote has at least one life role (a saved quote), else it is new.
bool QuoteHasLives(const TKDesignerQuoteDataEntity& quote);
bool QuoteHasApplicant(const TKDesignerQuoteDataEntity& quote);
// Every answer the quote keeps in its name=value stores, as one text: two texts differ
// exactly when some answer differs.
std::string QuoteAnswersText(const TKDesignerQuoteDataEntity& quote);
// Some life of the quote carries a benefit (the current life's count is not the quote's).
bool QuoteHasBenefits(TKDesignerQuoteDataEntity& quote);

// A new quote's defaults: insurable interest 4, the first-time defaults, the running
// database versions and no client.
void SetUpNewQuote(TKDesignerQuoteDataEntity& quote, const std::string& dbFolder);

// The adviser rules on opening: nothing on a locked quote (logged), else the rules of
// the default registered adviser's type.
void ApplyAdviserRules(TKDesignerQuoteDataEntity& quote, bool isNewQuote);

// The validation of a whole quote: true when it passed, else the error text.
using TValidateAndCalc = std::function<bool(std::string& errorMessage)>;
// The quote service's own: everything validated, silently.
TValidateAndCalc ServiceValidateAndCalc(TKLumoraQuoteService& service);

// ValidateExistingQuote without its dialog: runs the validation, clears the quote's
// Changed flag and sets the bulk step to QuoteValidated.
TExistingQuoteVerdict ValidateExistingQuote(TKDesignerQuoteDataEntity& quote, const TValidateAndCalc& validate);

}  // namespace vx::quoteeditor
