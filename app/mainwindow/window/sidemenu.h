#pragma once
// The side menu over the main window's pages: the thirteen menu labels, stacked by
// their order keys with hidden labels taking no place, and its close button.
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

#include <functional>
#include <vector>

class QToolButton;

namespace vx::mainwindow {

// A menu label: clickable, with its menu tag and order key as properties.
class TMenuLabel : public QLabel {
public:
    TMenuLabel(const QString& name, const QString& text, int menuTag, QWidget* parent);
    int MenuTag() const { return tag_; }
    double OrderKey() const { return property("OrderKey").toDouble(); }
    void SetOrderKey(double key) { setProperty("OrderKey", key); }
    // "labelMenu" or "labelMenuSelected"; the look follows at once.
    void SetMenuStyle(const char* lookup);
    QString MenuStyle() const { return property("styleLookup").toString(); }
    std::function<void(TMenuLabel*)> OnClick;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Enter or Space presses the label that has the focus; Up, Down, Home and End move between them.
    void keyPressEvent(QKeyEvent* e) override;

private:
    int tag_;
};

class TSideMenu : public QFrame {
public:
    explicit TSideMenu(QWidget* parent = nullptr);

    void InitializeMenuLabelPositions();
    // Stacks the visible labels from the top, each one label height below the last.
    void UpdateMenuLabelOrder();
    // Every label back to "labelMenu".
    void ResetLabelStyles();
    // The menu, just opened, takes the keyboard on its first shown entry.
    void TakeFocus();

    TMenuLabel* Label(const char* name) const;
    const std::vector<TMenuLabel*>& Labels() const { return labels_; }
    QToolButton* LayoutMainMenuClose() const { return close_; }
    int LabelHeight() const;

protected:
    // Presses inside the menu are its own; the window closes it on presses beside it.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }

private:
    QWidget* host_ = nullptr;  // the labels' parent (lblHome's parent)
    std::vector<TMenuLabel*> labels_;
    QToolButton* close_ = nullptr;
};

}  // namespace vx::mainwindow
