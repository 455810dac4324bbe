#pragma once
// The information page: a title, one of the program's HTML documents (terms of use,
// about) with the company names filled in, and a back button the window answers.
#include <QFrame>
#include <QLabel>
#include <QTextBrowser>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <string>

#include "app/mainwindow/window/pagehost.h"

namespace vx::mainwindow {

struct TInformationPageHost : TPageHost {
    std::function<void()> BackClicked;
};

class TInformationPage : public QWidget {
public:
    explicit TInformationPage(TInformationPageHost host = {}, QWidget* parent = nullptr);
    void SetHost(TInformationPageHost host) { host_ = std::move(host); }

    // Shows the file of the program folder under title, behind the busy overlay; a file
    // that is missing or unreadable is reported (warning) and the view stays empty.
    // True when the document is shown.
    bool LoadDocument(const std::string& fileName, const std::string& title);
    // Empties the view and makes it inactive (the window does so when leaving the page).
    void ClearDocument();
    void LayoutBackToRegisterClick();

    QLabel* lblTabInformation() const { return title_; }
    QTextBrowser* FPdfView() const { return view_; }
    QFrame* ScrollBoxPDFView() const { return box_; }
    QToolButton* LayoutBackToRegister() const { return back_; }

private:
    TInformationPageHost host_;
    QLabel* title_;
    QFrame* box_;
    QTextBrowser* view_;
    QToolButton* back_;
};

}  // namespace vx::mainwindow
