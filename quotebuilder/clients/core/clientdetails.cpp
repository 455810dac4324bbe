/*
 * Holds the rules behind the client form and moves its entries into a TCRMUser. Most functions are
 * pure: they take field values and return a message, a small outcome struct or a position for the
 * form to apply, and an empty message means that the check passed. FirstEntryFailure is the gate
 * before saving; WriteEntriesToClient then copies the entries and SaveClientRow writes the client
 * to the database. The duplicate check, ReadLookupItems and SaveClientRow are the parts that reach
 * for stored data.
 */
#include "quotebuilder/clients/core/clientdetails.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <random>
#include <thread>

#include "foundation/crmuser.h"
#include "foundation/dbengine.h"
#include "foundation/identity.h"
#include "foundation/logger.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"
#include "productmodel/definitions/dates.h"

namespace vx {

namespace {

// Setting bit 0x20 turns an ASCII capital into its small letter, so "Male" starts with "m" as well
// as "M". This works for letters only.
bool StartsWithLetter(std::string_view item, std::string_view letter) {
    return !item.empty() && !letter.empty() && (item[0] | 0x20) == (letter[0] | 0x20);
}

// FirstPersonFailure and MembershipRule both ask this, so the codes that require an application
// option are the same ones that get the OnlyW filter.
bool IsMembershipNewApp(std::string_view m) { return m == "NA" || m == "NS"; }

// "0.##": at most two decimals, no trailing zeros.
std::string UpToTwoDecimals(double value) {
    std::string text = FormatFixed(value, 2);
    const char sep = FormatSettings().DecimalSeparator;
    const auto pos = text.find(sep);
    // Without a separator there are no decimals, and stripping zeros would turn "100" into "1".
    // Otherwise "24.50" becomes "24.5", and "24.00" loses its separator too and becomes "24".
    if (pos == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == sep) text.pop_back();
    return text;
}

std::string DuplicateFailure(const TClientEntries& e) {
    // Only a new client is looked up. The lookups return an empty text when nothing matches.
    if (!e.IsNewClient) return {};
    if (e.IsLegalEntity) {
        if (!TCRMUser::DoesCRMLegalEntityExists(e.LegalEntityName, e.LegalEntityRegNumber).empty())
            return "A duplicate legal entity already exists in the database. No duplicates are allowed.";
        return {};
    }
    if (!TCRMUser::DoesCRMUserExists(e.FirstName, e.Surname, e.DateOfBirth, e.ID).empty())
        return "A duplicate user already exists in the database. No duplicates are allowed. Name, surname, ID and "
               "date of birth have the same values as an existing customer.";
    return {};
}

}  // namespace

// The four flags are copied from the shown entries before comparing, so a difference in them alone
// does not count as typing.
bool EntriesTyped(const TClientEntries& now, const TClientEntries& shown) {
    TClientEntries a = now;
    a.SouthAfrica = shown.SouthAfrica;
    a.IsLegalEntity = shown.IsLegalEntity;
    a.IsNewClient = shown.IsNewClient;
    a.IsOptionPolicy = shown.IsOptionPolicy;
    return !(a == shown);
}

// Returns the first failure only, so the order of the checks decides which message the user sees
// when several entries are wrong.
std::string FirstPersonFailure(const TClientEntries& e) {
    // A number of digits not marked as a passport is an identity number, ticked or not:
    // leaving the field ticks the option only for a valid one.
    const bool digitsOnly = !e.ID.empty() && e.ID.find_first_not_of("0123456789") == std::string::npos;
    // A ticked permanent ID is checked whatever characters it holds, and nothing is checked
    // outside South Africa or for an empty number.
    const bool saPermanent = e.SouthAfrica && !e.ID.empty() && (e.PermanentID || (!e.Passport && digitsOnly));
    if (saPermanent) {
        std::string msg;
        if (!TVerifySAID::IsSAIDValid(e.ID, msg)) return "The ID number seems to be incorrect. Please check that.";
        if (!TVerifySAID::IsValidDOB(e.ID, e.DateOfBirth))
            return "The ID number and the date of birth does not match. Please check that.";
        const std::string letter = TVerifySAID::GetGenderFromSAID(e.ID, msg);
        // Compares only when both genders are known. An empty choice passes here and is caught by
        // the required check further down.
        if (!letter.empty() && !e.GenderItem.empty() && !StartsWithLetter(e.GenderItem, letter))
            return "The gender for the ID number does not match. Please check that.";
    }
    if (Trim(e.FirstName).empty() || Trim(e.Surname).empty())
        return "First name and surname are required values. Please check that.";
    if (e.GenderItem.empty()) return "Gender is a required value. Please check that.";
    if (e.DateOfBirth == 0) return "Date of birth is a required value. Please check that.";
    if (!e.Title) return "Title is a required value. Please check that.";
    if (e.WorkSplitVisible && !WorkSplitComplete(e.WorkAdmin, e.WorkTravel, e.WorkSupervision, e.WorkManualLabour))
        return "The percentages worked must add up to 100%. Please check that.";
    const bool hasOccupation = e.OccupationCode > 0;
    // Income is demanded only together with an occupation. The text is tested as well as the
    // number, so a blank field fails too.
    if (hasOccupation && (e.IncomeText.empty() || e.Income == 0))
        return "Monthly income cannot be zero. Please check that.";
    // From here on, an occupation with a positive income is what makes the membership and smoking
    // questions compulsory.
    const bool earning = hasOccupation && e.Income > 0;
    if (e.SouthAfrica && earning) {
        if (e.Membership.empty()) return "Please select a ovalis membership option.";
        // Each membership asks for its own follow-up: "CM" needs a status, "NA" and "NS" need an
        // application option, and other codes need neither.
        if (e.Membership == "CM" && e.Status.empty()) return "Please select a ovalis status option.";
        if (IsMembershipNewApp(e.Membership) && e.AppOption.empty())
            return "Please select a ovalis application option.";
    }
    if (earning && e.SmokingItem.empty()) return "Please indicate the applicant's smoking status.";
    // Email and cell number are optional: blanks alone count as empty, and only a filled field is
    // checked for its form.
    if (const std::string mail = Trim(e.Email); !mail.empty() && !IsValidEmail(mail))
        return "The email address seems to be invalid. Please check that.";
    if (const std::string cell = Trim(e.CellNumber); !cell.empty() && !IsValidPhoneNumber(cell))
        return "The cell number seems to be invalid. (Eg. 0831234566) Please check that.";
    if (hasOccupation && !e.MaritalStatus) return "No marital status has been selected. Please check that.";
    return {};
}

std::string FirstEntryFailure(const TClientEntries& e) {
    // The duplicate check runs before the required fields, so a new client who already exists is
    // reported even while other entries are missing.
    if (std::string dup = DuplicateFailure(e); !dup.empty()) return dup;
    if (e.IsLegalEntity) {
        if (Trim(e.LegalEntityName).empty()) return "Legal entity's name is a required value. Please check that.";
        return {};
    }
    return FirstPersonFailure(e);
}

// An empty number asks for both ID options to be unticked. An invalid one, or any number outside
// South Africa, returns the untouched defaults with Filled not set by this rule.
TIDExit IDExitRule(std::string_view id, bool southAfrica) {
    TIDExit out;
    if (id.empty()) {
        out.UntickBoth = true;
        return out;
    }
    std::string msg;
    if (!southAfrica || !TVerifySAID::IsSAIDValid(id, msg)) return out;
    out.Filled = true;
    out.DateOfBirth = TVerifySAID::GetDateOfBirthFromSAID(id, msg);
    // Any answer other than "M" becomes Female; the number has passed the validity check by this
    // point.
    out.GenderItem = TVerifySAID::GetGenderFromSAID(id, msg) == "M" ? "Male" : "Female";
    return out;
}

// Once thirteen characters are in the field further keys are dropped, except 8, the backspace,
// without which a full field could not be corrected.
bool IDKeyIgnored(std::string_view id, int keyCode) { return id.size() >= 13 && keyCode != 8; }

// Title 12, for example, sets marital status 1 and gender position 0, while title 11 sets only the
// gender position. Values that are not set here keep their defaults.
TTitleLinks TitleChangeLinks(int titleCode) {
    TTitleLinks out;
    if (titleCode == 12) out.MaritalStatus = 1;
    if (titleCode == 13) out.MaritalStatus = 3;
    if (titleCode >= 11 && titleCode <= 13) out.GenderPosition = 0;
    if (titleCode == kFemaleTitleCode) out.GenderPosition = 1;
    return out;
}

// The counterpart of TitleChangeLinks, using the same pairs: titles 11 to 13 belong to gender
// position 0 and kFemaleTitleCode to position 1. Only a title that contradicts the new gender is
// changed.
TTitleAfterGender GenderChangeTitle(int genderPosition, std::optional<int> titleCode) {
    if (!titleCode) return TTitleAfterGender::Keep;
    if (genderPosition == 1 && *titleCode >= 11 && *titleCode <= 13) return TTitleAfterGender::FemaleTitle;
    if (genderPosition == 0 && *titleCode == kFemaleTitleCode) return TTitleAfterGender::Unselect;
    return TTitleAfterGender::Keep;
}

std::optional<int> MaritalTitlePosition(std::optional<int> maritalStatus, int titlePosition) {
    // Only titles at positions 3 to 5 follow the marital status; any other title stays. With the
    // title at position 3, status 1 moves it to 4, while status 2 gives 3 again.
    if (!maritalStatus || titlePosition < 3 || titlePosition > 5) return std::nullopt;
    switch (*maritalStatus) {
    case 1: return 4;
    case 2:
    case 4: return 3;
    case 3: return 5;
    default: return std::nullopt;
    }
}

bool WorkSplitComplete(double admin, double travel, double supervision, double manualLabour) {
    // Narrowing to float rounds away the tiny errors of adding decimal fractions as doubles, so
    // 33.3, 33.3 and 33.4 still make 100, while a real gap such as 99.99 fails.
    const float sum = static_cast<float>(admin + travel + supervision + manualLabour);
    return sum == 100.0f;
}

std::string HeightFieldText(double metres) {
    // Written as a negation so that NaN gives an empty field as well as zero and negative heights.
    if (!(metres > 0)) return {};
    // The field shows centimetres. Rounding matters: 1.15 times 100 comes out just below 115 in
    // binary, and cutting it off would show 114.
    return std::to_string(static_cast<long long>(std::llround(metres * 100)));
}

// The way back from centimetres to metres: "175" gives 1.75. Text that is not a number gives 0,
// which HeightFieldText shows as empty.
double HeightFromField(std::string_view text) { return StrToFloatDef(Trim(text), 0) / 100; }

std::string WeightFieldText(double kilograms) {
    if (!(kilograms > 0)) return {};
    return std::to_string(static_cast<long long>(std::llround(kilograms)));
}

TBMIOutcome BMIRule(std::string_view heightText, std::string_view weightText) {
    TBMIOutcome out;
    const int h = StrToIntDef(Trim(heightText), 0);
    const int w = StrToIntDef(Trim(weightText), 0);
    // An empty or unreadable field reads as 0, so there is neither a label nor a warning while one
    // of the two is still to be typed.
    if (h < 1 || w < 1) return out;
    // The weight is judged before the height, so at most one warning and one cleared field come
    // back at a time. Both limits are themselves allowed.
    if (w < 25 || w > 250) {
        out.Warning = "Please enter a valid weight between 25 and 250.";
        out.ClearWeight = true;
        return out;
    }
    if (h < 60 || h > 260) {
        out.Warning = "Please enter a valid height between 60 and 260.";
        out.ClearHeight = true;
        return out;
    }
    const double metres = h / 100.0;
    // With 175 and 70 this is 70 / (1.75 * 1.75) = 22.857, shown with two decimals as 22.86.
    const double bmi = w / (metres * metres);
    if (bmi > 0) out.Label = "BMI: " + UpToTwoDecimals(bmi);
    return out;
}

// An empty code means the same as "NM", no member, and leaves the defaults. "CM" filters with
// BelowV and has no application option; "NA" and "NS" filter with OnlyW, enable the option and ask
// for the first items.
TMembershipRule MembershipRule(std::string_view membership) {
    TMembershipRule out;
    if (membership.empty() || membership == "NM") return out;
    out.Member = true;
    out.Filter = IsMembershipNewApp(membership) ? TStatusFilter::OnlyW : TStatusFilter::BelowV;
    out.AppOptionEnabled = membership != "CM";
    out.FirstItems = IsMembershipNewApp(membership);
    return out;
}

bool StatusPassesFilter(TStatusFilter filter, std::string_view statusCode) {
    // The codes are compared as text, character by character, so "U9" passes BelowV while "V" and
    // "W" do not.
    return filter == TStatusFilter::OnlyW ? statusCode == "W" : statusCode < std::string_view("V");
}

// The work split needs a ticked box, a chosen occupation and an occupation that has a split. The
// rewards and ETA rows depend on the country alone, even with the box unticked.
TRowVisibility ApplicantRowsRule(bool boxTicked, int occupationCode, bool occupationHasWorkSplit, bool southAfrica) {
    TRowVisibility out;
    out.LifeRows = boxTicked;
    out.WorkSplit = boxTicked && occupationCode >= 0 && occupationHasWorkSplit;
    out.RewardsRows = southAfrica;
    out.ETARows = southAfrica;
    return out;
}

std::string AgeLabelText(TDateTime inceptionDate, TDateTime dateOfBirth) {
    if (inceptionDate == 0 || dateOfBirth == 0) return {};
    const int years = TDateManipulations::DiffInYears(dateOfBirth, inceptionDate);
    // A difference of 30 years shows as 31, the age reached at the next birthday.
    return Format("Age next birthday: %d", {years + 1});
}

// The query must select at least two columns, as they are read by position: the first two fill
// each item in that order. No rows gives an empty list.
TLookupItems ReadLookupItems(std::string_view dbName, std::string_view sql) {
    TQueryHandle q = NewQueryForDB(dbName);
    q->SetSQL(sql);
    q->Open();
    TLookupItems items;
    for (q->First(); !q->Eof(); q->Next())
        items.push_back({Trim(q->Fields(0).AsString()), Trim(q->Fields(1).AsString())});
    return items;
}

// Entries without a choice, such as title, gender, smoking or education, leave the client's
// present value alone. Plain texts and numbers are written even when empty, or replaced by a
// default code.
void WriteEntriesToClient(const TClientEntries& e, TCRMUser& c) {
    c.SetIsLegalEntity(e.IsLegalEntity);
    c.SetTaxStatus("N");
    if (e.Title) c.SetTitle(*e.Title);
    c.SetFirstname(Trim(e.FirstName));
    c.SetSecondname(Trim(e.SecondName));
    c.SetSurname(Trim(e.Surname));
    c.SetDateOfBirth(e.DateOfBirth);
    if (!e.GenderItem.empty()) c.SetGender(e.GenderItem[0]);
    c.SetID(e.ID);
    // A number with neither option ticked keeps the type the client already had; only an empty
    // number clears it.
    if (e.ID.empty())
        c.SetIDType("");
    else if (e.Passport)
        c.SetIDType("UNKNO");
    else if (e.PermanentID)
        c.SetIDType(e.SouthAfrica ? "RSA" : "NAB");
    if (!e.SmokingItem.empty()) c.SetSmoking(e.SmokingItem);
    if (e.Education) c.SetEducation(*e.Education);
    c.SetMonthlyIncome(e.Income);
    c.SetOccupation(e.OccupationCode < 0 ? 0 : e.OccupationCode);
    if (!e.SelfEmployedItem.empty()) c.SetSelfEmployed(e.SelfEmployedItem);
    if (e.MaritalStatus) c.SetMaritalStatus(*e.MaritalStatus);
    c.SetSpouseMonthlyIncome(e.SpouseIncome < 0 ? 0 : e.SpouseIncome);
    if (e.SpouseEducation)
        c.SetSpouseEducation(*e.SpouseEducation);
    else if (c.MaritalStatus() != 3)
        c.SetSpouseEducation(0);
    c.SetOvalisMembership(e.Membership.empty() ? std::string_view("NM") : std::string_view(e.Membership));
    c.SetOvalisStatus(e.Status);
    c.SetOvalisNewAppOption(e.AppOption.empty() ? std::string_view("0") : std::string_view(e.AppOption));
    // An option policy stores 2 over the user's own choice, but only if a choice was made at all.
    if (e.Interactive) c.SetInteractive(e.IsOptionPolicy ? 2 : *e.Interactive);
    c.SetHeight(HeightFromField(e.HeightText));
    c.SetWeight(StrToFloatDef(Trim(e.WeightText), 0));
    // While the split is hidden all four parts are stored as 0, so percentages typed before it was
    // hidden are not saved.
    c.SetWorkAdmin(e.WorkSplitVisible ? e.WorkAdmin : 0);
    c.SetWorkTraveling(e.WorkSplitVisible ? e.WorkTravel : 0);
    c.SetWorkSupervision(e.WorkSplitVisible ? e.WorkSupervision : 0);
    c.SetWorkManualLabour(e.WorkSplitVisible ? e.WorkManualLabour : 0);
    c.SetKSTIDriver(0);
    c.SetMovemint(e.Movemint.empty() ? std::string_view("8100") : std::string_view(e.Movemint));
    c.SetFitnessLevel(e.FitnessLevel.empty() ? std::string_view("5100") : std::string_view(e.FitnessLevel));
    c.SetPulsewiseScore(e.Pulsewise);
    if (e.IsLegalEntity) {
        c.SetLegalEntityName(Trim(e.LegalEntityName));
        c.SetLegalEntityRegNumber(Trim(e.LegalEntityRegNumber));
    }
    c.SetEMail(e.Email);
    c.SetCellNumber(e.CellNumber);
}

// Tries up to three times and returns false when all have failed, so the caller has to look at the
// result. A given pause replaces the built-in sleep and receives the number of the attempt that
// failed.
bool SaveClientRow(TCRMUser& client, const std::function<void(int attempt)>& pause) {
    constexpr int kAttempts = 3;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
            client.UpdateUserToDB();
            return true;
        } catch (const std::exception& ex) {
            LogMessage(std::string("Exception(UpdateUserToDatabase) NewUser.SaveINIStore: ") + ex.what());
        }
        // No wait follows the last attempt, since nothing comes after it.
        if (attempt == kAttempts) break;
        if (pause) {
            pause(attempt);
        } else {
            // The generator belongs to the thread, so it needs no lock. The wait is a random 0 to
            // 9 milliseconds, which keeps savers that collided from retrying in step.
            thread_local std::minstd_rand rng{std::random_device{}()};
            std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 10));
        }
    }
    return false;
}

}  // namespace vx
