/*
 * Builds and runs the form on which one client's details are shown, edited and saved.
 * FrameInitializeBeforeShow loads the lookup lists, which must be in place before SetCRMID selects
 * stored codes in them. Change handlers then adjust dependent fields and enable Save and Undo,
 * whose enabled state is the record of unsaved changes. VerifyAndApply gathers the fields into a
 * TClientEntries, checks it, writes the client row and tells the host. FShownEntries keeps the
 * values last loaded or saved, as the baseline for spotting real edits.
 */
#include "quotebuilder/clients/window/framecrmdetails.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

#include "app/controls/window/accessibility.h"
#include "app/controls/window/enterpress.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/kcontrols.h"
#include "app/controls/window/vdateedit.h"
#include "foundation/crmuser.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/startupstate.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"
#include "quotebuilder/clients/window/clientchecksonline.h"
#include "quotebuilder/clients/window/occupationpicker.h"
#include "services/sessioncredentials.h"

namespace vx {

using controls::TKComboBox;
using controls::TKEdit;
using controls::TKRadioButton;
using controls::TKTMSFMXEdit;
using controls::TVDateEdit;

namespace {

using TListCodes = std::vector<std::string>;

// The cast is unchecked and holds because FillList attaches a TListCodes. A list with nothing
// attached gives null, which callers test. Do not keep the pointer across a refill, since FillList
// attaches a new vector.
const TListCodes* CodesOf(const TKComboBox* list) {
    return static_cast<const TListCodes*>(list->ListObject().get());
}

// The list is emptied and refilled without a selection; nothing fires meanwhile.
void FillList(TKComboBox* list, const TLookupItems& items) {
    QSignalBlocker block(list);
    // Codes and captions are added in the same order, so item i of the list belongs to code i.
    // CodeOf and SelectCode depend on that: sorting the list or adding an item on its own would
    // pair captions with the wrong codes.
    auto codes = std::make_shared<TListCodes>();
    list->clear();
    for (const TLookupItem& item : items) {
        list->addItem(QString::fromStdString(item.Text));
        codes->push_back(item.Code);
    }
    list->SetListObject(codes);
    list->setCurrentIndex(-1);
}

// Each list traps its own read error, so one failed query does not stop the others. The read
// happens before FillList is entered, so on failure the list keeps what it had.
void FillFromDB(TKComboBox* list, std::string_view db, std::string_view sql) {
    try {
        FillList(list, ReadLookupItems(db, sql));
    } catch (const std::exception& e) {
        AppMessageDlg(std::string("Error reading from database. ") + e.what(), TMsgDlgType::mtError);
    }
}

// Gives an empty string when nothing is selected, when no codes are attached, or when the position
// lies beyond the codes.
std::string CodeOf(const TKComboBox* list) {
    const TListCodes* codes = CodesOf(list);
    const int i = list->currentIndex();
    if (!codes || i < 0 || i >= static_cast<int>(codes->size())) return {};
    return (*codes)[static_cast<std::size_t>(i)];
}

// Keeps "nothing chosen" apart from code 0: no selection or an empty code gives nullopt, "3" gives
// 3, and text that is no number gives 0.
std::optional<int> IntCodeOf(const TKComboBox* list) {
    const std::string code = CodeOf(list);
    if (code.empty()) return std::nullopt;
    return StrToIntDef(code, 0);
}

// Selects the code's position; no selection when the list lacks it.
void SelectCode(TKComboBox* list, std::string_view code) {
    // Codes are compared as text and the first match wins. With the codes 1, 2 and 3, asking for 3
    // selects position 2, while 03 matches nothing and clears the selection.
    const TListCodes* codes = CodesOf(list);
    int at = -1;
    if (codes)
        for (std::size_t i = 0; i < codes->size(); ++i)
            if ((*codes)[i] == code) {
                at = static_cast<int>(i);
                break;
            }
    list->setCurrentIndex(at);
}

void SelectCode(TKComboBox* list, int code) { SelectCode(list, std::to_string(code)); }

// Tests the position first, so an unselected list reads as an empty string whatever text it
// displays.
std::string ItemText(const TKComboBox* list) {
    return list->currentIndex() < 0 ? std::string() : list->currentText().toStdString();
}

// The match is exact and case-sensitive. When the text is not in the list, findText gives -1,
// which clears the selection.
void SelectItemText(TKComboBox* list, const std::string& text) {
    list->setCurrentIndex(list->findText(QString::fromStdString(text)));
}

std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }
void SetText(QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); }

// Keeps a caption as tall as a field each time the field takes its style: the program
// applies its stylesheet after the window is built, which changes the field's height.
class TFollowHeight : public QObject {
public:
    // The caption is the parent, so this object goes when the caption does and needs no other
    // owner. It filters the events of the one field, which is why eventFilter can cast the watched
    // object to a widget without a check.
    TFollowHeight(QWidget* field, QWidget* caption) : QObject(caption), caption_(caption) {
        field->installEventFilter(this);
        caption_->setFixedHeight(field->sizeHint().height());
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange)
            caption_->setFixedHeight(static_cast<QWidget*>(watched)->sizeHint().height());
        // The event is only observed: returning false lets the field go on to handle its own style
        // change.
        return false;
    }

private:
    QWidget* caption_;
};

// The fixed width lines the fields up in one column. BuildControls finds the occupation caption by
// the object name set here, so the two must stay the same.
QLabel* RowLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName("rowLabel");
    label->setFixedWidth(236);
    label->setContentsMargins(12, 0, 0, 0);
    label->setStyleSheet("color: #333333;");
    return label;
}

QLabel* HeaderLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet("color: #003366; font-weight: bold; padding-top: 6px;");
    return label;
}

}  // namespace

TFrameCRMDetails::TFrameCRMDetails(QWidget* parent) : QWidget(parent) {
    setObjectName("FrameCRMDetails");
    // The frame brings its own white ground: its navy and grey texts read in every host.
    controls::SetStyleLookup(this, "whitePanel");
    // A QWidget subclass does not paint a stylesheet background unless this attribute is set, so
    // the white panel would not appear without it.
    setAttribute(Qt::WA_StyledBackground, true);
    BuildControls();
    // Can be read only once the button bar exists. SetHideSaveCancelButtons restores this height
    // when the bar is shown again.
    FPanelSaveCancelStartHeigth = panelSaveCancel_->sizeHint().height();
}

TFrameCRMDetails::~TFrameCRMDetails() = default;

