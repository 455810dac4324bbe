#pragma once
// The client picker's logic without a widget: the store's clients in surname order under
// letter headers, persons or legal entities, with the host's exclusions; the narrowing
// by typed text; the choice the picker reports to its host.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"

namespace vx {

// The picker's choice: empty = none, one element = that client, -1 = cancelled.
using TSelectedArray = std::vector<int>;

// One client as the picker reads it from the store.
struct TCRMPickerRow {
    std::int64_t CRMID = 0;
    std::string GUID;
    std::string ID;
    int Title = -1;
    int Occupation = -1;
    std::string Firstname;
    std::string Surname;
    TDateTime DateOfBirth = 0;  // 0 when the client has none
    bool IsLegalEntity = false;
    std::string LegalEntityRegNumber;
};

// One item of the list: a letter header (tag -1) or a client (tag = its number).
struct TCRMPickerItem {
    bool IsHeader = false;
    std::string Text;
    std::string Detail;
    int Tag = -1;
};

inline constexpr int kCRMPickerHeaderHeight = 45;
inline constexpr int kCRMPickerClientHeight = 40;

// Every client of the store in the picker's order (upper-case surname, then first
// name), read through the store's own connection. Rows read before a failure are kept
// in rows; the failure raises.
void LoadCRMPickerRows(std::vector<TCRMPickerRow>& rows);

// What the list shows of each client; the hooks let tests and the frame fill in the
// title abbreviation, the occupation description and the date text.
struct TCRMPickerTexts {
    std::function<std::string(int titleCode)> TitleText;
    std::function<std::string(int occupationCode)> OccupationText;
    std::function<std::string(TDateTime date)> DateText;
};
// The texts of the program: TCRMUser::TitleIDToStr, CRMOccupationDescription and the
// process-wide short date format.
TCRMPickerTexts DefaultCRMPickerTexts();

// The list items of rows (already in order) for persons or legal entities, leaving out
// the excluded ids.
std::vector<TCRMPickerItem> BuildCRMPickerItems(const std::vector<TCRMPickerRow>& rows, bool showLegalEntity,
                                                const TSelectedArray& excluded, const TCRMPickerTexts& texts);

// How the delete question names a client: a person by title, names and birth date, a
// legal entity by its name and registration number; a part that is empty is left out
// with its brackets and blanks.
std::string CRMClientDescription(const TCRMPickerRow& row, const TCRMPickerTexts& texts);

// Whether an item stays while the search text is typed: a client whose text holds the
// search text (without regard to case), a header while a client under it stays.
std::vector<bool> CRMPickerItemsMatching(const std::vector<TCRMPickerItem>& items, std::string_view search);

// The English description of an occupation code, cached under "GetOccupationDescCRM";
// empty when the product model has none or the look-up fails.
std::string CRMOccupationDescription(int occupationCode);

// The picker's choice and how clicks change it.
class TCRMPickerChoice {
public:
    const TSelectedArray& Selected() const { return selected_; }
    void Clear() { selected_.clear(); }
    void Set(int crmId) { selected_ = {crmId}; }
    // A client item (positive tag) becomes the choice; any other item empties it.
    void ItemClicked(int tag);
    // [-1] when a client was chosen; an empty choice stays empty.
    void Cancel();

private:
    TSelectedArray selected_{-1};
};

}  // namespace vx
