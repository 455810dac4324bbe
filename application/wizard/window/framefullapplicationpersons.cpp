// The hub's policyholder and insured-lives pages: filling them from the quote, their
// lock states, completion, saving with the copies between the policyholder and the
// first life, the change log after acceptance and the client store kept in step.
#include "application/wizard/window/hubpersons.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

#include <ui_sectioninsuredlives.h>
#include <ui_sectionpolicyholder.h>

#include "application/sections/core/premiumpayer.h"
#include "application/sections/window/applicationuihelper.h"
#include "application/sections/window/sectionwidgets.h"
#include "application/wizard/core/personaldetails.h"
#include "application/wizard/window/framefullapplication.h"
#include "foundation/clock.h"
#include "foundation/crmuser.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/datetime.h"
#include "platform/textfmt.h"
#include "quotemodel/acceptance.h"
#include "quotemodel/quoteproperties.h"
#include "quotemodel/services.h"

namespace vx::wizard {

using namespace personal;
using controls::TKComboBox;
using controls::TKLineEdit;
using controls::TKRadioButton;
using sections::TApplicationUIHelper;
using sections::TValidationSectionHelpers;
namespace sv = sectionvalues;

namespace {

// Returns the text exactly as typed, spaces included. The policyholder's page is saved mostly this
// way, while the insured life's fields go through Trimmed.
std::string TextOf(const QLineEdit* e) { return e->text().toStdString(); }
std::string Trimmed(const QLineEdit* e) { return Trim(e->text().toStdString()); }
void Show(QLineEdit* e, const std::string& text) { e->setText(QString::fromStdString(text)); }
// The custom edit and combo box have a SetEnabled of their own, which a plain setEnabled through
// the base pointer would pass by. The casts pick it where it exists; other widgets take Qt's.
void Editable(QWidget* w, bool on) {
    if (auto* e = dynamic_cast<TKLineEdit*>(w))
        e->SetEnabled(on);
    else if (auto* c = dynamic_cast<TKComboBox*>(w))
        c->SetEnabled(on);
    else
        w->setEnabled(on);
}
void Editable(std::initializer_list<QWidget*> ws, bool on) {
    for (QWidget* w : ws) Editable(w, on);
}
// Reads a stored combo box answer as an item index. \" 2 \" gives 2; an empty, non-numeric or
// negative entry gives -1, which leaves the combo box without a choice.
int ComboKey(const TStringList& app, const std::string& key) {
    const std::string v = Trim(app.Values(key));
    int item = -1;
    return TryStrToInt(v, item) && item >= 0 ? item : -1;
}
std::string RadioText(const QRadioButton* r) { return r->isChecked() ? "TRUE" : "FALSE"; }

// A title that cannot be looked up is logged and shown as empty, so that a failing service does
// not stop the rest of the page from being filled.
std::string TitleAbbreviation(std::int32_t title) {
    try {
        return ProductDefinitionsService().GetTitleAbrDescr(title, ProgramSettings().ApplicationSettings.Settings.Language);
    } catch (const std::exception& e) {
        LogMessage(std::string("The title could not be read: ") + e.what());
        return {};
    }
}

// Edit limits and typing rules the form file cannot hold; each field says its limit.
enum class TInput { Letters, Digits, Any };
// The length is given both to the control's own SetMaxLength and to Qt's setMaxLength. Letters
// admits the plain Latin letters, space and hyphen, so Smith-Jones can be typed and a digit
// cannot.
void Limit(controls::TKTMSFMXEdit* e, int length, TInput input) {
    e->SetMaxLength(length);
    e->setMaxLength(length);
    switch (input) {
        case TInput::Letters:
            e->SetEditType(controls::TEditType::etValidChars);
            e->SetValidChars("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ -");
            break;
        case TInput::Digits: e->SetEditType(controls::TEditType::etNumeric); break;
        case TInput::Any: e->SetEditType(controls::TEditType::etString); break;
    }
    e->setToolTip(QString("At most %1 characters.").arg(length));
}

// The popup over the main page greys every label of the hub and gives them one colour
// back; the pages' labels take their look from the form's sheet again.
void RestoreLabelLook(QWidget* box) {
    // Only labels that have a textRole and a style sheet of their own are reset; an empty sheet
    // lets the form's rules apply again.
    for (QLabel* l : box->findChildren<QLabel*>())
        if (l->property("textRole").isValid() && !l->styleSheet().isEmpty()) l->setStyleSheet({});
}

// The saved country and nationality are worked out from the item's position, so the order of
// kCountries is part of the stored data: moving an entry would change what older answers mean.
void FillCountries(TKComboBox* combo) {
    combo->clear();
    for (const char* c : kCountries) combo->addItem(QString::fromUtf8(c));
    combo->setMaxVisibleItems(16);
}

// The acceptance log after the comparisons: written back in every case.
bool AppendToLog(TKDesignerQuoteDataEntity& quote, const std::string& header, const std::vector<TChange>& changes) {
    // Reads the whole log, adds one block under the header and writes it back. The result says
    // whether a block was added; the callers leave the upload flags alone when it was not.
    std::vector<std::string> lines = ReadChangeLog(quote);
    const bool added = AppendChangeBlock(lines, header, changes);
    WriteChangeLog(quote, lines);
    return added;
}

// Written on the thread that owns the client store's connection, then committed there.
void UpdateClientStore(TKDesignerQuoteDataEntity& quote) {
    // Only the commit is guarded: if it throws, the failure is logged and the caller's save goes
    // on. An exception from the sync itself would reach the caller.
    sections::SyncClientStore(quote);
    try {
        TCRMUser::SaveINIStore();
    } catch (const std::exception& e) {
        LogMessage(std::string("The client store was not committed: ") + e.what());
    }
}

// What the policyholder and the first life share when they are one person, copied
// whichever of the two pages was saved: the quote's own fields, then the pages' keys.
struct TSharedField {
    // Indexes for the quote's GetStringByIndex and SetStringByIndex, so one table serves the copy
    // in both directions.
    int Applicant, Life;
};
// SavePolicyHolderToDataEntity copies from left to right into the first life,
// SaveInsuredLivesToDataEntity from right to left. A field not listed here is carried over by
// neither loop, so a new shared field needs its pair in this table.
constexpr TSharedField kSharedQuoteFields[] = {
    {TQuoteProp::ApplicantID, TQuoteProp::LifeAssuredID},
    {TQuoteProp::ApplicantIDType, TQuoteProp::LifeAssuredIDType},
    {TQuoteProp::ApplicantSecondName, TQuoteProp::LifeAssuredSecondName},
    {TQuoteProp::ApplicantResedentialAddress1, TQuoteProp::LifeAssuredResedentialAddress1},
    {TQuoteProp::ApplicantResedentialAddress2, TQuoteProp::LifeAssuredResedentialAddress2},
    {TQuoteProp::ApplicantResedentialAddress3, TQuoteProp::LifeAssuredResedentialAddress3},
    {TQuoteProp::ApplicantResedentialAddress4, TQuoteProp::LifeAssuredResedentialAddress4},
    {TQuoteProp::ApplicantResedentialAddressCode, TQuoteProp::LifeAssuredResedentialAddressCode},
    {TQuoteProp::ApplicantPostalAddress1, TQuoteProp::LifeAssuredPostalAddress1},
    {TQuoteProp::ApplicantPostalAddress2, TQuoteProp::LifeAssuredPostalAddress2},
    {TQuoteProp::ApplicantPostalAddress3, TQuoteProp::LifeAssuredPostalAddress3},
    {TQuoteProp::ApplicantPostalAddress4, TQuoteProp::LifeAssuredPostalAddress4},
    {TQuoteProp::ApplicantPostalAddressCode, TQuoteProp::LifeAssuredPostalAddressCode},
    {TQuoteProp::ApplicantEMail, TQuoteProp::LifeAssuredEMail},
    {TQuoteProp::ApplicantCellNumber, TQuoteProp::LifeAssuredCellNumber},
};
// The names are given without a person's number; StoreKey joins them with the applicant's or the
// life's sequence number at the time of copying.
struct TSharedKey {
    const char *Holder, *Life;
};
// A table is needed because the names on the two pages do not match by rule:
// rbSection1ContractEnglish goes with rbSection2English, and txtSection1TelephoneAlternative with
// txtSection2Telephone. The previous surname is copied separately, from the field itself.
constexpr TSharedKey kSharedStoreKeys[] = {
    {"cbSection1Country", "cbSection2Country"},
    {"txtSection1Nationality", "txtSection2Nationality"},
    {"rbSection1ID", "rbSection2ID"},
    {"rbSection1Passport", "rbSection2Passport"},
    {"rbSection1ContractAfrikaans", "rbSection2Afrikaans"},
    {"rbSection1ContractEnglish", "rbSection2English"},
    {"txtSection1TelephoneAlternative", "txtSection2Telephone"},
    {"cbSection1Insolvent", "cbSection2Insolvent"},
    {"cbSection1PoliticallyExposed", "cbSection2PoliticallyExposed"},
};

}  // namespace

THubPersons::THubPersons(TFrameFullApplication& hub) : e_(hub) {}

// Builds both person pages from their forms and gives the controls what the forms do not hold:
// limits, groups, hints and connections. It must run before the other methods here, since they use
// the forms' controls, the two boxes and livesMenu_ without testing them.
void THubPersons::BuildPersonPages() {
    struct {
        const char* page;
        const char* scroll;
    } pages[] = {{"TabItemSection1PolicyHolder", "VertScrollBoxSection1"},
                 {"TabItemSection2InsuredLives", "VertScrollBoxSection2"}};
    for (const auto& p : pages) {
        QWidget* page = e_.AddPage(p.page);
        auto* scroll = new QScrollArea(page);
        scroll->setObjectName(p.scroll);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        // The std::string makes this a comparison of the text; two const char pointers would be
        // compared by address. The branch decides which form goes into the page and which box is
        // remembered for resetting, locking and checking.
        if (p.scroll == std::string("VertScrollBoxSection1")) {
            e_.ph_->setupUi(content);
            section1Box_ = content;
        } else {
            e_.il_->setupUi(content);
            section2Box_ = content;
        }
        content->setAttribute(Qt::WA_StyledBackground);
        // The white background is added to the sheet that setupUi brought, so this has to come
        // after it. Naming the object in the rule keeps the white from spreading to the child
        // controls.
        content->setStyleSheet(content->styleSheet() + "\n#" + content->objectName() + " { background: #FFFFFF; }");
        // The scroll area takes ownership of the content, so the box pointers stay valid as long
        // as the page lives.
        scroll->setWidget(content);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(scroll);
    }

    // Section 1.
    using I = TInput;
    // Each entry pairs an edit with its greatest length and kind of input: {4, Digits} for a
    // postal code admits 1234 and stops there. Limit also puts the length into the tool tip.
    const std::pair<controls::TKTMSFMXEdit*, std::pair<int, I>> limits1[] = {
        {e_.ph_->txtSection1PercentageOwnership, {3, I::Digits}}, {e_.ph_->txtSection1SurnameLegalEntityname, {50, I::Letters}},
        {e_.ph_->txtSection1FirstName, {20, I::Letters}},         {e_.ph_->txtSection1SecondName, {20, I::Letters}},
        {e_.ph_->txtSection1PreviousSurname, {32, I::Letters}},   {e_.ph_->Section1Address1, {40, I::Any}},
        {e_.ph_->Section1Address2, {40, I::Any}},                 {e_.ph_->Section1Address3, {40, I::Any}},
        {e_.ph_->Section1Address4, {40, I::Any}},                 {e_.ph_->Section1AddressPostalCode, {4, I::Digits}},
        {e_.ph_->Section1Postal1, {40, I::Any}},                  {e_.ph_->Section1Postal2, {40, I::Any}},
        {e_.ph_->Section1Postal3, {40, I::Any}},                  {e_.ph_->Section1Postal4, {40, I::Any}},
        {e_.ph_->Section1PostalCode, {4, I::Digits}},             {e_.ph_->txtSection1Telephone, {10, I::Digits}},
        {e_.ph_->txtSection1TelephoneAlternative, {15, I::Digits}}, {e_.ph_->txtSection1LegalEntityContact, {30, I::Any}},
        {e_.ph_->txtSection1EmailAddress, {255, I::Any}}};
    for (const auto& [edit, limit] : limits1) Limit(edit, limit.first, limit.second);
    FillCountries(e_.ph_->cbSection1Country);
    // Separate group names keep the two questions apart, so that choosing a contract language does
    // not clear the kind of ID.
    for (TKRadioButton* r : {e_.ph_->rbSection1ID, e_.ph_->rbSection1Passport}) r->SetGroupName("rbgroupSection1IDType");
    for (TKRadioButton* r : {e_.ph_->rbSection1ContractEnglish, e_.ph_->rbSection1ContractAfrikaans})
        r->SetGroupName("rbgroupSection1ContractLanguage");
    // Index -1 means not answered. Without it a combo box would show its first item as if someone
    // had chosen it.
    for (TKComboBox* c : {e_.ph_->cbSection1Insolvent, e_.ph_->cbSection1PoliticallyExposed}) c->setCurrentIndex(-1);
    // Both radio buttons of a question carry the same text, so the hint is the same whichever of
    // them is looked at.
    const std::pair<QWidget*, const char*> hints1[] = {
        {e_.ph_->txtSection1FirstName, "First name is a required field."},
        {e_.ph_->txtSection1IDNumber, "ID/Passport number is a required field."},
        {e_.ph_->Section1Address1, "Please supply a residential address."},
        {e_.ph_->Section1Postal1, "Please supply postal address details."},
        {e_.ph_->Section1AddressPostalCode, "Please supply a the postal code for the residential address."},
        {e_.ph_->Section1PostalCode, "Please supply a the postal code for the postal address."},
        {e_.ph_->txtSection1Telephone, "Please supply a cellphone/telephone number."},
        {e_.ph_->txtSection1EmailAddress, "Please supply an e-mail address."},
        {e_.ph_->txtSection1LegalEntityNumber, "Please supply the legal entity's registration number."},
        {e_.ph_->txtSection1LegalEntityContact, "Please supply a legal entity contact person."},
        {e_.ph_->txtSection1PercentageOwnership, "Please indicate the percentage of ownership."},
        {e_.ph_->txtSection1SurnameLegalEntityname, "Please give the legal entity's name or policyholder's surname."},
        {e_.ph_->txtSection1Title, "Please supply the policy holder's title."},
        {e_.ph_->txtSection1PreviousSurname, "Previous surname is a required value."},
        {e_.ph_->txtSection1Nationality, "Nationality is a required field."},
        {e_.ph_->rbSection1ID, "Please supply what type of ID it is, permanent or passport."},
        {e_.ph_->rbSection1Passport, "Please supply what type of ID it is, permanent or passport."},
        {e_.ph_->rbSection1ContractEnglish, "Please supply a contract language."},
        {e_.ph_->rbSection1ContractAfrikaans, "Please supply a contract language."},
        {e_.ph_->cbSection1Insolvent, "Please indicate if you or the legal entity has been liquidated, placed under "
                                   "administration."},
        {e_.ph_->cbSection1PoliticallyExposed, "Please indicate if you or the contact person (in case of a legal entity), "
                                            "is a politically exposed person."}};
    for (const auto& [w, hint] : hints1) sections::SetControlHint(w, hint);
    // Back and Next do the same here: both save the page and return to the main page.
    for (QPushButton* b : {e_.ph_->LayoutSection1PolicyBolderBack, e_.ph_->LayoutSection41Next})
        QObject::connect(b, &QPushButton::clicked, &e_, [this] { LayoutSection1PolicyBolderBackClick(); });
    // toggled also fires when the box is changed by code, and on clearing as well as on ticking;
    // the handler therefore looks at the state itself.
    QObject::connect(e_.ph_->chkSection1PostalSameAsResidential, &QCheckBox::toggled, &e_,
            [this] { chkSection1PostalSameAsResidentialChange(); });

    // Section 2.
    const std::pair<controls::TKTMSFMXEdit*, std::pair<int, I>> limits2[] = {
        {e_.il_->txtSection2Surname, {50, I::Letters}},        {e_.il_->txtSection2Firstname, {20, I::Letters}},
        {e_.il_->txtSection2SecondName, {20, I::Letters}},     {e_.il_->txtSection2PreviousSurname, {50, I::Letters}},
        {e_.il_->txtSection2Address1, {40, I::Any}},           {e_.il_->txtSection2Address2, {40, I::Any}},
        {e_.il_->txtSection2Address3, {40, I::Any}},           {e_.il_->txtSection2Address4, {40, I::Any}},
        {e_.il_->txtSection2AddressPostalCode, {4, I::Digits}}, {e_.il_->txtSection2Postal1, {40, I::Any}},
        {e_.il_->txtSection2Postal2, {40, I::Any}},            {e_.il_->txtSection2Postal3, {40, I::Any}},
        {e_.il_->txtSection2Postal4, {40, I::Any}},            {e_.il_->txtSection2PostalCode, {4, I::Digits}},
        {e_.il_->txtSection2Cellphone, {10, I::Digits}},       {e_.il_->txtSection2Telephone, {15, I::Digits}},
        {e_.il_->txtSection2Email, {255, I::Any}}};
    for (const auto& [edit, limit] : limits2) Limit(edit, limit.first, limit.second);
    // The same list in the same order as on the policyholder's page. That lets cbSection1Country
    // and cbSection2Country be copied into each other without translation.
    FillCountries(e_.il_->cbSection2Country);
    for (TKRadioButton* r : {e_.il_->rbSection2ID, e_.il_->rbSection2Passport}) r->SetGroupName("Section2IDType");
    for (TKRadioButton* r : {e_.il_->rbSection2English, e_.il_->rbSection2Afrikaans})
        r->SetGroupName("Section2ContractLanguage");
    // The discount starts unanswered like the other two; PopulateInteractiveDiscountOption sets it
    // only for a life that has the option.
    for (TKComboBox* c : {e_.il_->cbSection2Insolvent, e_.il_->cbSection2PoliticallyExposed, e_.il_->cbInteractiveApplyDiscount})
        c->setCurrentIndex(-1);
    const std::pair<QWidget*, const char*> hints2[] = {
        {e_.il_->txtSection2Surname, "Please supply the surname of the insured life."},
        {e_.il_->txtSection2Title, "Please supply the title of the insured life."},
        {e_.il_->txtSection2Firstname, "Please supply the first surname of the insured life."},
        {e_.il_->txtSection2SecondName, "Please supply the second name of the insured life."},
        {e_.il_->txtSection2PreviousSurname, "Please supply the previous surname of the insured life."},
        {e_.il_->txtSection2ID, "Please supply the identity number of the insured life."},
        {e_.il_->rbSection2ID, "Please supply the identity type of the insured life."},
        {e_.il_->rbSection2Passport, "Please supply the identity type of the insured life."},
        {e_.il_->txtSection2Nationality, "Please supply the nationality of the insured life."},
        {e_.il_->rbSection2English, "Please supply the home language of the insured life."},
        {e_.il_->rbSection2Afrikaans, "Please supply the home language of the insured life."},
        {e_.il_->txtSection2Address1, "Please supply the address of the insured life."},
        {e_.il_->txtSection2AddressPostalCode, "Please supply the address postal code of the insured life."},
        {e_.il_->txtSection2Postal1, "Please supply the postal code details of the insured life."},
        {e_.il_->txtSection2PostalCode, "Please supply the postal address postal code of the insured life."},
        {e_.il_->txtSection2Cellphone, "Please supply the cellphone of the insured life."},
        {e_.il_->txtSection2Email, "Please supply the email address of the insured life."},
        {e_.il_->cbSection2Insolvent, "Please indicate if you are insolvent."},
        {e_.il_->cbSection2PoliticallyExposed, "Please indicate if you are politically exposed."},
        {e_.il_->cbInteractiveApplyDiscount, "Please select the type of Interactive discount."}};
    for (const auto& [w, hint] : hints2) sections::SetControlHint(w, hint);
    for (QPushButton* b : {e_.il_->LayoutSection2Back, e_.il_->LayoutSection2Next})
        QObject::connect(b, &QPushButton::clicked, &e_, [this] { LayoutSection2BackClick(); });
    QObject::connect(e_.il_->chkSection2PostalSameAsResidential, &QCheckBox::toggled, &e_,
            [this] { chkSection2PostalSameAsResidentialChange(); });
    // The button owns the menu. It is empty here and is filled by RefillInsuredLivesList when the
    // section is opened.
    livesMenu_ = new QMenu(e_.il_->PopupBoxInsuredLives);
    livesMenu_->setObjectName("PopupBoxInsuredLivesMenu");
    QObject::connect(e_.il_->PopupBoxInsuredLives, &QPushButton::clicked, &e_, [this] {
        // The menu opens at the button's lower left corner; the button's height is turned into a
        // screen position because a popup is placed in global coordinates.
        livesMenu_->popup(e_.il_->PopupBoxInsuredLives->mapToGlobal(QPoint(0, e_.il_->PopupBoxInsuredLives->height())));
    });
}
// ---- section 1

void THubPersons::PopulatePolicyHolderFromDataEntity() {
    // Fills the page from scratch: look and controls are reset, LoadSection brings the stored
    // answers, and the lines below then set the fields that come from the quote or need a rule.
    // The order matters, since a later step overrides an earlier one. Without a quote the page is
    // left as it is.
    if (!e_.FQuote) return;
    Ui::TSectionPolicyHolder& u = *e_.ph_;
    QWidget* box = Section1Box();
    RestoreLabelLook(box);
    TValidationSectionHelpers::ResetAllComponents(box);
    const std::string a = e_.FQuote->ApplicantSeqNo();
    TValidationSectionHelpers::LoadSection(*e_.FQuote, e_.Page("TabItemSection1PolicyHolder"), a);
    const TStringList& app = *e_.FQuote->Store(TQuoteStore::FullApplication);
    // Reads an answer of this page under the applicant's own key; the quote's own fields are read
    // through their getters instead.
    auto key = [&](const char* name) { return app.Values(sv::StoreKey(a, name)); };
    const bool legal = e_.FQuote->IsApplicantLegalEntity();
    const int country = CountryState().CurrentCountry;

    // A legal entity has no title, first name or ID document to fill in, so those fields are
    // locked. Its name is kept in the applicant's first-name field of the quote but shown in the
    // surname box; saving reverses the same step.
    if (legal) {
        Editable({u.txtSection1Title, u.txtSection1SurnameLegalEntityname, u.txtSection1FirstName, u.txtSection1SecondName,
                  u.txtSection1PreviousSurname, u.txtSection1IDNumber, u.rbSection1ID, u.rbSection1Passport,
                  u.cbSection1Country, u.txtSection1Nationality, u.txtSection1LegalEntityNumber, u.Section1Address1,
                  u.Section1Address2, u.Section1Address3, u.Section1Address4, u.Section1AddressPostalCode,
                  u.txtSection1PercentageOwnership, u.txtSection1Telephone},
                 false);
        u.txtSection1FirstName->clear();
        Show(u.txtSection1SurnameLegalEntityname, e_.FQuote->ApplicantClientFirstname());
    } else {
        Editable({u.txtSection1Title, u.txtSection1FirstName, u.txtSection1SecondName, u.txtSection1PreviousSurname,
                  u.rbSection1ID, u.rbSection1Passport, u.cbSection1Country, u.Section1Address1, u.Section1Address2,
                  u.Section1Address3, u.Section1Address4, u.Section1AddressPostalCode, u.txtSection1Telephone},
                 true);
        // For a person these two are locked as well: the nationality follows from the country and
        // the ownership is set to 100 just below.
        Editable({u.txtSection1Nationality, u.txtSection1PercentageOwnership}, false);
        Show(u.txtSection1SecondName, e_.FQuote->ApplicantSecondName());
        Show(u.txtSection1Title, TitleAbbreviation(e_.FQuote->ApplicantTitle()));
        Show(u.txtSection1FirstName, e_.FQuote->ApplicantClientFirstname());
        Show(u.txtSection1SurnameLegalEntityname, e_.FQuote->ApplicantClientSurname());
    }
    u.txtSection1PercentageOwnership->setText("100");
    Show(u.txtSection1PreviousSurname, Trim(key("txtSection1PreviousSurname")));
    // The item is worked out from the stored answer together with the program's current country.
    u.cbSection1Country->setCurrentIndex(CountryItemFromKey(key("cbSection1Country"), country));
    const std::string stored = Trim(key("txtSection1Nationality"));
    // A legal entity with no stored nationality keeps an empty field; for a person an empty entry
    // still goes through NationalityShown with the current country.
    Show(u.txtSection1Nationality, stored.empty() && legal ? stored : NationalityShown(stored, country));
    Editable(u.txtSection1Nationality, false);

    // Both entity fields are locked first and only the contact person is opened again for a legal
    // entity. The registration number can be read but not changed.
    Editable({u.txtSection1LegalEntityNumber, u.txtSection1LegalEntityContact}, false);
    if (legal) {
        Editable(u.txtSection1LegalEntityContact, true);
        // The quote has one ID field for both cases: it holds the registration number of an entity
        // and the identity or passport number of a person.
        Show(u.txtSection1LegalEntityNumber, e_.FQuote->ApplicantID());
    } else {
        Show(u.txtSection1IDNumber, e_.FQuote->ApplicantID());
        u.rbSection1ID->setChecked(sv::CheckedFromText(key("rbSection1ID")));
        u.rbSection1Passport->setChecked(sv::CheckedFromText(key("rbSection1Passport")));
        // The quote's ID type is applied after the stored radio answers and so wins where they
        // differ; None leaves the stored choice standing.
        switch (RadioForIDType(e_.FQuote->ApplicantIDType())) {
            case TIDRadio::PermanentID: u.rbSection1ID->setChecked(true); break;
            case TIDRadio::Passport: u.rbSection1Passport->setChecked(true); break;
            case TIDRadio::None: break;
        }
    }
    // The ID number is shown but not edited here, and saving accordingly does not write it back.
    Editable(u.txtSection1IDNumber, false);

    u.rbSection1ContractEnglish->setChecked(sv::CheckedFromText(key("rbSection1ContractEnglish")));
    u.rbSection1ContractAfrikaans->setChecked(sv::CheckedFromText(key("rbSection1ContractAfrikaans")));
    Show(u.Section1Address1, e_.FQuote->ApplicantResedentialAddress1());
    Show(u.Section1Address2, e_.FQuote->ApplicantResedentialAddress2());
    Show(u.Section1Address3, e_.FQuote->ApplicantResedentialAddress3());
    Show(u.Section1Address4, e_.FQuote->ApplicantResedentialAddress4());
    Show(u.Section1AddressPostalCode, e_.FQuote->ApplicantResedentialAddressCode());
    Show(u.Section1Postal1, e_.FQuote->ApplicantPostalAddress1());
    Show(u.Section1Postal2, e_.FQuote->ApplicantPostalAddress2());
    Show(u.Section1Postal3, e_.FQuote->ApplicantPostalAddress3());
    Show(u.Section1Postal4, e_.FQuote->ApplicantPostalAddress4());
    Show(u.Section1PostalCode, e_.FQuote->ApplicantPostalAddressCode());
    Show(u.txtSection1EmailAddress, Trim(e_.FQuote->ApplicantEMail()));
    Show(u.txtSection1Telephone, e_.FQuote->ApplicantCellNumber());
    Show(u.txtSection1TelephoneAlternative, Trim(key("txtSection1TelephoneAlternative")));
    Show(u.txtSection1LegalEntityContact, Trim(key("txtSection1LegalEntityContact")));
    u.cbSection1Insolvent->setCurrentIndex(ComboKey(app, sv::StoreKey(a, "cbSection1Insolvent")));
    u.cbSection1PoliticallyExposed->setCurrentIndex(ComboKey(app, sv::StoreKey(a, "cbSection1PoliticallyExposed")));
    // Must stay last. The branches above have just enabled fields again, and on an accepted quote
    // this call locks them once more.
    UpdatePolicyHolderLockState();
}

// Locks by status: quote status 5 or life status 3 or 4 leaves a short list open, quote status 6
// or 7 locks the whole box. With another status nothing is touched, so the state set while filling
// the page stands.
void THubPersons::UpdatePolicyHolderLockState() {
    if (!e_.FQuote) return;
    const int status = e_.FQuote->GetQuoteStatus();
    const int life = e_.FQuote->GetLifeAssuredQuoteStatus();
    QWidget* box = Section1Box();
    if (status == 5 || life == 3 || life == 4) {
        // Contact details stay editable after acceptance.
        const std::vector<std::string> keep =
            e_.FQuote->IsApplicantLegalEntity()
                ? std::vector<std::string>{"Section1Postal1", "Section1Postal2", "Section1Postal3", "Section1Postal4",
                                           "Section1PostalCode", "txtSection1EmailAddress",
                                           "txtSection1TelephoneAlternative"}
                : std::vector<std::string>{"Section1Address1", "Section1Address2", "Section1Address3",
                                           "Section1Address4", "Section1AddressPostalCode", "Section1Postal1",
                                           "Section1Postal2", "Section1Postal3", "Section1Postal4",
                                           "Section1PostalCode", "chkSection1PostalSameAsResidential",
                                           "txtSection1EmailAddress", "txtSection1Telephone",
                                           "txtSection1TelephoneAlternative"};
        // The list names what stays open. For a legal entity it lacks the residential address and
        // the telephone, which are locked for entities anyway.
        TValidationSectionHelpers::DisableAll(box, keep);
    } else if (status == 6 || status == 7) {
        TValidationSectionHelpers::DisableAll(box);
    }
}

// Measures what the quote holds, not what is being typed: the page is filled again first, which
// overwrites unsaved input. A caller that wants the user's changes counted must save before
// calling this. A quote has to be there.
float THubPersons::PercentagePolicyHolderComplete() {
    PopulatePolicyHolderFromDataEntity();
    e_.FSectionErrMsg.Clear();
    const Ui::TSectionPolicyHolder& u = *e_.ph_;
    const bool legal = e_.FQuote->IsApplicantLegalEntity();
    const std::string list =
        PolicyHolderListName(legal, e_.FQuote->ApplicantClientGender(), e_.FQuote->ApplicantMaritalStatus());
    int unanswered = 0, total = 0;
    float pct = 100;
    // The counters, the percentage and the messages are filled by reference; which fields are
    // required depends on entity, gender and marital status through the list's name.
    TValidationSectionHelpers::VerifyRequiredFields(Section1Box(), TApplicationUIHelper::FindRequiredValues(list, ""),
                                                    unanswered, total, pct, e_.FSectionErrMsg);
    // Being filled in is not enough for these fields. The values go from the controls to
    // IdentityFaults, which returns one message for each thing it finds wrong.
    TIdentityFacts facts;
    facts.EMail = TextOf(u.txtSection1EmailAddress);
    facts.Cellphone = TextOf(u.txtSection1Telephone);
    facts.CountryItem = u.cbSection1Country->currentIndex();
    facts.PermanentID = u.rbSection1ID->isChecked();
    facts.IDNumber = TextOf(u.txtSection1IDNumber);
    facts.Gender = e_.FQuote->ApplicantClientGender();
    facts.CheckRegistration = legal;
    facts.RegistrationNumber = TextOf(u.txtSection1LegalEntityNumber);
    const std::vector<std::string> faults = IdentityFaults(facts);
    for (const std::string& f : faults) e_.FSectionErrMsg.Add(f);
    // Faults are counted on top of the unanswered fields, and the percentage is worked out again
    // from both, so a page with each field filled but a faulty entry is not judged by the first
    // result.
    if (!faults.empty()) pct = AddFaults(unanswered, total, faults.size());
    return pct;
}

float THubPersons::UpdateSection1PolicyHolderPercentages() {
    if (!e_.FQuote) return completion::PagePercentage(0, 0);
    // Measuring refills the page, and the flag keeps the controls' change callbacks from taking
    // that for user input. It has to be lowered again, or later typing would go unnoticed.
    e_.validationHelper_->FIgnoreComponentChangeCallback = true;
    const float pct = PercentagePolicyHolderComplete();
    e_.validationHelper_->FIgnoreComponentChangeCallback = false;
    QWidget* rect = e_.SectionRectangle("RectangleSection1PolicyHolder");
    // The bubble sits at the right edge, 64 wide with a gap of 4: in a rectangle 300 wide it
    // starts at 300 - 64 - 4 = 232. It also receives the messages collected while measuring.
    e_.ShowInfoBubble(rect, pct, rect->width() - 64 - 4, 0, true, e_.FSectionErrMsg);
    return pct;
}

// Compares the quote's old values with the fields on the page, so it has to run before the save
// overwrites the quote. Afterwards both sides would be equal and no change could be found.
void THubPersons::LogPolicyHolderChanges() {
    const Ui::TSectionPolicyHolder& u = *e_.ph_;
    const TStringList& app = *e_.FQuote->Store(TQuoteStore::FullApplication);
    const std::string a = e_.FQuote->ApplicantSeqNo();
    // Each entry is a text with two places, then the old and the new value. The alternative
    // telephone number comes from the application store because the quote has no getter for it in
    // use here.
    const std::vector<TChange> changes{
        {"  Address(1) changed from %s to %s", e_.FQuote->ApplicantResedentialAddress1(), TextOf(u.Section1Address1)},
        {"  Address(2) changed from %s to %s", e_.FQuote->ApplicantResedentialAddress2(), TextOf(u.Section1Address2)},
        {"  Address(3) changed from %s to %s", e_.FQuote->ApplicantResedentialAddress3(), TextOf(u.Section1Address3)},
        {"  Address(4) changed from %s to %s", e_.FQuote->ApplicantResedentialAddress4(), TextOf(u.Section1Address4)},
        {"  Address postal code changed from %s to %s", e_.FQuote->ApplicantResedentialAddressCode(),
         TextOf(u.Section1AddressPostalCode)},
        {"  Postal Address(1) changed from %s to %s", e_.FQuote->ApplicantPostalAddress1(), TextOf(u.Section1Postal1)},
        {"  Postal Address(2) changed from %s to %s", e_.FQuote->ApplicantPostalAddress2(), TextOf(u.Section1Postal2)},
        {"  Postal Address(3) changed from %s to %s", e_.FQuote->ApplicantPostalAddress3(), TextOf(u.Section1Postal3)},
        {"  Postal Address(4) changed from %s to %s", e_.FQuote->ApplicantPostalAddress4(), TextOf(u.Section1Postal4)},
        {"  Postal address code changed from %s to %s", e_.FQuote->ApplicantPostalAddressCode(),
         TextOf(u.Section1PostalCode)},
        {"  Cellular telephone number changed from %s to %s", e_.FQuote->ApplicantCellNumber(),
         TextOf(u.txtSection1Telephone)},
        {"  Alternative telephone number changed from %s to %s",
         app.Values(sv::StoreKey(a, "txtSection1TelephoneAlternative")), TextOf(u.txtSection1TelephoneAlternative)},
        {"  Email address code changed from %s to %s", e_.FQuote->ApplicantEMail(), TextOf(u.txtSection1EmailAddress)}};
    const std::string header = ApplicantChangeHeader(e_.FQuote->IntermediaryCode(), e_.FQuote->BrokerageCode(),
                                                     DateTimeToStr(ClockNow()), e_.FQuote->ApplicantDescriptionWithID());
    // With no difference the upload flags keep their value, so an unchanged page does not mark the
    // person as not uploaded.
    if (!AppendToLog(*e_.FQuote, header, changes)) return;
    TStringList& store = *e_.FQuote->Store(TQuoteStore::FullApplication);
    // Changed details set the flag to \"0\". If the policyholder is also the life, that person's
    // second flag is reset too, since the save copies the same details there.
    store.SetValues(a + "_APPLICANT_UPLOADED", "0");
    if (e_.FQuote->IsLifeAssuredSameAsMainApplicant())
        store.SetValues(e_.FQuote->LifeAssuredSeqNo() + "_LIFEASSURED_UPLOADED", "0");
}

// Saves the page in a fixed order: log the differences, write the quote and the answers, copy to
// the first life if it is the same person, then bring the client store in step. Without a quote
// nothing happens.
void THubPersons::SavePolicyHolderToDataEntity() {
    if (!e_.FQuote) return;
    Ui::TSectionPolicyHolder& u = *e_.ph_;
    // The log is kept only once the current life has accepted; changes made before that are saved
    // without a trace in it.
    if (TAcceptanceObjManager::HasRolePlayerAccepted(*e_.FQuote, e_.FQuote->LifeAssuredSeqNo(), TAcceptanceObjectType::cLife))
        LogPolicyHolderChanges();
    TStringList& app = *e_.FQuote->Store(TQuoteStore::FullApplication);
    const std::string a = e_.FQuote->ApplicantSeqNo();
    auto put = [&](const char* name, const std::string& value) { app.SetValues(sv::StoreKey(a, name), value); };
    const bool legal = e_.FQuote->IsApplicantLegalEntity();
    const int country = CountryState().CurrentCountry;

    put("txtSection1PercentageOwnership", TextOf(u.txtSection1PercentageOwnership));
    // The title is not taken from the page. It is shown again from the quote, which stays its only
    // source.
    if (!legal) Show(u.txtSection1Title, TitleAbbreviation(e_.FQuote->ApplicantTitle()));
    put("txtSection1PreviousSurname", TextOf(u.txtSection1PreviousSurname));
    const int item = u.cbSection1Country->currentIndex();
    put("cbSection1Country", sv::ComboText(item));
    // The nationality saved is the one belonging to the chosen country; the text in the locked
    // field is not read.
    put("txtSection1Nationality", NationalityForCountryItem(item));
    // The mirror of the filling: an entity's name goes from the surname box into the first-name
    // field of the quote, and surname and second name are left untouched.
    if (legal) {
        e_.FQuote->SetApplicantClientFirstname(TextOf(u.txtSection1SurnameLegalEntityname));
    } else {
        e_.FQuote->SetApplicantClientSurname(TextOf(u.txtSection1SurnameLegalEntityname));
        e_.FQuote->SetApplicantClientFirstname(TextOf(u.txtSection1FirstName));
        e_.FQuote->SetApplicantSecondName(TextOf(u.txtSection1SecondName));
    }
    // The new type depends on both radio buttons, the current country and the type held so far, so
    // the old value must be read before it is replaced, as happens here within one call.
    e_.FQuote->SetApplicantIDType(IDTypeOnSave(u.rbSection1ID->isChecked(), u.rbSection1Passport->isChecked(), country,
                                            e_.FQuote->ApplicantIDType()));
    put("rbSection1ID", RadioText(u.rbSection1ID));
    put("rbSection1Passport", RadioText(u.rbSection1Passport));
    put("rbSection1ContractEnglish", RadioText(u.rbSection1ContractEnglish));
    put("rbSection1ContractAfrikaans", RadioText(u.rbSection1ContractAfrikaans));
    e_.FQuote->SetApplicantResedentialAddress1(TextOf(u.Section1Address1));
    e_.FQuote->SetApplicantResedentialAddress2(TextOf(u.Section1Address2));
    e_.FQuote->SetApplicantResedentialAddress3(TextOf(u.Section1Address3));
    e_.FQuote->SetApplicantResedentialAddress4(TextOf(u.Section1Address4));
    e_.FQuote->SetApplicantResedentialAddressCode(TextOf(u.Section1AddressPostalCode));
    e_.FQuote->SetApplicantPostalAddress1(TextOf(u.Section1Postal1));
    e_.FQuote->SetApplicantPostalAddress2(TextOf(u.Section1Postal2));
    e_.FQuote->SetApplicantPostalAddress3(TextOf(u.Section1Postal3));
    e_.FQuote->SetApplicantPostalAddress4(TextOf(u.Section1Postal4));
    e_.FQuote->SetApplicantPostalAddressCode(TextOf(u.Section1PostalCode));
    e_.FQuote->SetApplicantEMail(Trimmed(u.txtSection1EmailAddress));
    e_.FQuote->SetApplicantCellNumber(TextOf(u.txtSection1Telephone));
    put("txtSection1TelephoneAlternative", Trimmed(u.txtSection1TelephoneAlternative));
    put("txtSection1LegalEntityContact", Trimmed(u.txtSection1LegalEntityContact));
    // An unanswered combo box leaves the earlier stored answer as it was. The insured life's page
    // differs: there an empty choice removes the key.
    if (u.cbSection1Insolvent->currentIndex() >= 0)
        put("cbSection1Insolvent", sv::ComboText(u.cbSection1Insolvent->currentIndex()));
    if (u.cbSection1PoliticallyExposed->currentIndex() >= 0)
        put("cbSection1PoliticallyExposed", sv::ComboText(u.cbSection1PoliticallyExposed->currentIndex()));

    // From here the same person's details go on to the first life. The quote is moved to that life
    // and stays there, because the property setters write to the current row.
    if (e_.FQuote->IsLifeAssuredSameAsMainApplicant()) {
        e_.FirstLife();
        const std::string l = e_.FQuote->LifeAssuredSeqNo();
        auto life = [&](const char* name, const std::string& value) { app.SetValues(sv::StoreKey(l, name), value); };
        auto from = [&](const char* name) { return app.Values(sv::StoreKey(a, name)); };
        for (const TSharedField& f : kSharedQuoteFields)
            e_.FQuote->SetStringByIndex(f.Life, e_.FQuote->GetStringByIndex(f.Applicant));
        life("txtSection2PreviousSurname", TextOf(u.txtSection1PreviousSurname));
        // Copies from the store, not from the controls, so it relies on the put calls above having
        // been made already.
        for (const TSharedKey& k : kSharedStoreKeys) life(k.Life, from(k.Holder));
        TStringList& interactive = *e_.FQuote->Store(TQuoteStore::FastTrackInterActive);
        // The discount answer gets \"R\" only if there is none yet; an answer already given for
        // this life is kept.
        if (interactive.Values("APPLY_DISCOUNT_" + l).empty()) interactive.SetValues("APPLY_DISCOUNT_" + l, "R");
    }
    // Comes after the copy so that the client store receives the life's new details as well as the
    // policyholder's.
    UpdateClientStore(*e_.FQuote);
}

// Leaves the page: save, measure, store the quote, go to the main page. Saving has to come first
// because measuring fills the page from the quote and would throw away what was typed.
void THubPersons::LayoutSection1PolicyBolderBackClick() {
    SavePolicyHolderToDataEntity();
    e_.SetSectionPercentage(1, UpdateSection1PolicyHolderPercentages());
    // When policyholder and life are the same client, the save may have changed the life's page
    // too, so its percentage is brought up to date along with this one.
    if (e_.FQuote->ApplicantCRMClientID() == e_.FQuote->LifeAssuredCRMClientID())
        e_.SetSectionPercentage(2, UpdateSection2InsuredLivesPercentages());
    e_.SaveQuote();
    e_.ShowMainPage();
}

void THubPersons::chkSection1PostalSameAsResidentialChange() {
    Ui::TSectionPolicyHolder& u = *e_.ph_;
    // Clearing the tick leaves the postal address as it is. Ticking copies the residential address
    // once; later changes to it do not follow into the postal fields.
    if (!u.chkSection1PostalSameAsResidential->isChecked()) return;
    u.Section1Postal1->setText(u.Section1Address1->text());
    u.Section1Postal2->setText(u.Section1Address2->text());
    u.Section1Postal3->setText(u.Section1Address3->text());
    u.Section1Postal4->setText(u.Section1Address4->text());
    u.Section1PostalCode->setText(u.Section1AddressPostalCode->text());
}

// ---- section 2

void THubPersons::PopulateInsuredLivesFromDataEntity(const std::string& seq) {
    // Fills the page for one life, in the same order as the policyholder's: reset, quote fields
    // and stored answers, discount, locks. The life is selected on the way and stays current
    // afterwards, so a caller walking the lives must not rely on the table's position.
    if (!e_.FQuote) return;
    Ui::TSectionInsuredLives& u = *e_.il_;
    RestoreLabelLook(Section2Box());
    TValidationSectionHelpers::ResetAllComponents(Section2Box());
    // The LifeAssured getters below read the current row, so the selection has to come before
    // them; the stored answers are found by the number in their key instead.
    e_.FQuote->SelectLifeAssured(seq);
    const TStringList& app = *e_.FQuote->Store(TQuoteStore::FullApplication);
    auto key = [&](const char* name) { return app.Values(sv::StoreKey(seq, name)); };
    const int country = CountryState().CurrentCountry;
    Show(u.txtSection2Surname, e_.FQuote->LifeAssuredSurname());
    Show(u.txtSection2Title, TitleAbbreviation(e_.FQuote->LifeAssuredTitle()));
    Show(u.txtSection2Firstname, e_.FQuote->LifeAssuredFirstName());
    Show(u.txtSection2SecondName, e_.FQuote->LifeAssuredSecondName());
    Show(u.txtSection2PreviousSurname, Trim(key("txtSection2PreviousSurname")));
    u.rbSection2English->setChecked(sv::CheckedFromText(key("rbSection2English")));
    u.rbSection2Afrikaans->setChecked(sv::CheckedFromText(key("rbSection2Afrikaans")));
    Show(u.txtSection2ID, e_.FQuote->LifeAssuredID());
    u.rbSection2ID->setChecked(sv::CheckedFromText(key("rbSection2ID")));
    u.rbSection2Passport->setChecked(sv::CheckedFromText(key("rbSection2Passport")));
    // As on the policyholder's page, the quote's ID type is applied over the stored radio answers,
    // and None leaves them standing.
    switch (RadioForIDType(e_.FQuote->LifeAssuredIDType())) {
        case TIDRadio::PermanentID: u.rbSection2ID->setChecked(true); break;
        case TIDRadio::Passport: u.rbSection2Passport->setChecked(true); break;
        case TIDRadio::None: break;
    }
    Show(u.txtSection2Email, Trim(e_.FQuote->LifeAssuredEMail()));
    u.cbSection2Country->setCurrentIndex(CountryItemFromKey(key("cbSection2Country"), country));
    Show(u.txtSection2Nationality, NationalityShown(key("txtSection2Nationality"), country));
    // Kept in a method of its own because taking over another life's addresses uses the same
    // fields.
    ShowInsuredLifeAddresses();
    Show(u.txtSection2Cellphone, e_.FQuote->LifeAssuredCellNumber());
    Show(u.txtSection2Telephone, Trim(key("txtSection2Telephone")));
    u.cbSection2Insolvent->setCurrentIndex(ComboKey(app, sv::StoreKey(seq, "cbSection2Insolvent")));
    u.cbSection2PoliticallyExposed->setCurrentIndex(ComboKey(app, sv::StoreKey(seq, "cbSection2PoliticallyExposed")));
    PopulateInteractiveDiscountOption(seq);
    // Comes after the discount, so that on an accepted quote the combo box is locked even if the
    // line before has just enabled it.
    UpdateInsuredLifeLockState();
}

void THubPersons::UpdateInsuredLifeLockState() {
    if (!e_.FQuote) return;
    const int status = e_.FQuote->GetQuoteStatus();
    const int life = e_.FQuote->GetLifeAssuredQuoteStatus();
    QWidget* box = Section2Box();
    // The same statuses as for the policyholder. Addresses, e-mail and both telephone numbers stay
    // open here, and the box that copies the residential address stays usable with them.
    if (status == 5 || life == 3 || life == 4) {
        TValidationSectionHelpers::DisableAll(
            box, {"txtSection2Address1", "txtSection2Address2", "txtSection2Address3", "txtSection2Address4",
                  "txtSection2AddressPostalCode", "txtSection2Postal1", "txtSection2Postal2", "txtSection2Postal3",
                  "txtSection2Postal4", "txtSection2PostalCode", "chkSection2PostalSameAsResidential",
                  "txtSection2Email", "txtSection2Cellphone", "txtSection2Telephone"});
    } else if (status == 6 || status == 7) {
        TValidationSectionHelpers::DisableAll(box);
    } else {
        // Unlike the policyholder's page this one is opened again in the remaining case. The ID
        // number is left out because it stays locked, and the discount because a package may have
        // locked it just before.
        TValidationSectionHelpers::EnableAll(box, {"txtSection2ID", "cbInteractiveApplyDiscount"});
        Editable(e_.il_->txtSection2ID, false);
    }
}

void THubPersons::PopulateInteractiveDiscountOption(const std::string& seq) {
    // For a life without the option the combo box stays as the reset left it; OpenSection hides
    // its row in that case.
    if (e_.FQuote->LifeAssuredInteractiveOption() != 1) return;
    TKComboBox* combo = e_.il_->cbInteractiveApplyDiscount;
    const std::string answer = Trim(e_.FQuote->Store(TQuoteStore::FastTrackInterActive)->Values("APPLY_DISCOUNT_" + seq));
    combo->setCurrentIndex(DiscountItemForAnswer(answer));
    // Some packages fix the discount. The first item is then shown whatever answer is stored, and
    // the combo box is locked so that it cannot be changed.
    const bool locked = DiscountLockedByPackage(e_.FQuote->PackageCode());
    if (locked) combo->setCurrentIndex(0);
    combo->SetEnabled(!locked);
}

// One answer serves the whole quote: what is chosen for this life is written for each life that
// has the option. A life without the option, given as seq, ends the method before anything is
// changed.
void THubPersons::SaveInteractiveDiscountOption(const std::string& seq) {
    if (e_.FQuote->LifeAssuredInteractiveOption() != 1) return;
    TStringList& interactive = *e_.FQuote->Store(TQuoteStore::FastTrackInterActive);
    for (const char* prefix : {"VECHILE_INSURANCE_CLAIM_", "DISTANCE_TRAVELLED_", "KSTI_DRIVER_"})
        interactive.SetValues(prefix + seq, "");
    const std::string answer = DiscountAnswerForItem(e_.il_->cbInteractiveApplyDiscount->currentIndex());
    // The loop moves the current life, so the guard is there to keep the caller's position; the
    // combo box was read before the loop starts.
    TQuotePositionGuard guard(*e_.FQuote);
    TMemTable& lives = e_.FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const std::string key = "APPLY_DISCOUNT_" + e_.FQuote->LifeAssuredSeqNo();
        // The key is emptied first, so a life without the option, or a page without an answer,
        // ends up with none. With lives 1 and 3 having the option and 2 not, APPLY_DISCOUNT_1 and
        // APPLY_DISCOUNT_3 get the answer and APPLY_DISCOUNT_2 is cleared.
        interactive.SetValues(key, "");
        if (e_.FQuote->LifeAssuredInteractiveOption() == 1 && !answer.empty()) interactive.SetValues(key, answer);
    }
}

