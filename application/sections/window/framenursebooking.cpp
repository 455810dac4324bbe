/*
 * Takes an adviser from an address to a nurse appointment, or to a request that the client be
 * called instead. An address comes from a web search or the suburb list, gets extra details, and
 * then opens a calendar filled with the free slots for that location. Service calls and the suburb
 * file read run on worker threads, and their results return through the main thread queue, guarded
 * against the frame being destroyed. InitializeFrame supplies the quote and must come before
 * ShortInitializeFrame, which resets the screens for the current life. Accepted bookings and
 * call-backs are stored in the quote under that life's sequence number.
 */
#include "application/sections/window/framenursebooking.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <ui_framenursebooking.h>

#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "foundation/configreader.h"
#include "foundation/dialogservice.h"
#include "foundation/logger.h"
#include "foundation/mainthread.h"
#include "foundation/startupstate.h"
#include "foundation/utils.h"
#include "platform/textfmt.h"
#include "services/redact.h"
#include "services/restlib.h"
#include "services/sessioncredentials.h"
#include "app/controls/window/rowpick.h"

namespace vx::sections {

using namespace controls;

namespace {

// Both directions go through UTF-8, the encoding QString uses for std::string, so names with
// accents survive the round trip.
QString Qt8(const std::string& s) { return QString::fromStdString(s); }
std::string Std8(const QString& s) { return s.toStdString(); }

// Filled on the worker and only read once it reaches the main thread. Ok starts false, so a reply
// counts as a success only when the request says so. Flat is used by the address search and Slots
// by the calendar; a booking or call-back needs just Ok and Status.
struct TNurseCallReply {
    bool Ok = false;
    std::string Status;
    std::string Raw;
    TStringList Flat;
    std::vector<nurse::TNurseSlot> Slots;  // read on the worker
};

// One service call on a worker; its reply reaches done on the main thread while the
// frame lives.
template <class Call, class Done>
void RunNurseCall(QObject* owner, Call call, Done done) {
    // QPointer turns null when the owner is destroyed. The test sits inside the queued step, on
    // the main thread where widgets are destroyed, so the owner cannot vanish between the test and
    // done.
    QPointer<QObject> guard(owner);
    // The thread is detached, so call may still be running after the frame is gone. For that
    // reason call must capture plain copies (url, body, credentials) and leave the frame's members
    // to done.
    std::thread([guard, call = std::move(call), done = std::move(done)]() mutable {
        auto reply = std::make_shared<TNurseCallReply>(call());
        MainThreadDispatcher().Queue([guard, reply, done = std::move(done)]() mutable {
            if (guard) done(*reply);
        });
    }).detach();
}

// Clicks on a read-only edit, and the keys of the address search.
class TNurseEventFilter : public QObject {
public:
    std::function<bool(QObject*, QEvent*)> Handler;
    using QObject::QObject;
    // Returning true swallows the event and false lets the widget handle it as usual. Without a
    // Handler everything passes through.
    bool eventFilter(QObject* o, QEvent* e) override { return Handler && Handler(o, e); }
};

constexpr const char* kCovidMsg =
    "During the Covid-19 lockdown period Corvane has streamlined its new business process to limit the impact of "
    "the lockdown on obtaining underwriting requirements. \n\rNo medical appointments will be conducted during this "
    "period. During this time some underwriting requirements may be waived or deferred. Corvane will contact "
    "%CLIENT% to finalise any requirements.\n\r";

}  // namespace

// Builds the widgets once, copies their pointers from the form into the frame's members, and wires
// every button, list and calendar callback. The quote is not known yet, so nothing here may read
// it.
TFrameNurseBooking::TFrameNurseBooking(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TFrameNurseBooking>()) {
    ui_->setupUi(this);
    dtStartTime1 = std::chrono::steady_clock::now();
    TabControlNurseBooking = ui_->TabControlNurseBooking;
    TabItemCovid19 = ui_->TabItemCovid19;
    TabItemFindLocation = ui_->TabItemFindLocation;
    TabItemExtraAddressInformation = ui_->TabItemExtraAddressInformation;
    TabItemBookNurse = ui_->TabItemBookNurse;
    TabItemLocationSearch = ui_->TabItemLocationSearch;
    lblCovid19Msg = ui_->lblCovid19Msg;
    edtSearchAddress = ui_->edtSearchAddress;
    ListViewAddresses = ui_->ListViewAddresses;
    CorvaneAni1 = ui_->CorvaneAni1;
    RectangleNurseLocation = ui_->RectangleNurseLocation;
    chkCallback = ui_->chkCallback;
    lblCannotFindAddress = ui_->lblCannotFindAddress;
    txtLocation = ui_->txtLocation;
    txtAddress = ui_->txtAddress;
    txtCompanyName = ui_->txtCompanyName;
    txtBlock = ui_->txtBlock;
    txtBuilding = ui_->txtBuilding;
    txtFloor = ui_->txtFloor;
    txtArea = ui_->txtArea;
    TMSFMXPlanner1 = ui_->TMSFMXPlanner1;
    txtLocationSearch = ui_->txtLocationSearch;
    ListViewLocationSearch = ui_->ListViewLocationSearch;
    RectangleNurseBooked = ui_->RectangleNurseBooked;
    lblNurseBooked = ui_->lblNurseBooked;

    // In the sheet, so that the program's default font leaves the titles as they are.
    for (QLabel* title : {ui_->lblTabItemCovid19Title, ui_->lblTabItemFindLocationTitle,
                          ui_->lblTabItemExtraAddressInformationTitle, ui_->lblTabItemBookNurseTitle,
                          ui_->lblTabItemLocationSearchTitle})
        title->setStyleSheet("font-size: 20px; font-weight: bold; color: #333333;");
    for (QWidget* content : {ui_->TabItemCovid19Content, ui_->TabItemFindLocationContent, ui_->ListBoxExtraInfo,
                             ui_->TabItemBookNurseContent, ui_->TabItemLocationSearchContent}) {
        // A plain QWidget does not paint a style sheet background without this attribute. The
        // selector by object name below keeps the white fill on the page itself and off its child
        // widgets.
        content->setAttribute(Qt::WA_StyledBackground);
        content->setStyleSheet("#" + content->objectName() + " { background: #FFFFFF; }");
        for (QLabel* question : content->findChildren<QLabel*>()) question->setStyleSheet("color: #333333;");
    }
    // A link: as wide as its text, without a button's frame.
    lblCannotFindAddress->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    lblCannotFindAddress->setStyleSheet(
        "QPushButton { color: #1F6FB2; text-decoration: underline; text-align: left; border: none; "
        "background: transparent; padding: 2px 0px; } QPushButton:focus { border: 1px dotted #1F6FB2; }");
    RectangleNurseBooked->setAttribute(Qt::WA_StyledBackground);
    RectangleNurseBooked->setStyleSheet("#RectangleNurseBooked { background: #E3F4E6; border-radius: 6px; }");

    QObject::connect(ui_->LayoutCovid19Back, &QPushButton::clicked, this, [this] { BackToMain(); });
    QObject::connect(ui_->LayoutTabCovid19Next, &QPushButton::clicked, this, [this] { BackToMain(); });
    QObject::connect(ui_->LayoutCancelNurseBooking, &QPushButton::clicked, this, [this] { BackToMain(); });
    QObject::connect(edtSearchAddress, &QLineEdit::textEdited, this, [this] { SearchTextChanged(); });
    QObject::connect(ui_->SearchEditButton1, &QPushButton::clicked, this, [this] { SearchButtonClick(); });
    // The list row is the index handed on, so PickAddress reads the address from the item rather
    // than from the search reply.
    controls::OnItemPicked(ListViewAddresses, [this](QListWidgetItem* i) { PickAddress(ListViewAddresses->row(i)); });
    QObject::connect(lblCannotFindAddress, &QPushButton::clicked, this, [this] { CannotFindAddressClick(); });
    QObject::connect(chkCallback, &QCheckBox::clicked, this, [this] { CallbackClick(); });
    QObject::connect(ui_->Layout2, &QPushButton::clicked, this, [this] { ShowPage(TabItemFindLocation); });
    QObject::connect(ui_->LayoutNurseBookingExtraAddressNext, &QPushButton::clicked, this,
                     [this] { ExtraInfoNextClick(); });
    QObject::connect(ui_->LayoutBookingNurseCalendar, &QPushButton::clicked, this,
                     [this] { ShowPage(TabItemExtraAddressInformation); });
    // The planner asks before it moves to another date and accepts the answer through allow;
    // BeforeNavigate uses this to load more slots as the user nears the end of the range.
    TMSFMXPlanner1->OnBeforeNavigateToDate = [this](TDateTime d, bool& allow) { BeforeNavigate(d, allow); };
    TMSFMXPlanner1->OnAfterSelectItem = [this](int i) { PlannerSelect(i); };
    // Row -1 matches no item, so going back follows the same path as a pick, including clearing
    // the list, but leaves the chosen location as it was.
    QObject::connect(ui_->LayoutBackToExtraDetail, &QPushButton::clicked, this, [this] { PickSuburb(-1); });
    // Rows are hidden, not removed, so clearing the text brings them all back without reading the
    // file again, and a row number still points at the same entry while the list is filtered.
    QObject::connect(txtLocationSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int i = 0; i < ListViewLocationSearch->count(); ++i) {
            QListWidgetItem* it = ListViewLocationSearch->item(i);
            it->setHidden(!text.isEmpty() && !it->text().contains(text, Qt::CaseInsensitive));
        }
    });
    controls::OnItemPicked(ListViewLocationSearch,
                           [this](QListWidgetItem* i) { PickSuburb(ListViewLocationSearch->row(i)); });

    // Titles that lead back within the frame.
    titleTargets_ = {{ui_->lblTabItemCovid19Title, TabItemFindLocation},
                     {ui_->lblTabItemFindLocationTitle, TabItemFindLocation},
                     {ui_->lblTabItemExtraAddressInformationTitle, TabItemFindLocation},
                     {ui_->lblTabItemBookNurseTitle, TabItemExtraAddressInformation}};
    auto* filter = new TNurseEventFilter(this);
    eventFilter_ = filter;
    // One handler serves all watched widgets, so the order of tests matters: title clicks first,
    // then the location edit, then keys. Anything not matched returns false and keeps its normal
    // behaviour.
    filter->Handler = [this](QObject* o, QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease)
            for (const auto& [title, page] : titleTargets_)
                if (o == title) {
                    ShowPage(page);
                    return true;
                }
        // The enabled test keeps the suburb list closed while the edit is disabled, since the
        // filter sees the event before the widget does.
        if (o == txtLocation && e->type() == QEvent::MouseButtonRelease && txtLocation->isEnabled()) {
            LocationClick();
            return true;
        }
        // From here on only key presses count, which is what makes the cast to QKeyEvent below
        // valid.
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Down moves from the search box to the first suggestion, so an address can be chosen by
        // keyboard alone; Enter on the list then picks the current row.
        if (o == edtSearchAddress && key == Qt::Key_Down && ListViewAddresses->count() > 0) {
            ListViewAddresses->setCurrentRow(0);
            ListViewAddresses->setFocus();
            return true;
        }
        if (o == ListViewAddresses && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
            ListViewAddresses->currentRow() >= 0) {
            PickAddress(ListViewAddresses->currentRow());
            return true;
        }
        return false;
    };
    for (const auto& t : titleTargets_) t.first->installEventFilter(filter);
    txtLocation->installEventFilter(filter);
    edtSearchAddress->installEventFilter(filter);
    ListViewAddresses->installEventFilter(filter);

    // The calendar's range: from 08:00 three days after today, one month long.
    FCalenderStartTime = Date() + 3 + 8.0 / 24.0;
    // Opened on 10 March, the range runs from 13 March 08:00 to 13 April 08:00. The end is not
    // fixed: AddOfferedSlot moves it when the service offers later days.
    FCalendarEndTime = IncMonth(FCalenderStartTime, 1);
    TMSFMXPlanner1->SetDisplayHours(8, 22);
    TMSFMXPlanner1->SetRange(FCalenderStartTime, FCalendarEndTime);
    CorvaneAni1->hide();
    RectangleNurseBooked->hide();
}

