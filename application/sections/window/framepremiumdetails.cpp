/*
 * Shows and edits who pays the premium and from which bank account, with the quote's
 * PremiumPayerDetails store as the source and the target. Opening the section fills the controls
 * from the store; client type, date of birth and an import write to it at once, the rest when the
 * section is saved or left. The chosen bank sets Fbankcode, which the branch list, the branch
 * lookup and the saved entries share, so it must be set before any of them runs. FInitializing
 * holds back the change handlers of client type and bank during filling. A copy of the last saved
 * store, saved_, is what changes are logged against.
 */
#include "application/sections/window/framepremiumdetails.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <cmath>
#include <QMenu>
#include <QMouseEvent>

#include <ui_framepremiumdetails.h>

#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "application/sections/window/validationsectionhelpers.h"
#include "application/wizard/core/sectionvalues.h"
#include "foundation/configreader.h"
#include "foundation/clock.h"
#include "foundation/dialogservice.h"
#include "foundation/identity.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"
#include "services/clientstats.h"
#include "app/controls/window/rowpick.h"

namespace vx::sections {

namespace {

using controls::TKComboBox;
using controls::TKTMSFMXEdit;

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Gives just the verdict; the message the check writes is dropped, as callers use the answer to
// choose a client type or an ID button and not to report an error.
bool ValidSAID(std::string_view id) {
    std::string msg;
    return TVerifySAID::IsSAIDValid(id, msg);
}

// Clicks on a read-only field run a handler.
class TClickFilter : public QObject {
public:
    // As a child of the given parent the filter is deleted with it, because installEventFilter
    // does not take ownership.
    TClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), onClick_(std::move(onClick)) {}
    // Returning true ends the event here, so the field does not also handle the click or key.
    // Other buttons and keys, Tab among them, go on to the field as usual.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            onClick_();
            return true;
        }
        // The keyboard presses the field as the mouse clicks it.
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                onClick_();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> onClick_;
};

// Adding the first item to an empty combo makes it the current one, so the index goes back to -1
// and the user starts with nothing chosen.
void FillItems(TKComboBox* combo, std::initializer_list<const char*> items) {
    combo->clear();
    for (const char* item : items) combo->addItem(item);
    combo->setCurrentIndex(-1);
}

}  // namespace

