#pragma once
// The pieces the section frames build their pages from: a page with its title, a
// scroll box and a bar of back and next buttons; a question row (the question above its
// control); the program's controls made from a row of a section's control table; and
// the client-store sync that section 4 and the fast-track screen share.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <string>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "application/sections/core/section4form.h"
#include "quotemodel/quotedataentity.h"

namespace vx::sections {

struct TSectionPage {
    QWidget* Page = nullptr;
    QLabel* Title = nullptr;
    QScrollArea* ScrollBox = nullptr;
    // The scroll box's content, where the rows go.
    QWidget* Content = nullptr;
    QVBoxLayout* Rows = nullptr;
    QWidget* Bar = nullptr;
};

// A page named pageName with its title (carrying the hub's header tag), a scroll box
// named scrollName (unnamed when empty) and an empty button bar.
TSectionPage MakeSectionPage(const QString& pageName, const QString& title, const QString& scrollName);
// A button of the bar: backwards buttons go left, forwards right.
QPushButton* AddBarButton(TSectionPage& page, const QString& name, const QString& caption, bool forwards);

// Tab goes through a section page's fields before its back and next buttons (its buttons
// named "Layout…"), wherever the page draws them.
void ButtonsAfterFields(QWidget* page);
// Shows one of a section's pages. When the keyboard was in the section it goes to the
// page's first field (Tab through its fields, then its buttons), not to where the page
// left was.
void ShowSectionPage(QStackedWidget* pages, QWidget* page);

// The words of text in lines no wider than width (a longer word stands alone): for
// questions in scroll boxes, whose rows of wrapping labels are sized short.
QString BreakIntoLines(const QString& text, const QFontMetrics& fm, int width);

QLabel* MakeQuestionLabel(QWidget* parent, const QString& text, const QString& name = {});
controls::TKComboBox* MakeCombo(QWidget* parent, const QString& name, const std::vector<std::string>& items,
                                const QString& hint);
// An edit of the table's kind, limit and prompt; the limit is shown in its tool tip.
controls::TKTMSFMXEdit* MakeEdit(QWidget* parent, const QString& name, section4form::TKind kind, int maxLength,
                                 const QString& prompt, const QString& hint);
// The control of a table row (a label for a note), its question above it in a row of
// its own; the row is added to layout.
QWidget* AddTableRow(QWidget* parent, QBoxLayout* layout, const section4form::TControlSpec& spec);

// The applicant's and the current life's rows copied into their clients in the client
// store, so that a height and weight just written reach it. A failure is logged.
void SyncClientStore(TKDesignerQuoteDataEntity& quote);

}  // namespace vx::sections