TFrameNurseBooking::~TFrameNurseBooking() {
    // Delayed steps capture this, so any still waiting must be dropped before the frame goes.
    TDelayedExecution::Cancel(this);
    // The filter's handler reads titleTargets_ and the widgets. Deleting it here, rather than
    // leaving it to the parent's child cleanup, ends its work before those members are destroyed.
    delete eventFilter_;
}

std::string TFrameNurseBooking::PostalDBFileName() { return Folders().sSourcePath + "/postaldb.csv"; }

// Takes the quote, the error list and the host's callbacks, and empties the calendar. What belongs
// to one life is left to ShortInitializeFrame, which does nothing until a quote has been set here.
void TFrameNurseBooking::InitializeFrame(const TSectionFrameInit& init) {
    FQuote = init.VextaDataEntity;
    FSectionErrMsg = init.ErrMsg;
    FBackToMain = init.BackToMainProcedure;
    FShowLoadingScreen = init.ShowLoadingScreen;
    FHideLoadingScreen = init.HideLoadingScreen;
    ShowPage(TabItemFindLocation);
    FixTabOrder(TabItemExtraAddressInformation);
    TMSFMXPlanner1->ClearItems();
    CorvaneAni1->hide();
    HideBooked();
    FSelectedTime = 0;
}