// Measures one life by first filling the page with it, which also makes it the current life.
// Messages are added to FSectionErrMsg without clearing it, because callers put the life's name on
// top; they have to clear the list themselves.
float THubPersons::PercentageInsuredLifeComplete(const std::string& seq) {
    PopulateInsuredLivesFromDataEntity(seq);
    const Ui::TSectionInsuredLives& u = *e_.il_;
    int unanswered = 0, total = 0;
    float pct = 100;
    const std::string list = InsuredLifeListName(e_.FQuote->LifeAssuredGender(), e_.FQuote->LifeAssuredMaritalStatus());
    TValidationSectionHelpers::VerifyRequiredFields(Section2Box(), TApplicationUIHelper::FindRequiredValues(list, ""),
                                                    unanswered, total, pct, e_.FSectionErrMsg);
    // The same checks as for the policyholder, but with no registration number, since a life is a
    // person.
    TIdentityFacts facts;
    facts.EMail = TextOf(u.txtSection2Email);
    facts.Cellphone = TextOf(u.txtSection2Cellphone);
    facts.CountryItem = u.cbSection2Country->currentIndex();
    facts.PermanentID = u.rbSection2ID->isChecked();
    facts.IDNumber = TextOf(u.txtSection2ID);
    facts.Gender = e_.FQuote->LifeAssuredGender();
    const std::vector<std::string> faults = IdentityFaults(facts);
    for (const std::string& f : faults) e_.FSectionErrMsg.Add(f);
    if (!faults.empty()) pct = AddFaults(unanswered, total, faults.size());
    // Only a life with the option has the discount question. Its list is checked with the same
    // counters, after the faults have been added, and pct is then the one this last check leaves.
    if (e_.FQuote->LifeAssuredInteractiveOption() == 1)
        TValidationSectionHelpers::VerifyRequiredFields(Section2Box(),
                                                        TApplicationUIHelper::FindRequiredValues("SECTION3", ""),
                                                        unanswered, total, pct, e_.FSectionErrMsg);
    return pct;
}