// Creates the widgets, joins them to their handlers and then passes them to the occupation picker
// and the online checks. The order counts: widgets must exist before they are copied into those
// helper structures, and the page-change handler is connected only after the pages are added.
void TFrameCRMDetails::BuildControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    // Header strip.
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 4, 12, 4);
    lblRiderNextPageHeader = new QLabel("Select existing customer");
    lblRiderNextPageHeader->setObjectName("lblRiderNextPageHeader");
    LayoutAncillaryBenefits = new QToolButton;
    LayoutAncillaryBenefits->setObjectName("LayoutAncillaryBenefits");
    LayoutAncillaryBenefits->setArrowType(Qt::RightArrow);
    headerLayout->addWidget(lblRiderNextPageHeader);
    headerLayout->addStretch();
    headerLayout->addWidget(LayoutAncillaryBenefits);
    // The arrow does what its caption says.
    controls::NameByLabel(lblRiderNextPageHeader, LayoutAncillaryBenefits);
    outer->addWidget(header);
    connect(LayoutAncillaryBenefits, &QToolButton::clicked, this, [this] {
        // On the ETA page the arrow first goes back to the personal page, then tells the host. The
        // flag passed on is true just when the legal-entity page is showing.
        if (TabControl1->currentWidget() == TabItemETA) ShowPersonalDetail();
        if (FSelectExistingPressed) FSelectExistingPressed(TabControl1->currentWidget() == TabItemLegalEntity);
    });

    // Question strip.
    auto strip = [&](QWidget*& rect, const char* name, const QString& text, TKComboBox*& list, const char* listName) {
        // rect and list are references to the members named in each call below, so a strip also
        // sets the fields that ShowTaxStatus, ShowSection11 and ShowOptionPolicy use later.
        rect = new QWidget;
        rect->setObjectName(name);
        auto* l = new QHBoxLayout(rect);
        l->setContentsMargins(12, 2, 12, 2);
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        list = new TKComboBox;
        list->setObjectName(listName);
        list->setMinimumWidth(160);
        l->addWidget(label, 1);
        l->addWidget(list);
        outer->addWidget(rect);
    };
    strip(RectangleTaxStatusTop, "RectangleTaxStatusTop", "Applicant tax status", cbTaxStatus, "cbTaxStatus");
    strip(RectangleSection11, "RectangleSection11",
          "Section 11(w)(ii) applies in respect of the premium (tax deductible)", ComboBoxSection11,
          "ComboBoxSection11");
    strip(RectangleOptionPolicy, "RectangleOptionPolicy",
          "Will this quote include any benefit(s) or sums insured that exceed the exemption from underwriting "
          "allowances provided for on the option policy?",
          ComboBoxOptionPolicy, "ComboBoxOptionPolicy");
    for (TKComboBox* yesNo : {ComboBoxSection11, ComboBoxOptionPolicy}) yesNo->addItems({"Yes", "No"});
    RectangleSection11->hide();
    RectangleOptionPolicy->hide();
    // The tax status is reported straight to the host by its code. It does not mark the client as
    // changed, because it is not among the entries saved with the client.
    cbTaxStatus->SetOnChange([this](QObject*) {
        if (FTaxStatusChanged) FTaxStatusChanged(CodeOf(cbTaxStatus));
    });

    // Pages.
    TabControl1 = new QStackedWidget;
    TabControl1->setObjectName("TabControl1");
    outer->addWidget(TabControl1, 1);

    TabItemUserDetails = new QWidget;
    TabItemUserDetails->setObjectName("TabItemUserDetails");
    auto* personalPage = new QVBoxLayout(TabItemUserDetails);
    personalPage->setContentsMargins(0, 0, 0, 0);
    personalScroll_ = new QScrollArea;
    personalScroll_->setWidgetResizable(true);
    personalScroll_->setFrameShape(QFrame::NoFrame);
    ListBoxPersonalItems = new QWidget;
    ListBoxPersonalItems->setObjectName("ListBoxPersonalItems");
    auto* rows = new QVBoxLayout(ListBoxPersonalItems);
    rows->setContentsMargins(0, 0, 12, 0);
    rows->setSpacing(2);
    personalScroll_->setWidget(ListBoxPersonalItems);
    // The frame's white shows through the scrolled rows.
    personalScroll_->viewport()->setAutoFillBackground(false);
    ListBoxPersonalItems->setAutoFillBackground(false);
    personalPage->addWidget(personalScroll_);

    // While group points at a vector, addHeader and addRow also record what they create in it,
    // which is how whole sections can be hidden later. With null, as for the personal information
    // at the top, a row joins no such list.
    std::vector<QWidget*>* group = nullptr;
    auto addHeader = [&](const QString& text) {
        QLabel* h = HeaderLabel(text);
        rows->addWidget(h);
        if (group) group->push_back(h);
        return h;
    };
    // Adding the widgets to the row's layout makes the row their parent. Other code relies on this
    // and reaches a field's row through parentWidget(), as for Education and cbPulsewiseScore.
    auto addRow = [&](const QString& label, std::initializer_list<QWidget*> widgets, const char* name = nullptr) {
        auto* row = new QWidget;
        if (name) row->setObjectName(name);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 1, 0, 1);
        l->addWidget(RowLabel(label));
        for (QWidget* w : widgets) l->addWidget(w);
        l->addStretch();
        rows->addWidget(row);
        if (group) group->push_back(row);
        return row;
    };
    auto edit = [&](const char* name, int maxLen, const QString& validChars, int width = 240) {
        auto* e = new TKEdit;
        e->setObjectName(name);
        e->setMaxLength(maxLen);
        if (!validChars.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(validChars), e));
        e->setFixedWidth(width);
        // textEdited fires for typing but not for setText, so filling the form from a stored
        // client does not mark it as changed. An empty validChars leaves the field without a
        // character check.
        connect(e, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
        return e;
    };
    // No change handler is attached here: each caller sets its own, since several lists must
    // update other fields besides marking the form as changed.
    auto list = [&](const char* name, int width = 240) {
        auto* c = new TKComboBox;
        c->setObjectName(name);
        c->setFixedWidth(width);
        return c;
    };
    auto money = [&](const char* name) {
        auto* m = new TKTMSFMXEdit;
        m->setObjectName(name);
        m->SetEditType(controls::TEditType::etMoney);
        // 13 digits; the edit reads thousands grouped in any common way and says at the
        // field what it does not take.
        m->SetMaxLength(13);
        m->setFixedWidth(240);
        connect(m, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
        return m;
    };
    addHeader("Personal information");
    ID = edit("ID", 13, "[0-9A-Za-z/\\\\]*", 150);
    // Lets eventFilter hold back keys in this field and run IDExit when the field is left.
    ID->installEventFilter(this);
    rbIDTypePermanent = new TKRadioButton;
    rbIDTypePermanent->setObjectName("rbIDTypePermanent");
    rbIDTypePermanent->setText("Permanent ID");
    rbIDTypePassport = new TKRadioButton;
    rbIDTypePassport->setObjectName("rbIDTypePassport");
    rbIDTypePassport->setText("Passport");
    // A group of this form's own: groups go by name over the whole window, and the quote
    // editor holds several client forms, where checking one form's ID type unchecked
    // (and marked as edited) the others'.
    const QString idTypeGroup = QStringLiteral("CRMIDType:%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
    for (TKRadioButton* rb : {rbIDTypePermanent, rbIDTypePassport}) {
        rb->SetGroupName(idTypeGroup);
        connect(rb, &QAbstractButton::toggled, this, [this, rb](bool on) {
            // An ID type needs an ID number, so with the field empty the button is unticked again
            // at once. Code that sets both must therefore fill the number first, as
            // UpdateControlsFromUserSelection does.
            if (on && ID->text().isEmpty()) rb->setChecked(false);
            MarkChanged();
        });
    }
    chkSearchIDOnline = clients::TClientChecksOnline::MakeConsentBox(nullptr);
    speedbuttonIDSearchOnline = clients::TClientChecksOnline::MakeIDSearchButton(nullptr);
    auto* btnSearchIDOnline = clients::TClientChecksOnline::MakeSearchButton(nullptr);
    btnSearchIDOnline->hide();
    auto* etaArrow = new QToolButton;
    etaArrow->setObjectName("LayoutETA");
    etaArrow->setArrowType(Qt::RightArrow);
    LayoutETA = etaArrow;
    // The consent box stays on the ID row so that no empty row shows while it is hidden.
    addRow("Permanent ID/Passport number", {ID, speedbuttonIDSearchOnline, LayoutETA, rbIDTypePermanent,
                                            rbIDTypePassport, btnSearchIDOnline, chkSearchIDOnline});

    Title = list("Title", 150);
    Title->SetOnChange([this](QObject*) { TitleChange(); });
    auto* btnSelectExsiting = new QPushButton("Select Existing");
    btnSelectExsiting->setObjectName("btnSelectExsiting");
    btnSelectExsiting->hide();
    addRow("Title", {Title, btnSelectExsiting});
    // Letters of any script, spaces and hyphens. The surname pattern adds the apostrophe and the
    // comma, and the second name uses that wider pattern too.
    const QString nameChars = QStringLiteral("[\\p{L} \\-]*");
    const QString surnameChars = QStringLiteral("[\\p{L} \\-',]*");
    FirstName = edit("FirstName", 20, nameChars);
    addRow("First name", {FirstName}, "FirstNameRow");
    Secondname = edit("Secondname", 20, surnameChars);
    addRow("Second name", {Secondname});
    Surname = edit("Surname", 40, surnameChars);
    addRow("Surname", {Surname});
    Gender = list("Gender", 150);
    Gender->SetOnChange([this](QObject*) { GenderChange(); });
    addRow("Gender", {Gender});
    DateOfBirth = new TVDateEdit;
    DateOfBirth->setObjectName("DateOfBirth");
    // The field gives no minimum of its own: a short window would squeeze its row first.
    DateOfBirth->setMinimumHeight(DateOfBirth->sizeHint().height());
    DateOfBirth->SetOnDateChanged([this](TDateTime d) { DateOfBirthChanged(d); });
    lblAgeNextBirthDay = new QLabel;
    lblAgeNextBirthDay->setObjectName("lblAgeNextBirthDay");
    lblAgeNextBirthDay->hide();
    addRow("Date of birth", {DateOfBirth, lblAgeNextBirthDay});
    CheckBoxApplicantSameAsLifeAssured = new QCheckBox("Applicant is also life assured");
    CheckBoxApplicantSameAsLifeAssured->setObjectName("CheckBoxApplicantSameAsLifeAssured");
    // The row itself is kept, because FrameInitializeBeforeShow shows it on the applicant form and
    // hides it on the others.
    ListBoxItemApplicantSameAsLifeAssured =
        addRow("", {CheckBoxApplicantSameAsLifeAssured}, "ListBoxItemApplicantSameAsLifeAssured");
    connect(CheckBoxApplicantSameAsLifeAssured, &QCheckBox::toggled, this, [this] {
        MarkChanged();
        // The row rule goes through TDelayedExecution with a delay of 50 instead of being called
        // directly in the toggled handler.
        controls::TDelayedExecution::Execute(static_cast<QObject*>(this), std::function<void()>([this] { ApplyApplicantRowsRule(); }), 50);
    });

    // Rows added from here on describe an insured life. ApplyApplicantRowsRule shows or hides them
    // together, so a new row placed below joins that rule without further code.
    group = &lifeRows_;
    CellNumber = edit("CellNumber", 10, "[0-9]*", 150);
    btnVerifyRICA = clients::TClientChecksOnline::MakeVerifyRICAButton(nullptr);
    addRow("Cell phone number", {CellNumber, btnVerifyRICA});
    Email = edit("Email", 128, {});
    addRow("Email address", {Email});
    addHeader("Smoker status");
    Smoking = list("Smoking", 150);
    Smoking->addItems({"No", "Yes"});
    // Qt selects the first item put into an empty list. Clearing the selection keeps an unanswered
    // question from reading as "No".
    Smoking->setCurrentIndex(-1);
    Smoking->SetOnChange([this](QObject*) { MarkChanged(); });
    auto* smokingNote = new QLabel("(Used tobacco within past 6 months)");
    smokingNote->setStyleSheet("color: #666666;");
    // The note wraps rather than widen the row past a narrow panel.
    smokingNote->setWordWrap(true);
    smokingNote->setMinimumWidth(120);
    QWidget* smokingRow = addRow("Smoking", {Smoking, smokingNote});
    static_cast<QBoxLayout*>(smokingRow->layout())->setStretchFactor(smokingNote, 1);
    addHeader("Education and occupation details");
    Education = list("Education", 300);
    Education->SetOnChange([this](QObject*) { MarkChanged(); });
    addRow("Education", {Education});
    // The picker spans two pages: its field sits in the occupation row, while its list fills this
    // page, which joins TabControl1 further down. The members assigned next are controls that
    // belong to the picker, held here so that Entries and ClearControls can reach them.
    TabItemOccupation = new clients::TOccupationListPage;
    occPicker_ = new clients::TOccupationPicker(TabItemOccupation);
    Occupation2 = occPicker_->Occupation2();
    lblOccClassImpairmentClass = occPicker_->lblOccClassImpairmentClass();
    OccExtensionsItem = occPicker_->OccExtensionsItem();
    AdminDBSE = occPicker_->AdminDBSE();
    TravellingDBSE = occPicker_->TravellingDBSE();
    SupervisionDBSE = occPicker_->SupervisionDBSE();
    LabourDBSE = occPicker_->LabourDBSE();
    QWidget* occupationRow = addRow("Occupation", {occPicker_});
    // The caption stays beside the field when the class label and the work split open below it.
    if (auto* caption = occupationRow->findChild<QLabel*>("rowLabel")) {
        // Needs no pointer kept to it, as the caption becomes its owner.
        new TFollowHeight(Occupation2, caption);
        occupationRow->layout()->setAlignment(caption, Qt::AlignTop);
    }
    MonthlyIncome = money("MonthlyIncome");
    addRow("Gross monthly income", {MonthlyIncome});
    SelfEmployed = list("SelfEmployed", 150);
    SelfEmployed->addItems({"No", "Yes"});
    SelfEmployed->setCurrentIndex(-1);
    SelfEmployed->SetOnChange([this](QObject*) { MarkChanged(); });
    addRow("Self employed", {SelfEmployed});
    addHeader("Marital status");
    MaritalStatus = list("MaritalStatus", 240);
    MaritalStatus->SetOnChange([this](QObject*) { MaritalStatusChange(); });
    addRow("Marital status", {MaritalStatus});
    addHeader("Spouse details");
    SpouseMonthlyIncome = money("SpouseMonthlyIncome");
    addRow("Gross monthly income", {SpouseMonthlyIncome});
    SpouseEducation = list("SpouseEducation", 300);
    SpouseEducation->SetOnChange([this](QObject*) { MarkChanged(); });
    addRow("Education", {SpouseEducation});
    // Heard apart from the client's own income and education, whose captions they repeat.
    SpouseMonthlyIncome->setAccessibleName("Spouse's gross monthly income");
    SpouseEducation->setAccessibleName("Spouse's education");
    addHeader("Discount");
    Interactive = list("Interactive", 150);
    Interactive->SetOnChange([this](QObject*) { MarkChanged(); });
    addRow("Corvane Interactive", {Interactive});
    txtBMIHeight = edit("txtBMIHeight", 3, "[0-9]*", 64);
    txtBMIHeight->setPlaceholderText("cm");
    txtBMIWeight = edit("txtBMIWeight", 3, "[0-9]*", 64);
    txtBMIWeight->setPlaceholderText("kg");
    // Leaving either field runs BMIExit through eventFilter, so the label follows whichever of the
    // two was filled last.
    for (TKEdit* e : {txtBMIHeight, txtBMIWeight}) e->installEventFilter(this);
    lblBMI = new QLabel;
    lblBMI->setObjectName("lblBMI");
    addRow("BMI", {txtBMIHeight, txtBMIWeight, lblBMI});
    // The membership rows are collected apart, because the country can hide them while the other
    // life rows stay.
    group = &rewardsRows_;
    OvalisMembership = list("OvalisMembership", 300);
    OvalisMembership->SetOnChange([this](QObject*) { MembershipChange(); });
    addRow("Ovalis membership", {OvalisMembership});
    OvalisStatus = list("OvalisStatus", 300);
    OvalisStatus->SetOnChange([this](QObject*) { MarkChanged(); });
    addRow("Ovalis status", {OvalisStatus});
    OvalisNewAppOption = list("OvalisNewAppOption", 300);
    OvalisNewAppOption->SetOnChange([this](QObject*) { MarkChanged(); });
    addRow("Ovalis application", {OvalisNewAppOption});
    Movemint = list("Movemint", 300);
    Movemint->SetOnChange([this](QObject*) { MarkChanged(); });
    Movemint->SetEnabled(false);
    addRow(QString::fromUtf8("Movemint\u2122"), {Movemint});
    FitnessLevel = list("FitnessLevel", 300);
    FitnessLevel->SetOnChange([this](QObject*) { MarkChanged(); });
    FitnessLevel->SetEnabled(false);
    addRow("Fitness level", {FitnessLevel});
    cbPulsewiseScore = list("cbPulsewiseScore", 300);
    cbPulsewiseScore->SetOnChange([this](QObject*) { MarkChanged(); });
    addRow("Pulsewise Score", {cbPulsewiseScore});
    // These rows end up in both vectors. ApplyApplicantRowsRule therefore sets the life rows first
    // and the rewards rows after them, so that the rewards rule has the last word on the shared
    // rows.
    for (QWidget* w : rewardsRows_) lifeRows_.push_back(w);
    group = &lifeRows_;
    group = nullptr;
    rows->addStretch();
    TabControl1->addWidget(TabItemUserDetails);

    TabItemOccupation->setObjectName("TabItemOccupation");
    TabControl1->addWidget(TabItemOccupation);

    TabItemLegalEntity = new QWidget;
    TabItemLegalEntity->setObjectName("TabItemLegalEntity");
    {
        auto* page = new QVBoxLayout(TabItemLegalEntity);
        page->setContentsMargins(0, 0, 0, 0);
        ListBoxLegalEntity = new QWidget;
        ListBoxLegalEntity->setObjectName("ListBoxLegalEntity");
        page->addWidget(ListBoxLegalEntity);
        page->addStretch();
        // The helpers captured rows by reference, so pointing it at this layout makes the same
        // addHeader and addRow build the legal-entity page. group is null by now, so these rows
        // stay out of the hiding rules.
        rows = new QVBoxLayout(ListBoxLegalEntity);
        rows->setContentsMargins(0, 0, 12, 0);
        rows->setSpacing(2);
        addHeader("Legal entity information");
        LegalEntityName = edit("LegalEntityName", 32, {}, 300);
        auto* btnSelectExsitingLegalEntity = new QPushButton("Select Existing");
        btnSelectExsitingLegalEntity->setObjectName("btnSelectExsitingLegalEntity");
        btnSelectExsitingLegalEntity->hide();
        addRow("Name", {LegalEntityName, btnSelectExsitingLegalEntity});
        LegalEntityRegNumber = edit("LegalEntityRegNumber", 32, {}, 300);
        addRow("Registration number", {LegalEntityRegNumber});
    }
    TabControl1->addWidget(TabItemLegalEntity);
    TabItemETA = new clients::TETAPage;
    TabControl1->addWidget(TabItemETA);
    etaHeader_ = TabItemETA->Header();
    etaRow_ = TabItemETA->RowValidStatus();
    LabelETAVerified = TabItemETA->LabelETAVerified();
    // Connected after the pages are added: the first page put into an empty stack becomes current
    // and would fire this signal while panelSaveCancel_ does not exist yet.
    connect(TabControl1, &QStackedWidget::currentChanged, this, [this] {
        // The occupation list and the ETA page belong to the person: only the legal-entity
        // page makes the client a legal entity.
        FIsLegalEntity = TabControl1->currentWidget() == TabItemLegalEntity;
        // While the occupation list is open there is nothing to save on the page, so the button
        // bar gives way until another page is shown.
        panelSaveCancel_->setVisible(TabControl1->currentWidget() != TabItemOccupation);
    });

    // Button bar.
    panelSaveCancel_ = new QWidget;
    panelSaveCancel_->setObjectName("PanelSaveCancel");
    auto* bar = new QHBoxLayout(panelSaveCancel_);
    bar->setContentsMargins(12, 4, 12, 4);
    lblUserExists = new QLabel("** Client already exists in database");
    lblUserExists->setObjectName("lblUserExists");
    lblUserExists->hide();
    btnApply = new QPushButton("Save");
    btnApply->setObjectName("btnApply");
    controls::SetStyleLookup(btnApply, "CorvaneRedButton");
    controls::SetDefaultButton(this, btnApply);
    btnCancel = new QPushButton("Undo");
    btnCancel->setObjectName("btnCancel");
    bar->addWidget(lblUserExists);
    bar->addStretch();
    bar->addWidget(btnCancel);
    bar->addWidget(btnApply);
    outer->addWidget(panelSaveCancel_);
    // A host that sets FApplyClick takes over the button completely, and the frame's own save does
    // not run unless the host calls it. Undo works the same way with FCancelClick.
    connect(btnApply, &QPushButton::clicked, this, [this] {
        if (FApplyClick) FApplyClick();
        else btnApplyClick();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (FCancelClick) FCancelClick();
        else btnCancelClick();
    });
    // Starts with no unsaved changes. It touches both buttons, so it cannot move above their
    // creation.
    SetChangedState(false);

    clients::TOccupationHost occHost;
    occHost.MarkChanged = [this] { MarkChanged(); };
    // The work split describes an insured life, so it stays hidden for an applicant who is not
    // also the life assured. The tick is read at each call and not stored.
    occHost.HideWorkSplit = [this] {
        return FFormType == TCRMFormType::frmApplicant && !CheckBoxApplicantSameAsLifeAssured->isChecked();
    };
    occHost.ShowLoading = [this](const std::string& m) { ShowLoading(m); };
    occHost.HideLoading = [this] { HideLoading(); };
    occHost.ShowListPage = [this] { TabControl1->setCurrentWidget(TabItemOccupation); };
    occHost.ShowPersonalPage = [this] { TabControl1->setCurrentWidget(TabItemUserDetails); };
    occHost.PersonalListChanged = [this] {
        ListBoxPersonalItems->setEnabled(true);
        ListBoxPersonalItems->updateGeometry();
    };
    occHost.Education = Education;
    // This is the row made by addRow, so it is available only after Education has been placed.
    occHost.EducationRow = Education->parentWidget();
    occPicker_->SetHost(occHost);

    // The checks receive the form's own widgets, not copies of their values, so what they do to
    // these controls shows in the form directly. A control replaced or created later than this
    // point would be unknown to them.
    clients::TClientCheckControls cc;
    cc.ID = ID;
    cc.CellNumber = CellNumber;
    cc.Email = Email;
    cc.FirstName = FirstName;
    cc.Surname = Surname;
    cc.DateOfBirth = DateOfBirth;
    cc.Gender = Gender;
    cc.Title = Title;
    cc.MaritalStatus = MaritalStatus;
    cc.OvalisMembership = OvalisMembership;
    cc.OvalisStatus = OvalisStatus;
    cc.cbPulsewiseScore = cbPulsewiseScore;
    cc.chkSearchIDOnline = chkSearchIDOnline;
    cc.speedbuttonIDSearchOnline = speedbuttonIDSearchOnline;
    cc.btnSearchIDOnline = btnSearchIDOnline;
    cc.btnVerifyRICA = btnVerifyRICA;
    cc.LayoutETA = LayoutETA;
    clients::TClientChecksHost ch;
    ch.ShowLoading = [this](const std::string& m) { ShowLoading(m); };
    ch.HideLoading = [this] { HideLoading(); };
    ch.MarkChanged = [this] { MarkChanged(); };
    // The search names the signed-in adviser; without a host source only the session's user.
    ch.RegisteredAdviser = [this] {
        if (FRegisteredAdviser) return FRegisteredAdviser();
        clients::TAdviserIdentity a;
        a.UserName = SessionUserName();
        return a;
    };
    ch.ShowETAPage = [this] { TabControl1->setCurrentWidget(TabItemETA); };
    ch.ShowPersonalPage = [this] { ShowPersonalDetail(); };
    // The frame is passed as the parent, and the lambdas in ch capture the frame too, so the
    // checks object must not outlive it.
    checks_ = new clients::TClientChecksOnline(cc, TabItemETA, ch, this);
}

// Disables the whole frame until HideLoading is called, with or without a host callback. Each path
// that calls this has to reach HideLoading, or the form stays locked.
void TFrameCRMDetails::ShowLoading(const std::string& msg) {
    setEnabled(false);
    if (FShowLoadingScreen) FShowLoadingScreen(msg, true, true, true);
}

void TFrameCRMDetails::HideLoading() {
    setEnabled(true);
    if (FHideLoadingScreen) FHideLoadingScreen();
}

// Country 1 is the single exception: any other value counts as South Africa. This choice decides
// the ID type codes, the rewards rows and the ETA rows.
bool TFrameCRMDetails::IsSouthAfrica() const { return CountryState().CurrentCountry != 1; }

bool TFrameCRMDetails::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ID && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt numbers Backspace far outside the character range, so it is turned into the control
        // character 8 for IDKeyIgnored. For digits and letters Qt's key number already equals the
        // ASCII code of the digit or capital letter.
        const int code = key->key() == Qt::Key_Backspace ? 8 : key->key();
        // Only a key that would add a character is held back: Tab and the other
        // moving keys still leave a full field.
        const QString typed = key->text();
        if (!typed.isEmpty() && typed.at(0).isPrint() && IDKeyIgnored(TextOf(ID), code)) return true;
    }
    // The field rules run on leaving a field, when its value is complete, and not on each
    // keystroke. The event is not consumed, so the field still handles the loss of focus itself.
    if (event->type() == QEvent::FocusOut) {
        if (watched == ID) IDExit();
        if (watched == txtBMIHeight || watched == txtBMIWeight) BMIExit();
    }
    return QWidget::eventFilter(watched, event);
}

