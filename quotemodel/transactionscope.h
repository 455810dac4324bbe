#pragma once
// One scope for every transaction the code starts on the quote or on a memory list,
// so that each start is closed by a commit or a rollback on every path. A scope opens
// a transaction only when none is open (or always, for work that must undo its own
// writes inside an outer one) and closes only what it opened; leaving it without a
// commit rolls back.
#include <string>
#include <utility>

#include "foundation/logger.h"
#include "quotemodel/dataentity.h"

namespace vx {

class TKDesignerQuoteDataEntity;

enum class TTransactionOpen {
    WhenNoneOpen,  // join the caller's transaction when there is one
    Nested,        // always a transaction of its own, nested in any outer one
};

template <class TTarget>
class TTransactionScope {
public:
    explicit TTransactionScope(TTarget& target, TTransactionOpen open = TTransactionOpen::WhenNoneOpen)
        : target_(target), owns_(open == TTransactionOpen::Nested || !target.InTransaction()) {
        if (owns_) target_.StartTransaction();
    }
    ~TTransactionScope() {
        if (!Open()) return;
        try {
            target_.Rollback();
        } catch (const std::exception& e) {
            LogMessage(std::string("A transaction could not be rolled back: ") + e.what());
        }
    }
    TTransactionScope(const TTransactionScope&) = delete;
    TTransactionScope& operator=(const TTransactionScope&) = delete;

    // True when this scope started the transaction.
    bool Owns() const { return owns_; }
    // True while the transaction this scope started is neither committed nor rolled back.
    bool Open() const { return owns_ && !closed_; }

    void Commit() {
        if (!Open()) return;
        closed_ = true;
        target_.Commit();
    }
    void Rollback() {
        if (!Open()) return;
        closed_ = true;
        target_.Rollback();
    }

protected:
    TTarget& target_;

private:
    bool owns_;
    bool closed_ = false;
};

// The quote's scope: a rollback may keep the current rows where the failed work left
// them, found again by their numbers, instead of where they were at the start.
class TQuoteTransaction : public TTransactionScope<TKDesignerQuoteDataEntity> {
public:
    using TTransactionScope::TTransactionScope;
    void RollbackKeepingPlaces();
};

using TListTransaction = TTransactionScope<TBaseDataEntity>;

}  // namespace vx
