/*
 * Bookmarks the quote's current rows on construction and, at the first Restore or at the latest on
 * destruction, moves back to them and frees the bookmarks.
 */
#include "quoteservice/quotefileplaces.h"

#include <string>

#include "foundation/logger.h"
#include "platform/exceptions.h"

namespace vx {

void RequireQuoteTables(const TKDesignerQuoteDataEntity& quote) {
    for (const auto& spec : kQuoteTables)
        if (!quote.Table(spec.Table)) throw Exception("The quote has no tables to write");
}

TKeptQuotePlaces::TKeptQuotePlaces(TKDesignerQuoteDataEntity& quote) : quote_(quote) {
    quote_.GetAllQuoteBookmarks(lr_, la_, benefit_, rider_);
}

TKeptQuotePlaces::~TKeptQuotePlaces() {
    try {
        Restore();
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(restoring quote positions) ") + e.what());
    }
}

void TKeptQuotePlaces::Restore() {
    if (done_) return;
    // Set before the work, so a Restore that throws is not tried again by the destructor and the
    // bookmarks are never freed twice.
    done_ = true;
    if (auto* roles = quote_.Table(TQuoteTable::LifeRole)) {
        roles->GotoBookmark(lr_);
        quote_.RunCascade(*roles);
    }
    quote_.SetAllQuoteBookmarks(lr_, la_, benefit_, rider_);
    quote_.FreeAllQuoteBookmarks(lr_, la_, benefit_, rider_);
}

}  // namespace vx
