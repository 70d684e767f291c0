// The About window: opened once, filled when made, closed by Escape.
#include <QCoreApplication>

#include "DialogsFixture.h"
#include "QtPrinters.h"
#include "platform/system/Date.h"
#include "ui/windows/ProductInfo.h"
#include "ui/windows/wndAbout.h"

namespace {

// Pins the two values the window takes from outside, the application version and the year, so that
// its texts can be compared exactly.
class About : public Dialogs {
protected:
    void SetUp() override {
        Dialogs::SetUp();
        // The version belongs to the whole process, so it is kept here and put back in TearDown
        // for the tests that follow.
        mVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
        SetYear(2031);
    }
    void TearDown() override {
        QCoreApplication::setApplicationVersion(mVersion);
        Dialogs::TearDown();
    }
    static void SetYear(int year) {
        // The last second of the year: a date shifted forward on its way to the notice would show
        // the next year and fail. The year is captured by value because the source is called after
        // this function has returned.
        Framework::SetDateSource([year] { return QDateTime(QDate(year, 12, 31), QTime(23, 59, 59)); });
    }
    // Null both for no window and for more than one, so a result that is not null also proves that
    // there is just one.
    static wndAbout* TheOne() {
        const QList<wndAbout*> open = Open<wndAbout>();
        return open.size() == 1 ? open.first() : nullptr;
    }

private:
    QString mVersion;
};

TEST_F(About, ASecondRequestShowsTheSameWindow) {
    GlobalMethods::ShowAboutWindow(false);
    wndAbout* first = TheOne();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(WaitExposed(first));
    // Another window has to be in front first, or the second request would have nothing to bring
    // forward. Activation comes from the window system with a delay, hence the wait.
    TestWindow other;
    other.Constructor();
    other.Show();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &other; }));
    GlobalMethods::ShowAboutWindow(false);
    EXPECT_EQ(TheOne(), first) << "still one About window";
    EXPECT_TRUE(WaitFor([&] { return WindowVDL::Window(0) == first; })) << "brought forward";
    GlobalMethods::ShowAboutWindow(true);
    EXPECT_EQ(TheOne(), first);
}

TEST_F(About, IsFilledWhenMade) {
    GlobalMethods::ShowAboutWindow(false);
    wndAbout* about = TheOne();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->lblAppName()->text(), QStringLiteral("Merivane"));
    EXPECT_EQ(about->lblAppVersion()->text(), QStringLiteral("Version 9.8.7"));
    EXPECT_EQ(about->lblAppInfo()->text(), QString::fromUtf8(ProductInfo::kProductDescription));
    QString notice = QString::fromUtf8(ProductInfo::kCopyrightTemplate);
    // Replacing a missing marker would silently do nothing, and the comparison would then say
    // nothing about the year.
    ASSERT_TRUE(notice.contains(QStringLiteral("[THIS_YEAR]")));
    // The template may separate its lines with carriage returns, while the label is expected to
    // hold line feeds.
    notice.replace(QStringLiteral("[THIS_YEAR]"), QStringLiteral("2031")).replace(u'\r', u'\n');
    EXPECT_EQ(about->lblCopyright()->text(), notice);
    EXPECT_EQ(about->windowTitle(), QString());
    EXPECT_FALSE(about->IncludeInWindowMenu);
    EXPECT_EQ(about->size(), QSize(284, 226));
    EXPECT_FALSE(about->ResizeableVDL());
    EXPECT_TRUE(about->HasCloseBoxVDL());
    EXPECT_FALSE(about->HasMinimizeBoxVDL());
    EXPECT_FALSE(about->HasMaximizeBoxVDL());
    EXPECT_EQ(about->cvsAppIcon()->geometry(), QRect(110, 8, 64, 64));
    for (QLabel* label : {about->lblAppName(), about->lblAppVersion(), about->lblAppInfo(), about->lblCopyright()}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        EXPECT_TRUE(label->alignment().testFlag(Qt::AlignHCenter));
    }
}

TEST_F(About, KeepsTheYearItWasMadeInUntilItIsOpenedAgain) {
    GlobalMethods::ShowAboutWindow(false);
    // This pointer turns null when the window is deleted, which is how the test sees that closing
    // destroys it and does not just hide it.
    QPointer<wndAbout> about = TheOne();
    ASSERT_TRUE(about);
    SetYear(2032);
    // The window is still open, so this request only shows it again and leaves the text from 2031
    // in place.
    GlobalMethods::ShowAboutWindow(false);
    EXPECT_TRUE(about->lblCopyright()->text().contains(QStringLiteral("2031")));
    EXPECT_FALSE(about->lblCopyright()->text().contains(QStringLiteral("2032")));
    about->close();
    ASSERT_TRUE(WaitFor([&] { return about.isNull(); }));
    GlobalMethods::ShowAboutWindow(false);
    ASSERT_NE(TheOne(), nullptr) << "a new one once the first has closed";
    EXPECT_TRUE(TheOne()->lblCopyright()->text().contains(QStringLiteral("2032")));
}

TEST_F(About, EscapeClosesItAndOtherKeysDoNot) {
    GlobalMethods::ShowAboutWindow(false);
    QPointer<wndAbout> about = TheOne();
    ASSERT_TRUE(about);
    ASSERT_TRUE(WaitExposed(about));
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space}) Key(about, key);
    // Gives a close set off by one of the keys time to happen before the window is checked.
    Pump(100);
    EXPECT_TRUE(about && about->isVisible());
    Key(about, Qt::Key_Escape);
    // Hidden is accepted as well as deleted, since the deletion may come later than the close.
    EXPECT_TRUE(WaitFor([&] { return about.isNull() || !about->isVisible(); }));
}

TEST_F(About, TheCloseCommandClosesIt) {
    GlobalMethods::ShowAboutWindow(false);
    QPointer<wndAbout> about = TheOne();
    ASSERT_TRUE(about);
    // True means that the window took the command as its own.
    EXPECT_TRUE(about->HandleMenuItem(QStringLiteral("FileClose")));
    EXPECT_TRUE(WaitFor([&] { return about.isNull() || !about->isVisible(); }));
}

} // namespace