// The sequence number is the suffix of the store keys, for example nurse::kNurseStart + seq, so
// each life has its own booking. It is read afresh on each call and follows the quote's current
// life.
std::string TFrameNurseBooking::Seq() const { return FQuote ? FQuote->LifeAssuredSeqNo() : std::string(); }
std::string TFrameNurseBooking::LifeDescription() const {
    return FQuote ? FQuote->LifeAssuredDescription() : std::string();
}

// Resets the frame for the current life, then restores what the quote already holds for it: a
// booked slot shows its banner, and an accepted call-back locks the box and the address area.
void TFrameNurseBooking::ShortInitializeFrame() {
    if (!FQuote) return;
    // While this is set, ShowPage does not move the calendar and CallbackClick does nothing, so
    // restoring the screen is not taken for user action.
    FInitializing = true;
    // Nothing of the previous life's address or slot may reach this life's booking.
    FLocation.clear();
    FAddress.clear();
    FSelectedTime = 0;
    // Clearing in code does not emit textEdited, so emptying the search box starts no address
    // search.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{edtSearchAddress, txtLocation, txtAddress, txtCompanyName, txtBlock, txtBuilding, txtFloor, txtArea})
        e->clear();
    ListViewAddresses->clear();

    const bool covid = TConfigReader::ShowCovid19NurseBookingMessage();
    if (covid) {
        lblCovid19Msg->setText(Qt8(StringReplace(kCovidMsg, "%CLIENT%", LifeDescription(), false)).replace("\n\r", "\n"));
        ShowPage(TabItemCovid19);
    } else {
        ShowPage(TabItemFindLocation);
    }
    SetLocationAreaEnabled(true);
    chkCallback->setEnabled(true);
    const TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
    const std::string seq = Seq();
    // Times are stored as numbers in days, where the fraction is the time of day: .375 is 09:00. A
    // life without a start value has no booking.
    if (!app.Values(nurse::kNurseStart + seq).empty()) {
        ShowBooked(StrToFloatTolerant(app.Values(nurse::kNurseStart + seq), 0),
                   StrToFloatTolerant(app.Values(nurse::kNurseEnd + seq), 0));
    } else {
        HideBooked();
    }
    if (app.Values(nurse::kNurseCallback + seq) == "1") {
        chkCallback->setChecked(true);
        chkCallback->setEnabled(false);
        SetLocationAreaEnabled(false);
    } else {
        chkCallback->setChecked(false);
        // In this mode the call-back is requested without a question, shortly after the page
        // appears. Once the service accepts it the quote holds "1" for this life, so the next
        // visit takes the branch above and sends nothing.
        if (covid) TDelayedExecution::Execute(this, [this] { OnCorvaneCallback(mrYes); }, 350);
    }
    TMSFMXPlanner1->ClearItems();
    FInitializing = false;
}

