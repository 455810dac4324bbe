#pragma once
// The nurse booking of one insured life: the client's address found through the address
// search or the suburb list, extra address details, the free slots of the insurer's
// booking service in a planner, one slot booked, or a call-back asked for instead. While
// the configuration's Covid-19 notice is on, a page says no visits take place and the
// call-back is asked for by itself. What succeeds is stored per life in FullApplication.
// Service calls and the suburb file run on workers; their results come back to the main
// thread, which alone touches the quote and the controls.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "app/controls/window/kplanner.h"
#include "app/overlays/window/corvaneani.h"
#include "application/sections/core/nursebooking.h"
#include "application/sections/window/sectionframe.h"

namespace Ui {
class TFrameNurseBooking;
}

namespace vx::sections {

class TFrameNurseBooking : public QWidget, public ISectionFrame {
public:
    explicit TFrameNurseBooking(QWidget* parent = nullptr);
    ~TFrameNurseBooking() override;

    QWidget* Widget() override { return this; }
    void InitializeFrame(const TSectionFrameInit& init) override;
    void ShortInitializeFrame() override;
    void ClearComponents() override;
    // The current life's completion.
    float UpdatePercentages() override;
    float PercentageComplete(const std::string& SeqNo, TRolePlayerKind kind) override;
    float PercentageNurseComplete(const std::string& LifeAssuredSeqNo);

    void StartSearchThread(const std::string& SearchPattern);
    void UpdateCalenderFromREST(TDateTime StartDate, bool Navigate);
    void OnBookNurse(int AResult);
    void OnCorvaneCallback(int AResult);
    void FillAddressList(const std::vector<nurse::TAddressPrediction>& Output);
    std::string BuildNurseRequestJSON();

    // Screen actions, as the controls run them.
    void SearchTextChanged();
    void SearchButtonClick();
    void PickAddress(int row);
    void CannotFindAddressClick();
    void LocationClick();
    void PickSuburb(int row);
    void ExtraInfoNextClick();
    void CallbackClick();
    void PlannerSelect(int index);

    TDateTime CalenderStartTime() const { return FCalenderStartTime; }
    TDateTime CalendarEndTime() const { return FCalendarEndTime; }
    TDateTime SelectedTime() const { return FSelectedTime; }
    const std::string& Location() const { return FLocation; }
    KPlanner* Planner() const { return TMSFMXPlanner1; }
    QStackedWidget* Pages() const { return TabControlNurseBooking; }
    // The suburb file: postaldb.csv in the program folder.
    static std::string PostalDBFileName();

private:
    std::unique_ptr<Ui::TFrameNurseBooking> ui_;
    // Events still arrive while the widget base is torn down: the filter goes first.
    QObject* eventFilter_ = nullptr;
    void ShowPage(QWidget* page);
    void SetLocationAreaEnabled(bool enabled);
    void ShowBooked(TDateTime start, TDateTime end);
    void HideBooked();
    void BackToMain();
    void ShowLoading(const std::string& msg, bool animation);
    void HideLoading();
    void AddOfferedSlot(const nurse::TNurseSlot& slot);
    void BeforeNavigate(TDateTime date, bool& allow);
    void SuburbsLoaded(const std::string& fileText);
    void ClearSuburbList();
    void SendToBookingService(const std::string& url, const std::string& logLabel, bool booking);
    std::string LifeDescription() const;
    std::string Seq() const;

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TStringList* FSectionErrMsg = nullptr;
    std::function<void(QObject*)> FBackToMain;
    bool FInitializing = false;
    std::string FLocation;
    std::string FAddress;
    TDateTime FSelectedTime = 0;
    TDateTime FCalenderStartTime = 0;
    TDateTime FCalendarEndTime = 0;
    std::chrono::steady_clock::time_point dtStartTime1;
    std::chrono::steady_clock::time_point dtStartTime2;
    struct TSearchCounters {
        std::atomic<int> FThreadIndex{0};
        std::atomic<int> FThreadRunningCount{0};
    };
    std::shared_ptr<TSearchCounters> counters_ = std::make_shared<TSearchCounters>();
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    bool navigatingAfterLoad_ = false;
    std::vector<std::pair<QWidget*, QWidget*>> titleTargets_;

    QStackedWidget* TabControlNurseBooking = nullptr;
    QWidget* TabItemCovid19 = nullptr;
    QWidget* TabItemFindLocation = nullptr;
    QWidget* TabItemExtraAddressInformation = nullptr;
    QWidget* TabItemBookNurse = nullptr;
    QWidget* TabItemLocationSearch = nullptr;
    QLabel* lblCovid19Msg = nullptr;
    controls::TKEdit* edtSearchAddress = nullptr;
    QListWidget* ListViewAddresses = nullptr;
    overlays::TCorvaneAni* CorvaneAni1 = nullptr;
    QWidget* RectangleNurseLocation = nullptr;
    controls::TKCheckBox* chkCallback = nullptr;
    QPushButton* lblCannotFindAddress = nullptr;
    controls::TKTMSFMXEdit* txtLocation = nullptr;
    controls::TKEdit* txtAddress = nullptr;
    controls::TKEdit* txtCompanyName = nullptr;
    controls::TKEdit* txtBlock = nullptr;
    controls::TKEdit* txtBuilding = nullptr;
    controls::TKEdit* txtFloor = nullptr;
    controls::TKEdit* txtArea = nullptr;
    KPlanner* TMSFMXPlanner1 = nullptr;
    controls::TKEdit* txtLocationSearch = nullptr;
    QListWidget* ListViewLocationSearch = nullptr;
    QWidget* RectangleNurseBooked = nullptr;
    QLabel* lblNurseBooked = nullptr;
};

}  // namespace vx::sections