// Averages the lives that have main benefits and shows the result, with all their messages, in one
// bubble. Without a quote or a lives table the value for an empty count is returned and no bubble
// is changed.
float THubPersons::UpdateSection2InsuredLivesPercentages() {
    if (!e_.FQuote || !e_.FQuote->Table(TQuoteTable::LifeAssureds)) return completion::ShareOf(0, 0);
    e_.validationHelper_->FIgnoreComponentChangeCallback = true;
    e_.FSectionErrMsg.Clear();
    double sum = 0;
    int count = 0;
    TMemTable& lives = e_.FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    std::vector<std::string> seqs;
    // The numbers are collected before anything is measured. Measuring selects lives and so moves
    // the very table this loop walks, which could skip or repeat rows.
    for (lives.First(); !lives.Eof(); lives.Next()) seqs.push_back(e_.FQuote->LifeAssuredSeqNo());
    for (const std::string& seq : seqs) {
        // A life without main benefits counts neither in the sum nor in the number, so it cannot
        // pull the average down.
        if (!e_.FQuote->DoesLifeAssuredHaveMainBenefits(seq, false)) continue;
        e_.FQuote->SelectLifeAssured(seq);
        e_.FSectionErrMsg.Add(e_.FQuote->LifeAssuredDescription());
        sum += PercentageInsuredLifeComplete(seq);
        // The empty line separates this life's messages from the next life's name in the bubble.
        e_.FSectionErrMsg.Add("");
        ++count;
    }
    // Two lives with 100 and 50 hand over a sum of 150 and a count of 2. If no life has main
    // benefits, both are 0 and LivesAverage has to settle that case.
    const float pct = LivesAverage(sum, count);
    QWidget* rect = e_.SectionRectangle("RectangleSection2LifeAssureds");
    e_.ShowInfoBubble(rect, pct, rect->width() - 64 - 4, 0, true, e_.FSectionErrMsg);
    e_.validationHelper_->FIgnoreComponentChangeCallback = false;
    return pct;
}