void TFrameCRMDetails::LoadLookupLists() {
    FillFromDB(Title, kApplicationDB, lookupsql::Title);
    FillFromDB(Gender, kApplicationDB, lookupsql::Gender);
    FillFromDB(Education, kApplicationDB, lookupsql::Education);
    FillFromDB(SpouseEducation, kApplicationDB, lookupsql::Education);
    FillFromDB(MaritalStatus, kApplicationDB, lookupsql::MaritalStatus);
    FillFromDB(OvalisMembership, kApplicationDB, lookupsql::Membership);
    try {
        // The full status list is kept apart from the control, because MembershipChange refills
        // OvalisStatus with a filtered part of it. Filtering the control's own items would lose
        // statuses for good after the first membership change.
        statusItems_ = ReadLookupItems(kApplicationDB, lookupsql::Status);
    } catch (const std::exception& e) {
        AppMessageDlg(std::string("Error reading from database. ") + e.what(), TMsgDlgType::mtError);
    }
    FillList(OvalisStatus, statusItems_);
    FillFromDB(OvalisNewAppOption, kApplicationDB, lookupsql::AppOption);
    FillFromDB(Interactive, kApplicationDB, lookupsql::Interactive);
    FillFromDB(Movemint, kProductDB, lookupsql::Movemint);
    FillFromDB(FitnessLevel, kProductDB, lookupsql::FitnessLevel);
    FillFromDB(cbPulsewiseScore, kProductDB, lookupsql::Pulsewise);
    FillFromDB(cbTaxStatus, kApplicationDB, lookupsql::TaxStatus);
    // Set after one pass over the lists, so showing the frame again neither repeats the queries
    // nor drops what the lists hold.
    bComboboxesLoaded = true;
}

