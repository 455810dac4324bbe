/*
 * Runs the online checks of the client form: the ID search, the ETA request and the RICA check. A
 * click reads the controls, stops with a message if the input is refused, shows the loading text
 * and hands a prepared call to a worker thread. The reply returns through the main thread's queue
 * to the matching Answered method, which updates the controls or reports the outcome. Controls,
 * the ETA page and the host's callbacks are optional and are tested before use. running_ counts
 * the calls of all three checks still out, FSyncIDSearch only the ID searches.
 */
#include "quotebuilder/clients/window/clientchecksonline.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <thread>

#include "app/controls/window/vdateedit.h"
#include "foundation/dialogservice.h"
#include "foundation/mainthread.h"
#include "platform/textfmt.h"

namespace vx::clients {

namespace {

std::string CheckStd(const QString& s) { return s.toStdString(); }
QString CheckQt(const std::string& s) { return QString::fromStdString(s); }
// A missing field reads as empty text, so the input rules treat it like a field left blank.
std::string CheckTextOf(const QLineEdit* e) { return e ? CheckStd(e->text()) : std::string(); }

void CheckMessage(const std::string& text, TMsgDlgType type) {
    MessageDlg(text, type, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
}

// A missing list gives no items, and CheckIndex gives -1 for it, the same value Qt uses for no
// selection.
std::vector<std::string> CheckItems(const QComboBox* box) {
    std::vector<std::string> items;
    if (box)
        for (int i = 0; i < box->count(); ++i) items.push_back(CheckStd(box->itemText(i)));
    return items;
}

int CheckIndex(const QComboBox* box) { return box ? box->currentIndex() : -1; }

// Setting the index fires the list's own change rule, as picking it would.
void CheckSelect(QComboBox* box, int index) {
    if (box && box->currentIndex() != index) box->setCurrentIndex(index);
}

// Writes only a text that differs, so an unchanged field sends no change signal and keeps its
// cursor position.
void CheckSetText(QLineEdit* e, const std::string& text) {
    if (e && CheckStd(e->text()) != text) e->setText(CheckQt(text));
}

// Runs call on a worker and hands its reply to the main thread.
template <class Call, class Done>
void RunCheckOnWorker(QObject* owner, Call call, Done done) {
    // Becomes null when the owner is destroyed. The worker only carries it along; it is tested on
    // the main thread, where widgets live and die, so the owner cannot vanish between the test and
    // done.
    QPointer<QObject> guard(owner);
    // Nobody waits for the thread, and it can outlive the owner. So call must work on its own
    // copies; only done may use the owner.
    std::thread([guard, call = std::move(call), done = std::move(done)]() mutable {
        TCallReply reply = call();
        MainThreadDispatcher().Queue([guard, reply = std::move(reply), done = std::move(done)]() mutable {
            // With the owner gone the reply is dropped, and no counter or control is touched.
            if (guard) done(reply);
        });
    }).detach();
}

}  // namespace

// ---- the ETA page ----

TETAPage::TETAPage(QWidget* parent) : QWidget(parent) {
    setObjectName("TabItemETA");
    auto* top = new QHBoxLayout;
    back_ = new QToolButton(this);
    back_->setObjectName("LayoutETABack");
    back_->setArrowType(Qt::LeftArrow);
    back_->setAutoRaise(true);
    auto* backLabel = new QLabel("Personal detail", this);
    backLabel->setObjectName("lblETABack");
    top->addWidget(back_);
    top->addWidget(backLabel);
    top->addStretch(1);

    header_ = new QLabel("ETA check", this);
    header_->setObjectName("lblETAHeader");
    header_->setProperty("styleLookup", "headerlabel");

    // Caption, button and status label share one widget, so ApplyCountry can hide them together.
    row_ = new QWidget(this);
    row_->setObjectName("ETAValidStatusRow");
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel("Valid status", row_);
    request_ = new QPushButton("Request ETA", row_);
    request_->setObjectName("btnRequestETA");
    verified_ = new QLabel(kETANotVerified, row_);
    verified_->setObjectName("LabelETAVerified");
    row->addWidget(caption);
    row->addWidget(request_);
    // The stretch gives the label the rest of the row, room for the longer status texts.
    row->addWidget(verified_, 1);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    v->addLayout(top);
    v->addWidget(header_);
    v->addWidget(row_);
    v->addStretch(1);
}

// For Namibia the header and the status row are hidden, but the back button stays, so the user can
// still leave the page.
void TETAPage::ApplyCountry(bool namibia) {
    header_->setVisible(!namibia);
    row_->setVisible(!namibia);
}

// ---- the checks ----

QCheckBox* TClientChecksOnline::MakeConsentBox(QWidget* parent) {
    auto* b = new QCheckBox(kConsentCaption, parent);
    b->setObjectName("chkSearchIDOnline");
    return b;
}

QToolButton* TClientChecksOnline::MakeIDSearchButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName("speedbuttonIDSearchOnline");
    b->setToolTip(kSearchIDOnlineHint);
    b->setText("?");
    return b;
}

// Made hidden; the "?" button leads to the same search once consent is given.
QPushButton* TClientChecksOnline::MakeSearchButton(QWidget* parent) {
    auto* b = new QPushButton("Search", parent);
    b->setObjectName("btnSearchIDOnline");
    b->hide();
    return b;
}

QPushButton* TClientChecksOnline::MakeVerifyRICAButton(QWidget* parent) {
    auto* b = new QPushButton("Verify RICA", parent);
    b->setObjectName("btnVerifyRICA");
    return b;
}

// Connects only the controls that were passed in. Each connection has this object as context, so
// it ends with the object.
TClientChecksOnline::TClientChecksOnline(TClientCheckControls controls, TETAPage* etaPage, TClientChecksHost host,
                                         QObject* parent)
    : QObject(parent), c_(controls), eta_(etaPage), host_(std::move(host)) {
    if (c_.speedbuttonIDSearchOnline)
        connect(c_.speedbuttonIDSearchOnline, &QAbstractButton::clicked, this,
                [this] { Clicked(TCheckButton::speedbuttonIDSearchOnline); });
    if (c_.btnSearchIDOnline)
        connect(c_.btnSearchIDOnline, &QAbstractButton::clicked, this,
                [this] { Clicked(TCheckButton::btnSearchIDOnline); });
    if (c_.btnVerifyRICA)
        connect(c_.btnVerifyRICA, &QAbstractButton::clicked, this, [this] { Clicked(TCheckButton::btnVerifyRICA); });
    if (c_.ID) {
        // textEdited comes from the user's editing and not from setText, so filling the field from
        // code does not mark the client as changed.
        connect(c_.ID, &QLineEdit::textEdited, this, [this] { IDChangeTracking(); });
        c_.ID->installEventFilter(this);
    }
    // LayoutETA is made clickable through the event filter, which watches for the mouse button's
    // release on it.
    if (c_.LayoutETA) c_.LayoutETA->installEventFilter(this);
    if (eta_) {
        connect(eta_->btnRequestETA(), &QPushButton::clicked, this, [this] { Clicked(TCheckButton::btnRequestETA); });
        connect(eta_->LayoutETABack(), &QToolButton::clicked, this, [this] {
            if (host_.ShowPersonalPage) host_.ShowPersonalPage();
        });
    }
}

// A handler in FButtonClick takes the place of the built-in action: when one is set, no check is
// started here.
void TClientChecksOnline::Clicked(TCheckButton button) {
    if (FButtonClick) {
        FButtonClick(button);
        return;
    }
    switch (button) {
    case TCheckButton::speedbuttonIDSearchOnline: speedbuttonIDSearchOnlineClick(); break;
    case TCheckButton::btnSearchIDOnline: btnSearchIDOnlineClick(); break;
    case TCheckButton::btnRequestETA: btnRequestETAClick(); break;
    case TCheckButton::btnVerifyRICA: btnVerifyRICAClick(); break;
    }
}

// A key press in the ID field clears the consent tick, because consent was given for the number
// that stood there before. The filter only looks on: the base class returns false, so the field
// still receives the key.
bool TClientChecksOnline::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.ID && event->type() == QEvent::KeyPress && c_.chkSearchIDOnline)
        c_.chkSearchIDOnline->setChecked(false);
    if (watched == c_.LayoutETA && event->type() == QEvent::MouseButtonRelease && host_.ShowETAPage)
        host_.ShowETAPage();
    return QObject::eventFilter(watched, event);
}