// Like the policyholder's log this compares the quote with the page, so the life must be selected
// and the quote not yet written when it runs.
void THubPersons::LogInsuredLifeChanges() {
    const Ui::TSectionInsuredLives& u = *e_.il_;
    const std::vector<TChange> changes{
        {"  Address(1) changed from %s to %s", e_.FQuote->LifeAssuredResedentialAddress1(), TextOf(u.txtSection2Address1)},
        {"  Address(2) changed from %s to %s", e_.FQuote->LifeAssuredResedentialAddress2(), TextOf(u.txtSection2Address2)},
        {"  Address(3) changed from %s to %s", e_.FQuote->LifeAssuredResedentialAddress3(), TextOf(u.txtSection2Address3)},
        {"  Address(4) changed from %s to %s", e_.FQuote->LifeAssuredResedentialAddress4(), TextOf(u.txtSection2Address4)},
        {"  Address postal code changed from %s to %s", e_.FQuote->LifeAssuredResedentialAddressCode(),
         TextOf(u.txtSection2AddressPostalCode)},
        {"  Postal Address(1) changed from %s to %s", e_.FQuote->LifeAssuredPostalAddress1(), TextOf(u.txtSection2Postal1)},
        {"  Postal Address(2) changed from %s to %s", e_.FQuote->LifeAssuredPostalAddress2(), TextOf(u.txtSection2Postal2)},
        {"  Postal Address(3) changed from %s to %s", e_.FQuote->LifeAssuredPostalAddress3(), TextOf(u.txtSection2Postal3)},
        {"  Postal Address(4) changed from %s to %s", e_.FQuote->LifeAssuredPostalAddress4(), TextOf(u.txtSection2Postal4)},
        {"  Postal address code changed from %s to %s", e_.FQuote->LifeAssuredPostalAddressCode(),
         TextOf(u.txtSection2PostalCode)},
        {"  Cellular telephone number changed from %s to %s", e_.FQuote->LifeAssuredCellNumber(),
         TextOf(u.txtSection2Cellphone)},
        {"  Email address changed from %s to %s", e_.FQuote->LifeAssuredEMail(), TextOf(u.txtSection2Email)}};
    const std::string header = LifeChangeHeader(e_.FQuote->IntermediaryCode(), e_.FQuote->BrokerageCode(),
                                                DateTimeToStr(ClockNow()), e_.FQuote->LifeAssuredDescriptionWithID());
    if (!AppendToLog(*e_.FQuote, header, changes)) return;
    TStringList& store = *e_.FQuote->Store(TQuoteStore::FullApplication);
    // The change makes the life due for upload again, and the policyholder too if they are one
    // person, since the save copies the details across.
    store.SetValues(e_.FQuote->LifeAssuredSeqNo() + "_LIFEASSURED_UPLOADED", "0");
    if (e_.FQuote->IsLifeAssuredSameAsMainApplicant()) store.SetValues(e_.FQuote->ApplicantSeqNo() + "_APPLICANT_UPLOADED", "0");
}