// Brings the frame to its starting state for the current form type; call it before SetCRMID. The
// lists are loaded on the first call, and this must come before ShowTaxStatus, which can select
// "N" only if the tax list contains it.
void TFrameCRMDetails::FrameInitializeBeforeShow() {
    lblBMI->clear();
    occPicker_->ShowStoredOccupation(-1, {}, false);
    if (!bComboboxesLoaded) {
        LoadLookupLists();
        occPicker_->LoadOccupationList();
    }
    if (FFormType == TCRMFormType::frmApplicant) {
        ListBoxItemApplicantSameAsLifeAssured->show();
        {
            // Blocking the signal keeps this reset from marking the form as changed and from
            // queuing the row rule, which is applied directly below instead. The blocker ends with
            // the inner braces.
            QSignalBlocker block(CheckBoxApplicantSameAsLifeAssured);
            CheckBoxApplicantSameAsLifeAssured->setChecked(false);
        }
        ApplyApplicantRowsRule();
    } else {
        ListBoxItemApplicantSameAsLifeAssured->hide();
    }
    cbPulsewiseScore->parentWidget()->show();
    ShowTaxStatus(false);
    ShowPersonalDetail();
    occPicker_->FrameInitializeBeforeShow();
    speedbuttonIDSearchOnline->hide();
    chkSearchIDOnline->hide();
    btnVerifyRICA->hide();
    RefreshBetaUserControls();
}

