// The hub's policyholder and insured-lives pages: filling them from the quote, their
// lock states, completion, saving with the copies between the policyholder and the
// first life, the change log after acceptance and the client store kept in step.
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

std::string TextOf(const QLineEdit* e) { return e->text().toStdString(); }
std::string Trimmed(const QLineEdit* e) { return Trim(e->text().toStdString()); }
void Show(QLineEdit* e, const std::string& text) { e->setText(QString::fromStdString(text)); }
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
int ComboKey(const TStringList& app, const std::string& key) {
    const std::string v = Trim(app.Values(key));
    int item = -1;
    return TryStrToInt(v, item) && item >= 0 ? item : -1;
}
std::string RadioText(const QRadioButton* r) { return r->isChecked() ? "TRUE" : "FALSE"; }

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
    for (QLabel* l : box->findChildren<QLabel*>())
        if (l->property("textRole").isValid() && !l->styleSheet().isEmpty()) l->setStyleSheet({});
}

void FillCountries(TKComboBox* combo) {
    combo->clear();
    for (const char* c : kCountries) combo->addItem(QString::fromUtf8(c));
    combo->setMaxVisibleItems(16);
}

// The acceptance log after the comparisons: written back in every case.
bool AppendToLog(TKDesignerQuoteDataEntity& quote, const std::string& header, const std::vector<TChange>& changes) {
    std::vector<std::string> lines = ReadChangeLog(quote);
    const bool added = AppendChangeBlock(lines, header, changes);
    WriteChangeLog(quote, lines);
    return added;
}

// Written on the thread that owns the client store's connection, then committed there.
void UpdateClientStore(TKDesignerQuoteDataEntity& quote) {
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
    int Applicant, Life;
};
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
struct TSharedKey {
    const char *Holder, *Life;
};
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

