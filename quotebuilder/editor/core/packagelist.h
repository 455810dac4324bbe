#pragma once
// The package page's logic: the packages of a group from the product model's doc_tree,
// the display name of a path, the adviser filter by house code, the notices shown on
// opening a quote of the contingent-liability or the suretyship package, and the
// five quote properties a chosen package writes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vx {
class TKDesignerQuoteDataEntity;
}

namespace vx::quoteeditor {

// The five groups, in radio order (Tag 1 to 5).
inline constexpr const char* kPackageGroups[] = {"Personal", "Business", "Homeloan", "Option policies", "Student"};
inline constexpr const char* kSelectPackage = "Select package";
inline constexpr const char* kUpdatingPackages = "Updating packages...";
inline constexpr const char* kPreparingPackageSelection = "Preparing package selection...";
inline constexpr const char* kPackageReadError = "Error reading from database DOC_CODE for packages. ";
// Our own text: a chosen package could not be written into the quote.
inline constexpr const char* kPackageNotWritten = "The package could not be selected: %s";
inline constexpr const char* kContingentLiabilityHouse = "012106";
inline constexpr int kContingentLiabilityPackage = 501;
inline constexpr int kROZSuretyshipPackage = 903;
inline constexpr int kPackageGroupDelayMs = 150;
inline constexpr int kPackageChosenDelayMs = 350;

struct TPackageItem {
    std::string Text;
    std::string ProductCode;
    std::string PlanCode;
    int Tag = 0;
};

// The five selects joined by "union all", each group in its own order.
std::string PackageListSQL();
// The name a path lists under: its second segment of two, its third of three or more,
// without double quotes and trimmed; none for a path without a slash.
std::optional<std::string> PackageDisplayName(const std::string& fullPath);
// Whether an adviser of that house code is kept from the package of that path.
bool PackageHiddenForHouse(const std::string& fullPath, const std::string& houseCode);

// LoadPackageList without the list: the rows of group G from derozi.db3, read through
// the client-side filter "(Tag = G)"; houseCode is asked for every row. A failure raises
// after onItem has had the rows before it.
void ReadPackageItems(int group, const std::function<std::string()>& houseCode,
                      const std::function<void(const TPackageItem&)>& onItem);

// The five properties of a chosen package, in their order; a plan code that is not a
// whole number raises.
void WritePackageIntoQuote(TKDesignerQuoteDataEntity& quote, const std::string& productCode,
                           const std::string& planCode);

// The notice on opening a quote: none, "DSNMSG.01" (information) or "DSNMSG.02" (warning).
enum class TPackageNotice { None, ContingentLiability, ROZSuretyship };
TPackageNotice PackageNoticeFor(int userType, const std::string& houseCode, int packageCode);

}  // namespace vx::quoteeditor