void THubPersons::SaveInsuredLivesToDataEntity(const std::string& seq) {
    if (!e_.FQuote) return;
    const Ui::TSectionInsuredLives& u = *e_.il_;
    // The setters write to the current life, so the one whose page this is has to be selected
    // before anything is logged or saved.
    e_.FQuote->SelectLifeAssured(seq);
    // The log is written only at life status 4, and before the first setter, while the quote still
    // holds the old values.
    if (e_.FQuote->GetLifeAssuredQuoteStatus() == 4) LogInsuredLifeChanges();
    TStringList& app = *e_.FQuote->Store(TQuoteStore::FullApplication);
    auto put = [&](const char* name, const std::string& value) { app.SetValues(sv::StoreKey(seq, name), value); };
    const int country = CountryState().CurrentCountry;
    // The title and the ID number are not saved: the first is shown from the quote and the second
    // is locked on this page.
    e_.FQuote->SetLifeAssuredSurname(Trimmed(u.txtSection2Surname));
    e_.FQuote->SetLifeAssuredFirstName(Trimmed(u.txtSection2Firstname));
    e_.FQuote->SetLifeAssuredSecondName(Trimmed(u.txtSection2SecondName));
    put("txtSection2PreviousSurname", Trimmed(u.txtSection2PreviousSurname));
    put("rbSection2English", RadioText(u.rbSection2English));
    put("rbSection2Afrikaans", RadioText(u.rbSection2Afrikaans));
    const int item = u.cbSection2Country->currentIndex();
    put("cbSection2Country", sv::ComboText(item));
    put("txtSection2Nationality", NationalityForCountryItem(item));
    // As for the policyholder, the type held so far is part of the decision and is read before it
    // is replaced.
    e_.FQuote->SetLifeAssuredIDType(IDTypeOnSave(u.rbSection2ID->isChecked(), u.rbSection2Passport->isChecked(), country,
                                              e_.FQuote->LifeAssuredIDType()));
    put("rbSection2ID", RadioText(u.rbSection2ID));
    put("rbSection2Passport", RadioText(u.rbSection2Passport));
    e_.FQuote->SetLifeAssuredResedentialAddress1(Trimmed(u.txtSection2Address1));
    e_.FQuote->SetLifeAssuredResedentialAddress2(Trimmed(u.txtSection2Address2));
    e_.FQuote->SetLifeAssuredResedentialAddress3(Trimmed(u.txtSection2Address3));
    e_.FQuote->SetLifeAssuredResedentialAddress4(Trimmed(u.txtSection2Address4));
    e_.FQuote->SetLifeAssuredResedentialAddressCode(Trimmed(u.txtSection2AddressPostalCode));
    e_.FQuote->SetLifeAssuredPostalAddress1(Trimmed(u.txtSection2Postal1));
    e_.FQuote->SetLifeAssuredPostalAddress2(Trimmed(u.txtSection2Postal2));
    e_.FQuote->SetLifeAssuredPostalAddress3(Trimmed(u.txtSection2Postal3));
    e_.FQuote->SetLifeAssuredPostalAddress4(Trimmed(u.txtSection2Postal4));
    e_.FQuote->SetLifeAssuredPostalAddressCode(Trimmed(u.txtSection2PostalCode));
    e_.FQuote->SetLifeAssuredEMail(Trimmed(u.txtSection2Email));
    e_.FQuote->SetLifeAssuredCellNumber(Trimmed(u.txtSection2Cellphone));
    put("txtSection2Telephone", Trimmed(u.txtSection2Telephone));
    // No item chosen removes the key.
    put("cbSection2Insolvent",
        u.cbSection2Insolvent->currentIndex() >= 0 ? sv::ComboText(u.cbSection2Insolvent->currentIndex()) : "");
    put("cbSection2PoliticallyExposed", u.cbSection2PoliticallyExposed->currentIndex() >= 0
                                            ? sv::ComboText(u.cbSection2PoliticallyExposed->currentIndex())
                                            : "");

    // The copy in the other direction: if both have the same client number, the life's quote
    // fields and answers go to the policyholder. The answers are read back from the store, so the
    // put calls above must have been made.
    if (e_.FQuote->ApplicantCRMClientID() == e_.FQuote->LifeAssuredCRMClientID()) {
        const std::string a = e_.FQuote->ApplicantSeqNo();
        auto holder = [&](const char* name, const std::string& value) { app.SetValues(sv::StoreKey(a, name), value); };
        auto from = [&](const char* name) { return app.Values(sv::StoreKey(seq, name)); };
        for (const TSharedField& f : kSharedQuoteFields)
            e_.FQuote->SetStringByIndex(f.Applicant, e_.FQuote->GetStringByIndex(f.Life));
        holder("txtSection1PreviousSurname", TextOf(u.txtSection2PreviousSurname));
        for (const TSharedKey& k : kSharedStoreKeys) holder(k.Holder, from(k.Life));
    }
    // Runs with the life still selected, because it asks the current life for its option before it
    // writes anything.
    SaveInteractiveDiscountOption(seq);
    UpdateClientStore(*e_.FQuote);
}