void TFrameFullApplication::BuildPersonPages() {
    struct {
        const char* page;
        const char* scroll;
    } pages[] = {{"TabItemSection1PolicyHolder", "VertScrollBoxSection1"},
                 {"TabItemSection2InsuredLives", "VertScrollBoxSection2"}};
    for (const auto& p : pages) {
        QWidget* page = AddPage(p.page);
        auto* scroll = new QScrollArea(page);
        scroll->setObjectName(p.scroll);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        if (p.scroll == std::string("VertScrollBoxSection1")) {
            ph_->setupUi(content);
            section1Box_ = content;
        } else {
            il_->setupUi(content);
            section2Box_ = content;
        }
        content->setAttribute(Qt::WA_StyledBackground);
        content->setStyleSheet(content->styleSheet() + "\n#" + content->objectName() + " { background: #FFFFFF; }");
        scroll->setWidget(content);
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(scroll);
    }

    // Section 1.
    using I = TInput;
    const std::pair<controls::TKTMSFMXEdit*, std::pair<int, I>> limits1[] = {
        {ph_->txtSection1PercentageOwnership, {3, I::Digits}}, {ph_->txtSection1SurnameLegalEntityname, {50, I::Letters}},
        {ph_->txtSection1FirstName, {20, I::Letters}},         {ph_->txtSection1SecondName, {20, I::Letters}},
        {ph_->txtSection1PreviousSurname, {32, I::Letters}},   {ph_->Section1Address1, {40, I::Any}},
        {ph_->Section1Address2, {40, I::Any}},                 {ph_->Section1Address3, {40, I::Any}},
        {ph_->Section1Address4, {40, I::Any}},                 {ph_->Section1AddressPostalCode, {4, I::Digits}},
        {ph_->Section1Postal1, {40, I::Any}},                  {ph_->Section1Postal2, {40, I::Any}},
        {ph_->Section1Postal3, {40, I::Any}},                  {ph_->Section1Postal4, {40, I::Any}},
        {ph_->Section1PostalCode, {4, I::Digits}},             {ph_->txtSection1Telephone, {10, I::Digits}},
        {ph_->txtSection1TelephoneAlternative, {15, I::Digits}}, {ph_->txtSection1LegalEntityContact, {30, I::Any}},
        {ph_->txtSection1EmailAddress, {255, I::Any}}};
    for (const auto& [edit, limit] : limits1) Limit(edit, limit.first, limit.second);
    FillCountries(ph_->cbSection1Country);
    for (TKRadioButton* r : {ph_->rbSection1ID, ph_->rbSection1Passport}) r->SetGroupName("rbgroupSection1IDType");
    for (TKRadioButton* r : {ph_->rbSection1ContractEnglish, ph_->rbSection1ContractAfrikaans})
        r->SetGroupName("rbgroupSection1ContractLanguage");
    for (TKComboBox* c : {ph_->cbSection1Insolvent, ph_->cbSection1PoliticallyExposed}) c->setCurrentIndex(-1);
    const std::pair<QWidget*, const char*> hints1[] = {
        {ph_->txtSection1FirstName, "First name is a required field."},
        {ph_->txtSection1IDNumber, "ID/Passport number is a required field."},
        {ph_->Section1Address1, "Please supply a residential address."},
        {ph_->Section1Postal1, "Please supply postal address details."},
        {ph_->Section1AddressPostalCode, "Please supply a the postal code for the residential address."},
        {ph_->Section1PostalCode, "Please supply a the postal code for the postal address."},
        {ph_->txtSection1Telephone, "Please supply a cellphone/telephone number."},
        {ph_->txtSection1EmailAddress, "Please supply an e-mail address."},
        {ph_->txtSection1LegalEntityNumber, "Please supply the legal entity's registration number."},
        {ph_->txtSection1LegalEntityContact, "Please supply a legal entity contact person."},
        {ph_->txtSection1PercentageOwnership, "Please indicate the percentage of ownership."},
        {ph_->txtSection1SurnameLegalEntityname, "Please give the legal entity's name or policyholder's surname."},
        {ph_->txtSection1Title, "Please supply the policy holder's title."},
        {ph_->txtSection1PreviousSurname, "Previous surname is a required value."},
        {ph_->txtSection1Nationality, "Nationality is a required field."},
        {ph_->rbSection1ID, "Please supply what type of ID it is, permanent or passport."},
        {ph_->rbSection1Passport, "Please supply what type of ID it is, permanent or passport."},
        {ph_->rbSection1ContractEnglish, "Please supply a contract language."},
        {ph_->rbSection1ContractAfrikaans, "Please supply a contract language."},
        {ph_->cbSection1Insolvent, "Please indicate if you or the legal entity has been liquidated, placed under "
                                   "administration."},
        {ph_->cbSection1PoliticallyExposed, "Please indicate if you or the contact person (in case of a legal entity), "
                                            "is a politically exposed person."}};
    for (const auto& [w, hint] : hints1) sections::SetControlHint(w, hint);
    for (QPushButton* b : {ph_->LayoutSection1PolicyBolderBack, ph_->LayoutSection41Next})
        connect(b, &QPushButton::clicked, this, [this] { LayoutSection1PolicyBolderBackClick(); });
    connect(ph_->chkSection1PostalSameAsResidential, &QCheckBox::toggled, this,
            [this] { chkSection1PostalSameAsResidentialChange(); });

    // Section 2.
    const std::pair<controls::TKTMSFMXEdit*, std::pair<int, I>> limits2[] = {
        {il_->txtSection2Surname, {50, I::Letters}},        {il_->txtSection2Firstname, {20, I::Letters}},
        {il_->txtSection2SecondName, {20, I::Letters}},     {il_->txtSection2PreviousSurname, {50, I::Letters}},
        {il_->txtSection2Address1, {40, I::Any}},           {il_->txtSection2Address2, {40, I::Any}},
        {il_->txtSection2Address3, {40, I::Any}},           {il_->txtSection2Address4, {40, I::Any}},
        {il_->txtSection2AddressPostalCode, {4, I::Digits}}, {il_->txtSection2Postal1, {40, I::Any}},
        {il_->txtSection2Postal2, {40, I::Any}},            {il_->txtSection2Postal3, {40, I::Any}},
        {il_->txtSection2Postal4, {40, I::Any}},            {il_->txtSection2PostalCode, {4, I::Digits}},
        {il_->txtSection2Cellphone, {10, I::Digits}},       {il_->txtSection2Telephone, {15, I::Digits}},
        {il_->txtSection2Email, {255, I::Any}}};
    for (const auto& [edit, limit] : limits2) Limit(edit, limit.first, limit.second);
    FillCountries(il_->cbSection2Country);
    for (TKRadioButton* r : {il_->rbSection2ID, il_->rbSection2Passport}) r->SetGroupName("Section2IDType");
    for (TKRadioButton* r : {il_->rbSection2English, il_->rbSection2Afrikaans})
        r->SetGroupName("Section2ContractLanguage");
    for (TKComboBox* c : {il_->cbSection2Insolvent, il_->cbSection2PoliticallyExposed, il_->cbInteractiveApplyDiscount})
        c->setCurrentIndex(-1);
    const std::pair<QWidget*, const char*> hints2[] = {
        {il_->txtSection2Surname, "Please supply the surname of the insured life."},
        {il_->txtSection2Title, "Please supply the title of the insured life."},
        {il_->txtSection2Firstname, "Please supply the first surname of the insured life."},
        {il_->txtSection2SecondName, "Please supply the second name of the insured life."},
        {il_->txtSection2PreviousSurname, "Please supply the previous surname of the insured life."},
        {il_->txtSection2ID, "Please supply the identity number of the insured life."},
        {il_->rbSection2ID, "Please supply the identity type of the insured life."},
        {il_->rbSection2Passport, "Please supply the identity type of the insured life."},
        {il_->txtSection2Nationality, "Please supply the nationality of the insured life."},
        {il_->rbSection2English, "Please supply the home language of the insured life."},
        {il_->rbSection2Afrikaans, "Please supply the home language of the insured life."},
        {il_->txtSection2Address1, "Please supply the address of the insured life."},
        {il_->txtSection2AddressPostalCode, "Please supply the address postal code of the insured life."},
        {il_->txtSection2Postal1, "Please supply the postal code details of the insured life."},
        {il_->txtSection2PostalCode, "Please supply the postal address postal code of the insured life."},
        {il_->txtSection2Cellphone, "Please supply the cellphone of the insured life."},
        {il_->txtSection2Email, "Please supply the email address of the insured life."},
        {il_->cbSection2Insolvent, "Please indicate if you are insolvent."},
        {il_->cbSection2PoliticallyExposed, "Please indicate if you are politically exposed."},
        {il_->cbInteractiveApplyDiscount, "Please select the type of Interactive discount."}};
    for (const auto& [w, hint] : hints2) sections::SetControlHint(w, hint);
    for (QPushButton* b : {il_->LayoutSection2Back, il_->LayoutSection2Next})
        connect(b, &QPushButton::clicked, this, [this] { LayoutSection2BackClick(); });
    connect(il_->chkSection2PostalSameAsResidential, &QCheckBox::toggled, this,
            [this] { chkSection2PostalSameAsResidentialChange(); });
    livesMenu_ = new QMenu(il_->PopupBoxInsuredLives);
    livesMenu_->setObjectName("PopupBoxInsuredLivesMenu");
    connect(il_->PopupBoxInsuredLives, &QPushButton::clicked, this, [this] {
        livesMenu_->popup(il_->PopupBoxInsuredLives->mapToGlobal(QPoint(0, il_->PopupBoxInsuredLives->height())));
    });
}
// ---- section 1

