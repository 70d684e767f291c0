#pragma once
// The report form: one pane that every reporter window holds as its
// control myBugReporter. Page 0 is the form, page 1 shows that the report
// is being gathered and sent, page 2 thanks the player once the server has
// taken it.
//
// Submit checks the form, gathers the system profile on a ThreadSystemReport
// while page 1 shows, lets the player read the whole report that will be
// sent, and posts it to the server's report address. Nothing is sent when
// this copy has no server, or when the player does not confirm.
#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "net/HTTPSocketVDL.h"
#include "reporter/ThreadSystemReport.h"
#include "ui/controls/CanvasVDL.h"
#include "ui/controls/TextAreaUndo.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/windows/ContainerVDL.h"

class ccBugReporter : public ContainerVDL {
    Q_OBJECT
public:
    explicit ccBugReporter(QWidget* parent = nullptr);
    ~ccBugReporter() override;

    // Set by the opener before ConfigureControls.
    bool FromCrash = false;
    QString TheCrashLog;

    // --- Controls ---
    QStackedWidget* panMain() const { return mPanMain; }
    QLabel* lblBigBoldInfo() const { return mBigBoldInfo; }
    QLabel* lblShortHelp() const { return mShortHelp; }
    CanvasVDL* cvsAppIcon() const { return mAppIcon; }
    // Each label array has one element, reached by its own index.
    QLabel* Label2(std::int32_t index) const { return index == 0 ? mLabel2 : nullptr; }
    TextFieldUndo* txtName() const { return mName; }
    QLabel* Label3(std::int32_t index) const { return index == 1 ? mLabel3 : nullptr; }
    TextFieldUndo* txtEMail() const { return mEMail; }
    QLabel* Label4(std::int32_t index) const { return index == 2 ? mLabel4 : nullptr; }
    TextAreaUndo* txtReproducing() const { return mReproducing; }
    QLabel* Label5(std::int32_t index) const { return index == 1 ? mLabel5 : nullptr; }
    TextFieldUndo* txtNameOfFeature() const { return mNameOfFeature; }
    QLabel* lblID() const { return mID; }
    TextFieldUndo* txtFeatureID() const { return mFeatureID; }
    QLabel* Label6(std::int32_t index) const { return index == 4 ? mLabel6 : nullptr; }
    QLabel* Label7(std::int32_t index) const { return index == 3 ? mLabel7 : nullptr; }
    QPushButton* btnSubmitReport() const { return mSubmit; }
    QCheckBox* chkAlreadySubmitted() const { return mAlreadySubmitted; }
    QProgressBar* arwBusy() const { return mBusy; }
    QLabel* Label8(std::int32_t index) const { return index == 0 ? mLabel8 : nullptr; }
    QLabel* Label9(std::int32_t index) const { return index == 1 ? mLabel9 : nullptr; }
    CanvasVDL* cvsSmile() const { return mSmile; }
    QCheckBox* chkIncludeProfile() const { return mIncludeProfile; }
    QPushButton* btnCloseQuitLeft() const { return mCloseQuitLeft; }
    QPushButton* btnCloseDone() const { return mCloseDone; }
    QPushButton* btnSaveReport() const { return mSave; }
    HTTPSocketVDL* sktReport() const { return mSocket; }
    QTimer* tmrThreadCheckFinished() const { return mTimer; }

    // The report thread of the current or last submission, or nullptr.
    std::shared_ptr<ThreadSystemReport> xSystemProfilerThread() const { return mThread; }

    // --- Handlers ---
    virtual void cvsAppIcon_Open();
    virtual void btnSubmitReport_Action();
    virtual void cvsSmile_Open();
    virtual void btnCloseQuitLeft_Action();
    virtual void btnCloseDone_Action();
    virtual void btnSaveReport_Action();
    virtual void sktReport_PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                                        const QByteArray& content);
    virtual void sktReport_Error(std::int32_t code);
    virtual void tmrThreadCheckFinished_Action();
    // The pane closes with its window: the timer stops, the thread is
    // killed and dropped, and the socket closed, so no answer arrives later.
    virtual void Event_Close();
    // Fills name and e-mail from the player's card; after a crash, the
    // crash wording and the Save button. A copy built without a server says
    // at once, over the form, that the report cannot be sent.
    virtual void ConfigureControls();

    // Whether a close button of the pane asked its window to close.
    bool ClosingFromPane() const { return mClosingFromPane; }

    // Shows the player the whole report before it is sent; true sends it.
    // The default asks in a modal window; tests answer for the player.
    using Reviewer = std::function<bool(QWidget* pane, const QString& report)>;
    void SetReviewer(Reviewer reviewer) { mReviewer = std::move(reviewer); }

    // The report's form, its eleven pairs in their order.
    QList<QPair<QString, QString>> ReportForm() const;
    // The form as the player reviews it: every key and its whole value.
    static QString ReviewText(const QList<QPair<QString, QString>>& form);
    // Whether the server took the report: a 2xx status, and "success",
    // "successful" or "successfully" (any case) in the answer, with no
    // negated form ("unsuccessful", "not successful", "no success").
    static bool IsAccepted(int httpStatus, const QString& answer);
    // A server's answer as the player may read it: control characters
    // other than line breaks and tabs removed, cut to kMaxAnswerShown.
    static QString ShownAnswer(const QString& answer);
    static constexpr int kMaxAnswerShown = 4000;
    // The report address on the server, or empty without a server.
    static QString ReportAddress();

private:
    void Layout();
    void CreateControls() { _CreateControls0(); }
    void _CreateControls0();
    void PostReport();
    void Fail(const QString& explanation);
    void TellItCannotBeSent();
    void FitHeadline();
    void CloseWindow();

    QStackedWidget* mPanMain = nullptr;
    QLabel* mBigBoldInfo = nullptr;
    QLabel* mShortHelp = nullptr;
    CanvasVDL* mAppIcon = nullptr;
    QLabel* mLabel2 = nullptr;
    TextFieldUndo* mName = nullptr;
    QLabel* mLabel3 = nullptr;
    TextFieldUndo* mEMail = nullptr;
    QLabel* mLabel4 = nullptr;
    TextAreaUndo* mReproducing = nullptr;
    QLabel* mLabel5 = nullptr;
    TextFieldUndo* mNameOfFeature = nullptr;
    QLabel* mID = nullptr;
    TextFieldUndo* mFeatureID = nullptr;
    QLabel* mLabel6 = nullptr;
    QLabel* mLabel7 = nullptr;
    QPushButton* mSubmit = nullptr;
    QCheckBox* mAlreadySubmitted = nullptr;
    QProgressBar* mBusy = nullptr;
    QLabel* mLabel8 = nullptr;
    QLabel* mLabel9 = nullptr;
    CanvasVDL* mSmile = nullptr;
    QCheckBox* mIncludeProfile = nullptr;
    QPushButton* mCloseQuitLeft = nullptr;
    QPushButton* mCloseDone = nullptr;
    QPushButton* mSave = nullptr;
    HTTPSocketVDL* mSocket = nullptr;
    QTimer* mTimer = nullptr;

    std::shared_ptr<ThreadSystemReport> mThread;
    Reviewer mReviewer;
    bool mClosingFromPane = false;
    bool mClosed = false;
};