void THubPersons::LayoutSection2BackClick() {
    // The number is taken before saving and measuring, since both may move the quote to another
    // life.
    const std::string seq = e_.FQuote->LifeAssuredSeqNo();
    SaveInsuredLivesToDataEntity(seq);
    // The policyholder's page is measured again only if the save could have changed it. As on the
    // other page, both measurements come after the save, because they refill the pages from the
    // quote.
    if (e_.FQuote->IsLifeAssuredSameAsMainApplicant()) e_.SetSectionPercentage(1, UpdateSection1PolicyHolderPercentages());
    e_.SetSectionPercentage(2, UpdateSection2InsuredLivesPercentages());
    e_.SaveQuote();
    e_.ShowMainPage();
}

void THubPersons::chkSection2PostalSameAsResidentialChange() {
    Ui::TSectionInsuredLives& u = *e_.il_;
    // Copies once on ticking, like the policyholder's page; clearing the tick changes nothing.
    if (!u.chkSection2PostalSameAsResidential->isChecked()) return;
    u.txtSection2Postal1->setText(u.txtSection2Address1->text());
    u.txtSection2Postal2->setText(u.txtSection2Address2->text());
    u.txtSection2Postal3->setText(u.txtSection2Address3->text());
    u.txtSection2Postal4->setText(u.txtSection2Address4->text());
    u.txtSection2PostalCode->setText(u.txtSection2AddressPostalCode->text());
}

