/*
 * Builds a small window of an icon and four centred labels, and keeps one copy of it in use. The
 * labels first carry placeholder names; Constructor runs Layout, then the control creation, then
 * RaiseOpen, which puts in the real texts before the window is centred and shown. Key presses are
 * turned into text and tested for Escape before the base class gets them.
 */
#include "wndAbout.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/system/Date.h"
#include "platform/text/TextConversion.h"
#include "ui/windows/DialogKit.h"
#include "ui/windows/ProductInfo.h"
#include "ui/windows/WindowStyle.h"

namespace {

// Centred, selectable and copyable; each shows its name until the window
// opens.
QLabel* AboutLabel(QWidget* window, const char* name, QRect where, const DialogKit::FontRole& font,
                   bool wrap) {
    return DialogKit::Label(window, name, QLatin1String(name), where, font, {Qt::AlignHCenter, wrap, true});
}

} // namespace

void wndAbout::Layout() {
    Frame = WindowStyle::FrameDocument;
    resize(284, 226);
    setWindowTitle(QString());
    CloseBox = true;
    Resizeable = false;
    MinimizeButton = false;
    MaximizeButton = false;
}

void wndAbout::_CreateControls0() {
    mAppIcon = DialogKit::Canvas<ApplicationIconCanvas>(this, "cvsAppIcon", QRect(110, 8, 64, 64));
    mAppName =
        AboutLabel(this, "lblAppName", QRect(24, 84, 236, 18), DialogKit::System.Sized(14).Bold(), false);
    mAppVersion =
        AboutLabel(this, "lblAppVersion", QRect(24, 110, 236, 13), DialogKit::SmallSystem.Sized(10), false);
    mAppInfo = AboutLabel(this, "lblAppInfo", QRect(24, 131, 236, 42), DialogKit::SmallSystem, true);
    mCopyright =
        AboutLabel(this, "lblCopyright", QRect(24, 180, 236, 26), DialogKit::SmallSystem.Sized(10), true);
}

void wndAbout::RaiseOpen() {
    const QDateTime now = Framework::Now();
    IncludeInWindowMenu = false;
    mAppVersion->setText(QStringLiteral("Version ") + QCoreApplication::applicationVersion());
    mAppName->setText(QString::fromUtf8(ProductInfo::kProductName));
    // The notice's lines are separated by carriage returns.
    mCopyright->setText(Framework::ReplaceLineEndings(
        CopyrightNoticeVDL(QString::fromUtf8(ProductInfo::kCopyrightTemplate), now)));
    mAppInfo->setText(QString::fromUtf8(ProductInfo::kProductDescription));
    // The base call emits Open, so it comes last: whoever listens finds the labels already filled.
    WindowVDL::RaiseOpen();
}

bool wndAbout::Event_KeyDown(const QString& key) {
    // Keys such as Shift give an empty text, so the length is tested before the first character is
    // read.
    if (!key.isEmpty() && key.at(0).unicode() == 27) {
        close();
        return true;
    }
    return false;
}

void wndAbout::keyPressEvent(QKeyEvent* event) {
    // Escape is recognised by its key code, so the result does not depend on the text the event
    // carries for it.
    const QString key = event->key() == Qt::Key_Escape ? QString(QChar(27)) : event->text();
    if (Event_KeyDown(key)) return;
    WindowVDL::keyPressEvent(event);
}

QString CopyrightNoticeVDL(const QString& copyrightTemplate, const QDateTime& date) {
    const QString year = QStringLiteral("%1").arg(date.date().year(), 4, 10, QLatin1Char('0'));
    QString notice = copyrightTemplate;
    // In the notice's first year the span is that one year.
    notice.replace(year + QStringLiteral("-[THIS_YEAR]"), year);
    // This must follow the span replacement. With "2026-[THIS_YEAR]", 2026 gives "2026" above,
    // while 2027 finds no span and gives "2026-2027" here; in the other order 2026 would give
    // "2026-2026".
    notice.replace(QStringLiteral("[THIS_YEAR]"), year);
    return notice;
}

void ShowAboutWindowVDL() {
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) {
        if (auto* open = qobject_cast<wndAbout*>(WindowVDL::Window(i))) {
            // The texts are not filled again, so the year shown stays that of the window's
            // opening.
            open->Show(true);
            return;
        }
    }
    auto* about = new wndAbout;
    about->Constructor();
    // Centring needs the size that Layout set during Constructor, and comes before Show so that
    // the window does not appear elsewhere first.
    DialogKit::CentreOnParentScreen(about);
    about->Show(true);
}