void TFrameFullApplication::PopulatePolicyHolderFromDataEntity() {
    if (!FQuote) return;
    Ui::TSectionPolicyHolder& u = *ph_;
    QWidget* box = Section1Box();
    RestoreLabelLook(box);
    TValidationSectionHelpers::ResetAllComponents(box);
    const std::string a = FQuote->ApplicantSeqNo();
    TValidationSectionHelpers::LoadSection(*FQuote, Page("TabItemSection1PolicyHolder"), a);
    const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    auto key = [&](const char* name) { return app.Values(sv::StoreKey(a, name)); };
    const bool legal = FQuote->IsApplicantLegalEntity();
    const int country = CountryState().CurrentCountry;

    if (legal) {
        Editable({u.txtSection1Title, u.txtSection1SurnameLegalEntityname, u.txtSection1FirstName, u.txtSection1SecondName,
                  u.txtSection1PreviousSurname, u.txtSection1IDNumber, u.rbSection1ID, u.rbSection1Passport,
                  u.cbSection1Country, u.txtSection1Nationality, u.txtSection1LegalEntityNumber, u.Section1Address1,
                  u.Section1Address2, u.Section1Address3, u.Section1Address4, u.Section1AddressPostalCode,
                  u.txtSection1PercentageOwnership, u.txtSection1Telephone},
                 false);
        u.txtSection1FirstName->clear();
        Show(u.txtSection1SurnameLegalEntityname, FQuote->ApplicantClientFirstname());
    } else {
        Editable({u.txtSection1Title, u.txtSection1FirstName, u.txtSection1SecondName, u.txtSection1PreviousSurname,
                  u.rbSection1ID, u.rbSection1Passport, u.cbSection1Country, u.Section1Address1, u.Section1Address2,
                  u.Section1Address3, u.Section1Address4, u.Section1AddressPostalCode, u.txtSection1Telephone},
                 true);
        Editable({u.txtSection1Nationality, u.txtSection1PercentageOwnership}, false);
        Show(u.txtSection1SecondName, FQuote->ApplicantSecondName());
        Show(u.txtSection1Title, TitleAbbreviation(FQuote->ApplicantTitle()));
        Show(u.txtSection1FirstName, FQuote->ApplicantClientFirstname());
        Show(u.txtSection1SurnameLegalEntityname, FQuote->ApplicantClientSurname());
    }
    u.txtSection1PercentageOwnership->setText("100");
    Show(u.txtSection1PreviousSurname, Trim(key("txtSection1PreviousSurname")));
    u.cbSection1Country->setCurrentIndex(CountryItemFromKey(key("cbSection1Country"), country));
    const std::string stored = Trim(key("txtSection1Nationality"));
    Show(u.txtSection1Nationality, stored.empty() && legal ? stored : NationalityShown(stored, country));
    Editable(u.txtSection1Nationality, false);

    Editable({u.txtSection1LegalEntityNumber, u.txtSection1LegalEntityContact}, false);
    if (legal) {
        Editable(u.txtSection1LegalEntityContact, true);
        Show(u.txtSection1LegalEntityNumber, FQuote->ApplicantID());
    } else {
        Show(u.txtSection1IDNumber, FQuote->ApplicantID());
        u.rbSection1ID->setChecked(sv::CheckedFromText(key("rbSection1ID")));
        u.rbSection1Passport->setChecked(sv::CheckedFromText(key("rbSection1Passport")));
        switch (RadioForIDType(FQuote->ApplicantIDType())) {
            case TIDRadio::PermanentID: u.rbSection1ID->setChecked(true); break;
            case TIDRadio::Passport: u.rbSection1Passport->setChecked(true); break;
            case TIDRadio::None: break;
        }
    }
    Editable(u.txtSection1IDNumber, false);

    u.rbSection1ContractEnglish->setChecked(sv::CheckedFromText(key("rbSection1ContractEnglish")));
    u.rbSection1ContractAfrikaans->setChecked(sv::CheckedFromText(key("rbSection1ContractAfrikaans")));
    Show(u.Section1Address1, FQuote->ApplicantResedentialAddress1());
    Show(u.Section1Address2, FQuote->ApplicantResedentialAddress2());
    Show(u.Section1Address3, FQuote->ApplicantResedentialAddress3());
    Show(u.Section1Address4, FQuote->ApplicantResedentialAddress4());
    Show(u.Section1AddressPostalCode, FQuote->ApplicantResedentialAddressCode());
    Show(u.Section1Postal1, FQuote->ApplicantPostalAddress1());
    Show(u.Section1Postal2, FQuote->ApplicantPostalAddress2());
    Show(u.Section1Postal3, FQuote->ApplicantPostalAddress3());
    Show(u.Section1Postal4, FQuote->ApplicantPostalAddress4());
    Show(u.Section1PostalCode, FQuote->ApplicantPostalAddressCode());
    Show(u.txtSection1EmailAddress, Trim(FQuote->ApplicantEMail()));
    Show(u.txtSection1Telephone, FQuote->ApplicantCellNumber());
    Show(u.txtSection1TelephoneAlternative, Trim(key("txtSection1TelephoneAlternative")));
    Show(u.txtSection1LegalEntityContact, Trim(key("txtSection1LegalEntityContact")));
    u.cbSection1Insolvent->setCurrentIndex(ComboKey(app, sv::StoreKey(a, "cbSection1Insolvent")));
    u.cbSection1PoliticallyExposed->setCurrentIndex(ComboKey(app, sv::StoreKey(a, "cbSection1PoliticallyExposed")));
    UpdatePolicyHolderLockState();
}

void TFrameFullApplication::UpdatePolicyHolderLockState() {
    if (!FQuote) return;
    const int status = FQuote->GetQuoteStatus();
    const int life = FQuote->GetLifeAssuredQuoteStatus();
    QWidget* box = Section1Box();
    if (status == 5 || life == 3 || life == 4) {
        // Contact details stay editable after acceptance.
        const std::vector<std::string> keep =
            FQuote->IsApplicantLegalEntity()
                ? std::vector<std::string>{"Section1Postal1", "Section1Postal2", "Section1Postal3", "Section1Postal4",
                                           "Section1PostalCode", "txtSection1EmailAddress",
                                           "txtSection1TelephoneAlternative"}
                : std::vector<std::string>{"Section1Address1", "Section1Address2", "Section1Address3",
                                           "Section1Address4", "Section1AddressPostalCode", "Section1Postal1",
                                           "Section1Postal2", "Section1Postal3", "Section1Postal4",
                                           "Section1PostalCode", "chkSection1PostalSameAsResidential",
                                           "txtSection1EmailAddress", "txtSection1Telephone",
                                           "txtSection1TelephoneAlternative"};
        TValidationSectionHelpers::DisableAll(box, keep);
    } else if (status == 6 || status == 7) {
        TValidationSectionHelpers::DisableAll(box);
    }
}