void THubPersons::RefillInsuredLivesList() {
    // Menu and number list are emptied before the test, so without a quote no entry of an earlier
    // one can still be chosen.
    livesMenu_->clear();
    InsuredLivesImportList.Clear();
    if (!e_.FQuote || !e_.FQuote->Table(TQuoteTable::LifeAssureds)) return;
    // Listing the lives must not change which one is being edited; the guard is there to hold the
    // position over the loop.
    TQuotePositionGuard guard(*e_.FQuote);
    TMemTable& lives = e_.FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next()) {
        // The index is taken before the number is added, so it is the place the number will get:
        // three lives get 0, 1 and 2. The action keeps a copy of it, and list and menu must
        // therefore be refilled together.
        const int index = InsuredLivesImportList.Count();
        InsuredLivesImportList.Add(e_.FQuote->LifeAssuredSeqNo());
        QAction* act = livesMenu_->addAction(QString::fromStdString(e_.FQuote->LifeAssuredDescription()));
        QObject::connect(act, &QAction::triggered, &e_, [this, index] { PopupBoxInsuredLivesChange(index); });
    }
}

// The selected life's residential and postal addresses in the section's fields.
void THubPersons::ShowInsuredLifeAddresses() {
    // Reads the current life, so the caller has to select the wanted one first. It only writes to
    // the fields; the quote stays unchanged until the page is saved.
    Ui::TSectionInsuredLives& u = *e_.il_;
    Show(u.txtSection2Address1, e_.FQuote->LifeAssuredResedentialAddress1());
    Show(u.txtSection2Address2, e_.FQuote->LifeAssuredResedentialAddress2());
    Show(u.txtSection2Address3, e_.FQuote->LifeAssuredResedentialAddress3());
    Show(u.txtSection2Address4, e_.FQuote->LifeAssuredResedentialAddress4());
    Show(u.txtSection2AddressPostalCode, e_.FQuote->LifeAssuredResedentialAddressCode());
    Show(u.txtSection2Postal1, e_.FQuote->LifeAssuredPostalAddress1());
    Show(u.txtSection2Postal2, e_.FQuote->LifeAssuredPostalAddress2());
    Show(u.txtSection2Postal3, e_.FQuote->LifeAssuredPostalAddress3());
    Show(u.txtSection2Postal4, e_.FQuote->LifeAssuredPostalAddress4());
    Show(u.txtSection2PostalCode, e_.FQuote->LifeAssuredPostalAddressCode());
}

void THubPersons::PopupBoxInsuredLivesChange(int index) {
    // An index from a menu older than the list is refused instead of reading past its end.
    if (!e_.FQuote || index < 0 || index >= InsuredLivesImportList.Count()) return;
    e_.Report(navigation::PlainEvent(TKActionType::mtLivesAssuredSearchClick));
    // The picked life is current only while its addresses are read. The guard is there to bring
    // back the life being edited, so that a later save writes the copied addresses to that one.
    // Whatever stood in the address fields is replaced.
    TQuotePositionGuard guard(*e_.FQuote);
    e_.FQuote->SelectLifeAssured(InsuredLivesImportList[index]);
    ShowInsuredLifeAddresses();
}

}  // namespace vx::wizard
