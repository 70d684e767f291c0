/*
 * Checks for a newer version: it reads the XML feed that the inherited HTTP socket delivers and
 * compares its version with the running one. Progress goes to the open Software Update panes while
 * data arrives. A page then passes through ParsePage, which opens the update window or a message
 * box and returns the outcome; an error goes through Event_Error instead. Both store their message
 * in the preferences before ShowOutcome, which reads it from there. The overridden handlers call
 * the base last, so its signals go out after this class's own work.
 */
#include "VandrelUpdates.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <cmath>

#include "online/FeedXML.h"
#include "platform/app/ProcessState.h"
#include "platform/system/Date.h"
#include "prefs/CorePreferences.h"
#include "support/ErrorCodeHandler.h"
#include "support/GlobalMethods.h"
#include "support/XMLData.h"
#include "support/XMLExtension.h"
#include "online/OnlineSettings.h"
#include "prefs/CoreSettings.h"

namespace {

struct UpdatesState {
    VandrelUpdates::WindowOpener opener;
};

// SetWindowOpener and ParsePage meet here: the opener belongs to no single checker, so it can be
// installed before one exists.
UpdatesState& Updates() { return Framework::ProcessState::Get<UpdatesState>(); }

// The pane's answered or failed state; the date only with an answer.
void ShowOutcome(const QDateTime& answeredAt) {
    // Callers must store a new message first, because the panes are filled from the preferences
    // and not from an argument.
    const QString message = CoreSettings::SoftwareUpdateLastMsg.Get();
    ForEachSoftwareUpdatePane([&](GlobalMethods::SoftwareUpdatePaneVDL& pane) {
        if (QProgressBar* progress = pane.progUpdates()) progress->setVisible(false);
        if (QAbstractButton* button = pane.btnUpdateCheck()) button->setEnabled(true);
        if (QLabel* label = pane.lblLastThisCheck()) label->setText(message);
        if (QLabel* label = pane.lblLastChecked()) {
            // After a failure the date is invalid and the label keeps its earlier text, but it is
            // made visible again either way.
            if (answeredAt.isValid()) label->setText(XMLExtension::NiceDateVDL(answeredAt, true));
            label->setVisible(true);
        }
    });
}

} // namespace

void ForEachSoftwareUpdatePane(const std::function<void(GlobalMethods::SoftwareUpdatePaneVDL&)>& action) {
    // Widgets exist only under a QApplication; with a plain QCoreApplication, or none, there are
    // no panes to visit.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Windows that do not implement the pane's interface give null here and are skipped, as
        // are those that have no pane at the moment.
        const auto* holder = dynamic_cast<const GlobalMethods::SoftwareUpdateWindowVDL*>(window);
        if (GlobalMethods::SoftwareUpdatePaneVDL* pane = holder ? holder->ccSoftwareUpdate1() : nullptr) action(*pane);
    }
}

VandrelUpdates::VandrelUpdates(QObject* parent) : HTTPSocketVDL(parent) {}

void VandrelUpdates::SetWindowOpener(WindowOpener opener) { Updates().opener = std::move(opener); }

QString VandrelUpdates::ReleaseNotesPage(const QString& releaseNotes) {
    return QStringLiteral("<html><head><title>Update Available</title>") +
           QStringLiteral("<style type='text/css'>body {font-family:Verdana;font-size:11px;padding:0px;margin:10px;}"
                          "</style>") +
           QStringLiteral("</head><body bgcolor='#FFFFFF'>") + releaseNotes + QStringLiteral("</body></html>");
}

QString VandrelUpdates::RunningVersion() {
    const QStringList parts = QCoreApplication::applicationVersion().split(u'.');
    QStringList numbers;
    for (int i = 0; i < 3; ++i) numbers << QString::number(parts.value(i).toInt());
    return numbers.join(u'.');
}

void VandrelUpdates::Event_Connected() {
    iTotalBytesReceived = 0;
    HTTPSocketVDL::Event_Connected();
}

void VandrelUpdates::Event_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData) {
    iTotalBytesReceived = static_cast<std::int32_t>(bytesReceived);
    ForEachSoftwareUpdatePane([&](GlobalMethods::SoftwareUpdatePaneVDL& pane) {
        QProgressBar* progress = pane.progUpdates();
        // Leaves only this pane's turn; the remaining panes are still updated.
        if (!progress) return;
        if (totalBytes != 0) {
            // Rounds to the nearest whole percent, halves upwards: 335 of 1000 bytes is 33.5 and
            // shows 34, while 1000 of 3000 shows 33.
            progress->setValue(static_cast<int>(std::floor(iTotalBytesReceived * 100.0 / totalBytes + 0.5)));
        } else {
            // Maximum 0: a bar that shows activity without a share.
            progress->setValue(0);
            progress->setMaximum(0);
        }
    });
    HTTPSocketVDL::Event_ReceiveProgress(bytesReceived, totalBytes, newData);
}