float TFrameFullApplication::PercentagePolicyHolderComplete() {
    PopulatePolicyHolderFromDataEntity();
    FSectionErrMsg.Clear();
    const Ui::TSectionPolicyHolder& u = *ph_;
    const bool legal = FQuote->IsApplicantLegalEntity();
    const std::string list =
        PolicyHolderListName(legal, FQuote->ApplicantClientGender(), FQuote->ApplicantMaritalStatus());
    int unanswered = 0, total = 0;
    float pct = 100;
    TValidationSectionHelpers::VerifyRequiredFields(Section1Box(), TApplicationUIHelper::FindRequiredValues(list, ""),
                                                    unanswered, total, pct, FSectionErrMsg);
    TIdentityFacts facts;
    facts.EMail = TextOf(u.txtSection1EmailAddress);
    facts.Cellphone = TextOf(u.txtSection1Telephone);
    facts.CountryItem = u.cbSection1Country->currentIndex();
    facts.PermanentID = u.rbSection1ID->isChecked();
    facts.IDNumber = TextOf(u.txtSection1IDNumber);
    facts.Gender = FQuote->ApplicantClientGender();
    facts.CheckRegistration = legal;
    facts.RegistrationNumber = TextOf(u.txtSection1LegalEntityNumber);
    const std::vector<std::string> faults = IdentityFaults(facts);
    for (const std::string& f : faults) FSectionErrMsg.Add(f);
    if (!faults.empty()) pct = AddFaults(unanswered, total, faults.size());
    return pct;
}

float TFrameFullApplication::UpdateSection1PolicyHolderPercentages() {
    if (!FQuote) return completion::PagePercentage(0, 0);
    validationHelper_->FIgnoreComponentChangeCallback = true;
    const float pct = PercentagePolicyHolderComplete();
    validationHelper_->FIgnoreComponentChangeCallback = false;
    QWidget* rect = SectionRectangle("RectangleSection1PolicyHolder");
    ShowInfoBubble(rect, pct, rect->width() - 64 - 4, 0, true, FSectionErrMsg);
    return pct;
}

void TFrameFullApplication::LogPolicyHolderChanges() {
    const Ui::TSectionPolicyHolder& u = *ph_;
    const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    const std::string a = FQuote->ApplicantSeqNo();
    const std::vector<TChange> changes{
        {"  Address(1) changed from %s to %s", FQuote->ApplicantResedentialAddress1(), TextOf(u.Section1Address1)},
        {"  Address(2) changed from %s to %s", FQuote->ApplicantResedentialAddress2(), TextOf(u.Section1Address2)},
        {"  Address(3) changed from %s to %s", FQuote->ApplicantResedentialAddress3(), TextOf(u.Section1Address3)},
        {"  Address(4) changed from %s to %s", FQuote->ApplicantResedentialAddress4(), TextOf(u.Section1Address4)},
        {"  Address postal code changed from %s to %s", FQuote->ApplicantResedentialAddressCode(),
         TextOf(u.Section1AddressPostalCode)},
        {"  Postal Address(1) changed from %s to %s", FQuote->ApplicantPostalAddress1(), TextOf(u.Section1Postal1)},
        {"  Postal Address(2) changed from %s to %s", FQuote->ApplicantPostalAddress2(), TextOf(u.Section1Postal2)},
        {"  Postal Address(3) changed from %s to %s", FQuote->ApplicantPostalAddress3(), TextOf(u.Section1Postal3)},
        {"  Postal Address(4) changed from %s to %s", FQuote->ApplicantPostalAddress4(), TextOf(u.Section1Postal4)},
        {"  Postal address code changed from %s to %s", FQuote->ApplicantPostalAddressCode(),
         TextOf(u.Section1PostalCode)},
        {"  Cellular telephone number changed from %s to %s", FQuote->ApplicantCellNumber(),
         TextOf(u.txtSection1Telephone)},
        {"  Alternative telephone number changed from %s to %s",
         app.Values(sv::StoreKey(a, "txtSection1TelephoneAlternative")), TextOf(u.txtSection1TelephoneAlternative)},
        {"  Email address code changed from %s to %s", FQuote->ApplicantEMail(), TextOf(u.txtSection1EmailAddress)}};
    const std::string header = ApplicantChangeHeader(FQuote->IntermediaryCode(), FQuote->BrokerageCode(),
                                                     DateTimeToStr(ClockNow()), FQuote->ApplicantDescriptionWithID());
    if (!AppendToLog(*FQuote, header, changes)) return;
    TStringList& store = *FQuote->Store(TQuoteStore::FullApplication);
    store.SetValues(a + "_APPLICANT_UPLOADED", "0");
    if (FQuote->IsLifeAssuredSameAsMainApplicant())
        store.SetValues(FQuote->LifeAssuredSeqNo() + "_LIFEASSURED_UPLOADED", "0");
}