TframeSection8PremiumDetails::TframeSection8PremiumDetails(QWidget* parent, const std::string& bankListFile)
    : QWidget(parent), ui_(std::make_unique<Ui::TframeSection8PremiumDetails>()) {
    ui_->setupUi(this);
    // An empty argument means the banklist.ini of the source folder; a caller can name another
    // file. The banks must be loaded before InitializeFrame, which copies their names into the
    // combo.
    banksDB.LoadFromFile(bankListFile.empty() ? Folders().sSourcePath + "/banklist.ini" : bankListFile);
    FInitializing = false;

    // Limits and typing rules the form file cannot hold; each field says its limit.
    struct TLimit {
        TKTMSFMXEdit* edit;
        int length;
        controls::TEditType type;
    };
    // The same ID field serves the three client types, so letters and both slashes pass as well as
    // digits. A space or a hyphen is not in the set.
    const std::string idChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ/\\";
    for (const TLimit& l : {TLimit{ui_->txtPremiumPayerName, 20, controls::TEditType::etString},
                            TLimit{ui_->txtPremiumPayerSurname, 40, controls::TEditType::etString},
                            TLimit{ui_->txtPremiumPayerSignatory, 20, controls::TEditType::etString},
                            TLimit{ui_->txtPremiumPayerSignatoryPosition, 20, controls::TEditType::etString},
                            TLimit{ui_->txtPremiumPayerID, 16, controls::TEditType::etValidChars},
                            TLimit{ui_->txtPremiumPayerEmail, 255, controls::TEditType::etString},
                            TLimit{ui_->txtPremiumPayerContact, 32, controls::TEditType::etNumeric},
                            TLimit{ui_->txtPremiumPayerAccountNumber, 20, controls::TEditType::etNumeric},
                            TLimit{ui_->txtPremiumPayerBranchCode, 16, controls::TEditType::etNumeric}}) {
        // These are two methods that differ in one capital: the control's own limit and that of
        // Qt's line edit. Qt's limit also cuts text set by code, so a stored name of 25 characters
        // shows as its first 20.
        l.edit->SetMaxLength(l.length);
        l.edit->setMaxLength(l.length);
        l.edit->SetEditType(l.type);
        l.edit->setToolTip(QString("At most %1 characters").arg(l.length));
        controls::SetStyleLookup(l.edit, "corvaneedit");
    }
    ui_->txtPremiumPayerID->SetValidChars(idChars);
    controls::SetStyleLookup(ui_->txtpremiumPayerBranchName, "corvaneedit");
    ui_->txtpremiumPayerBranchName->setCursor(Qt::PointingHandCursor);
    FillItems(ui_->cbPremiumPayerClientType, {premiumpayer::kClientTypes[0], premiumpayer::kClientTypes[1],
                                              premiumpayer::kClientTypes[2]});
    FillItems(ui_->cbPremiumPayerGender, {"Male", "Female"});
    FillItems(ui_->cbPremiumPayerAccountType, {"Cheque", "Savings", "Transmission"});
    for (TKComboBox* combo : {ui_->cbPremiumPayerClientType, ui_->cbPremiumPayerGender, ui_->cbPremiumPayerBankName,
                              ui_->cbPremiumPayerAccountType})
        controls::SetStyleLookup(combo, "corvanecombobox");
    for (controls::TKRadioButton* rb : {ui_->rbSectionPPID, ui_->rbSectionPPPassport})
        rb->SetGroupName("rbPremiumPayerIDType");
    // With no decimals the text of the box is a whole number, such as 31, and Entries passes that
    // text on as the deduction day.
    ui_->SpinBoxPremiumPayerDeductionDate->setDecimals(0);
    ui_->SpinBoxPremiumPayerDeductionDate->setRange(1, 31);
    ui_->SpinBoxPremiumPayerDeductionDate->setValue(31);
    for (QPushButton* b : {ui_->LayoutSection8PremiumBackToHome, ui_->LayoutSection8Next, ui_->LayoutBackToDetail}) {
        controls::SetStyleLookup(b, "CorvaneRedButton");
        b->setFixedWidth(120);
        b->setCursor(Qt::PointingHandCursor);
    }
    controls::SetStyleLookup(ui_->PopupBoxBankImport, "CorvaneDarkMidGrayButton");
    // The menu is created empty here and filled by FrameShortInitialize. The button is given as
    // its parent because setMenu does not take ownership.
    ui_->PopupBoxBankImport->setMenu(new QMenu(ui_->PopupBoxBankImport));
    ui_->LabelBranchNotFound->setStyleSheet("color: #E11B22;");
    ui_->LabelBranchNotFound->hide();
    ui_->lblSection8Header->setStyleSheet("font-size: 20px; font-weight: bold; color: #333333;");
    ui_->lblSection8Header->setAlignment(Qt::AlignCenter);

    // The hints the completion lists and the required-field marks show.
    WalkControls(ui_->ListBoxBankingDetails, [](QObject* o) {
        const std::string hint = premiumpayer::Hint(S(o->objectName()));
        if (!hint.empty()) SetControlHint(o, Q(hint));
        return false;
    });

    // Wiring.
    ui_->cbPremiumPayerClientType->SetOnChange([this](QObject*) { cbPremiumPayerClientTypeChange(); });
    ui_->cbPremiumPayerBankName->SetOnChange([this](QObject*) { cbPremiumPayerBankNameChange(); });
    // The date goes to the store at once because ApplyClientType reads it back from there: a date
    // kept just in the control would be replaced by the stored one at the next change of client
    // type. The time of day is cut off.
    ui_->dtPremiumPayerDateOfBirth->SetOnDateChanged([this](TDateTime date) {
        if (FQuote && FQuote->Store(TQuoteStore::PremiumPayerDetails))
            FQuote->Store(TQuoteStore::PremiumPayerDetails)
                ->SetValues("ACCOUNT_HOLDER_DOB", sectionvalues::DateText(std::trunc(date)));
    });
    // textChanged also fires when code sets a different text, so filling the page or importing a
    // person derives the birth date and gender just as typing does.
    connect(ui_->txtPremiumPayerID, &QLineEdit::textChanged, this, [this] { txtPremiumPayerIDChange(); });
    ui_->txtpremiumPayerBranchName->installEventFilter(
        new TClickFilter(this, [this] { txtpremiumPayerBranchNameClick(); }));
    connect(ui_->txtBankListSearch, &QLineEdit::textChanged, this, [this] { FilterSearchList(); });
    ui_->txtBankListSearch->installEventFilter(this);
    controls::OnItemPicked(ui_->ListViewBanksSearch, [this](QListWidgetItem* item) { ListViewBanksSearchItemClick(item); });
    connect(ui_->LayoutBackToDetail, &QPushButton::clicked, this, [this] { LayoutBackToDetailClick(); });
    // editingFinished comes with Enter or when the field loses focus, so a half-typed code does
    // not raise the not-found label. It does not fire for text set by code, which is why
    // SetDefaultBankBranch calls the lookup itself.
    connect(ui_->txtPremiumPayerBranchCode, &QLineEdit::editingFinished, this,
            [this] { txtPremiumPayerBranchCodeExit(); });
    // Both buttons save and leave through the same handler; the button handed over is what lets
    // FBackToMain tell them apart.
    connect(ui_->LayoutSection8PremiumBackToHome, &QPushButton::clicked, this,
            [this] { LayoutSection8PremiumBackToHomeClick(ui_->LayoutSection8PremiumBackToHome); });
    connect(ui_->LayoutSection8Next, &QPushButton::clicked, this,
            [this] { LayoutSection8PremiumBackToHomeClick(ui_->LayoutSection8Next); });
}