void TFrameCRMDetails::ApplyApplicantRowsRule() {
    // The rule combines the tick, the chosen occupation and the country. All three are read
    // afresh, so the method can be called at any time and in any state of the rows.
    const TRowVisibility v = ApplicantRowsRule(CheckBoxApplicantSameAsLifeAssured->isChecked(),
                                               occPicker_->OccupationCode(),
                                               clients::WorkSplitVisible(occPicker_->OccupationCode(), true),
                                               IsSouthAfrica());
    // Painting is held until every row has its final state, so the list repaints once instead of
    // flickering row by row. It has to be switched on again at the end, or the list would stop
    // drawing.
    ListBoxPersonalItems->setUpdatesEnabled(false);
    for (QWidget* row : lifeRows_) row->setVisible(v.LifeRows);
    OccExtensionsItem->setVisible(v.WorkSplit);
    cbPulsewiseScore->parentWidget()->show();
    // The ETA parts need both conditions: the client must count as a life, and the rule must allow
    // ETA rows.
    etaHeader_->setVisible(v.LifeRows && v.ETARows);
    etaRow_->setVisible(v.LifeRows && v.ETARows);
    // Must follow the loop over lifeRows_, which also contains the rewards rows. Run earlier, its
    // result would be overwritten by that loop.
    ShowRewardsRows(v.RewardsRows);
    ListBoxPersonalItems->setUpdatesEnabled(true);
    RefreshBetaUserControls();
}

void TFrameCRMDetails::ShowRewardsRows(bool show) {
    for (QWidget* row : rewardsRows_) row->setVisible(show);
}

// Hides these three controls at each call, without looking at any state. FrameInitializeBeforeShow
// and ApplyApplicantRowsRule both finish with it.
void TFrameCRMDetails::RefreshBetaUserControls() {
    speedbuttonIDSearchOnline->hide();
    chkSearchIDOnline->hide();
    LayoutETA->hide();
}

// Shows a stored client, or an empty form for -1, -2 or an id without a GUID. The rows are enabled
// first, because ClearAndDisableDetails or an undone new client may have left them disabled.
void TFrameCRMDetails::SetCRMID(int value) {
    ListBoxPersonalItems->setEnabled(true);
    try {
        UpdateControlsFromUserSelection(value);
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TFrameCRMDetails.SelectCRMUser)1 ") + e.what());
    }
    FCurrentCRMID = value;
    // A new client can be saved or undone from the start. This comes after the fill, which ends by
    // clearing the changed state.
    if (value == -1) SetChangedState(true);
    personalScroll_->verticalScrollBar()->setValue(0);
    FirstName->setFocus();
    checks_->ClientShown();
    lblUserExists->hide();
}

void TFrameCRMDetails::ClearControls() {
    // The three strips at the top hold answers about the quote and not about the client, so they
    // survive a change of client.
    for (TKComboBox* l : controls::OwnChildren<TKComboBox>(this))
        if (l != cbTaxStatus && l != ComboBoxSection11 && l != ComboBoxOptionPolicy) l->setCurrentIndex(-1);
    for (TKEdit* e : controls::OwnChildren<TKEdit>(this)) e->clear();
    // Zero stands for no date, and IsUserEmpty tests for the same value.
    DateOfBirth->SetDate(0);
    rbIDTypePermanent->setChecked(false);
    rbIDTypePassport->setChecked(false);
    MonthlyIncome->setText("0");
    SpouseMonthlyIncome->clear();
    occPicker_->ShowStoredOccupation(-1, {}, false);
    SelectItemText(SelfEmployed, "No");
    // An option policy fixes the answer to "No" and locks the list; otherwise a blank client
    // starts with "Yes" and the list open.
    SelectItemText(Interactive, FIsOptionPolicy ? "No" : "Yes");
    Interactive->SetEnabled(!FIsOptionPolicy);
    for (QDoubleSpinBox* s : {AdminDBSE, TravellingDBSE, SupervisionDBSE, LabourDBSE}) s->setValue(0);
    // The net effect of this loop and the next line is that status and application are closed
    // while membership is open. MembershipChange opens the others once a membership is chosen.
    for (TKComboBox* l : {OvalisStatus, OvalisNewAppOption, OvalisMembership}) l->SetEnabled(false);
    OvalisMembership->SetEnabled(true);
}