void TFrameFullApplication::SavePolicyHolderToDataEntity() {
    if (!FQuote) return;
    Ui::TSectionPolicyHolder& u = *ph_;
    if (TAcceptanceObjManager::HasRolePlayerAccepted(*FQuote, FQuote->LifeAssuredSeqNo(), TAcceptanceObjectType::cLife))
        LogPolicyHolderChanges();
    TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    const std::string a = FQuote->ApplicantSeqNo();
    auto put = [&](const char* name, const std::string& value) { app.SetValues(sv::StoreKey(a, name), value); };
    const bool legal = FQuote->IsApplicantLegalEntity();
    const int country = CountryState().CurrentCountry;

    put("txtSection1PercentageOwnership", TextOf(u.txtSection1PercentageOwnership));
    if (!legal) Show(u.txtSection1Title, TitleAbbreviation(FQuote->ApplicantTitle()));
    put("txtSection1PreviousSurname", TextOf(u.txtSection1PreviousSurname));
    const int item = u.cbSection1Country->currentIndex();
    put("cbSection1Country", sv::ComboText(item));
    put("txtSection1Nationality", NationalityForCountryItem(item));
    if (legal) {
        FQuote->SetApplicantClientFirstname(TextOf(u.txtSection1SurnameLegalEntityname));
    } else {
        FQuote->SetApplicantClientSurname(TextOf(u.txtSection1SurnameLegalEntityname));
        FQuote->SetApplicantClientFirstname(TextOf(u.txtSection1FirstName));
        FQuote->SetApplicantSecondName(TextOf(u.txtSection1SecondName));
    }
    FQuote->SetApplicantIDType(IDTypeOnSave(u.rbSection1ID->isChecked(), u.rbSection1Passport->isChecked(), country,
                                            FQuote->ApplicantIDType()));
    put("rbSection1ID", RadioText(u.rbSection1ID));
    put("rbSection1Passport", RadioText(u.rbSection1Passport));
    put("rbSection1ContractEnglish", RadioText(u.rbSection1ContractEnglish));
    put("rbSection1ContractAfrikaans", RadioText(u.rbSection1ContractAfrikaans));
    FQuote->SetApplicantResedentialAddress1(TextOf(u.Section1Address1));
    FQuote->SetApplicantResedentialAddress2(TextOf(u.Section1Address2));
    FQuote->SetApplicantResedentialAddress3(TextOf(u.Section1Address3));
    FQuote->SetApplicantResedentialAddress4(TextOf(u.Section1Address4));
    FQuote->SetApplicantResedentialAddressCode(TextOf(u.Section1AddressPostalCode));
    FQuote->SetApplicantPostalAddress1(TextOf(u.Section1Postal1));
    FQuote->SetApplicantPostalAddress2(TextOf(u.Section1Postal2));
    FQuote->SetApplicantPostalAddress3(TextOf(u.Section1Postal3));
    FQuote->SetApplicantPostalAddress4(TextOf(u.Section1Postal4));
    FQuote->SetApplicantPostalAddressCode(TextOf(u.Section1PostalCode));
    FQuote->SetApplicantEMail(Trimmed(u.txtSection1EmailAddress));
    FQuote->SetApplicantCellNumber(TextOf(u.txtSection1Telephone));
    put("txtSection1TelephoneAlternative", Trimmed(u.txtSection1TelephoneAlternative));
    put("txtSection1LegalEntityContact", Trimmed(u.txtSection1LegalEntityContact));
    if (u.cbSection1Insolvent->currentIndex() >= 0)
        put("cbSection1Insolvent", sv::ComboText(u.cbSection1Insolvent->currentIndex()));
    if (u.cbSection1PoliticallyExposed->currentIndex() >= 0)
        put("cbSection1PoliticallyExposed", sv::ComboText(u.cbSection1PoliticallyExposed->currentIndex()));

    if (FQuote->IsLifeAssuredSameAsMainApplicant()) {
        FirstLife();
        const std::string l = FQuote->LifeAssuredSeqNo();
        auto life = [&](const char* name, const std::string& value) { app.SetValues(sv::StoreKey(l, name), value); };
        auto from = [&](const char* name) { return app.Values(sv::StoreKey(a, name)); };
        for (const TSharedField& f : kSharedQuoteFields)
            FQuote->SetStringByIndex(f.Life, FQuote->GetStringByIndex(f.Applicant));
        life("txtSection2PreviousSurname", TextOf(u.txtSection1PreviousSurname));
        for (const TSharedKey& k : kSharedStoreKeys) life(k.Life, from(k.Holder));
        TStringList& interactive = *FQuote->Store(TQuoteStore::FastTrackInterActive);
        if (interactive.Values("APPLY_DISCOUNT_" + l).empty()) interactive.SetValues("APPLY_DISCOUNT_" + l, "R");
    }
    UpdateClientStore(*FQuote);
}

void TFrameFullApplication::LayoutSection1PolicyBolderBackClick() {
    SavePolicyHolderToDataEntity();
    SetSectionPercentage(1, UpdateSection1PolicyHolderPercentages());
    if (FQuote->ApplicantCRMClientID() == FQuote->LifeAssuredCRMClientID())
        SetSectionPercentage(2, UpdateSection2InsuredLivesPercentages());
    SaveQuote();
    ShowMainPage();
}

void TFrameFullApplication::chkSection1PostalSameAsResidentialChange() {
    Ui::TSectionPolicyHolder& u = *ph_;
    if (!u.chkSection1PostalSameAsResidential->isChecked()) return;
    u.Section1Postal1->setText(u.Section1Address1->text());
    u.Section1Postal2->setText(u.Section1Address2->text());
    u.Section1Postal3->setText(u.Section1Address3->text());
    u.Section1Postal4->setText(u.Section1Address4->text());
    u.Section1PostalCode->setText(u.Section1AddressPostalCode->text());
}

// ---- section 2