void VandrelUpdates::Event_PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                                        const QByteArray& content) {
    // The date is the answer's, taken before any message box waits for the user.
    const QDateTime now = Framework::Now();
    // The HTTP status is not consulted: an error page is parsed like any other, and its outcome is
    // stored as the result of the check.
    const QString message = ParsePage(QString::fromUtf8(content));
    CoreSettings::SoftwareUpdateLastMsg.Set(message);
    OnlineSettings::SoftwareUpdateLastCheck.Set(Framework::TotalSeconds(now));
    ShowOutcome(now);
    HTTPSocketVDL::Event_PageReceived(url, httpStatus, headers, content);
}

// Returns the message to store, and also acts on the result: a newer version opens the update
// window, and the other outcomes show a box when showAllNotices is set.
QString VandrelUpdates::ParsePage(const QString& content) {
    QString outcome;
    const XMLData root = FeedXML::Load(content);
    // The product is looked up only under a root that exists; the two failures get different
    // messages below.
    const XMLData product = root.Exists() ? root.GetXMLData(QStringLiteral("merivane")) : XMLData();
    if (!root.Exists()) {
        outcome = QStringLiteral("Software Update XML could not be parsed.");
    } else if (!product.Exists()) {
        outcome = QStringLiteral("Software not found in Software Update XML feed.");
    } else {
        const QString running = RunningVersion();
        const QString version = product.GetRawString(QStringLiteral("version"), QString());
        product.GetRawString(QStringLiteral("minimumSystemVersion"), QString());
        const QString macpath = product.GetRawString(QStringLiteral("macpath"), QString());
        product.GetRawString(QStringLiteral("winpath"), QString());
        const QString releaseNotes = product.GetRawString(QStringLiteral("releasenotes"), QString());
        if (version.trimmed().isEmpty()) {
            // A feed without a version says nothing about this copy.
            outcome = QStringLiteral("Software not found in Software Update XML feed.");
        } else {
            // The feed's version comes first, so a positive result means that the feed is newer:
            // 2.6.0 against a running 2.5.0 leads to the update branch.
            const std::int32_t order = GlobalMethods::CompareVersions(version, running);
            if (order == 0) {
                outcome = QStringLiteral("No new software updates were available.");
            } else if (order < 0) {
                outcome = QStringLiteral("This copy is newer than posted on our site!");
            } else {
                const QString ignored = OnlineSettings::SoftwareUpdateIgnoreVersion.Get();
                const bool skipped = version.compare(ignored, Qt::CaseInsensitive) == 0;
                // A version the player chose to ignore opens no window in a quiet check. With
                // showAllNotices it opens all the same, and the skipped flag tells the window
                // about that choice.
                if (!skipped || showAllNotices) {
                    if (const WindowOpener& opener = Updates().opener)
                        opener({version, macpath, ReleaseNotesPage(releaseNotes), skipped});
                }
                // Returns before the message box below, so a found update is announced by its
                // window alone. The message is returned even when the version was skipped or no
                // opener is installed.
                return QStringLiteral("An update to version ") + version + QStringLiteral(" is available.");
            }
        }
    }
    if (showAllNotices)
        GlobalMethods::MsgBoxVDL(QStringLiteral("Software Update check has been run.\n\n") + outcome, false, true);
    return outcome;
}

void VandrelUpdates::Event_Error(std::int32_t code) {
    // The base stores the code before it raises this event, so this is the failure being reported.
    const std::int32_t failure = LastErrorCode();
    const bool lost = failure == SocketError::LostConnection;
    const QString text = ErrorCodeHandler::GetSocketErrorMsg(failure);
    // Only the first line of the text is kept: "A", a line break and "B" are stored as "Error: A".
    // The time of the last check is left alone, because it belongs to the last answered check.
    if (!lost) CoreSettings::SoftwareUpdateLastMsg.Set(QStringLiteral("Error: ") + text.section(u'\n', 0, 0));
    // A lost connection stores nothing, but the panes leave their checking
    // state all the same.
    bool paneOpen = false;
    ForEachSoftwareUpdatePane([&paneOpen](GlobalMethods::SoftwareUpdatePaneVDL&) { paneOpen = true; });
    // The invalid date stands for "no answer". After a lost connection the panes show the message
    // of the earlier check again, since nothing new was stored.
    ShowOutcome(QDateTime());
    // A check the player asked for ends in a message: where no open pane
    // shows the failure (a lost connection no pane shows), it is told in a
    // box.
    if (showAllNotices && (!paneOpen || lost)) {
        const QString what = lost ? QStringLiteral("The connection to the server was lost before its answer was "
                                                   "complete. Please try again later.")
                                  : text;
        GlobalMethods::MsgBoxVDL(QStringLiteral("Software Update check has been run.\n\nError: ") + what, false, true);
    }
    HTTPSocketVDL::Event_Error(code);
}
