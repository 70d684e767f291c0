// The agreement sheet over a stand-in for the setup assistant.
#include <QPushButton>

#include "DialogsFixture.h"
#include "QtPrinters.h"
#include "ui/windows/wndAgreementConfirm.h"

namespace {

// Tests look this setting up on disk, where a missing value and a stored false can be told apart.
const QString kCompleted = QStringLiteral("CompletedInitialSetup");

// The setup assistant as far as the sheet knows it: it learns of an
// agreement, and notes what it sees when it is asked to close.
class FakeAssistant : public WindowVDL, public AgreementSheetParent {
public:
    using WindowVDL::WindowVDL;
    bool HasAgreed = false;
    void SetHasAgreed(bool agreed) override { HasAgreed = agreed; }

    bool closeAsked = false;
    // Has to be set before the window can be asked to close, because calling an empty function
    // throws.
    std::function<std::optional<QVariant>()> readSetting;
    // Empty both before the question and when nothing was stored at that moment, so tests check
    // closeAsked as well.
    std::optional<QVariant> settingWhenAsked;
    // Starts as true so that a test expecting a closed sheet fails if the assistant was never
    // asked.
    bool sheetOpenWhenAsked = true;
    bool refuse = false;
    QPointer<wndAgreementConfirm> sheet;

protected:
    void Layout() override {
        resize(620, 440);
        setWindowTitle(QStringLiteral("Setup"));
    }
    // Takes its notes at the moment of the question. That is what lets a test prove the order of
    // storing, closing the sheet and closing the assistant, which the end state would not show.
    // Returning true keeps the window open.
    bool Event_CancelClose() override {
        closeAsked = true;
        settingWhenAsked = readSetting();
        // The sheet may already have been deleted by now, in which case the pointer is null and
        // counts as not open.
        sheetOpenWhenAsked = sheet && sheet->isVisible();
        return refuse;
    }
};

class AgreementSheet : public Dialogs {
protected:
    void SetUp() override {
        Dialogs::SetUp();
        assistant = new FakeAssistant;
        // Given before the window is constructed and shown, so a close at any later time finds it.
        assistant->readSetting = [] { return OnDisk(kCompleted); };
        assistant->Constructor();
        assistant->Show();
        ASSERT_TRUE(WaitExposed(assistant));
    }
    // The assistant's Continue: a new sheet, shown within the assistant until
    // it closes; act is given the sheet once it is on the screen. False when
    // the sheet stayed open (it is then closed so the test ends).
    bool Ask(const std::function<void(wndAgreementConfirm*)>& act, bool withParent = true) {
        auto* sheet = new wndAgreementConfirm;
        sheet->Constructor();
        // Only the link for reporting the answer is left out without a parent. The sheet is still
        // shown within the assistant.
        if (withParent) sheet->wParent = assistant.data();
        assistant->sheet = sheet;
        // A guarded copy for the lambda below: once the sheet is deleted it gives null and not a
        // dangling address.
        const QPointer<wndAgreementConfirm> shown = sheet;
        return WhileShown<wndAgreementConfirm>([&] { sheet->ShowModalWithin(assistant); },
                                               [&] { return shown.data(); }, act);
    }

    QPointer<FakeAssistant> assistant;
};

TEST_F(AgreementSheet, IsLaidOutAsAQuestionWithThreeAnswers) {
    // Set inside the callback, so the test fails if the sheet never appeared and the expectations
    // in there never ran.
    bool checked = false;
    EXPECT_TRUE(Ask([&](wndAgreementConfirm* sheet) {
        EXPECT_EQ(sheet->size(), QSize(505, 178));
        EXPECT_EQ(sheet->windowTitle(), QString());
        EXPECT_FALSE(sheet->HasCloseBoxVDL());
        EXPECT_FALSE(sheet->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), assistant.data()) << "it stands over the assistant";
        const QRect over = assistant->geometry();
        // With the assistant 620 wide the offset is (620 - 505) / 2 = 57, rounded down.
        EXPECT_EQ(sheet->pos(), QPoint(over.left() + (over.width() - 505) / 2, over.top())) << "centred at its top";
        EXPECT_EQ(sheet->lblBigInfo(0)->text(),
                  QStringLiteral("To continue the initial setup for this software you must agree to the terms of the "
                                 "software license agreement."));
        EXPECT_EQ(sheet->lblBigInfo(1)->text(),
                  QStringLiteral("Click agree to continue or click Disagree to cancel setup and quit the software."));
        EXPECT_EQ(sheet->lblBigInfo(0)->Index(), 0);
        EXPECT_EQ(sheet->lblBigInfo(1)->Index(), 1);
        EXPECT_TRUE(sheet->lblBigInfo(0)->font().bold());
        EXPECT_FALSE(sheet->lblBigInfo(1)->font().bold());
        // An index past the last label gives null and is not an error.
        EXPECT_EQ(sheet->lblBigInfo(2), nullptr);
        EXPECT_EQ(sheet->btnReadLicense()->geometry(), QRect(20, 138, 119, 20));
        EXPECT_EQ(sheet->btnDisagree()->geometry(), QRect(283, 138, 95, 20));
        EXPECT_EQ(sheet->btnAgree()->geometry(), QRect(390, 138, 95, 20));
        // A default or auto-default button could be pressed by Return. Both are off so that the
        // answer takes a deliberate click.
        for (QPushButton* b : {sheet->btnReadLicense(), sheet->btnAgree(), sheet->btnDisagree()}) {
            EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
            EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
        }
        checked = true;
        // The sheet has to close for the call to return, and this button does so without any other
        // effect.
        sheet->btnReadLicense()->click();
    }));
    EXPECT_TRUE(checked);
}

