#pragma once
// The current rows of the life-role, life, benefit and rider tables, kept while a
// quote file or its VXP twin is written and put back on every way out. The walks of
// the writers leave filters behind that a move back to the same row would not
// renew, so the life role's cascade is run again before the other rows go back.
#include "quotemodel/quotedataentity.h"

namespace vx {

// Raises vx::Exception when the quote has no tables yet (before InitializeDAO).
void RequireQuoteTables(const TKDesignerQuoteDataEntity& quote);

class TKeptQuotePlaces {
public:
    explicit TKeptQuotePlaces(TKDesignerQuoteDataEntity& quote);
    ~TKeptQuotePlaces();
    TKeptQuotePlaces(const TKeptQuotePlaces&) = delete;
    TKeptQuotePlaces& operator=(const TKeptQuotePlaces&) = delete;
    // Puts the rows back now (the destructor then does nothing); errors are raised.
    void Restore();

private:
    TKDesignerQuoteDataEntity& quote_;
    TBookmark lr_, la_, benefit_, rider_;
    bool done_ = false;
};

}  // namespace vx