void TFrameFullApplication::PopulateInsuredLivesFromDataEntity(const std::string& seq) {
    if (!FQuote) return;
    Ui::TSectionInsuredLives& u = *il_;
    RestoreLabelLook(Section2Box());
    TValidationSectionHelpers::ResetAllComponents(Section2Box());
    FQuote->SelectLifeAssured(seq);
    const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    auto key = [&](const char* name) { return app.Values(sv::StoreKey(seq, name)); };
    const int country = CountryState().CurrentCountry;
    Show(u.txtSection2Surname, FQuote->LifeAssuredSurname());
    Show(u.txtSection2Title, TitleAbbreviation(FQuote->LifeAssuredTitle()));
    Show(u.txtSection2Firstname, FQuote->LifeAssuredFirstName());
    Show(u.txtSection2SecondName, FQuote->LifeAssuredSecondName());
    Show(u.txtSection2PreviousSurname, Trim(key("txtSection2PreviousSurname")));
    u.rbSection2English->setChecked(sv::CheckedFromText(key("rbSection2English")));
    u.rbSection2Afrikaans->setChecked(sv::CheckedFromText(key("rbSection2Afrikaans")));
    Show(u.txtSection2ID, FQuote->LifeAssuredID());
    u.rbSection2ID->setChecked(sv::CheckedFromText(key("rbSection2ID")));
    u.rbSection2Passport->setChecked(sv::CheckedFromText(key("rbSection2Passport")));
    switch (RadioForIDType(FQuote->LifeAssuredIDType())) {
        case TIDRadio::PermanentID: u.rbSection2ID->setChecked(true); break;
        case TIDRadio::Passport: u.rbSection2Passport->setChecked(true); break;
        case TIDRadio::None: break;
    }
    Show(u.txtSection2Email, Trim(FQuote->LifeAssuredEMail()));
    u.cbSection2Country->setCurrentIndex(CountryItemFromKey(key("cbSection2Country"), country));
    Show(u.txtSection2Nationality, NationalityShown(key("txtSection2Nationality"), country));
    Show(u.txtSection2Address1, FQuote->LifeAssuredResedentialAddress1());
    Show(u.txtSection2Address2, FQuote->LifeAssuredResedentialAddress2());
    Show(u.txtSection2Address3, FQuote->LifeAssuredResedentialAddress3());
    Show(u.txtSection2Address4, FQuote->LifeAssuredResedentialAddress4());
    Show(u.txtSection2AddressPostalCode, FQuote->LifeAssuredResedentialAddressCode());
    Show(u.txtSection2Postal1, FQuote->LifeAssuredPostalAddress1());
    Show(u.txtSection2Postal2, FQuote->LifeAssuredPostalAddress2());
    Show(u.txtSection2Postal3, FQuote->LifeAssuredPostalAddress3());
    Show(u.txtSection2Postal4, FQuote->LifeAssuredPostalAddress4());
    Show(u.txtSection2PostalCode, FQuote->LifeAssuredPostalAddressCode());
    Show(u.txtSection2Cellphone, FQuote->LifeAssuredCellNumber());
    Show(u.txtSection2Telephone, Trim(key("txtSection2Telephone")));
    u.cbSection2Insolvent->setCurrentIndex(ComboKey(app, sv::StoreKey(seq, "cbSection2Insolvent")));
    u.cbSection2PoliticallyExposed->setCurrentIndex(ComboKey(app, sv::StoreKey(seq, "cbSection2PoliticallyExposed")));
    PopulateInteractiveDiscountOption(seq);
    UpdateInsuredLifeLockState();
}

void TFrameFullApplication::UpdateInsuredLifeLockState() {
    if (!FQuote) return;
    const int status = FQuote->GetQuoteStatus();
    const int life = FQuote->GetLifeAssuredQuoteStatus();
    QWidget* box = Section2Box();
    if (status == 5 || life == 3 || life == 4) {
        TValidationSectionHelpers::DisableAll(
            box, {"txtSection2Address1", "txtSection2Address2", "txtSection2Address3", "txtSection2Address4",
                  "txtSection2AddressPostalCode", "txtSection2Postal1", "txtSection2Postal2", "txtSection2Postal3",
                  "txtSection2Postal4", "txtSection2PostalCode", "chkSection2PostalSameAsResidential",
                  "txtSection2Email", "txtSection2Cellphone", "txtSection2Telephone"});
    } else if (status == 6 || status == 7) {
        TValidationSectionHelpers::DisableAll(box);
    } else {
        TValidationSectionHelpers::EnableAll(box, {"txtSection2ID", "cbInteractiveApplyDiscount"});
        Editable(il_->txtSection2ID, false);
    }
}

void TFrameFullApplication::PopulateInteractiveDiscountOption(const std::string& seq) {
    if (FQuote->LifeAssuredInteractiveOption() != 1) return;
    TKComboBox* combo = il_->cbInteractiveApplyDiscount;
    const std::string answer = Trim(FQuote->Store(TQuoteStore::FastTrackInterActive)->Values("APPLY_DISCOUNT_" + seq));
    combo->setCurrentIndex(DiscountItemForAnswer(answer));
    const bool locked = DiscountLockedByPackage(FQuote->PackageCode());
    if (locked) combo->setCurrentIndex(0);
    combo->SetEnabled(!locked);
}

void TFrameFullApplication::SaveInteractiveDiscountOption(const std::string& seq) {
    if (FQuote->LifeAssuredInteractiveOption() != 1) return;
    TStringList& interactive = *FQuote->Store(TQuoteStore::FastTrackInterActive);
    for (const char* prefix : {"VECHILE_INSURANCE_CLAIM_", "DISTANCE_TRAVELLED_", "KSTI_DRIVER_"})
        interactive.SetValues(prefix + seq, "");
    const std::string answer = DiscountAnswerForItem(il_->cbInteractiveApplyDiscount->currentIndex());
    TQuotePositionGuard guard(*FQuote);
    TMemTable& lives = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const std::string key = "APPLY_DISCOUNT_" + FQuote->LifeAssuredSeqNo();
        interactive.SetValues(key, "");
        if (FQuote->LifeAssuredInteractiveOption() == 1 && !answer.empty()) interactive.SetValues(key, answer);
    }
}

float TFrameFullApplication::PercentageInsuredLifeComplete(const std::string& seq) {
    PopulateInsuredLivesFromDataEntity(seq);
    const Ui::TSectionInsuredLives& u = *il_;
    int unanswered = 0, total = 0;
    float pct = 100;
    const std::string list = InsuredLifeListName(FQuote->LifeAssuredGender(), FQuote->LifeAssuredMaritalStatus());
    TValidationSectionHelpers::VerifyRequiredFields(Section2Box(), TApplicationUIHelper::FindRequiredValues(list, ""),
                                                    unanswered, total, pct, FSectionErrMsg);
    TIdentityFacts facts;
    facts.EMail = TextOf(u.txtSection2Email);
    facts.Cellphone = TextOf(u.txtSection2Cellphone);
    facts.CountryItem = u.cbSection2Country->currentIndex();
    facts.PermanentID = u.rbSection2ID->isChecked();
    facts.IDNumber = TextOf(u.txtSection2ID);
    facts.Gender = FQuote->LifeAssuredGender();
    const std::vector<std::string> faults = IdentityFaults(facts);
    for (const std::string& f : faults) FSectionErrMsg.Add(f);
    if (!faults.empty()) pct = AddFaults(unanswered, total, faults.size());
    if (FQuote->LifeAssuredInteractiveOption() == 1)
        TValidationSectionHelpers::VerifyRequiredFields(Section2Box(),
                                                        TApplicationUIHelper::FindRequiredValues("SECTION3", ""),
                                                        unanswered, total, pct, FSectionErrMsg);
    return pct;
}