// A bank change may still be waiting for its 250 ms. Its function holds this frame's pointer, so
// it is cancelled before the controls go.
TframeSection8PremiumDetails::~TframeSection8PremiumDetails() { controls::TDelayedExecution::Cancel(this); }

// Keeps plain pointers to the quote and the message list, which the caller owns and must keep
// alive while the frame uses them. The bank combo is filled on the first call alone, as its count
// is zero just then; later calls leave the names and the choice in place.
void TframeSection8PremiumDetails::InitializeFrame(const TSectionFrameInit& init) {
    FQuote = init.VextaDataEntity;
    FSectionErrMsg = init.ErrMsg;
    FBackToMain = init.BackToMainProcedure;
    FShowLoadingScreen = init.ShowLoadingScreen;
    FHideLoadingScreen = init.HideLoadingScreen;
    ui_->TabControlBankDetails->setCurrentWidget(ui_->TabItemBankDetailsQuestions);
    ui_->LabelBranchNotFound->hide();
    if (ui_->cbPremiumPayerBankName->count() == 0) {
        ui_->cbPremiumPayerBankName->SetLoading(true);
        for (const std::string& name : banksDB.BankNames()) ui_->cbPremiumPayerBankName->addItem(Q(name));
        ui_->cbPremiumPayerBankName->setCurrentIndex(-1);
        ui_->cbPremiumPayerBankName->SetLoading(false);
    }
    FrameShortInitialize();
    controls::FixTabOrder(ui_->ListBoxBankingDetails);
    controls::TFMXFontChanger::SetDefaultFont(this);
}

