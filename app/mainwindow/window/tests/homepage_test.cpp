// The home page's circles: the pointer over a circle and away again, a click (also on
// the caption) with its busy text and the page opened 350 ms later, the circle restored
// when its page opens, and the configuration label's place.
#include "app/mainwindow/window/homepage.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testsupport/screens/screentesting.h"

namespace vx::mainwindow {
namespace {

// Stands for the window behind the page: the navy background the circles sit on.
class THomeBackdrop : public QWidget {
protected:
    // The gradient runs from the top left corner to the bottom right and is built anew at each
    // paint from the current size, so it follows a resize.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x00, 0x33, 0x66));
        g.setColorAt(1, QColor(0x4A, 0x55, 0x60));
        p.fillRect(rect(), g);
    }
};

// Every test works on a real page laid on the backdrop, with a host whose callbacks only record:
// busy texts go to busy_, page openings to opened_. A test acts on a circle, then compares its
// picture, tag and fill with what they were, and reads the two lists to learn what the page asked
// for.
class HomePage : public ::testing::Test {
protected:
    // The application comes first because Qt needs it before any widget is made. The backdrop is
    // made before the page, which is its child.
    void SetUp() override {
        vx::testing::ScreenApp();
        THomePageHost host;
        // The flags are checked on each call and only the text is kept, so a call that hides the
        // overlay (show false) would fail whichever test is running.
        host.ShowLoading = [this](const std::string& msg, bool disableAll, bool animation, bool show) {
            busy_.push_back(msg);
            EXPECT_TRUE(disableAll);
            EXPECT_FALSE(animation);
            EXPECT_TRUE(show);
        };
        host.OpenClients = [this] { opened_.push_back("clients"); };
        host.StartNewQuote = [this] { opened_.push_back("new quote"); };
        host.OpenSavedQuotes = [this] { opened_.push_back("saved quotes"); };
        backdrop_ = std::make_unique<THomeBackdrop>();
        backdrop_->resize(1100, 640);
        auto* layout = new QVBoxLayout(backdrop_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The backdrop owns the page through Qt's parent link; page_ is a plain pointer and must
        // not be used once the backdrop is gone.
        page_ = new THomePage(host, backdrop_.get());
        layout->addWidget(page_);
        backdrop_->show();
        // Lets the layout give the page its size before a test measures or pictures anything.
        QApplication::processEvents();
    }
    // sendEvent delivers at once, so the result can be checked on the next line without turning
    // the event loop, and the real pointer stays where it is.
    static void Enter(QWidget* w) {
        QEnterEvent e(QPointF(10, 10), QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(w, &e);
    }
    static void Leave(QWidget* w) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
    // Turned into a QImage because images compare by content, which QPixmap offers no operator
    // for.
    static QImage Picture(QObject* circle) { return THomePage::CircleImage(circle)->pixmap().toImage(); }
    // The tests expect 0 for the picture as it was at first and 1 while it is inverted.
    static int Tag(QObject* circle) { return THomePage::ImageTag(THomePage::CircleImage(circle)); }

    // Declared ahead of backdrop_, so it is destroyed after the page whose waits it runs.
    vx::testing::TVirtualDelays delays_;
    std::unique_ptr<THomeBackdrop> backdrop_;
    THomePage* page_ = nullptr;
    std::vector<std::string> busy_, opened_;
};

TEST_F(HomePage, CirclesImagesAndCaptionsByName) {
    EXPECT_EQ(page_->objectName(), "TabHome");
    // One row for each circle: the circle, the picture inside it, its caption. The picture is
    // looked up below the circle, the caption below the page.
    const char* names[][3] = {{"CircleGetANewQuote", "ImageHomeGetANewQuote", "lblHomePageNewQuote"},
                              {"CircleClients", "ImageHomePageClients", "lblHomePageClients"},
                              {"CircleSavedQuotes", "ImageHomeSavedQuotes", "lblHomePageSaveQuotes"}};
    const char* captions[] = {"Get a new quote", "Clients", "Saved quotes"};
    for (int i = 0; i < 3; ++i) {
        auto* circle = vx::testing::FindControl<THomeCircle>(page_, names[i][0]);
        ASSERT_TRUE(circle);
        auto* image = vx::testing::FindControl<QLabel>(circle, names[i][1]);
        ASSERT_TRUE(image);
        EXPECT_EQ(THomePage::CircleImage(circle), image);
        EXPECT_EQ(image->property("Tag").toInt(), 0);
        EXPECT_FALSE(image->pixmap().isNull());
        EXPECT_EQ(circle->Fill(), kCircleNoFill);
        EXPECT_EQ(vx::testing::FindControl<QLabel>(page_, names[i][2])->text(), captions[i]);
    }
}

// The picture is inverted by a toggle in effect: a second inversion would bring the first picture
// back. Each event is therefore sent twice, and the second must leave picture, tag and fill alone.
TEST_F(HomePage, PointerOverACircleAndAwayLeavesItAsItWas) {
    for (THomeCircle* circle : {page_->CircleGetANewQuote(), page_->CircleClients(), page_->CircleSavedQuotes()}) {
        SCOPED_TRACE(circle->objectName().toStdString());
        const QImage before = Picture(circle);
        Enter(circle);
        EXPECT_EQ(Tag(circle), 1);
        EXPECT_EQ(circle->Fill(), kCircleHighlight);
        EXPECT_NE(Picture(circle), before);
        // A second enter (the pointer back from the picture) changes nothing more.
        const QImage inverted = Picture(circle);
        Enter(circle);
        EXPECT_EQ(Picture(circle), inverted);
        EXPECT_EQ(Tag(circle), 1);
        Leave(circle);
        EXPECT_EQ(Tag(circle), 0);
        EXPECT_EQ(circle->Fill(), kCircleNoFill);
        EXPECT_EQ(Picture(circle), before);
        Leave(circle);
        EXPECT_EQ(Picture(circle), before);
        EXPECT_EQ(circle->Fill(), kCircleNoFill);
    }
    // Hovering alone neither shows a busy text nor opens a page.
    EXPECT_TRUE(busy_.empty());
    EXPECT_TRUE(opened_.empty());
}

// Hover may swap only between no fill and the highlight. Any other colour, such as the one set
// here, has to survive both enter and leave, while a click puts the highlight in its place.
TEST_F(HomePage, AFillOtherThanGreyIsKeptByHoverAndTakenByAClick) {
    THomeCircle* circle = page_->CircleClients();
    circle->SetCircleFill(0xFFE11B22);
    Enter(circle);
    EXPECT_EQ(circle->Fill(), 0xFFE11B22u);
    Leave(circle);
    EXPECT_EQ(circle->Fill(), 0xFFE11B22u);
    page_->CircleClientsClick(circle);
    EXPECT_EQ(circle->Fill(), kCircleHighlight);
}

// Three circles, each clicked directly and through its caption, give six cases; a caption has to
// act on the circle it belongs to.
TEST_F(HomePage, AClickOnCircleOrCaptionShowsTheBusyTextAndOpensThePageLater) {
    struct Case {
        QString clicked;
        THomeCircle* circle;
        const char* busy;
        const char* opened;
    };
    const Case cases[] = {
        {"CircleClients", page_->CircleClients(), "Loading...", "clients"},
        {"lblHomePageClients", page_->CircleClients(), "Loading...", "clients"},
        {"CircleGetANewQuote", page_->CircleGetANewQuote(), "Initializing...", "new quote"},
        {"lblHomePageNewQuote", page_->CircleGetANewQuote(), "Initializing...", "new quote"},
        {"CircleSavedQuotes", page_->CircleSavedQuotes(), "Loading quotes...", "saved quotes"},
        {"lblHomePageSaveQuotes", page_->CircleSavedQuotes(), "Loading quotes...", "saved quotes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked.toStdString());
        // The cases share one page and its lists, so these are emptied first. Comparing whole
        // lists below then proves exactly one busy text and one opening for each click.
        busy_.clear();
        opened_.clear();
        const QImage before = Picture(c.circle);
        vx::testing::Click(page_, c.clicked);
        EXPECT_EQ(busy_, std::vector<std::string>{c.busy});
        EXPECT_EQ(Tag(c.circle), 1);
        EXPECT_EQ(c.circle->Fill(), kCircleHighlight);
        EXPECT_NE(Picture(c.circle), before);
        // Opened once the busy text has painted: nothing before the event loop turns.
        EXPECT_TRUE(opened_.empty());
        delays_.Advance(0);
        EXPECT_EQ(opened_, std::vector<std::string>{c.opened});

        // The page opened restores the circle that led there.
        page_->RestoreCircle(c.circle);
        EXPECT_EQ(Tag(c.circle), 0);
        EXPECT_EQ(c.circle->Fill(), kCircleNoFill);
        EXPECT_EQ(Picture(c.circle), before);
        // Restoring a circle already at tag 0 must do nothing, or its picture would be inverted
        // again.
        page_->RestoreCircle(c.circle);
        EXPECT_EQ(Picture(c.circle), before);
    }
}

TEST_F(HomePage, AClickAfterHoverInvertsOnlyOnce) {
    THomeCircle* circle = page_->CircleSavedQuotes();
    const QImage before = Picture(circle);
    Enter(circle);
    const QImage inverted = Picture(circle);
    // The click handler is given the Saved quotes circle on purpose: it changes the circle passed
    // to it, not a fixed one. The tag is already 1 from the hover, so the picture has to stay
    // inverted; inverting again would give back the one in before.
    page_->CircleClientsClick(circle);
    EXPECT_EQ(Picture(circle), inverted);
    page_->RestoreCircle(circle);
    EXPECT_EQ(Picture(circle), before);
}

// The click leaves an opening waiting, and the page is deleted before it is due. The callback
// would write to the fixture, which is still alive, so an opening that outlived the page would
// show in opened_.
TEST_F(HomePage, ThePageGoneBeforeTheWaitOpensNothing) {
    page_->CircleClientsClick(page_->CircleClients());
    // Deleting the child takes it off the backdrop's list of children, so the backdrop does not
    // delete it a second time.
    delete page_;
    page_ = nullptr;
    delays_.RunAll();
    EXPECT_TRUE(opened_.empty());
}

TEST_F(HomePage, TheConfigurationLabelSitsBottomLeft) {
    // Made without a parent: AddConfigurationLabel has to take it into the page, as the parent
    // check below confirms.
    auto* label = new QLabel("Configuration: Production (RSA)");
    label->setObjectName("lblConfigurationSection");
    label->setStyleSheet("color: #FFFFFF;");
    page_->AddConfigurationLabel(label);
    QApplication::processEvents();
    EXPECT_EQ(label->parentWidget(), page_);
    EXPECT_TRUE(label->isVisible());
    // On a page of 1100 by 640 the left edge must be under 275 and the top over 480. QRect's
    // bottom is top + height - 1, so a label ending flush with the page has its bottom at 639.
    EXPECT_LT(label->geometry().left(), page_->width() / 4);
    EXPECT_GT(label->geometry().top(), page_->height() * 3 / 4);
    EXPECT_LE(label->geometry().bottom(), page_->height());
}

TEST_F(HomePage, Picture) {
    // The window's own label, with the look the program's stylesheet gives it.
    auto* label = new QLabel("Configuration: PRE");
    label->setObjectName("lblConfigurationSection");
    page_->AddConfigurationLabel(label);
    // The pointer is put over Clients before the picture is taken, so that the picture shows one
    // greyed circle beside two plain ones.
    Enter(page_->CircleClients());
    // Each circle is a button named by its caption.
    QAccessibleInterface* clients = QAccessible::queryAccessibleInterface(page_->CircleClients());
    ASSERT_NE(clients, nullptr);
    EXPECT_EQ(clients->role(), QAccessible::Button);
    EXPECT_EQ(clients->text(QAccessible::Name), "Clients");
    // The backdrop is pictured rather than the page, so that the gradient shows behind the
    // circles.
    vx::testing::TakePicture(*backdrop_, "mainwindow_home_circles", QSize(1100, 640));
    // The three circles with their captions, the pointer's one (Clients) greyed; the
    // configuration label at the bottom left.
    const std::pair<THomeCircle*, const char*> circles[] = {{page_->CircleGetANewQuote(), "lblHomePageNewQuote"},
                                                            {page_->CircleClients(), "lblHomePageClients"},
                                                            {page_->CircleSavedQuotes(), "lblHomePageSaveQuotes"}};
    const char* captions[] = {"Get a new quote", "Clients", "Saved quotes"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(circles[i].first->isVisible()) << i;
        // Index 1 is Clients, the one circle entered above; the other two must have kept no fill.
        EXPECT_EQ(circles[i].first->Fill(), i == 1 ? kCircleHighlight : kCircleNoFill) << i;
        auto* caption = vx::testing::FindControl<QLabel>(page_, circles[i].second);
        EXPECT_TRUE(caption->isVisible()) << i;
        EXPECT_EQ(caption->text(), captions[i]);
    }
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "Configuration: PRE");
    EXPECT_LT(label->geometry().left(), page_->width() / 4);
}

}  // namespace
}  // namespace vx::mainwindow