float TFrameFullApplication::UpdateSection2InsuredLivesPercentages() {
    if (!FQuote || !FQuote->Table(TQuoteTable::LifeAssureds)) return completion::ShareOf(0, 0);
    validationHelper_->FIgnoreComponentChangeCallback = true;
    FSectionErrMsg.Clear();
    double sum = 0;
    int count = 0;
    TMemTable& lives = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    std::vector<std::string> seqs;
    for (lives.First(); !lives.Eof(); lives.Next()) seqs.push_back(FQuote->LifeAssuredSeqNo());
    for (const std::string& seq : seqs) {
        if (!FQuote->DoesLifeAssuredHaveMainBenefits(seq, false)) continue;
        FQuote->SelectLifeAssured(seq);
        FSectionErrMsg.Add(FQuote->LifeAssuredDescription());
        sum += PercentageInsuredLifeComplete(seq);
        FSectionErrMsg.Add("");
        ++count;
    }
    const float pct = LivesAverage(sum, count);
    QWidget* rect = SectionRectangle("RectangleSection2LifeAssureds");
    ShowInfoBubble(rect, pct, rect->width() - 64 - 4, 0, true, FSectionErrMsg);
    validationHelper_->FIgnoreComponentChangeCallback = false;
    return pct;
}

void TFrameFullApplication::LogInsuredLifeChanges() {
    const Ui::TSectionInsuredLives& u = *il_;
    const std::vector<TChange> changes{
        {"  Address(1) changed from %s to %s", FQuote->LifeAssuredResedentialAddress1(), TextOf(u.txtSection2Address1)},
        {"  Address(2) changed from %s to %s", FQuote->LifeAssuredResedentialAddress2(), TextOf(u.txtSection2Address2)},
        {"  Address(3) changed from %s to %s", FQuote->LifeAssuredResedentialAddress3(), TextOf(u.txtSection2Address3)},
        {"  Address(4) changed from %s to %s", FQuote->LifeAssuredResedentialAddress4(), TextOf(u.txtSection2Address4)},
        {"  Address postal code changed from %s to %s", FQuote->LifeAssuredResedentialAddressCode(),
         TextOf(u.txtSection2AddressPostalCode)},
        {"  Postal Address(1) changed from %s to %s", FQuote->LifeAssuredPostalAddress1(), TextOf(u.txtSection2Postal1)},
        {"  Postal Address(2) changed from %s to %s", FQuote->LifeAssuredPostalAddress2(), TextOf(u.txtSection2Postal2)},
        {"  Postal Address(3) changed from %s to %s", FQuote->LifeAssuredPostalAddress3(), TextOf(u.txtSection2Postal3)},
        {"  Postal Address(4) changed from %s to %s", FQuote->LifeAssuredPostalAddress4(), TextOf(u.txtSection2Postal4)},
        {"  Postal address code changed from %s to %s", FQuote->LifeAssuredPostalAddressCode(),
         TextOf(u.txtSection2PostalCode)},
        {"  Cellular telephone number changed from %s to %s", FQuote->LifeAssuredCellNumber(),
         TextOf(u.txtSection2Cellphone)},
        {"  Email address changed from %s to %s", FQuote->LifeAssuredEMail(), TextOf(u.txtSection2Email)}};
    const std::string header = LifeChangeHeader(FQuote->IntermediaryCode(), FQuote->BrokerageCode(),
                                                DateTimeToStr(ClockNow()), FQuote->LifeAssuredDescriptionWithID());
    if (!AppendToLog(*FQuote, header, changes)) return;
    TStringList& store = *FQuote->Store(TQuoteStore::FullApplication);
    store.SetValues(FQuote->LifeAssuredSeqNo() + "_LIFEASSURED_UPLOADED", "0");
    if (FQuote->IsLifeAssuredSameAsMainApplicant()) store.SetValues(FQuote->ApplicantSeqNo() + "_APPLICANT_UPLOADED", "0");
}

