#pragma once
// The tele-interview booking of the current life: the insurer's free interview slots in
// the shared planner, five days at a time from today 08:00, more days read as the view
// moves on; a slot booked after a question, a booking shown with its cancel button and
// cancelled after a question. Service calls run on workers; their outcome comes back to
// the main thread, which alone touches the quote and the controls.
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "app/controls/window/kplanner.h"
#include "application/sections/core/telebooking.h"
#include "application/sections/window/sectionframe.h"

namespace Ui {
class TframeBookATele;
}

namespace vx::sections {

class TframeBookATele : public QWidget, public ISectionFrame {
public:
    explicit TframeBookATele(QWidget* parent = nullptr);
    ~TframeBookATele() override;

    QWidget* Widget() override { return this; }
    void InitializeFrame(const TSectionFrameInit& init) override;
    void ShortInitializeFrame() override { FrameShortInitialize(); }
    void ClearComponents() override;
    void Resize() override { FrameResize(); }
    float UpdatePercentages() override;
    float PercentageComplete(const std::string& SeqNo, TRolePlayerKind kind) override;

    void FrameShortInitialize();
    float PercentageTeleComplete(const std::string& LifeAssuredSeqNo);
    void FrameResize();
    void UpdateTeleCalenderFromREST(TDateTime FetchDate, TDateTime NavigateTo, bool Navigate);
    std::string BuildTeleBookingJSON();
    void OnBookTele(int AResult);
    void OnCancelATeleInterView(int AResult);
    void btnSection5CancelTeleClick();
    void PlannerSelect(int index);

    KPlanner* Planner() const { return TMSFMXPlannerBookATele; }
    TDateTime CalenderStartTime() const { return FCalenderStartTime; }
    TDateTime CalendarEndTime() const { return FCalendarEndTime; }
    TDateTime SelectedTime() const { return FSelectedTime; }
    bool TeleAlreadyBooked() const { return FTeleAlreadyBooked; }
    // The adviser's e-mail the booking names (the registered default adviser's unless replaced).
    std::function<std::string()> BrokerEmail;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ReloadTeleCalendar();
    void SetTeleCalendarRange();
    void AddSlot(const tele::TTeleSlot& slot);
    void BeforeNavigate(TDateTime date, bool& allow);
    void MoveTo(TDateTime target);
    void SelectChosenSlot();
    void BackToMain();
    void ShowLoading(const std::string& msg);
    void HideLoading();
    std::string Seq() const;
    std::string LifeDescription() const;
    TStringList* App() const;

    std::unique_ptr<Ui::TframeBookATele> ui_;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TStringList* FSectionErrMsg = nullptr;
    std::function<void(QObject*)> FBackToMain;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    TDateTime FSelectedTime = 0;
    TDateTime FCalenderStartTime = 0;
    TDateTime FCalendarEndTime = 0;
    bool FTeleAlreadyBooked = false;
    bool navigating_ = false;

    QWidget* LayoutTeleAlreadyBooked = nullptr;
    QWidget* LayoutTeleBookedText = nullptr;
    QLabel* lblSection4TeleAlreadyBooked = nullptr;
    QPushButton* btnSection5CancelTele = nullptr;
    KPlanner* TMSFMXPlannerBookATele = nullptr;
};

}  // namespace vx::sections