void TFrameNurseBooking::ClearComponents() {
    TMSFMXPlanner1->BeginUpdate();
    TMSFMXPlanner1->ClearItems();
    TMSFMXPlanner1->EndUpdate();
    CorvaneAni1->hide();
    HideBooked();
    FSelectedTime = 0;
}

float TFrameNurseBooking::PercentageNurseComplete(const std::string& LifeAssuredSeqNo) {
    if (!FQuote) return 0;
    return nurse::PercentageNurseComplete(*FQuote, LifeAssuredSeqNo, FSectionErrMsg);
}
float TFrameNurseBooking::UpdatePercentages() { return PercentageNurseComplete(Seq()); }
float TFrameNurseBooking::PercentageComplete(const std::string& SeqNo, TRolePlayerKind) {
    return PercentageNurseComplete(SeqNo);
}

// Every page change goes through here, because entering a calendar that already has slots also
// moves it to the start of the range.
void TFrameNurseBooking::ShowPage(QWidget* page) {
    TabControlNurseBooking->setCurrentWidget(page);
    if (page == TabItemBookNurse && !FInitializing && !TMSFMXPlanner1->Items().empty()) {
        // The flag marks this as the frame's own move. BeforeNavigate lets it through unchecked,
        // where it could otherwise refuse it or start another load.
        navigatingAfterLoad_ = true;
        TMSFMXPlanner1->NavigateToNextDateTime(FCalenderStartTime);
        navigatingAfterLoad_ = false;
    }
}

void TFrameNurseBooking::SetLocationAreaEnabled(bool enabled) {
    RectangleNurseLocation->setEnabled(enabled);
    lblCannotFindAddress->setEnabled(enabled);
}

void TFrameNurseBooking::ShowBooked(TDateTime start, TDateTime end) {
    lblNurseBooked->setText(Qt8(nurse::NurseBookedText(start, end, LifeDescription())));
    RectangleNurseBooked->show();
}