void TFrameFullApplication::SaveInsuredLivesToDataEntity(const std::string& seq) {
    if (!FQuote) return;
    const Ui::TSectionInsuredLives& u = *il_;
    FQuote->SelectLifeAssured(seq);
    if (FQuote->GetLifeAssuredQuoteStatus() == 4) LogInsuredLifeChanges();
    TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    auto put = [&](const char* name, const std::string& value) { app.SetValues(sv::StoreKey(seq, name), value); };
    const int country = CountryState().CurrentCountry;
    FQuote->SetLifeAssuredSurname(Trimmed(u.txtSection2Surname));
    FQuote->SetLifeAssuredFirstName(Trimmed(u.txtSection2Firstname));
    FQuote->SetLifeAssuredSecondName(Trimmed(u.txtSection2SecondName));
    put("txtSection2PreviousSurname", Trimmed(u.txtSection2PreviousSurname));
    put("rbSection2English", RadioText(u.rbSection2English));
    put("rbSection2Afrikaans", RadioText(u.rbSection2Afrikaans));
    const int item = u.cbSection2Country->currentIndex();
    put("cbSection2Country", sv::ComboText(item));
    put("txtSection2Nationality", NationalityForCountryItem(item));
    FQuote->SetLifeAssuredIDType(IDTypeOnSave(u.rbSection2ID->isChecked(), u.rbSection2Passport->isChecked(), country,
                                              FQuote->LifeAssuredIDType()));
    put("rbSection2ID", RadioText(u.rbSection2ID));
    put("rbSection2Passport", RadioText(u.rbSection2Passport));
    FQuote->SetLifeAssuredResedentialAddress1(Trimmed(u.txtSection2Address1));
    FQuote->SetLifeAssuredResedentialAddress2(Trimmed(u.txtSection2Address2));
    FQuote->SetLifeAssuredResedentialAddress3(Trimmed(u.txtSection2Address3));
    FQuote->SetLifeAssuredResedentialAddress4(Trimmed(u.txtSection2Address4));
    FQuote->SetLifeAssuredResedentialAddressCode(Trimmed(u.txtSection2AddressPostalCode));
    FQuote->SetLifeAssuredPostalAddress1(Trimmed(u.txtSection2Postal1));
    FQuote->SetLifeAssuredPostalAddress2(Trimmed(u.txtSection2Postal2));
    FQuote->SetLifeAssuredPostalAddress3(Trimmed(u.txtSection2Postal3));
    FQuote->SetLifeAssuredPostalAddress4(Trimmed(u.txtSection2Postal4));
    FQuote->SetLifeAssuredPostalAddressCode(Trimmed(u.txtSection2PostalCode));
    FQuote->SetLifeAssuredEMail(Trimmed(u.txtSection2Email));
    FQuote->SetLifeAssuredCellNumber(Trimmed(u.txtSection2Cellphone));
    put("txtSection2Telephone", Trimmed(u.txtSection2Telephone));
    // No item chosen removes the key.
    put("cbSection2Insolvent",
        u.cbSection2Insolvent->currentIndex() >= 0 ? sv::ComboText(u.cbSection2Insolvent->currentIndex()) : "");
    put("cbSection2PoliticallyExposed", u.cbSection2PoliticallyExposed->currentIndex() >= 0
                                            ? sv::ComboText(u.cbSection2PoliticallyExposed->currentIndex())
                                            : "");

    if (FQuote->ApplicantCRMClientID() == FQuote->LifeAssuredCRMClientID()) {
        const std::string a = FQuote->ApplicantSeqNo();
        auto holder = [&](const char* name, const std::string& value) { app.SetValues(sv::StoreKey(a, name), value); };
        auto from = [&](const char* name) { return app.Values(sv::StoreKey(seq, name)); };
        for (const TSharedField& f : kSharedQuoteFields)
            FQuote->SetStringByIndex(f.Applicant, FQuote->GetStringByIndex(f.Life));
        holder("txtSection1PreviousSurname", TextOf(u.txtSection2PreviousSurname));
        for (const TSharedKey& k : kSharedStoreKeys) holder(k.Holder, from(k.Life));
    }
    SaveInteractiveDiscountOption(seq);
    UpdateClientStore(*FQuote);
}

void TFrameFullApplication::LayoutSection2BackClick() {
    const std::string seq = FQuote->LifeAssuredSeqNo();
    SaveInsuredLivesToDataEntity(seq);
    if (FQuote->IsLifeAssuredSameAsMainApplicant()) SetSectionPercentage(1, UpdateSection1PolicyHolderPercentages());
    SetSectionPercentage(2, UpdateSection2InsuredLivesPercentages());
    SaveQuote();
    ShowMainPage();
}

void TFrameFullApplication::chkSection2PostalSameAsResidentialChange() {
    Ui::TSectionInsuredLives& u = *il_;
    if (!u.chkSection2PostalSameAsResidential->isChecked()) return;
    u.txtSection2Postal1->setText(u.txtSection2Address1->text());
    u.txtSection2Postal2->setText(u.txtSection2Address2->text());
    u.txtSection2Postal3->setText(u.txtSection2Address3->text());
    u.txtSection2Postal4->setText(u.txtSection2Address4->text());
    u.txtSection2PostalCode->setText(u.txtSection2AddressPostalCode->text());
}

void TFrameFullApplication::RefillInsuredLivesList() {
    livesMenu_->clear();
    InsuredLivesImportList.Clear();
    if (!FQuote || !FQuote->Table(TQuoteTable::LifeAssureds)) return;
    TQuotePositionGuard guard(*FQuote);
    TMemTable& lives = FQuote->Table(TQuoteTable::LifeAssureds)->ClientDataSet();
    for (lives.First(); !lives.Eof(); lives.Next()) {
        const int index = InsuredLivesImportList.Count();
        InsuredLivesImportList.Add(FQuote->LifeAssuredSeqNo());
        QAction* act = livesMenu_->addAction(QString::fromStdString(FQuote->LifeAssuredDescription()));
        connect(act, &QAction::triggered, this, [this, index] { PopupBoxInsuredLivesChange(index); });
    }
}

void TFrameFullApplication::PopupBoxInsuredLivesChange(int index) {
    if (!FQuote || index < 0 || index >= InsuredLivesImportList.Count()) return;
    Report(navigation::PlainEvent(TKActionType::mtLivesAssuredSearchClick));
    Ui::TSectionInsuredLives& u = *il_;
    TQuotePositionGuard guard(*FQuote);
    FQuote->SelectLifeAssured(InsuredLivesImportList[index]);
    Show(u.txtSection2Address1, FQuote->LifeAssuredResedentialAddress1());
    Show(u.txtSection2Address2, FQuote->LifeAssuredResedentialAddress2());
    Show(u.txtSection2Address3, FQuote->LifeAssuredResedentialAddress3());
    Show(u.txtSection2Address4, FQuote->LifeAssuredResedentialAddress4());
    Show(u.txtSection2AddressPostalCode, FQuote->LifeAssuredResedentialAddressCode());
    Show(u.txtSection2Postal1, FQuote->LifeAssuredPostalAddress1());
    Show(u.txtSection2Postal2, FQuote->LifeAssuredPostalAddress2());
    Show(u.txtSection2Postal3, FQuote->LifeAssuredPostalAddress3());
    Show(u.txtSection2Postal4, FQuote->LifeAssuredPostalAddress4());
    Show(u.txtSection2PostalCode, FQuote->LifeAssuredPostalAddressCode());
}

}  // namespace vx::wizard