void TClientChecksOnline::ShowLoading(const std::string& msg) {
    if (host_.ShowLoading) host_.ShowLoading(msg);
}

void TClientChecksOnline::HideLoading() {
    if (host_.HideLoading) host_.HideLoading();
}

// An ETA status belongs to the number it was requested for, so editing the ID sets the label back
// to not verified and lets the user request again.
void TClientChecksOnline::IDChangeTracking() {
    if (host_.MarkChanged) host_.MarkChanged();
    if (eta_) {
        eta_->LabelETAVerified()->setText(kETANotVerified);
        eta_->btnRequestETA()->setEnabled(true);
    }
}

// The same reset as after an edit of the ID, but without MarkChanged, since showing a client does
// not alter it.
void TClientChecksOnline::ClientShown() {
    if (eta_) {
        eta_->LabelETAVerified()->setText(kETANotVerified);
        eta_->btnRequestETA()->setEnabled(true);
    }
}

// Without the consent box the consent counts as not given.
void TClientChecksOnline::speedbuttonIDSearchOnlineClick() {
    if (const auto refusal = IDSearchConsentRefusal(c_.chkSearchIDOnline && c_.chkSearchIDOnline->isChecked())) {
        CheckMessage(*refusal, TMsgDlgType::mtInformation);
        return;
    }
    btnSearchIDOnlineClick();
}