void TFrameCRMDetails::UpdateControlsFromUserSelection(int v) {
    std::string guid;
    // -1 and -2 stand for no stored client, so no lookup is made. The GUID then stays empty and
    // the method ends up in ClearControls, as it does for an id that has no GUID.
    if (v != -2 && v != -1) guid = TCRMUser::GetCRMGUID(v);
    LogMessage("UpdateControlsFromUserSelection1");
    if (!guid.empty()) {
        TCRMUser c;
        c.SetCRMID(v);
        c.SetGUID(guid);
        // Goes in ahead of gender and marital status, because TitleChange can set both of them.
        // The stored values selected further down then replace anything derived from the title.
        if (c.Title() > 0) SelectCode(Title, c.Title());
        SetText(FirstName, c.Firstname());
        SetText(Secondname, c.Secondname());
        SetText(Surname, c.Surname());
        DateOfBirth->SetDate(c.DateOfBirth());
        LogMessage("UpdateControlsFromUserSelection2");
        // The stored gender is a single character, compared with the first letter of each caption.
        // The first caption that begins with it is selected.
        const char g = c.Gender();
        for (int i = 0; i < Gender->count(); ++i)
            if (!Gender->itemText(i).isEmpty() && Gender->itemText(i)[0] == QChar(g)) {
                Gender->setCurrentIndex(i);
                break;
            }
        SetText(ID, c.ID());
        rbIDTypePermanent->setChecked(false);
        rbIDTypePassport->setChecked(false);
        const std::string type = c.IDType();
        if (!c.ID().empty()) {
            // The type code for a permanent ID depends on the country, while "UNKNO" means a
            // passport. With any other code both buttons stay unticked. The number was filled in
            // above, since a button cannot stay ticked beside an empty number.
            if (type == (IsSouthAfrica() ? "RSA" : "NAB")) rbIDTypePermanent->setChecked(true);
            if (type == "UNKNO") rbIDTypePassport->setChecked(true);
        }
        SelectItemText(Smoking, c.Smoking());
        SelectCode(Education, c.Education());
        // A negative stored income is shown as 0: -1 becomes 0, while 15000 stays 15000. The four
        // work percentages below are treated in the same way.
        MonthlyIncome->SetValue(c.MonthlyIncome() < 0 ? 0 : c.MonthlyIncome());
        LogMessage("UpdateControlsFromUserSelection3");
        occPicker_->ShowStoredOccupation(
            c.Occupation(),
            {c.WorkAdmin() < 0 ? 0 : c.WorkAdmin(), c.WorkTraveling() < 0 ? 0 : c.WorkTraveling(),
             c.WorkSupervision() < 0 ? 0 : c.WorkSupervision(), c.WorkManualLabour() < 0 ? 0 : c.WorkManualLabour()},
            clients::WorkSplitVisible(c.Occupation(), FFormType != TCRMFormType::frmApplicant ||
                                                          CheckBoxApplicantSameAsLifeAssured->isChecked()));
        SelectItemText(SelfEmployed, c.SelfEmployed());
        SelectCode(MaritalStatus, c.MaritalStatus());
        if (c.MaritalStatus() == 3) {
            // Opening comes before filling, because SetSpouseOpen clears the education selection.
            // Called after the two stored values were set, it would wipe the education out again.
            SetSpouseOpen(true);
            if (c.SpouseMonthlyIncome() < 0) c.SetSpouseMonthlyIncome(0);
            SpouseMonthlyIncome->SetValue(c.SpouseMonthlyIncome());
            SelectCode(SpouseEducation, c.SpouseEducation());
        } else {
            SetSpouseOpen(false);
        }
        LogMessage("UpdateControlsFromUserSelection4");
        // A negative value means the question has no stored answer, so nothing is selected.
        // Otherwise an option policy shows "No" and locks the list, whatever the client has
        // stored.
        if (c.Interactive() < 0) {
            Interactive->setCurrentIndex(-1);
        } else if (FIsOptionPolicy) {
            SelectItemText(Interactive, "No");
            Interactive->SetEnabled(false);
        } else {
            SelectCode(Interactive, c.Interactive());
        }
        SetText(txtBMIHeight, HeightFieldText(c.Height()));
        SetText(txtBMIWeight, WeightFieldText(c.Weight()));
        // Only the label of the BMI result is used here. Opening a client therefore shows no
        // warning and clears no field, unlike BMIExit after typing.
        lblBMI->setText(QString::fromStdString(BMIRule(TextOf(txtBMIHeight), TextOf(txtBMIWeight)).Label));
        LogMessage("UpdateControlsFromUserSelection5");
        const std::string membership = c.OvalisMembership();
        SelectCode(OvalisMembership, membership.empty() ? std::string("NM") : membership);
        const std::string app = c.OvalisNewAppOption();
        SelectCode(OvalisNewAppOption, app.empty() ? std::string("0") : app);
        // Refills the status list for the membership and may select first items, so the stored
        // status, Movemint, fitness level and Pulsewise score are selected only after it. In the
        // other order they would be lost.
        if (IsSouthAfrica()) MembershipChange();
        SelectCode(OvalisStatus, c.OvalisStatus());
        SelectCode(Movemint, c.Movemint());
        SelectCode(FitnessLevel, c.FitnessLevel());
        SelectCode(cbPulsewiseScore, c.PulsewiseScore());
        LogMessage("UpdateControlsFromUserSelection6");
        SetText(LegalEntityName, Trim(c.LegalEntityName()));
        SetText(LegalEntityRegNumber, Trim(c.LegalEntityRegNumber()));
        SetText(Email, Trim(c.EMail()));
        SetText(CellNumber, Trim(c.CellNumber()));
    } else {
        ClearControls();
    }
    LogMessage("UpdateControlsFromUserSelection7");
    // For the other country the membership lists are closed and the ETA parts hidden. It runs for
    // stored and blank clients alike, after both branches, because ClearControls opens the
    // membership list.
    if (!IsSouthAfrica()) {
        for (TKComboBox* l : {OvalisStatus, OvalisNewAppOption, OvalisMembership}) l->SetEnabled(false);
        if (OvalisMembership->count() > 0) OvalisMembership->setCurrentIndex(0);
        etaHeader_->hide();
        etaRow_->hide();
    }
    // Comes after the fields are filled, because selecting values can run handlers that mark the
    // form as changed. Without it, a client merely looked at would appear to have unsaved edits.
    SetChangedState(false);
    RefreshAgeLabel();
    ShowRewardsRows(IsSouthAfrica());
    // The baseline is taken last, from the fields as shown and not from the stored client, so
    // values that the form adjusted while loading do not count as typed.
    FShownEntries = Entries();
}

std::string TFrameCRMDetails::OccupationClass() const { return occPicker_->OccupationClass(); }
std::string TFrameCRMDetails::ImpairmentClass() const { return occPicker_->ImpairmentClass(); }
void TFrameCRMDetails::SetOccupationClass(const std::string& value) { occPicker_->SetOccupationClass(value); }
void TFrameCRMDetails::SetImpairmentClass(const std::string& value) { occPicker_->SetImpairmentClass(value); }

void TFrameCRMDetails::MarkChanged() { SetChangedState(true); }

// The enabled state of Save is itself the record of unsaved changes, and HasUserChanged reads it
// back. Enabling or disabling that button anywhere else would change what the frame reports.
void TFrameCRMDetails::SetChangedState(bool changed) {
    btnApply->setEnabled(changed);
    btnCancel->setEnabled(changed);
}

// The button's own state: a busy overlay or a disabled page above the frame does not hide
// unsaved changes.
bool TFrameCRMDetails::HasUserChanged() const { return btnApply->isEnabledTo(this); }

bool TFrameCRMDetails::HideSaveCancelButtons() const { return panelSaveCancel_->maximumHeight() == 0; }

// The bar is collapsed by its height and not by its visibility, because the page-change handler
// already calls setVisible on it. The two settings stay independent: a bar hidden here remains
// hidden when the user returns from the occupation list.
void TFrameCRMDetails::SetHideSaveCancelButtons(bool hide) {
    panelSaveCancel_->setMaximumHeight(hide ? 0 : QWIDGETSIZE_MAX);
    if (!hide) panelSaveCancel_->setMinimumHeight(FPanelSaveCancelStartHeigth);
    else panelSaveCancel_->setMinimumHeight(0);
}

std::string TFrameCRMDetails::TaxStatus() const { return CodeOf(cbTaxStatus); }

void TFrameCRMDetails::SetTaxStatus(const std::string& code) {
    const TListCodes* codes = CodesOf(cbTaxStatus);
    // An unknown code leaves the current choice alone. SelectCode by itself would clear the
    // selection instead.
    if (codes && std::find(codes->begin(), codes->end(), code) != codes->end()) SelectCode(cbTaxStatus, code);
}

void TFrameCRMDetails::FillTaxStatuses(const TLookupItems& items) {
    TLookupItems trimmed;
    // Codes are later compared exactly, so padding has to go: "N " becomes "N" and can then be
    // found by ShowTaxStatus when it falls back to that code.
    for (const TLookupItem& item : items) trimmed.push_back({Trim(item.Code), Trim(item.Text)});
    FillList(cbTaxStatus, trimmed);
}

int TFrameCRMDetails::TaxStatusCount() const { return cbTaxStatus->count(); }

bool TFrameCRMDetails::TaxStatusEnabled() const { return cbTaxStatus->isEnabled(); }
void TFrameCRMDetails::SetTaxStatusEnabled(bool enabled) { cbTaxStatus->SetEnabled(enabled); }

void TFrameCRMDetails::ShowTaxStatus(bool visible) {
    RectangleTaxStatusTop->setVisible(visible);
    // A hidden question must not keep an earlier answer, so hiding returns the status to "N" if
    // the list contains it.
    if (!visible) SetTaxStatus("N");
}
void TFrameCRMDetails::ShowSection11(bool visible) { RectangleSection11->setVisible(visible); }
void TFrameCRMDetails::ShowOptionPolicy(bool visible) { RectangleOptionPolicy->setVisible(visible); }