void TFrameNurseBooking::HideBooked() {
    lblNurseBooked->clear();
    RectangleNurseBooked->hide();
}

// The host's callback takes the sender; nullptr is passed because no particular button matters
// here.
void TFrameNurseBooking::BackToMain() {
    if (FBackToMain) FBackToMain(nullptr);
}

void TFrameNurseBooking::ShowLoading(const std::string& msg, bool animation) {
    if (FShowLoadingScreen) FShowLoadingScreen(msg, true, animation, true);
}
void TFrameNurseBooking::HideLoading() {
    if (FHideLoadingScreen) FHideLoadingScreen();
}

// ---- address search ----

void TFrameNurseBooking::SearchTextChanged() {
    // Holds the time between the last two keystrokes. A key 80 ms after the previous one starts a
    // search; a key 30 ms after it does so only when no search is running, which limits the number
    // of requests during fast typing.
    dtStartTime2 = dtStartTime1;
    dtStartTime1 = std::chrono::steady_clock::now();
    if (dtStartTime1 - dtStartTime2 > std::chrono::milliseconds(50) || counters_->FThreadRunningCount.load() == 0)
        StartSearchThread(Trim(Std8(edtSearchAddress->text())));
}

void TFrameNurseBooking::SearchButtonClick() { StartSearchThread(Trim(Std8(edtSearchAddress->text()))); }

// Starts one search on a worker. An empty pattern or an empty url, the latter meaning the lookup
// is not set up, ends it before the animation is shown.
void TFrameNurseBooking::StartSearchThread(const std::string& SearchPattern) {
    if (SearchPattern.empty()) return;
    const std::string url = nurse::AddressSearchURL(TConfigReader::PlacesHost(), TConfigReader::PlacesAPIKey(),
                                                    TConfigReader::GetCountry(), SearchPattern);
    if (url.empty()) {
        LogMessage("Address search not configured: no search made.");
        return;
    }
    CorvaneAni1->show();
    // The worker counts through this copy and not through the frame, which may be gone by the time
    // the request returns.
    auto counters = counters_;
    auto number = std::make_shared<int>(0);
    // Counted before the worker starts, so a keystroke right after sees it running.
    ++counters->FThreadRunningCount;
    RunNurseCall(
        this,
        [counters, number, url] {
            *number = ++counters->FThreadIndex;
            TNurseCallReply r;
            std::string content;
            // The empty last arguments mean that the session's user name and password are not sent
            // to the address service, unlike in the nurse calls.
            r.Ok = TRESTGet::GetRESTData(url, r.Status, r.Raw, content, &r.Flat, {}, {});
            --counters->FThreadRunningCount;
            return r;
        },
        [this, counters, number](const TNurseCallReply& r) {
            // Only the latest search fills the list.
            if (*number != counters->FThreadIndex.load()) return;
            // A reply without entries only stops the animation; the earlier suggestions stay in
            // the list.
            if (r.Flat.Count() == 0)
                CorvaneAni1->hide();
            else
                FillAddressList(nurse::ReadAddressPredictions(r.Flat));
        });
}

void TFrameNurseBooking::FillAddressList(const std::vector<nurse::TAddressPrediction>& Output) {
    ListViewAddresses->clear();
    for (const nurse::TAddressPrediction& p : Output) {
        auto* item = new QListWidgetItem(Qt8(p.Address), ListViewAddresses);
        // The location is kept beside the shown text because the two are needed separately: the
        // location selects the nurse slots, the address is where the nurse goes.
        item->setData(Qt::UserRole, Qt8(p.Location));
        item->setData(Qt::UserRole + 1, Qt8(p.Address));
    }
    CorvaneAni1->hide();
}

// Copies the suggestion into FLocation and FAddress in upper case and moves on to the extra
// details. A row without an item changes nothing.
void TFrameNurseBooking::PickAddress(int row) {
    QListWidgetItem* item = ListViewAddresses->item(row);
    if (!item) return;
    FLocation = UpperCase(Std8(item->data(Qt::UserRole).toString()));
    FAddress = UpperCase(Std8(item->data(Qt::UserRole + 1).toString()));
    txtLocation->setText(Qt8(FLocation));
    txtAddress->setText(Qt8(FAddress));
    ShowPage(TabItemExtraAddressInformation);
}

void TFrameNurseBooking::CannotFindAddressClick() { ShowPage(TabItemExtraAddressInformation); }

// ---- suburb list ----

