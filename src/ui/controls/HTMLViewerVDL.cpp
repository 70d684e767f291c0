#include "HTMLViewerVDL.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringDecoder>
#include <QTextDocument>

#include "platform/files/FileOperations.h"
#include "platform/system/SystemLog.h"
#include "platform/text/TextEncoding.h"
#include "support/FolderItemExtension.h"
#include "support/GlobalMethods.h"
#include "ui/controls/HTMLShape.h"

namespace {

// Said when the answer is "nothing": an empty value, not a null one, or the
// document would read the file by itself. A picture refused is a blank one:
// for a picture that does not decode, Qt reads the name given in the page
// as a file of its own accord (any absolute path, a FIFO included).
QVariant Refused(int type) {
    if (type == QTextDocument::ImageResource) {
        static const QImage blank = [] {
            QImage image(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            return image;
        }();
        return blank;
    }
    return QVariant(QByteArray());
}

QString Document(const QString& body) {
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

QString TooLarge() {
    return Document(QStringLiteral("<p>") + HTMLViewerVDL::kTooLargeText + QStringLiteral("</p>"));
}

bool IsInside(const QString& path, const QString& folder) {
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

HTMLViewerVDL::HTMLViewerVDL(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { OpenLink(url); });
}

HTMLViewerVDL::~HTMLViewerVDL() {
    Destructor();
}

void HTMLViewerVDL::Destructor() {
    for (qsizetype i = xLoadTempPages.size() - 1; i >= 0; --i) {
        const std::optional<Framework::FolderItem>& page = xLoadTempPages.at(i);
        if (!page || !page->Occupied()) continue;
        if (Framework::Files::Remove(*page) != 0)
            Framework::SystemLog::Write(QStringLiteral("Failed to delete temporary HTML file at: ") +
                                        page->Path());
    }
    xLoadTempPages.clear();
}

void HTMLViewerVDL::LoadPage(const Framework::FolderItem& file) {
    mPage = QUrl::fromLocalFile(file.Path());
    // A temporary page's folder is everybody's temporary folder.
    mResourceFolder = xLoadTempPages.contains(file) ? std::nullopt : file.Parent();
    clearHistory();
    // The same file again is read again: it may have changed.
    if (source() == mPage) reload();
    else setSource(mPage, QTextDocument::HtmlResource);
}

void HTMLViewerVDL::LoadTemporaryPageVDL(const QString& html) {
    const std::optional<Framework::FolderItem> file =
        FolderItemExtension::GetTempFolderItemVDL(true, QStringLiteral(".html"));
    if (!file) {
        GlobalMethods::MsgBoxVDL(
            QStringLiteral("Could not load temporary HTML page because a temporary item could "
                           "not be allocated on the startup disk.\n\nPlease ensure you have "
                           "permission to write to this disk."),
            false, true);
        return;
    }
    if (!FolderItemExtension::SaveInfoToFileVDL(file, Framework::TaggedText::FromString(html),
                                                true)) {
        // The empty file made for the page would otherwise stay behind.
        Framework::Files::Remove(*file);
        return;
    }
    if (!file->Exists()) {
        GlobalMethods::MsgBoxVDL(
            QStringLiteral(
                "Failed to find temporary HTML page after it was written to the disk.\n\nThe temporary "
                "file may have been deleted before it could be read, or you may have not had permission "
                "to create this file in the computer's temporary folder."),
            false, true);
        return;
    }
    // Recorded before it loads, so it goes with the viewer even when the
    // load fails with an exception.
    xLoadTempPages.append(file);
    LoadPage(*file);
}

QVariant HTMLViewerVDL::loadResource(int type, const QUrl& name) {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    // A page of the program's own may hold pictures written in it, which the
    // document decodes itself; a page from outside gets none: a small text
    // can hold a picture that decodes to a hundred megabytes.
    if (url.scheme() == QLatin1String("data")) return mResourceFolder ? QVariant() : Refused(type);
    if (!url.isLocalFile()) return Refused(type);
    if (type == QTextDocument::HtmlResource) {
        if (url.adjusted(QUrl::RemoveFragment) != mPage) return Refused(type);
        return LoadBoundedPage(url);
    }
    // A picture or style sheet: a regular file inside the page's folder,
    // after every link is followed, and not too large.
    if (!mResourceFolder) return Refused(type);
    const QFileInfo info(url.toLocalFile());
    const QString folder = QFileInfo(mResourceFolder->Path()).canonicalFilePath();
    if (!info.isFile() || !IsInside(info.canonicalFilePath(), folder) || info.size() > kMaxResourceBytes)
        return Refused(type);
    return QTextBrowser::loadResource(type, url);
}

QVariant HTMLViewerVDL::LoadBoundedPage(const QUrl& url) const {
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return Refused(QTextDocument::HtmlResource);
    const QByteArray bytes = file.read(kMaxResourceBytes + 1);
    if (bytes.size() > kMaxResourceBytes) return TooLarge();
    // Read as Qt reads a page: by its byte-order mark or charset, else UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    return BoundedPage(decoder(bytes));
}

QString HTMLViewerVDL::BoundedPage(const QString& html) {
    if (!HTMLShape::Measure(html).beyond) return html;
    const QString text = HTMLShape::PlainText(html, 1000, kMaxTextCharacters);
    if (text.size() > kMaxTextCharacters) return TooLarge();
    // Kept as written: lines and blanks as they are, wrapped at the edge.
    return Document(QStringLiteral("<p style=\"white-space: pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>"));
}

void HTMLViewerVDL::OpenLink(const QUrl& url) {
    const QUrl target = url.isRelative() ? source().resolved(url) : url;
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        QDesktopServices::openUrl(target);
}