TEST_F(AgreementSheet, ReadLicenseOnlyClosesTheSheet) {
    EXPECT_TRUE(Ask([](wndAgreementConfirm* sheet) { sheet->btnReadLicense()->click(); }));
    EXPECT_FALSE(assistant->HasAgreed);
    EXPECT_FALSE(OnDisk(kCompleted).has_value()) << "no setting written";
    EXPECT_FALSE(assistant->closeAsked);
    EXPECT_TRUE(assistant->isVisible());
    // Continue again: a new sheet asks the same question.
    EXPECT_TRUE(Ask([](wndAgreementConfirm* sheet) { sheet->btnReadLicense()->click(); }));
}

TEST_F(AgreementSheet, AgreeTellsTheAssistantAndClosesTheSheet) {
    EXPECT_TRUE(Ask([](wndAgreementConfirm* sheet) { sheet->btnAgree()->click(); }));
    EXPECT_TRUE(assistant->HasAgreed);
    // Agreeing stores nothing by itself. The sheet only passes the answer on, and the setting
    // stays unwritten.
    EXPECT_FALSE(OnDisk(kCompleted).has_value());
    EXPECT_FALSE(assistant->closeAsked);
    EXPECT_TRUE(assistant->isVisible());
}

TEST_F(AgreementSheet, DisagreeStoresTheSetupAsNotCompletedThenClosesTheSheetThenTheAssistant) {
    // Since false is also the default, reading the preference could not show that Disagree wrote
    // it. The checks below therefore look for a value on disk.
    ASSERT_FALSE(CorePreferences::GetPrefsBoolValue(kCompleted)) << "false already, as its default";
    QPointer<FakeAssistant> watched = assistant;
    EXPECT_TRUE(Ask([](wndAgreementConfirm* sheet) { sheet->btnDisagree()->click(); }));
    ASSERT_TRUE(watched);
    EXPECT_TRUE(watched->closeAsked);
    ASSERT_TRUE(watched->settingWhenAsked.has_value()) << "written before the assistant was asked to close";
    EXPECT_EQ(*watched->settingWhenAsked, QVariant(false));
    EXPECT_FALSE(watched->sheetOpenWhenAsked) << "the sheet closed first";
    EXPECT_FALSE(watched->HasAgreed);
    EXPECT_TRUE(WaitFor([&] { return watched.isNull() || !watched->isVisible(); }));
}

// The refusal comes too late to undo anything: the setting has been stored as false by then, and
// only the assistant's own closing is prevented.
TEST_F(AgreementSheet, AnAssistantThatRefusesToCloseStaysAfterDisagree) {
    assistant->refuse = true;
    EXPECT_TRUE(Ask([](wndAgreementConfirm* sheet) { sheet->btnDisagree()->click(); }));
    EXPECT_TRUE(assistant->closeAsked);
    EXPECT_TRUE(assistant->isVisible());
    EXPECT_EQ(OnDisk(kCompleted), QVariant(false));
}

TEST_F(AgreementSheet, NoKeyAnswersTheQuestion) {
    bool openAfterKeys = false;
    EXPECT_TRUE(Ask([&](wndAgreementConfirm* sheet) {
        for (const char* focus : {"", "btnAgree", "btnDisagree", "btnReadLicense"}) {
            // Each button gets the focus in turn, since a focused button could react to a key that
            // the sheet itself ignores.
            if (QWidget* w = sheet->findChild<QWidget*>(QLatin1String(focus))) w->setFocus();
            Key(sheet, Qt::Key_Return);
            Key(sheet, Qt::Key_Enter, Qt::KeypadModifier);
            Key(sheet, Qt::Key_Escape);
        }
        // Leaves time for a close that a key may have started, so that the visibility read next
        // can be relied on.
        Pump(200);
        openAfterKeys = sheet->isVisible();
        sheet->btnReadLicense()->click();
    }));
    EXPECT_TRUE(openAfterKeys);
    EXPECT_FALSE(assistant->HasAgreed);
    EXPECT_FALSE(OnDisk(kCompleted).has_value());
    EXPECT_FALSE(assistant->closeAsked);
}

// The answer still closes the sheet, and Disagree still writes the setting. What falls away is
// each step that needs the parent: telling it of the agreement and asking it to close.
TEST_F(AgreementSheet, WithoutAParentAgreeOnlyClosesAndDisagreeOnlyStores) {
    EXPECT_TRUE(Ask([](wndAgreementConfirm* sheet) { sheet->btnAgree()->click(); }, false));
    EXPECT_FALSE(assistant->HasAgreed);
    EXPECT_TRUE(Ask([](wndAgreementConfirm* sheet) { sheet->btnDisagree()->click(); }, false));
    EXPECT_EQ(OnDisk(kCompleted), QVariant(false));
    EXPECT_FALSE(assistant->closeAsked);
}

} // namespace
