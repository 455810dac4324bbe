#pragma once
// What the quote files need of the registry of advisers who prepare quotes. The
// registry lives with the main window; it installs itself here at start, tests
// install doubles. Without one no adviser is registered, so nothing is filled.
#include <string>

namespace vx {

class TKDesignerQuoteDataEntity;

class IAdviserRegistry {
public:
    virtual ~IAdviserRegistry() = default;
    // Unless the quote is locked, stamps the registered adviser (the default one when
    // UserKey names none) on the quote's intermediary and brokerage fields; without
    // Overwrite a marketing adviser or branch leaves them as they are.
    virtual void PopulateDataEntity(TKDesignerQuoteDataEntity& Quote, bool Overwrite, const std::string& UserKey) = 0;
};

// The registry in use; nullptr when none is installed.
IAdviserRegistry* AdviserRegistry();
// Installs a registry (not owned; it must outlive its use); nullptr removes it.
void SetAdviserRegistry(IAdviserRegistry* registry);

}  // namespace vx