void TClientChecksOnline::btnSearchIDOnlineClick() {
    const std::string id = CheckTextOf(c_.ID);
    // Refused before the loading text is shown or a counter raised, so there is nothing to undo.
    if (const auto refusal = IDSearchIDRefusal(id)) {
        CheckMessage(*refusal, TMsgDlgType::mtError);
        return;
    }
    ShowLoading(kSearchingOnline);
    if (c_.btnSearchIDOnline) c_.btnSearchIDOnline->setEnabled(false);
    // Without the host's callback the search goes out with an empty identity.
    const TAdviserIdentity adviser = host_.RegisteredAdviser ? host_.RegisteredAdviser() : TAdviserIdentity{};
    // Prepared on the main thread and copied into the worker, which therefore never reads a
    // control.
    const TPreparedCall call = PrepareIDSearch(id, adviser);
    // Counted up before the worker starts and down again in IDSearchAnswered, so the last answer
    // can be recognised.
    ++FSyncIDSearch;
    ++running_;
    RunCheckOnWorker(
        this, [call] { return CallIDSearch(call.URL, call.UserName, call.Password); },
        [this](const TCallReply& reply) { IDSearchAnswered(reply); });
}

void TClientChecksOnline::IDSearchAnswered(const TCallReply& reply) {
    --running_;
    if (reply.Success) {
        // The form is read when the answer arrives, not when the search was started, so edits made
        // while waiting are what the reply is applied to.
        TIDSearchForm f;
        f.GenderItems = CheckItems(c_.Gender);
        f.TitleItems = CheckItems(c_.Title);
        f.MaritalItems = CheckItems(c_.MaritalStatus);
        f.MembershipItems = CheckItems(c_.OvalisMembership);
        f.StatusItems = CheckItems(c_.OvalisStatus);
        f.PulsewiseItems = CheckItems(c_.cbPulsewiseScore);
        f.Gender = CheckIndex(c_.Gender);
        f.Title = CheckIndex(c_.Title);
        f.MaritalStatus = CheckIndex(c_.MaritalStatus);
        f.Membership = CheckIndex(c_.OvalisMembership);
        f.Status = CheckIndex(c_.OvalisStatus);
        f.Pulsewise = CheckIndex(c_.cbPulsewiseScore);
        f.Email = CheckTextOf(c_.Email);
        f.CellNumber = CheckTextOf(c_.CellNumber);
        f.FirstName = CheckTextOf(c_.FirstName);
        f.Surname = CheckTextOf(c_.Surname);
        f.DateOfBirth = c_.DateOfBirth ? c_.DateOfBirth->Date() : 0;
        // Kept so that the date field is written only if the reply changed the date.
        const TDateTime before = f.DateOfBirth;
        ApplyIDSearchReply(reply.Output, f);
        // Each selection can fire a change rule that alters another list. The wanted values are
        // already held in f, so a list set further down still gets its own value after an earlier
        // rule has moved it.
        CheckSelect(c_.Gender, f.Gender);
        CheckSelect(c_.Title, f.Title);
        CheckSelect(c_.MaritalStatus, f.MaritalStatus);
        CheckSelect(c_.OvalisMembership, f.Membership);
        CheckSelect(c_.OvalisStatus, f.Status);
        CheckSelect(c_.cbPulsewiseScore, f.Pulsewise);
        CheckSetText(c_.Email, f.Email);
        CheckSetText(c_.CellNumber, f.CellNumber);
        CheckSetText(c_.FirstName, f.FirstName);
        CheckSetText(c_.Surname, f.Surname);
        if (c_.DateOfBirth && f.DateOfBirth != before) c_.DateOfBirth->SetDate(f.DateOfBirth);
    } else {
        CheckMessage(IDSearchFailureText(reply.RawBody), TMsgDlgType::mtWarning);
    }
    // The "?" button is not disabled during a search, so a second one can be started. With two
    // out, the first answer lowers the count to 1 and leaves the loading text and the disabled
    // button alone; the second reaches 0 and releases both.
    if (--FSyncIDSearch == 0) {
        HideLoading();
        if (c_.btnSearchIDOnline) c_.btnSearchIDOnline->setEnabled(true);
    }
}