void TFrameNurseBooking::LocationClick() {
    ShowLoading("Loading location database...", true);
    const std::string file = PostalDBFileName();
    QPointer<QObject> guard(this);
    std::thread([guard, file] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string text;
        if (std::filesystem::exists(file)) {
            std::ifstream in(file, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
        }
        MainThreadDispatcher().Queue([guard, text] {
            // The guard holds a QObject, and it was made from this frame, so the cast back is
            // valid.
            if (guard) static_cast<TFrameNurseBooking*>(guard.data())->SuburbsLoaded(text);
        });
    }).detach();
}

void TFrameNurseBooking::SuburbsLoaded(const std::string& fileText) {
    ListViewLocationSearch->clear();
    txtLocationSearch->clear();
    for (const std::string& e : nurse::SuburbEntries(fileText)) ListViewLocationSearch->addItem(Qt8(e));
    HideLoading();
    ShowPage(TabItemLocationSearch);
}

// Sets the location if the row exists, then clears the list and returns to the extra details in
// either case.
void TFrameNurseBooking::PickSuburb(int row) {
    if (QListWidgetItem* item = ListViewLocationSearch->item(row)) {
        FLocation = nurse::SuburbOfEntry(Std8(item->text()));
        txtLocation->setText(Qt8(FLocation));
    }
    ShowLoading("Clearing loaded list...", false);
    // Emptying a long list blocks the main thread, so it waits 50 ms to let the loading message
    // paint first.
    TDelayedExecution::Execute(this, [this] { ClearSuburbList(); }, 50);
}

void TFrameNurseBooking::ClearSuburbList() {
    ListViewLocationSearch->clear();
    HideLoading();
    ShowPage(TabItemExtraAddressInformation);
}

// ---- calendar ----

void TFrameNurseBooking::ExtraInfoNextClick() {
    if (Trim(Std8(txtLocation->text())).empty()) {
        MessageDlg("Location is a required value. Please check that.", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
        return;
    }
    if (Trim(Std8(txtAddress->text())).empty()) {
        MessageDlg("Address is a required value. Please check that.", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK},
                   TMsgDlgBtn::mbOK, 0);
        return;
    }
    UpdateCalenderFromREST(TMSFMXPlanner1->StartTime(), false);
    ShowPage(TabItemBookNurse);
}

