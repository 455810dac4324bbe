// The main window's side menu: opening and closing it and what each of its items does.
#include "app/mainwindow/window/mainwindowsidemenu.h"

#include <QApplication>
#include <QStackedWidget>

#include "app/mainwindow/window/vextamainform.h"
#include "app/advisers/core/registrationhelper.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/delayedexecution.h"
#include "app/controls/window/windowutils.h"
#include "app/mainwindow/core/infodocument.h"
#include "app/mainwindow/core/menurules.h"
#include "app/mainwindow/window/configcallout.h"
#include "app/mainwindow/window/configlabel.h"
#include "app/mainwindow/window/informationpage.h"
#include "app/mainwindow/window/quoteimportflow.h"
#include "app/mainwindow/window/savedquotespage.h"
#include "app/mainwindow/window/techsupportpopup.h"
#include "app/mainwindow/window/sidemenu.h"

namespace vx::mainwindow {

using controls::TDelayedExecution;

// The window is kept by reference and must outlive this object, as every method here works through
// it.
TMainWindowSideMenu::TMainWindowSideMenu(TfrmVextaMainForm& window) : e_(window) {}

bool TMainWindowSideMenu::MainMenuShown() const {
    return e_.CalloutPanelMainMenu_ && !e_.CalloutPanelMainMenu_->isHidden();
}

// Opens the menu over the dimmed page area. The accessor CalloutPanelMainMenu() has to come first:
// the methods that hide the menu allow for a null CalloutPanelMainMenu_, while the lines below use
// that member untested.
void TMainWindowSideMenu::ImageMainMenuClick() {
    e_.CalloutPanelMainMenu()->ResetLabelStyles();
    e_.CalloutPanelMainMenu_->show();
    // The registration check is queued, not run here, so the menu is already placed and has the
    // keyboard when the check starts.
    TDelayedExecution::Execute(&e_, &TfrmVextaMainForm::TimerVerifyRegistrationTimer, 1);
    e_.PlaceSideMenu();
    e_.CalloutPanelMainMenu_->raise();
    e_.DimPageArea();
    // The keyboard moves into the menu, on its first entry.
    e_.CalloutPanelMainMenu_->TakeFocus();
}

// One handler serves the menu labels: the label's tag is stored and MainMenuSelected reads it
// later. The wait lets the selected look be painted before MainMenuSelected hides the menu.
void TMainWindowSideMenu::lblHomeClick(TMenuLabel* label) {
    e_.FSelectMenuItem = label->MenuTag();
    label->SetMenuStyle("labelMenuSelected");
    TDelayedExecution::Execute(&e_, &TfrmVextaMainForm::MainMenuSelected, TDelayedExecution::AfterPaint);
}

// Closes the menu without a choice, so FSelectMenuItem stays as it was and no action runs.
void TMainWindowSideMenu::LayoutMainMenuCloseClick() {
    if (e_.CalloutPanelMainMenu_) e_.CalloutPanelMainMenu_->hide();
    e_.RestorePageArea();
    FocusMenuButton();
}

// An action may have moved the keyboard itself, so the present focus is judged first. It counts
// only when it lies in this window, can take the keyboard and is not inside the menu that has just
// been hidden.
void TMainWindowSideMenu::KeyboardAfterAction(QWidget* preferred) {
    QWidget* now = QApplication::focusWidget();
    const bool usable = now && now->window() == &e_ && controls::TakesKeyboard(now) &&
                        !(e_.CalloutPanelMainMenu_ && e_.CalloutPanelMainMenu_->isAncestorOf(now));
    // Qt's isAncestorOf is false for the widget itself, so focus on the menu panel as such needs
    // this second test.
    if (usable && now != e_.CalloutPanelMainMenu_) return;
    controls::FocusAfterAction(preferred, e_.TabControl2_->currentWidget());
}

// Unlike RestorePageArea on the other ways out, this asks only for full opacity. Enabling the page
// area is left to the chosen action, as several branches of MainMenuSelected do.
void TMainWindowSideMenu::CloseSideMenu() {
    if (e_.CalloutPanelMainMenu_) e_.CalloutPanelMainMenu_->hide();
    e_.SetPageAreaOpacity(1);
}

void TMainWindowSideMenu::CloseMenuAndCallout() {
    // Read before the menu is hidden, since afterwards the answer would be false and the keyboard
    // would not return to the menu button.
    const bool menuShown = MainMenuShown();
    if (e_.CalloutPanelMainMenu_) e_.CalloutPanelMainMenu_->hide();
    // The callout applies as its close button does.
    if (e_.CalloutPanelConfig_ && !e_.CalloutPanelConfig_->isHidden())
        e_.CalloutPanelConfig_->TMSFMXImageCallOutPanelConfigCloseClick();
    e_.RestorePageArea();
    // The menu's entry had the keyboard; it goes back to the button that opened the menu.
    if (menuShown) FocusMenuButton();
}

void TMainWindowSideMenu::FocusMenuButton() {
    controls::FocusAfterAction(e_.LayoutMainHamburgerMenu_, e_.TabControl2_->currentWidget());
}

// Acts on the tag last stored in FSelectMenuItem, whoever stored it. The registration page sets it
// too and comes here without a click on a label. The menu is closed first, so the actions start
// from a page at full opacity.
void TMainWindowSideMenu::MainMenuSelected() {
    CloseSideMenu();
    switch (MenuActionOf(e_.FSelectMenuItem)) {
        case TMenuAction::Home: e_.ImageSubItemsGoBackClick(); break;
        case TMenuAction::Clients: e_.OpenClients(); break;
        case TMenuAction::NewQuote: e_.StartNewQuote(); break;
        case TMenuAction::SavedQuotes: e_.OpenSavedQuotes(); break;
        case TMenuAction::Reregister:
            e_.RectangleMaster_->setEnabled(true);
            e_.TimerRegistrationFormTimer();
            break;
        case TMenuAction::TechnicalSupport: ShowTechnicalSupport(); break;
        case TMenuAction::Feedback:
            e_.ChangePage(e_.TabFeedback());
            e_.RectangleMaster_->setEnabled(true);
            break;
        case TMenuAction::TermsAndConditions: ShowInformationPage(kTermsFileName, kTermsTitle); break;
        case TMenuAction::About: ShowInformationPage(kAboutFileName, kAboutTitle); break;
        case TMenuAction::ImportQuote:
            e_.RectangleMaster_->setEnabled(true);
            e_.QuoteImport_->Run();
            break;
        case TMenuAction::Configuration: ShowConfiguration(); break;
        // A tag with no action still enables the page area, as nothing else in this branch would.
        case TMenuAction::None: e_.RectangleMaster_->setEnabled(true); break;
    }
    // No control is preferred here, so the focus an action has set is kept, and otherwise the
    // current page decides.
    KeyboardAfterAction(nullptr);
}

void TMainWindowSideMenu::ShowTechnicalSupport() {
    // The pop-up disables the page area while it is open; a document that cannot be
    // shown leaves the page area as it was.
    e_.RectangleMaster_->setEnabled(true);
    e_.PopupContactUs()->Open(e_.LayoutMainHamburgerMenu_);
}

void TMainWindowSideMenu::ShowConfiguration() {
    e_.CalloutPanelConfig()->Open();
    e_.PlaceConfigCallout();
}

void TMainWindowSideMenu::SetConfigurationSectionText() {
    e_.lblConfigurationSection_->SetConfigurationSectionText(advisers::TRegistrationHelper::GetRegisteredUserName());
}

// ChangePage can refuse. The page area is then enabled on the page that stays, and no document is
// loaded.
void TMainWindowSideMenu::ShowInformationPage(const char* fileName, const char* title) {
    if (!e_.ChangePage(e_.TabInformation())) {
        e_.RectangleMaster_->setEnabled(true);
        return;
    }
    const bool loaded = e_.InformationPage_->LoadDocument(fileName, title);
    // Enabled whether or not the document loaded, and before the focus is moved, because Qt gives
    // no focus to a disabled widget or to the children of one.
    e_.RectangleMaster_->setEnabled(true);
    // The document is read by keyboard from its text.
    if (loaded) controls::FocusAfterAction(e_.InformationPage_->FPdfView(), e_.TabItemInformation_);
}

}  // namespace vx::mainwindow
