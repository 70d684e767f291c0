#pragma once
// The HTML viewer of the update, web-notice and setup windows: a
// QTextBrowser that shows an HTML string by writing it to a temporary file
// of its own and loading that file, and deletes every such file when it is
// destroyed.
//
// The pages it shows come from the network, so it runs no scripts (Qt's
// text browser has none), fetches nothing from the network, and reads no
// local file but the page itself and, for a page loaded from a file with
// LoadPage, the regular files inside that page's folder (pictures, style
// sheets), up to kMaxResourceBytes each. A link opens in the desktop's web
// browser when the user clicks it, and only an http or https link; the
// viewer itself never follows one.
//
// Qt lays a page out on the GUI thread, in time that grows steeply with
// its nesting and size, so what reaches Qt is bounded first (HTMLShape): a
// page beyond the bounds shows as its plain text, and one whose text is
// beyond kMaxTextCharacters, or whose file is larger than
// kMaxResourceBytes, shows kTooLargeText instead.
#include <QList>
#include <QTextBrowser>
#include <QUrl>
#include <optional>

#include "platform/files/FolderItem.h"

class HTMLViewerVDL : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr qint64 kMaxResourceBytes = 8 * 1024 * 1024;
    static constexpr qsizetype kMaxTextCharacters = 64 * 1024;
    static inline const QString kTooLargeText = QStringLiteral("This page is too large to be shown.");

    // The document Qt is given for the page's HTML: the page itself when
    // its shape is within the bounds, else its plain text, else the
    // too-large text.
    static QString BoundedPage(const QString& html);

    explicit HTMLViewerVDL(QWidget* parent = nullptr);
    // Runs Destructor.
    ~HTMLViewerVDL() override;

    // Shows the HTML file; pictures and style sheets may come from its
    // folder, unless it is one of the viewer's temporary pages.
    virtual void LoadPage(const Framework::FolderItem& file);

    // Shows the HTML document through a new temporary file (made only if
    // nothing is at its name, readable by the user alone). A failure to
    // make or write the file is told in a message and leaves the viewer
    // showing what it showed.
    virtual void LoadTemporaryPageVDL(const QString& html);

protected:
    // Deletes the temporary files this viewer wrote, the latest first; a
    // file that cannot be deleted is logged.
    virtual void Destructor();

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void OpenLink(const QUrl& url);
    QVariant LoadBoundedPage(const QUrl& url) const;

    QList<std::optional<Framework::FolderItem>> xLoadTempPages;
    // The page being shown, and the folder its resources may come from.
    QUrl mPage;
    std::optional<Framework::FolderItem> mResourceFolder;
};