void TClientChecksOnline::btnRequestETAClick() {
    const std::string id = CheckTextOf(c_.ID), cell = CheckTextOf(c_.CellNumber), email = CheckTextOf(c_.Email);
    // The three inputs are tested together before anything is sent; the first name and surname are
    // passed on without a test here.
    if (const auto refusal = ETAInputRefusal(id, cell, email)) {
        CheckMessage(*refusal, TMsgDlgType::mtError);
        return;
    }
    ShowLoading(kRequestingOnline);
    const TPreparedCall call = PrepareETARequest(CheckTextOf(c_.FirstName), CheckTextOf(c_.Surname), id, cell, email);
    ++running_;
    RunCheckOnWorker(
        this, [call] { return CallETARequest(call.URL, call.Body, call.UserName, call.Password); },
        [this](const TCallReply& reply) { ETAAnswered(reply); });
}

void TClientChecksOnline::ETAAnswered(const TCallReply& reply) {
    --running_;
    // The loading text goes before a warning can open, so the message does not wait behind it.
    HideLoading();
    const TETAOutcome o = ETAOutcomeOf(reply);
    if (eta_) {
        eta_->LabelETAVerified()->setText(CheckQt(o.Label));
        // The outcome decides whether the request may be repeated; editing the ID or showing a
        // client enables the button again in either case.
        eta_->btnRequestETA()->setEnabled(o.ButtonEnabled);
    }
    if (!o.Warning.empty()) CheckMessage(o.Warning, TMsgDlgType::mtWarning);
}

void TClientChecksOnline::btnVerifyRICAClick() {
    const std::string id = Trim(CheckTextOf(c_.ID)), cell = Trim(CheckTextOf(c_.CellNumber));
    if (const auto refusal = RICAInputRefusal(CheckTextOf(c_.CellNumber), id)) {
        CheckMessage(*refusal, TMsgDlgType::mtError);
        return;
    }
    ShowLoading(kVerifying);
    const TPreparedCall call = PrepareRICACheck(id, cell);
    ++running_;
    // The URL and the trimmed ID and cell number travel with the reply, so the outcome is worked
    // out for the values that were sent, even if the fields have changed since.
    RunCheckOnWorker(
        this, [call] { return CallRICACheck(call.URL, call.UserName, call.Password); },
        [this, url = call.URL, id, cell](const TCallReply& reply) { RICAAnswered(reply, url, id, cell); });
}

// Unlike the ETA check, this one leaves nothing on the form: a message box opens for each answer,
// and the outcome chooses its text and type.
void TClientChecksOnline::RICAAnswered(const TCallReply& reply, const std::string& url, const std::string& id,
                                       const std::string& cell) {
    --running_;
    const TRICAOutcome o = RICAOutcomeOf(reply, url, id, cell);
    HideLoading();
    CheckMessage(o.Text, o.Type);
}

}  // namespace vx::clients