// Asks for the free slots from StartDate on and adds them to those already shown. Navigate is true
// when the load was caused by a move that BeforeNavigate refused, and the calendar then goes to
// that date itself.
void TFrameNurseBooking::UpdateCalenderFromREST(TDateTime StartDate, bool Navigate) {
    if (FLocation.empty()) return;
    ShowLoading("Getting calendar...", true);
    // Stays open until the reply calls EndUpdate, so the slots appear in one repaint. The empty
    // location test must come first, as returning after this line would leave the update open.
    TMSFMXPlanner1->BeginUpdate();
    const std::string url = nurse::FreeSlotsURL(TConfigReader::NurseURL(), FLocation, StartDate);
    // Read on the main thread and passed by value, so the worker does not touch the session.
    const std::string user = SessionUserName(), password = SessionPassword();
    RunNurseCall(
        this,
        [url, user, password] {
            TNurseCallReply r;
            std::string content;
            r.Ok = TRESTGet::GetRESTData(url, r.Status, r.Raw, content, nullptr, user, password);
            LogMessage("(TFrameNurseBooking.OnCorvaneCallback) URL: " + url);
            LogMessage("(TFrameNurseBooking.OnCorvaneCallback) JSON: " + RedactJSONForLog(r.Raw));
            // A long reply is read here, not on the main thread.
            if (r.Ok) r.Slots = nurse::ReadFreeSlots(r.Raw);
            return r;
        },
        [this, StartDate, Navigate](const TNurseCallReply& r) {
            for (const nurse::TNurseSlot& s : r.Slots) AddOfferedSlot(s);
            HideLoading();
            TMSFMXPlanner1->EndUpdate();
            if (!r.Ok) {
                LogMessage("Error getting nurse calendar: " + r.Status);
                MessageDlg("An error has occured while getting the calander from the server. " + r.Status,
                           TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
                return;
            }
            LogMessage("Number of items on nurse calendar: " + std::to_string(TMSFMXPlanner1->Items().size()));
            // Counts everything in the planner, not just this reply. A first load without slots
            // turns into a call-back request without a question, while a later load that adds
            // nothing leaves the earlier slots to choose from.
            if (TMSFMXPlanner1->Items().empty()) {
                LogMessage("Setting a call from corvane as no items in calendar.");
                OnCorvaneCallback(mrYes);
                return;
            }
            ShowPage(TabItemBookNurse);
            // ShowPage has just moved to the start of the range, so a load caused by navigation
            // needs this second move to reach the date the user asked for.
            if (Navigate) {
                navigatingAfterLoad_ = true;
                TMSFMXPlanner1->NavigateToNextDateTime(StartDate);
                navigatingAfterLoad_ = false;
            }
        });
}

void TFrameNurseBooking::AddOfferedSlot(const nurse::TNurseSlot& slot) {
    const TDateTime day = DateOf(slot.Start);
    // Compares the slot's day at midnight. With an end of 13 April 08:00, a slot on 13 April at
    // 10:00 leaves the range alone, while one on 14 April moves the end. FCalendarEndTime must
    // follow the planner, since BeforeNavigate measures from it.
    if (day > TMSFMXPlanner1->EndTime()) {
        TMSFMXPlanner1->SetEndTime(day);
        FCalendarEndTime = day;
    }
    // Loads overlap, as a new one starts at the requested date and not after the last known slot,
    // so the same slot can arrive twice.
    if (TMSFMXPlanner1->HasItem(slot.Start, slot.End)) return;
    TMSFMXPlanner1->AddItem({slot.Start, slot.End, nurse::SlotTitle(slot.Start), nurse::SlotText(slot.Start, slot.End)});
}

void TFrameNurseBooking::BeforeNavigate(TDateTime date, bool& allow) {
    // The move that ends a load goes where it was asked to, or loads would repeat.
    if (navigatingAfterLoad_) return;
    // 144 hours are six days. With the end at 13 April 08:00, a move to 8 April lies past 7 April
    // 08:00, so it is refused for now and a load from 8 April starts; that load makes the move
    // when it finishes.
    if (date > FCalendarEndTime - 144.0 / 24.0) {
        allow = false;
        // Dates before the first day are simply refused. DateOf drops the 08:00, so the first day
        // itself can still be reached from midnight on.
        UpdateCalenderFromREST(date, true);
    } else if (date < DateOf(FCalenderStartTime)) {
        allow = false;
    }
}

// ---- booking ----

void TFrameNurseBooking::PlannerSelect(int index) {
    const KPlanner::TItem& item = TMSFMXPlanner1->Items().at(static_cast<std::size_t>(index));
    // Kept before the question is asked, because the answer comes back through a callback and the
    // request reads the time from this member. A No sets it back to 0.
    FSelectedTime = item.StartTime;
    MessageDlg(Format("Are you sure you want to book a nurse for this time (%s-%s) on %s?",
                      {TimeToStr(item.StartTime, FormatSettings()), TimeToStr(item.EndTime, FormatSettings()),
                       DateToStr(item.EndTime, FormatSettings())}),
               TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
               [this](int result) { OnBookNurse(result); });
}

// Starts from the quote's data and adds the entries on the screen. FQuote must be set, and the
// call belongs on the main thread because it reads the edits.
std::string TFrameNurseBooking::BuildNurseRequestJSON() {
    nurse::TNurseRequest r = nurse::NurseRequestFromQuote(*FQuote);
    // The address the adviser sees and may have corrected is the one sent.
    FAddress = Trim(Std8(txtAddress->text()));
    r.Address = FAddress;
    r.Location = FLocation;
    r.SelectedTime = FSelectedTime;
    r.CompanyName = Std8(txtCompanyName->text());
    r.Block = Std8(txtBlock->text());
    r.Building = Std8(txtBuilding->text());
    r.Floor = Std8(txtFloor->text());
    r.Area = Std8(txtArea->text());
    return nurse::BuildNurseRequestJSON(r);
}

// Shared by bookings and call-backs; booking selects the messages and what is stored. Callers show
// the loading screen first, so each way out of here has to hide it.
void TFrameNurseBooking::SendToBookingService(const std::string& url, const std::string& logLabel, bool booking) {
    std::string body;
    try {
        // Built before the worker starts, so a failure is reported at once and nothing is sent.
        body = BuildNurseRequestJSON();
    } catch (const std::exception& e) {
        HideLoading();
        LogMessage(logLabel + " request not built: " + e.what());
        MessageDlg(std::string(booking ? "An error occured while confirming the booking. "
                                       : "The callback request could not be set due to an error. ") +
                       e.what(),
                   TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
        return;
    }
    const std::string user = SessionUserName(), password = SessionPassword();
    RunNurseCall(
        this,
        [url, body, logLabel, user, password] {
            TNurseCallReply r;
            std::string content;
            LogMessage(logLabel + " URL: " + url);
            // The log gets the redacted body; the full one goes only to the service.
            LogMessage(logLabel + " " + nurse::RedactedNurseBody(body));
            r.Ok = TRESTGet::PostRESTData(url, body, r.Status, r.Raw, content, nullptr, user, password);
            return r;
        },
        [this, booking](const TNurseCallReply& r) {
            HideLoading();
            const std::string seq = Seq();
            TStringList& app = *FQuote->Store(TQuoteStore::FullApplication);
            if (booking) {
                if (!r.Ok) {
                    MessageDlg("An error occured while confirming the booking. " + r.Status, TMsgDlgType::mtError,
                               {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
                    return;
                }
                const int sel = TMSFMXPlanner1->SelectedItem();
                // The stored times come from the planner's selected item, which supplies the end
                // as well as the start. Writing them here, after the service has accepted, means a
                // failed booking leaves the quote unchanged.
                if (sel >= 0) {
                    const KPlanner::TItem item = TMSFMXPlanner1->Items().at(static_cast<std::size_t>(sel));
                    ShowBooked(item.StartTime, item.EndTime);
                    app.SetValues(nurse::kNurseStart + seq, FloatToStr(item.StartTime, FormatSettings()));
                    app.SetValues(nurse::kNurseEnd + seq, FloatToStr(item.EndTime, FormatSettings()));
                    ShowPage(TabItemFindLocation);
                }
                edtSearchAddress->clear();
                MessageDlg(Std8(lblNurseBooked->text()), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK},
                           TMsgDlgBtn::mbOK, 0);
                CorvaneAni1->hide();
                BackToMain();
                return;
            }
            if (!r.Ok) {
                LogMessage("Error setting manual callback. " + r.Status);
                MessageDlg("The callback request could not be set due to an error. " + r.Status, TMsgDlgType::mtError,
                           {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
                return;
            }
            LogMessage("Setting manual callback success. " + r.Status);
            // Stored only after success. ShortInitializeFrame reads this mark to lock the box and
            // to avoid sending the automatic request again.
            app.SetValues(nurse::kNurseCallback + seq, "1");
            const bool covid = TConfigReader::ShowCovid19NurseBookingMessage();
            std::string msg;
            // Still being on the calendar page means the request came from a load that offered no
            // slots, so the text explains that instead of confirming a wish of the client.
            if (TabControlNurseBooking->currentWidget() == TabItemBookNurse)
                msg = Format("Due to the availability of nurses in this region an online appointment cannot be made "
                             "in Vextor. Corvane will call the client %s to setup a nurse appointment.",
                             {LifeDescription()});
            else if (covid)
                msg = Format("Corvane will call the client %s.", {LifeDescription()});
            else
                msg = Format("Corvane will call the client %s back as requested.", {LifeDescription()});
            MessageDlg(msg, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK, 0);
            // In the Covid mode the frame stays open so that its notice can still be read; the
            // page's own buttons lead back.
            if (!covid) BackToMain();
        });
}

// Anything but Yes or OK drops the chosen time and the selection.
void TFrameNurseBooking::OnBookNurse(int AResult) {
    if (AResult != mrYes && AResult != mrOk) {
        FSelectedTime = 0;
        TMSFMXPlanner1->ClearSelection();
        return;
    }
    ShowLoading("Confirming booking...", true);
    SendToBookingService(nurse::BookingURL(TConfigReader::NurseURL()), "(TFrameNurseBooking.OnBookNurse)", true);
}

// ---- call-back ----

void TFrameNurseBooking::CallbackClick() {
    if (FInitializing) return;
    if (chkCallback->isChecked()) {
        MessageDlg("Are you sure you want to have Corvane call you back to confirm a nurse booking?",
                   TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, 0,
                   [this](int result) { OnCorvaneCallback(result); });
    } else {
        SetLocationAreaEnabled(true);
    }
}

// Reached from the question, from the delayed Covid step and from an empty calendar; the last two
// pass mrYes themselves. The quote is tested here because sending the request reads it.
void TFrameNurseBooking::OnCorvaneCallback(int AResult) {
    if (!FQuote) return;
    if (AResult != mrYes && AResult != mrOk) {
        SetLocationAreaEnabled(true);
        // setChecked does not emit clicked, so taking the tick back does not run CallbackClick
        // again.
        chkCallback->setChecked(false);
        return;
    }
    // The box is ticked when the user asked for the call. For an automatic request it may be
    // unticked, and the address area then stays open for a normal booking.
    if (chkCallback->isChecked()) {
        SetLocationAreaEnabled(false);
        HideBooked();
    } else {
        SetLocationAreaEnabled(true);
    }
    ShowLoading("Updating booking system...", true);
    SendToBookingService(nurse::CallbackURL(TConfigReader::NurseURL()), "(TFrameNurseBooking.OnCorvaneCallback)",
                         false);
}

}  // namespace vx::sections