void TFrameCRMDetails::ShowInteractive(bool show) {
    // With true, the first item is selected and the list locked. With false, the list is opened
    // and keeps its selection, and the Pulsewise score is opened as well.
    if (show) {
        if (Interactive->count() > 0) Interactive->setCurrentIndex(0);
        Interactive->SetEnabled(false);
    } else {
        Interactive->SetEnabled(true);
        cbPulsewiseScore->SetEnabled(true);
    }
}

void TFrameCRMDetails::DisableInteractiveForOptionPolicies() {
    // Only the flag changes here; the selection itself is set the next time a client is loaded or
    // the form cleared. Call it before SetCRMID so that the first client shown already follows it.
    FIsOptionPolicy = true;
    // Removing the handler means that a later change to this list no longer marks the client as
    // changed.
    Interactive->SetOnChange(nullptr);
}

void TFrameCRMDetails::ShowPersonalDetail() {
    TabControl1->setCurrentWidget(TabItemUserDetails);
    // Set here as well as in the page-change handler, because the stack sends no signal when the
    // requested page is already showing.
    FIsLegalEntity = false;
    CheckBoxApplicantSameAsLifeAssured->setChecked(false);
}

void TFrameCRMDetails::ShowLegalEntity() {
    TabControl1->setCurrentWidget(TabItemLegalEntity);
    FIsLegalEntity = true;
    CheckBoxApplicantSameAsLifeAssured->setChecked(false);
}

bool TFrameCRMDetails::IsUserEmpty() const {
    const TDateTime dob = DateOfBirth->Date();
    // Judges by names and birth date alone, so a client with just an email address still counts as
    // empty. Spaces count as blank, and both no date and 1 January 1980 count as no birth date
    // entered.
    return Trim(TextOf(FirstName)).empty() && Trim(TextOf(Surname)).empty() &&
           (dob == 0 || dob == EncodeDate(1980, 1, 1));
}

void TFrameCRMDetails::ClearAndDisableDetails() {
    ClearControls();
    // With -1 a later VerifyAndApply would treat the entries as a new client, so the id of the
    // client shown before cannot be overwritten by mistake.
    FCurrentCRMID = -1;
    ListBoxPersonalItems->setEnabled(false);
    // Nothing is left to save or undo over the emptied, disabled rows.
    SetChangedState(false);
    FShownEntries = Entries();
    for (controls::IDisabledRect* control : controls::OwnChildren<controls::IDisabledRect>(this))
        control->RefreshDisabledRect();
}

void TFrameCRMDetails::TitleChange() {
    MarkChanged();
    const std::optional<int> code = IntCodeOf(Title);
    // With no title selected there is nothing to derive, and gender and marital status stay as
    // they are.
    if (!code) return;
    const TTitleLinks links = TitleChangeLinks(*code);
    if (links.MaritalStatus) SelectCode(MaritalStatus, *links.MaritalStatus);
    // The gender arrives as a list position and not as a code, so it is checked against the list's
    // length: position 1 needs at least two items. The marital status is a code, which SelectCode
    // looks up itself.
    if (links.GenderPosition && Gender->count() > *links.GenderPosition) Gender->setCurrentIndex(*links.GenderPosition);
}

void TFrameCRMDetails::GenderChange() {
    MarkChanged();
    // Keeps the title in line with the gender: the rule either picks the female title, clears a
    // title that no longer fits, or leaves it. The current title code is passed in, so the outcome
    // depends on both fields.
    switch (GenderChangeTitle(Gender->currentIndex(), IntCodeOf(Title))) {
    case TTitleAfterGender::FemaleTitle: SelectCode(Title, kFemaleTitleCode); break;
    case TTitleAfterGender::Unselect: Title->setCurrentIndex(-1); break;
    case TTitleAfterGender::Keep: break;
    }
}

// Opens or closes both spouse fields together. The education selection is cleared in either case
// and the income only on closing, so a caller with stored values has to fill them in afterwards.
void TFrameCRMDetails::SetSpouseOpen(bool open) {
    SpouseMonthlyIncome->SetEditType(open ? controls::TEditType::etMoney : controls::TEditType::etString);
    if (!open) SpouseMonthlyIncome->clear();
    SpouseMonthlyIncome->SetEnabled(open);
    SpouseEducation->SetEnabled(open);
    SpouseEducation->setCurrentIndex(-1);
}

void TFrameCRMDetails::MaritalStatusChange() {
    MarkChanged();
    const std::optional<int> status = IntCodeOf(MaritalStatus);
    SetSpouseOpen(SpouseDetailsOpen(status));
    // The rule answers with a position in the title list, or with nothing when the title should
    // stay. The length check guards against a title list that is shorter than the rule expects,
    // for example after a failed read.
    if (const std::optional<int> to = MaritalTitlePosition(status, Title->currentIndex());
        to && *to < Title->count())
        Title->setCurrentIndex(*to);
}

void TFrameCRMDetails::MembershipChange() {
    MarkChanged();
    std::string m = CodeOf(OvalisMembership);
    // No selection is treated as the code "NM", the same fallback used when a stored client has no
    // membership.
    if (m.empty()) m = "NM";
    const TMembershipRule r = MembershipRule(m);
    // Without membership the five dependent lists are emptied of their selection and closed, so no
    // leftover status or score is saved with the client.
    if (!r.Member) {
        for (TKComboBox* l : {OvalisStatus, Movemint, FitnessLevel, OvalisNewAppOption, cbPulsewiseScore}) {
            l->setCurrentIndex(-1);
            l->SetEnabled(false);
        }
        return;
    }
    for (TKComboBox* l : {OvalisStatus, Movemint, FitnessLevel}) l->SetEnabled(true);
    TLookupItems shown;
    // Filters the complete list read at start-up, so switching from one membership to another can
    // bring back statuses that the previous filter had removed.
    for (const TLookupItem& item : statusItems_)
        if (StatusPassesFilter(r.Filter, item.Code)) shown.push_back(item);
    FillList(OvalisStatus, shown);
    OvalisNewAppOption->SetEnabled(r.AppOptionEnabled);
    // FillList leaves the status unselected. Depending on the rule, either the first item is
    // chosen in each of the four lists that has one, or the status waits for the user.
    if (r.FirstItems && OvalisStatus->count() > 0) {
        for (TKComboBox* l : {OvalisStatus, Movemint, FitnessLevel, cbPulsewiseScore})
            if (l->count() > 0) l->setCurrentIndex(0);
    } else {
        OvalisStatus->setCurrentIndex(-1);
    }
    cbPulsewiseScore->SetEnabled(true);
}

void TFrameCRMDetails::IDExit() {
    const TIDExit r = IDExitRule(TextOf(ID), IsSouthAfrica());
    // Runs before the test for Filled, so that an old choice of type is dropped first. If the
    // number then proves readable, the permanent type is ticked again at the end.
    if (r.UntickBoth) {
        rbIDTypePermanent->setChecked(false);
        rbIDTypePassport->setChecked(false);
    }
    // Without usable data from the number, the birth date and gender already entered are left
    // untouched.
    if (!r.Filled) return;
    DateOfBirth->SetDate(r.DateOfBirth);
    SelectItemText(Gender, r.GenderItem);
    rbIDTypePermanent->setChecked(true);
}

void TFrameCRMDetails::BMIExit() {
    // Both fields are read before either is cleared, so the label and the warning refer to what
    // was typed. The warning comes last, when the fields already show their final state.
    const TBMIOutcome o = BMIRule(TextOf(txtBMIHeight), TextOf(txtBMIWeight));
    if (o.ClearWeight) txtBMIWeight->clear();
    if (o.ClearHeight) txtBMIHeight->clear();
    lblBMI->setText(QString::fromStdString(o.Label));
    if (!o.Warning.empty()) AppMessageDlg(o.Warning, TMsgDlgType::mtWarning);
}

void TFrameCRMDetails::DateOfBirthChanged(TDateTime date) {
    lblUserExists->hide();
    // Told on every leaving of a part, also one passed through with nothing typed.
    if (date != FShownEntries.DateOfBirth) MarkChanged();
    const TDateTime today = Date();
    // A birth date cannot lie in the future: with tomorrow entered, the field is put back to
    // today.
    if (date > today) {
        DateOfBirth->SetDate(today);
        return;
    }
    RefreshAgeLabel();
}

