#pragma once
// The main window's side menu: opening and closing it over the dimmed page area, what
// each item does, the support pop-up, the configuration callout and label, and the
// information pages it opens.
class QWidget;

namespace vx::mainwindow {

class TfrmVextaMainForm;
class TMenuLabel;

class TMainWindowSideMenu {
public:
    explicit TMainWindowSideMenu(TfrmVextaMainForm& window);

    void ImageMainMenuClick();
    void lblHomeClick(TMenuLabel* label);
    void LayoutMainMenuCloseClick();
    void MainMenuSelected();
    // The configuration label on the home page (visibility, text and the notice).
    void SetConfigurationSectionText();
    void ShowInformationPage(const char* fileName, const char* title);
    void ShowTechnicalSupport();
    void ShowConfiguration();
    void CloseSideMenu();
    // After an action the keyboard stays where the action left it when that control can
    // still take it, else it goes to the preferred control or the page's first.
    void KeyboardAfterAction(QWidget* preferred);
    void CloseMenuAndCallout();
    // The keyboard back on the button that opens the menu.
    void FocusMenuButton();
    bool MainMenuShown() const;

private:
    TfrmVextaMainForm& e_;
};

}  // namespace vx::mainwindow