// Rebuilds the import menu and FBankImportList together, one action for each entry in the same
// order. An action carries its position, which PopupBoxBankImportChange uses to find the key, so
// neither may be changed without the other. Without a quote both stay empty.
void TframeSection8PremiumDetails::FrameShortInitialize() {
    QMenu* menu = ui_->PopupBoxBankImport->menu();
    menu->clear();
    FBankImportList.Clear();
    if (!FQuote) return;
    const std::vector<TImportEntry> entries = RolePlayerImportList(*FQuote, TImportFor::AccountHolder, DateOf(ClockNow()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FBankImportList.Add(entries[i].Key + "=" + entries[i].Description);
        QAction* action = menu->addAction(Q(entries[i].Description));
        connect(action, &QAction::triggered, this, [this, i] { PopupBoxBankImportChange(static_cast<int>(i)); });
    }
}

// The order matters: filling the page enables fields again, so the disabling by quote status has
// to come last.
void TframeSection8PremiumDetails::OpenSection() {
    ui_->TabControlBankDetails->setCurrentWidget(ui_->TabItemBankDetailsQuestions);
    RefreshBankSearchList();
    PopulatePremiumPayerFromDataEntity(true);
    Section8DisableAllControls();
}

// Sets Fbankcode from the chosen bank and lists its branches. Each row gets its branch number at
// the same position in searchNumbers_, which is how a click finds its branch. The filter runs at
// the end because new rows start visible whatever the search field says.
void TframeSection8PremiumDetails::RefreshBankSearchList() {
    if (ui_->cbPremiumPayerBankName->currentIndex() < 0) return;
    Fbankcode = banksDB.BankCode(S(ui_->cbPremiumPayerBankName->currentText()));
    if (Fbankcode.empty()) return;
    ui_->ListViewBanksSearch->clear();
    searchNumbers_.clear();
    for (const TBankList::TBranch& b : banksDB.SearchBranches(Fbankcode)) {
        ui_->ListViewBanksSearch->addItem(Q(BranchText(b)));
        searchNumbers_.push_back(b.Number);
    }
    FilterSearchList();
}

QString TframeSection8PremiumDetails::SearchText() const { return ui_->txtBankListSearch->text(); }

// Rows are hidden and not removed, so their positions still match searchNumbers_. An empty search
// text is contained in every row and shows them all; "sand" finds "Sandton" because case is
// ignored.
void TframeSection8PremiumDetails::FilterSearchList() {
    const QString text = SearchText();
    for (int i = 0; i < ui_->ListViewBanksSearch->count(); ++i) {
        QListWidgetItem* item = ui_->ListViewBanksSearch->item(i);
        item->setHidden(!item->text().contains(text, Qt::CaseInsensitive));
    }
}

// Switches the page between a natural person, index 0 or 1, and a legal entity, any other index. A
// person needs surname, gender and birth date, an entity a signatory and a position; the fields of
// the other kind are disabled and leave content validation. The quote and its store must exist, as
// both are used unchecked.
void TframeSection8PremiumDetails::ApplyClientType(int index) {
    auto& u = *ui_;
    const TStringList& store = *FQuote->Store(TQuoteStore::PremiumPayerDetails);
    auto enable = [](QObject* c, bool on) { TValidationSectionHelpers::ClearAndDisableObject(c, false, on); };
    if (index == 0 || index == 1) {
        u.txtPremiumPayerSurname->setText(Q(store.Values("ACCOUNT_HOLDER_SURNAME")));
        enable(u.txtPremiumPayerSurname, true);
        u.txtPremiumPayerSurname->SetContentValidation(true);
        for (TKTMSFMXEdit* e : {u.txtPremiumPayerSignatory, u.txtPremiumPayerSignatoryPosition}) {
            TValidationSectionHelpers::ClearAndDisableObject(e, true, false);
            e->SetContentValidation(false);
        }
        // The items are added anew because the entity branch below empties this combo, and without
        // them the stored index would have nothing to select.
        FillItems(u.cbPremiumPayerGender, {"Male", "Female"});
        enable(u.cbPremiumPayerGender, true);
        u.cbPremiumPayerGender->SetContentValidation(true);
        u.dtPremiumPayerDateOfBirth->SetEnabled(true);
        u.dtPremiumPayerDateOfBirth->SetContentValidation(true);
        // The store keeps the combo's position: 0 selects Male and 1 Female. Text that is no
        // number gives -1, no choice.
        if (const std::string g = Trim(store.Values("ACCOUNT_HOLDER_GENDER")); !g.empty())
            u.cbPremiumPayerGender->setCurrentIndex(StrToIntDef(g, -1));
        // A blank and a 0 both stand for no date and leave the control alone. A stored 36526.75 is
        // shown as day 36526, without its fraction.
        if (const std::string dob = store.Values("ACCOUNT_HOLDER_DOB"); !Trim(dob).empty() && Trim(dob) != "0")
            u.dtPremiumPayerDateOfBirth->SetDate(std::trunc(StrToFloatTolerant(dob, 0)));
        u.layoutNaturalIDs->show();
        u.rbSectionPPID->setChecked(false);
        u.rbSectionPPPassport->setChecked(false);
        const std::string idType = Trim(store.Values("IDTYPE"));
        if (idType == "RSA") u.rbSectionPPID->setChecked(true);
        if (idType == "PASSPORT") u.rbSectionPPPassport->setChecked(true);
        // Without a stored ID type, a valid South African ID on client type 0 selects the ID
        // button. The number comes from the store because PopulatePremiumPayerFromDataEntity sets
        // the ID field after this method has run.
        if (idType.empty() && index == 0 && ValidSAID(store.Values("ID"))) u.rbSectionPPID->setChecked(true);
    } else {
        TValidationSectionHelpers::ClearAndDisableObject(u.txtPremiumPayerSurname, true, false);
        u.txtPremiumPayerSurname->SetContentValidation(false);
        u.txtPremiumPayerSignatory->setText(Q(Trim(store.Values("ACCOUNT_HOLDER_SIGNATORY"))));
        u.txtPremiumPayerSignatoryPosition->setText(Q(Trim(store.Values("ACCOUNT_HOLDER_SIGNATORY_POSITION"))));
        for (TKTMSFMXEdit* e : {u.txtPremiumPayerSignatory, u.txtPremiumPayerSignatoryPosition}) {
            enable(e, true);
            e->SetContentValidation(true);
        }
        // An empty combo also tells ApplyIDRule that gender does not apply, since that method
        // looks for exactly two items.
        u.cbPremiumPayerGender->clear();
        u.cbPremiumPayerGender->SetContentValidation(false);
        enable(u.cbPremiumPayerGender, false);
        u.dtPremiumPayerDateOfBirth->Clear();
        u.dtPremiumPayerDateOfBirth->SetContentValidation(false);
        u.dtPremiumPayerDateOfBirth->SetEnabled(false);
        u.layoutNaturalIDs->hide();
        u.rbSectionPPID->setChecked(false);
        u.rbSectionPPPassport->setChecked(false);
    }
}

// Copies the store to the controls. With ResetData, as on opening, the controls are reset and a
// new saved_ copy is taken; without it, as after a change of client type, the earlier copy stays,
// so the change still shows up in the log at the next save.
void TframeSection8PremiumDetails::PopulatePremiumPayerFromDataEntity(bool ResetData) {
    auto& u = *ui_;
    // Without this flag, setting the client type would write the store and call this method again,
    // and setting the bank would start the delayed step that empties the account and branch
    // fields. Every way out has to set it back to false.
    FInitializing = true;
    if (ResetData) {
        TValidationSectionHelpers::ResetAllComponents(u.ListBoxBankingDetails);
        u.layoutNaturalIDs->hide();
        u.LabelBranchNotFound->hide();
    }
    TStringList* store = FQuote ? FQuote->Store(TQuoteStore::PremiumPayerDetails) : nullptr;
    if (!store) {
        FInitializing = false;
        return;
    }
    // Copied before the lock below writes to the store, so the values taken from the life assured
    // still count as differences when the save compares.
    if (ResetData || !saved_) saved_ = std::make_unique<TStringList>(*store);
    // On a locked quote the payer is the life assured: type 0 and that person's details replace
    // what the store held each time the page is filled.
    const bool locked = FQuote->IsFastTrack() || TConfigReader::LockPremiumPayerToLifeAssured();
    if (locked) {
        store->SetValues("ACCOUNT_HOLDER_TYPE", "0");
        store->SetValues("ID", FQuote->LifeAssuredID());
        store->SetValues("ACCOUNT_HOLDER_SURNAME", FQuote->LifeAssuredSurname());
        store->SetValues("ACCOUNT_HOLDER_NAME", FQuote->LifeAssuredFirstName());
        store->SetValues("CONTACT_NUMBER", FQuote->LifeAssuredCellNumber());
        store->SetValues("EMAIL", FQuote->LifeAssuredEMail());
    }
    const std::string type = Trim(store->Values("ACCOUNT_HOLDER_TYPE"));
    // Blank or unreadable text counts as type 0. A number without an item, such as 7, leaves the
    // combo at -1, and the next line turns that into 0 as well.
    u.cbPremiumPayerClientType->setCurrentIndex(type.empty() ? 0 : StrToIntDef(type, 0));
    if (u.cbPremiumPayerClientType->currentIndex() < 0) u.cbPremiumPayerClientType->setCurrentIndex(0);
    u.txtPremiumPayerName->SetContentValidation(true);
    // Called directly because the combo's change handler does nothing while FInitializing is set.
    ApplyClientType(u.cbPremiumPayerClientType->currentIndex());
    u.txtPremiumPayerName->setText(Q(Trim(store->Values("ACCOUNT_HOLDER_NAME"))));
    u.txtPremiumPayerContact->setText(Q(Trim(store->Values("CONTACT_NUMBER"))));
    u.txtPremiumPayerID->setText(Q(Trim(store->Values("ID"))));
    // Names are compared without regard to case, so a stored name in capitals still finds its
    // bank.
    const QString bank = Q(Trim(store->Values("BANK_NAME")));
    for (int i = 0; i < u.cbPremiumPayerBankName->count(); ++i)
        if (!bank.isEmpty() && u.cbPremiumPayerBankName->itemText(i).compare(bank, Qt::CaseInsensitive) == 0) {
            u.cbPremiumPayerBankName->setCurrentIndex(i);
            break;
        }
    // Has to follow the choice of bank and precede the branch lookup below, because it sets the
    // Fbankcode that the lookup needs.
    RefreshBankSearchList();
    u.txtPremiumPayerAccountNumber->setText(Q(Trim(store->Values("ACCOUNT_NUMBER"))));
    // The store counts account types from 1 and the combo from 0: a stored 2 becomes index 1,
    // Savings. A stored 0 or 4 falls outside the three items and selects nothing.
    int accountType = -1;
    if (TryStrToInt(Trim(store->Values("ACCOUNT_TYPE")), accountType)) --accountType;
    u.cbPremiumPayerAccountType->setCurrentIndex(accountType >= 0 && accountType < 3 ? accountType : -1);
    const std::string branchCode = Trim(store->Values("BRANCH_CODE"));
    u.txtPremiumPayerBranchCode->setText(Q(branchCode));
    // A stored code without a match raises no label at this point; LookupBranchCode does that when
    // the field is left or the page is saved.
    if (!branchCode.empty() && !Fbankcode.empty())
        if (const auto b = banksDB.FindBranch(Fbankcode, branchCode, TBankList::TLookupEnd::EmptyCode))
            u.txtpremiumPayerBranchName->setText(Q(BranchText(*b)));
    // The -1 marks a day that could not be read. A blank or negative day shows the minimum, 1, and
    // the box's range holds larger numbers to 31, so a stored 45 shows as 31.
    const double day = StrToFloatTolerant(Trim(store->Values("DEDUCTION_DATE")), -1);
    const std::string dayText = Trim(store->Values("DEDUCTION_DATE"));
    u.SpinBoxPremiumPayerDeductionDate->setValue(dayText.empty() || day < 0 ? u.SpinBoxPremiumPayerDeductionDate->minimum()
                                                                            : day);
    u.chkPoliticallyExposedperson->setChecked(store->Values("POLITICALLY_EXPOSED") == "Y");
    u.txtPremiumPayerEmail->setText(Q(Trim(store->Values("EMAIL"))));
    for (QObject* c : std::initializer_list<QObject*>{u.cbPremiumPayerClientType, u.txtPremiumPayerName,
                                                      u.txtPremiumPayerID, u.txtPremiumPayerEmail})
        TValidationSectionHelpers::ClearAndDisableObject(c, false, !locked);
    u.PopupBoxBankImport->setEnabled(!locked);
    // ApplyClientType has just enabled these fields for a person, so they are disabled after it.
    // The ID rule is called directly because an ID text equal to the one already shown sends no
    // change signal, and gender and birth date would then not be derived.
    if (locked) {
        for (QObject* c : std::initializer_list<QObject*>{u.txtPremiumPayerSurname, u.cbPremiumPayerGender})
            TValidationSectionHelpers::ClearAndDisableObject(c, false, false);
        u.dtPremiumPayerDateOfBirth->SetEnabled(false);
        ApplyIDRule();
    }
    FInitializing = false;
}

// Makes the page read-only for quote statuses 6 and 7 and does nothing for the others. It does not
// enable anything, so a page opened under another status relies on the filling step for that.
void TframeSection8PremiumDetails::Section8DisableAllControls() {
    if (!FQuote) return;
    const std::uint8_t status = FQuote->GetQuoteStatus();
    if (status == 6 || status == 7) TValidationSectionHelpers::DisableAll(ui_->ListBoxBankingDetails);
}

void TframeSection8PremiumDetails::cbPremiumPayerClientTypeChange() {
    const int index = ui_->cbPremiumPayerClientType->currentIndex();
    if (FInitializing || index < 0 || !FQuote) return;
    // The new type must be stored first: the filling step reads the type from the store and would
    // otherwise put the old one back.
    FQuote->Store(TQuoteStore::PremiumPayerDetails)->SetValues("ACCOUNT_HOLDER_TYPE", std::to_string(index));
    PopulatePremiumPayerFromDataEntity(false);
}

void TframeSection8PremiumDetails::ShowLoading(const std::string& msg) {
    if (FShowLoadingScreen) FShowLoadingScreen(msg, true, false, true);
}

void TframeSection8PremiumDetails::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

void TframeSection8PremiumDetails::cbPremiumPayerBankNameChange() {
    if (FInitializing || ui_->cbPremiumPayerBankName->currentIndex() < 0) return;
    ShowLoading("Loading bank list...");
    // The wait runs on the main thread's timer: nothing here may leave it.
    controls::TDelayedExecution::Execute(
        this,
        std::function<void()>([this] {
            // The refresh sets Fbankcode for the new bank, then the old bank's branch and account
            // number are emptied, and last the default branch is filled in. Emptying after the
            // default would wipe it again.
            RefreshBankSearchList();
            ui_->txtPremiumPayerBranchCode->clear();
            ui_->txtpremiumPayerBranchName->clear();
            ui_->txtPremiumPayerAccountNumber->clear();
            SetDefaultBankBranch();
            HideLoading();
        }),
        250);
}

// Derives birth date and gender from a valid South African ID, replacing what the controls held.
// Any other text, such as a passport number or a half-typed ID, changes nothing.
void TframeSection8PremiumDetails::ApplyIDRule() {
    const std::string id = Trim(S(ui_->txtPremiumPayerID->text()));
    if (!ValidSAID(id)) return;
    std::string msg;
    const TDateTime dob = TVerifySAID::GetDateOfBirthFromSAID(id, msg);
    if (dob != 0) ui_->dtPremiumPayerDateOfBirth->SetDate(dob);
    // Two items are present just for a natural person; after the entity branch the combo is empty
    // and is skipped. "M" selects index 0, Male, and any other answer index 1.
    if (ui_->cbPremiumPayerGender->count() == 2)
        ui_->cbPremiumPayerGender->setCurrentIndex(TVerifySAID::GetGenderFromSAID(id, msg) == "M" ? 0 : 1);
}

void TframeSection8PremiumDetails::txtPremiumPayerIDChange() { ApplyIDRule(); }

// Fills the branch a bank uses by default and looks up its name. For the bank kCountryBranchBank
// the branch depends on the current country, and its name and code are written last so that they
// win over the default.
void TframeSection8PremiumDetails::SetDefaultBankBranch() {
    Fbankcode = banksDB.BankCode(S(ui_->cbPremiumPayerBankName->currentText()));
    if (const std::string code = premiumpayer::DefaultBranchCode(Fbankcode); !code.empty())
        ui_->txtPremiumPayerBranchCode->setText(Q(code));
    if (!Trim(S(ui_->txtPremiumPayerBranchCode->text())).empty()) LookupBranchCode();
    if (Fbankcode == premiumpayer::kCountryBranchBank) {
        const auto [name, code] = premiumpayer::CountryBranch(CountryState().CurrentCountry);
        ui_->txtpremiumPayerBranchName->setText(Q(name));
        ui_->txtPremiumPayerBranchCode->setText(Q(code));
    }
}

// Keeps name and code in step: a code found in the chosen bank fills the name, an unknown one
// empties it and shows the label. With no bank code or no branch code there is nothing to compare,
// and the name and label stay as they are.
void TframeSection8PremiumDetails::LookupBranchCode() {
    const std::string code = Trim(S(ui_->txtPremiumPayerBranchCode->text()));
    if (Fbankcode.empty() || code.empty()) return;
    if (const auto b = banksDB.FindBranch(Fbankcode, code, TBankList::TLookupEnd::MissingKey)) {
        ui_->txtpremiumPayerBranchName->setText(Q(BranchText(*b)));
        ui_->LabelBranchNotFound->hide();
    } else {
        ui_->LabelBranchNotFound->show();
        ui_->txtpremiumPayerBranchName->clear();
    }
}

void TframeSection8PremiumDetails::txtPremiumPayerBranchCodeExit() { LookupBranchCode(); }

void TframeSection8PremiumDetails::txtpremiumPayerBranchNameClick() {
    // The click filter sees events before the field does, so a disabled field would still open the
    // search without this check.
    if (!ui_->txtpremiumPayerBranchName->isEnabled()) return;
    if (ui_->cbPremiumPayerBankName->currentIndex() < 0) {
        MessageDlg("Please select a bank before you search for a branch.", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
        return;
    }
    // Emptying the search text runs the filter through textChanged, so the list opens with all the
    // bank's branches.
    ui_->txtBankListSearch->clear();
    ui_->TabControlBankDetails->setCurrentWidget(ui_->TabItemBankDetailsSearch);
    ui_->txtBankListSearch->setFocus();
}

void TframeSection8PremiumDetails::ListViewBanksSearchItemClick(QListWidgetItem* item) {
    if (!item) return;
    const int row = ui_->ListViewBanksSearch->row(item);
    ui_->ListViewBanksSearch->clearSelection();
    ui_->txtpremiumPayerBranchName->setText(item->text());
    if (!Fbankcode.empty() && row >= 0 && row < static_cast<int>(searchNumbers_.size())) {
        // The row gives the branch number, and the number finds the code, which the row's text
        // alone is not relied on for. Hidden rows keep their place, so this also holds while a
        // filter is on.
        const int n = searchNumbers_[static_cast<std::size_t>(row)];
        for (const TBankList::TBranch& b : banksDB.SearchBranches(Fbankcode))
            if (b.Number == n) ui_->txtPremiumPayerBranchCode->setText(Q(b.Code));
        // The branch was picked from the bank's own list, so an earlier not-found label no longer
        // applies.
        ui_->LabelBranchNotFound->hide();
    }
    LayoutBackToDetailClick();
}

void TframeSection8PremiumDetails::LayoutBackToDetailClick() {
    // Back in the details, the page change gives the keyboard back to the branch's field.
    ui_->TabControlBankDetails->setCurrentWidget(ui_->TabItemBankDetailsQuestions);
}

bool TframeSection8PremiumDetails::eventFilter(QObject* watched, QEvent* event) {
    // Down from the search goes to its first branch shown, as in every search of a list.
    if (watched == ui_->txtBankListSearch && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        QListWidget* list = ui_->ListViewBanksSearch;
        // Rows hidden by the filter are passed over. If none is visible, the key goes on to the
        // base class and the focus stays in the search field.
        for (int i = 0; i < list->count(); ++i)
            if (!list->item(i)->isHidden()) {
                list->setCurrentRow(i);
                list->setFocus(Qt::OtherFocusReason);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

// Copies an applicant or life assured from the quote into the store, then lets the client type
// handler show it. The key is a prefix and a sequence number: "APP2" selects applicant 2 and "LA1"
// life assured 1. The getters take no number and read the selected person, so the selection must
// come first, and the quote stays on that person afterwards.
void TframeSection8PremiumDetails::PopupBoxBankImportChange(int entry) {
    if (!FQuote || entry < 0 || entry >= FBankImportList.Count()) return;
    TClientStats::Stats(TKActionType::mtPremiumPayerSearchClick, -1, -1);
    auto& u = *ui_;
    u.layoutNaturalIDs->show();
    u.rbSectionPPID->setChecked(false);
    u.rbSectionPPPassport->setChecked(false);
    TStringList& store = *FQuote->Store(TQuoteStore::PremiumPayerDetails);
    const std::string key = FBankImportList.Names(entry);
    bool legal = false;
    if (key.rfind("APP", 0) == 0) {
        FQuote->SelectApplicant(key.substr(3));
        store.SetValues("ID", FQuote->ApplicantID());
        store.SetValues("ACCOUNT_HOLDER_SURNAME", FQuote->ApplicantClientSurname());
        store.SetValues("ACCOUNT_HOLDER_NAME", FQuote->ApplicantClientFirstname());
        store.SetValues("CONTACT_NUMBER", FQuote->ApplicantCellNumber());
        store.SetValues("EMAIL", FQuote->ApplicantEMail());
        legal = FQuote->IsApplicantLegalEntity();
    } else if (key.rfind("LA", 0) == 0) {
        FQuote->SelectLifeAssured(key.substr(2));
        store.SetValues("ID", FQuote->LifeAssuredID());
        store.SetValues("ACCOUNT_HOLDER_SURNAME", FQuote->LifeAssuredSurname());
        store.SetValues("ACCOUNT_HOLDER_NAME", FQuote->LifeAssuredFirstName());
        store.SetValues("CONTACT_NUMBER", FQuote->LifeAssuredCellNumber());
        store.SetValues("EMAIL", FQuote->LifeAssuredEMail());
    } else {
        return;
    }
    // A legal entity is type 2, a person with a valid South African ID type 0, and a person with
    // any other number type 1.
    const int type = legal ? 2 : ValidSAID(store.Values("ID")) ? 0 : 1;
    // Going through -1 makes the next line a real change even when the type is the same as before;
    // otherwise no handler would run and the imported values would stay unseen in the store. The
    // handler ignores the -1 itself.
    u.cbPremiumPayerClientType->setCurrentIndex(-1);
    u.cbPremiumPayerClientType->setCurrentIndex(type);
    // The import does not write IDTYPE, so a PASSPORT left in the store may have selected the
    // other button during the filling.
    if (type == 0) u.rbSectionPPID->setChecked(true);
}

// Takes one picture of the controls, which the save uses both for the log and for the store, so
// the two agree. Combos without a choice give -1, and an ID type with neither button checked gives
// None.
premiumpayer::TEntries TframeSection8PremiumDetails::Entries() const {
    const auto& u = *ui_;
    premiumpayer::TEntries e;
    e.ClientType = u.cbPremiumPayerClientType->currentIndex();
    e.Name = S(u.txtPremiumPayerName->text());
    e.Surname = S(u.txtPremiumPayerSurname->text());
    e.Signatory = S(u.txtPremiumPayerSignatory->text());
    e.SignatoryPosition = S(u.txtPremiumPayerSignatoryPosition->text());
    e.Gender = u.cbPremiumPayerGender->currentIndex();
    e.DateOfBirth = u.dtPremiumPayerDateOfBirth->Date();
    e.ID = S(u.txtPremiumPayerID->text());
    e.IDType = u.rbSectionPPID->isChecked()       ? premiumpayer::TIDType::RSA
               : u.rbSectionPPPassport->isChecked() ? premiumpayer::TIDType::Passport
                                                    : premiumpayer::TIDType::None;
    e.Contact = S(u.txtPremiumPayerContact->text());
    // With no item chosen the name is left empty, whatever text the combo may show.
    e.BankName = u.cbPremiumPayerBankName->currentIndex() < 0 ? std::string() : S(u.cbPremiumPayerBankName->currentText());
    e.BankCode = Fbankcode;
    e.AccountNumber = S(u.txtPremiumPayerAccountNumber->text());
    e.AccountType = u.cbPremiumPayerAccountType->currentIndex();
    e.BranchCode = S(u.txtPremiumPayerBranchCode->text());
    e.BranchName = S(u.txtpremiumPayerBranchName->text());
    e.DeductionDay = S(u.SpinBoxPremiumPayerDeductionDate->cleanText());
    e.PoliticallyExposed = u.chkPoliticallyExposedperson->isChecked();
    e.Email = S(u.txtPremiumPayerEmail->text());
    return e;
}

// Looks the branch up once more, so that name and code match even if the code field was not left
// first. Then the entries are logged, written and copied to saved_, in that order: logging after
// the write could compare the new values with themselves.
void TframeSection8PremiumDetails::SavePremiumPayerToDataEntity() {
    LookupBranchCode();
    if (!FQuote) return;
    TStringList* store = FQuote->Store(TQuoteStore::PremiumPayerDetails);
    if (!store) return;
    // Changes are logged for quote statuses 3 to 5; for the others the store is written without a
    // log. If the page was not filled before, there is no saved_ and the store itself is compared.
    const premiumpayer::TEntries entries = Entries();
    const std::uint8_t status = FQuote->GetQuoteStatus();
    // Against what was last saved: the handlers that write the store at once (client
    // type, date of birth, import) would otherwise hide their own changes.
    if (status >= 3 && status <= 5) premiumpayer::LogChanges(*FQuote, entries, saved_ ? *saved_ : *store, Now());
    premiumpayer::WriteStore(entries, *store);
    saved_ = std::make_unique<TStringList>(*store);
}

void TframeSection8PremiumDetails::SaveToDataEntityAtAnyTime() {
    SavePremiumPayerToDataEntity();
    // The list and its numbers are emptied together so that no row points to a wrong branch.
    // OpenSection fills them again.
    ui_->ListViewBanksSearch->clear();
    searchNumbers_.clear();
}

// Counts from the store and not from the controls, apart from the contact number, so other edits
// count after a save. The messages are replaced on each call, and without a quote or store the
// result is that of a page with no items.
float TframeSection8PremiumDetails::UpdateSection8PremiumPercentages() {
    if (FSectionErrMsg) FSectionErrMsg->Clear();
    if (!FQuote || !FQuote->Store(TQuoteStore::PremiumPayerDetails)) return completion::PagePercentage(0, 0);
    const premiumpayer::TCompletionCount c = premiumpayer::Completion(*FQuote->Store(TQuoteStore::PremiumPayerDetails),
                                                                      S(ui_->txtPremiumPayerContact->text()));
    if (FSectionErrMsg)
        for (const std::string& m : c.Messages) FSectionErrMsg->Add(m);
    // More faults than items (a contact number both missing and malformed) stays at 0.
    return completion::PagePercentage(c.Faults, c.Total);
}

// Saves before calling back, because the section's percentage is counted from the store and would
// otherwise miss the latest edits.
void TframeSection8PremiumDetails::LayoutSection8PremiumBackToHomeClick(QObject* Sender) {
    SavePremiumPayerToDataEntity();
    ui_->ListViewBanksSearch->clear();
    searchNumbers_.clear();
    if (FBackToMain) FBackToMain(Sender);
}

}  // namespace vx::sections