void TFrameCRMDetails::RefreshAgeLabel() {
    try {
        // The age is worked out against dtInceptionDate and not against today. An empty text hides
        // the label.
        const std::string text = AgeLabelText(dtInceptionDate, DateOfBirth->Date());
        lblAgeNextBirthDay->setVisible(!text.empty());
        if (!text.empty()) lblAgeNextBirthDay->setText(QString::fromStdString(text));
    } catch (const std::exception&) {
        // A birth date after the inception date: the label keeps what it showed.
    }
}

// Reads the raw state of the fields without judging it. The same structure serves the checks and
// the save in VerifyAndApply and the baseline in FShownEntries, so a new field has to be added
// here to take part in any of them.
TClientEntries TFrameCRMDetails::Entries() const {
    TClientEntries e;
    e.SouthAfrica = IsSouthAfrica();
    e.IsLegalEntity = FIsLegalEntity;
    e.IsOptionPolicy = FIsOptionPolicy;
    e.ID = TextOf(ID);
    e.PermanentID = rbIDTypePermanent->isChecked();
    e.Passport = rbIDTypePassport->isChecked();
    e.Title = IntCodeOf(Title);
    e.FirstName = TextOf(FirstName);
    e.SecondName = TextOf(Secondname);
    e.Surname = TextOf(Surname);
    e.GenderItem = ItemText(Gender);
    e.DateOfBirth = DateOfBirth->Date();
    e.CellNumber = TextOf(CellNumber);
    e.Email = TextOf(Email);
    e.SmokingItem = ItemText(Smoking);
    e.Education = IntCodeOf(Education);
    e.OccupationCode = occPicker_->OccupationCode();
    // isHidden tells whether the control itself was hidden. isVisible would also be false while
    // another page covers it or the frame is not on screen, and the work split would then be
    // wrongly left out.
    e.WorkSplitVisible = !OccExtensionsItem->isHidden();
    e.WorkAdmin = AdminDBSE->value();
    e.WorkTravel = TravellingDBSE->value();
    e.WorkSupervision = SupervisionDBSE->value();
    e.WorkManualLabour = LabourDBSE->value();
    // Kept beside the numeric value so that an empty field can be told from a typed 0.
    e.IncomeText = Trim(TextOf(MonthlyIncome));
    e.Income = MonthlyIncome->Value();
    e.SelfEmployedItem = ItemText(SelfEmployed);
    e.MaritalStatus = IntCodeOf(MaritalStatus);
    e.SpouseIncome = SpouseMonthlyIncome->Value();
    e.SpouseEducation = IntCodeOf(SpouseEducation);
    e.Interactive = IntCodeOf(Interactive);
    e.HeightText = TextOf(txtBMIHeight);
    e.WeightText = TextOf(txtBMIWeight);
    e.Membership = CodeOf(OvalisMembership);
    e.Status = CodeOf(OvalisStatus);
    e.AppOption = CodeOf(OvalisNewAppOption);
    e.Movemint = CodeOf(Movemint);
    e.FitnessLevel = CodeOf(FitnessLevel);
    e.Pulsewise = CodeOf(cbPulsewiseScore);
    e.LegalEntityName = TextOf(LegalEntityName);
    e.LegalEntityRegNumber = TextOf(LegalEntityRegNumber);
    return e;
}

bool TFrameCRMDetails::VerifyAndApply() {
    TClientEntries e = Entries();
    const std::string guid = FCurrentCRMID > 0 ? TCRMUser::GetCRMGUID(FCurrentCRMID) : std::string();
    // The missing GUID, not the id, decides that a client is new. An id of 0 or below is never
    // looked up.
    e.IsNewClient = guid.empty();
    // Only the first failure is reported, and nothing has been written or created by then, so the
    // user can correct the field and save again.
    if (const std::string failure = FirstEntryFailure(e); !failure.empty()) {
        AppMessageDlg(failure, TMsgDlgType::mtWarning);
        return false;
    }
    if (e.SpouseIncome < 0) SpouseMonthlyIncome->SetValue(0);
    std::unique_ptr<TCRMUser> client;
    if (!e.IsNewClient) {
        client = std::make_unique<TCRMUser>();
        client->SetCRMID(FCurrentCRMID);
        client->SetGUID(guid);
    } else {
        try {
            // The new client is created only after the entries have passed the checks, so a
            // rejected form leaves no empty record behind.
            client = TCRMUser::CreateNewUser();
        } catch (const std::exception& ex) {
            LogMessage(std::string("Exception(TFrameCRMDetails.CreateNewUser) ") + ex.what());
            AppMessageDlgFromCode("CRMDET.1", TMsgDlgType::mtError);
            return false;
        }
    }
    bool saved = false;
    try {
        WriteEntriesToClient(e, *client);
        // A false result and an exception both leave saved as false and are reported to the user
        // in the same way below.
        saved = SaveClientRow(*client);
    } catch (const std::exception& ex) {
        LogMessage(std::string("Exception(TFrameCRMDetails.VerifyAndApply) ") + ex.what());
    }
    if (!saved) {
        // Reported, not passed off as saved: the entries stay for another try.
        AppMessageDlgFromCode("CRMDET.1", TMsgDlgType::mtError);
        return false;
    }
    // Taken over before the callbacks run, so a host that asks for the current client gets the new
    // id, and the next save updates this client instead of creating another.
    FCurrentCRMID = static_cast<int>(client->CRMID());
    try {
        if (e.IsNewClient) {
            if (FUserCreatedCallback) FUserCreatedCallback(FCurrentCRMID);
        } else if (FUserChangedCallback) {
            FUserChangedCallback(FCurrentCRMID);
        }
    } catch (const std::exception& ex) {
        // The row is already saved at this point, so a failing callback is logged and the save
        // still counts as successful.
        LogMessage(std::string(e.IsNewClient ? "Exception(TFrameCRMDetails.VerifyAndApply - FUserCreatedCallback) "
                                             : "Exception(TFrameCRMDetails.VerifyAndApply - FUserChangedCallback) ") +
                   ex.what());
    }
    // Has to be read before the changed state is cleared, because Qt takes the focus away from a
    // button that becomes disabled.
    const bool keyboardOnSave = btnApply->hasFocus();
    SetChangedState(false);
    lblUserExists->hide();
    FShownEntries = Entries();
    // The dimmed Save would hand the keyboard on to whatever follows it; it goes back to
    // the top of the saved details instead.
    QWidget* focused = window()->focusWidget();
    // The focus moves only if it was on Save or is now on nothing usable. A user who was already
    // in another field keeps their place.
    if (isVisible() && FirstName->isVisible() &&
        (keyboardOnSave || !focused || !focused->isVisible() || !focused->isEnabled()))
        FirstName->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TFrameCRMDetails::HasDiscardableEntries() const {
    // True for a form that looks empty by name and birth date although something else was typed.
    // All three tests are needed: Save alone is enabled for each new client, even before the first
    // keystroke.
    return HasUserChanged() && IsUserEmpty() && EntriesTyped(Entries(), FShownEntries);
}

void TFrameCRMDetails::DiscardUserChanges() {
    lblUserExists->hide();
    const int id = FCurrentCRMID;
    try {
        // Undo loads the client again through the same path as SetCRMID, so the stored values and
        // the rules on them are applied afresh. For -1 this gives a blank form.
        UpdateControlsFromUserSelection(id);
    } catch (const std::exception& e) {
        LogMessage(std::string("Exception(TFrameCRMDetails.SelectCRMUser)1 ") + e.what());
    }
    // The load clears this state itself, but only if it gets to its end; after an exception the
    // buttons would otherwise stay enabled.
    SetChangedState(false);
    // An undone new client leaves nothing to edit, so the rows stay disabled until SetCRMID
    // enables them for the next client.
    if (id == -1) ListBoxPersonalItems->setEnabled(false);
    if (FFormType == TCRMFormType::frmApplicant) CheckBoxApplicantSameAsLifeAssured->setChecked(false);
    if (FUserDiscardedCallback) FUserDiscardedCallback();
}

void TFrameCRMDetails::Undo() {
    // An empty form is discarded without asking, since there are no names or birth date to lose.
    if (IsUserEmpty()) {
        DiscardUserChanges();
        return;
    }
    // The discard happens in the answer's callback, so a caller must not assume that it is done
    // when Undo returns. "No" is the default button, which keeps the entries if the user just
    // presses Enter.
    MessageDlg("Are you sure you want to discard the changes made?", TMsgDlgType::mtConfirmation,
               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0, [this](int result) {
                   if (result == mrYes) DiscardUserChanges();
               });
}

}  // namespace vx
