#pragma once
// The quote-file reader as the quote model's quote-file service, installed at start.
#include <string>

#include "quotemodel/services.h"

namespace vx {

class TQuoteFileStoreService : public IQuoteFileStore {
public:
    bool IsQuoteINIFormat(const std::string& fileName) override;
    void LoadQuoteINIFormat(const std::string& fileName, TKDesignerQuoteDataEntity& quote) override;
};

// The service of this library, one for the process.
TQuoteModelServices QuoteFileServices();
// Installs it in place of whatever served before; the other services are kept.
void InstallQuoteFileServices();

}  // namespace vx
