// The HTML viewer: its temporary pages, what it reads, and the links it
// opens.
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <sys/stat.h>

#include "TextControlsFixture.h"
#include "platform/system/Random.h"
#include "platform/system/SystemLog.h"
#include "support/FolderItemExtension.h"
#include "support/GlobalMethods.h"
#include "ui/controls/HTMLViewerVDL.h"

namespace {

// Records the messages the viewer shows instead of opening windows.
class MessageRecorder : public GlobalMethods::WindowCommands {
public:
    explicit MessageRecorder(QStringList* shown) : mShown(shown) {}
    void ShowMessage(const QString& headline, const QString& explanation, bool modal) override {
        mShown->append(headline + QStringLiteral(" | ") + explanation +
                       (modal ? QString() : QStringLiteral(" (not modal)")));
    }
    void ShowAboutWindow() override {}
    void ShowPreferencesWindow() override {}
    void RebuildWindowMenu() override {}

private:
    QStringList* mShown;
};

// Records the URLs the desktop is asked to open.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

class HTMLViewer : public TextControls {
protected:
    void SetUp() override {
        TextControls::SetUp();
        ASSERT_TRUE(temporary.isValid());
        UseTemporaryFolder([this] { return temporary.path(); });
        GlobalMethods::SetWindowCommands(std::make_unique<MessageRecorder>(&messages));
    }
    void TearDown() override {
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        TextControls::TearDown();
    }

    HTMLViewerVDL* Viewer() { return Place(new HTMLViewerVDL); }
    static void UseTemporaryFolder(std::function<QString()> folder) {
        FolderItemExtension::FileServices services;
        services.temporaryFolder = std::move(folder);
        FolderItemExtension::SetFileServices(services);
    }
    QStringList TemporaryFiles() const {
        return QDir(temporary.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QString OnlyTemporaryFile() const {
        const QStringList files = TemporaryFiles();
        EXPECT_EQ(files.size(), 1);
        return files.isEmpty() ? QString() : temporary.path() + QLatin1Char('/') + files.first();
    }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray PngBytes() {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Whether the viewer's document holds the picture at that address.
    static bool ShowsPicture(HTMLViewerVDL* v, const QUrl& url) {
        const QVariant r = v->document()->resource(QTextDocument::ImageResource, url);
        return r.typeId() == QMetaType::QPixmap || r.typeId() == QMetaType::QImage;
    }

    QTemporaryDir temporary;
    QTemporaryDir elsewhere;
    QStringList messages;
};

// --- Temporary pages ---

TEST_F(HTMLViewer, APageIsShownFromAFileOnlyItsUserCanRead) {
    HTMLViewerVDL* v = Viewer();
    const QString html = QStringLiteral("<html><body><p>Caf\u00e9 <b>news</b></p></body></html>");
    v->LoadTemporaryPageVDL(html);
    EXPECT_EQ(v->toPlainText(), QStringLiteral("Caf\u00e9 news"));
    const QString file = OnlyTemporaryFile();
    EXPECT_EQ(Read(file), html.toUtf8()) << "the text's bytes, no byte-order mark";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HTMLViewer, EveryPageItWroteGoesWithTheViewer) {
    {
        HTMLViewerVDL* v = Viewer();
        v->LoadTemporaryPageVDL(QStringLiteral("<p>same</p>"));
        v->LoadTemporaryPageVDL(QStringLiteral("<p>same</p>"));
        v->LoadTemporaryPageVDL(QString());
        EXPECT_EQ(v->toPlainText(), QString()) << "an empty page is a page";
        EXPECT_EQ(TemporaryFiles().size(), 3);
        delete v;
    }
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

TEST_F(HTMLViewer, AViewerThatLoadedNothingDeletesAndLogsNothing) {
    Write(temporary.path() + QStringLiteral("/someone-elses.html"), "<p>x</p>");
    Framework::LogCapture log;
    delete Viewer();
    EXPECT_EQ(TemporaryFiles(), QStringList{QStringLiteral("someone-elses.html")});
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(HTMLViewer, APageGoneBeforeTheViewerIsSkippedSilently) {
    HTMLViewerVDL* v = Viewer();
    v->LoadTemporaryPageVDL(QStringLiteral("<p>one</p>"));
    ASSERT_TRUE(QFile::remove(OnlyTemporaryFile()));
    Framework::LogCapture log;
    delete v;
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(HTMLViewer, APageThatCannotBeDeletedIsLogged) {
    HTMLViewerVDL* v = Viewer();
    v->LoadTemporaryPageVDL(QStringLiteral("<p>one</p>"));
    v->LoadTemporaryPageVDL(QStringLiteral("<p>two</p>"));
    const QStringList files = TemporaryFiles();
    ASSERT_EQ(files.size(), 2);
    // Something the viewer cannot delete has taken the first page's name.
    const QString stuck = temporary.path() + QLatin1Char('/') + files.first();
    ASSERT_TRUE(QFile::remove(stuck));
    ASSERT_TRUE(QDir().mkpath(stuck + QStringLiteral("/inside")));
    Framework::LogCapture log;
    delete v;
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Failed to delete temporary HTML file at: ") + stuck});
    EXPECT_EQ(TemporaryFiles(), QStringList{files.first()}) << "the other page is deleted all the same";
}

// A viewer whose page fails to load with an exception.
class FailingViewer : public HTMLViewerVDL {
public:
    using HTMLViewerVDL::HTMLViewerVDL;
    void LoadPage(const Framework::FolderItem& file) override {
        HTMLViewerVDL::LoadPage(file);
        throw std::runtime_error("load failed");
    }
};

TEST_F(HTMLViewer, APageWhoseLoadFailedStillGoesWithTheViewer) {
    auto* v = Place(new FailingViewer);
    EXPECT_THROW(v->LoadTemporaryPageVDL(QStringLiteral("<p>x</p>")), std::runtime_error);
    EXPECT_EQ(TemporaryFiles().size(), 1);
    delete v;
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

TEST_F(HTMLViewer, NoTemporaryFolderIsToldAndTheViewerKeepsItsPage) {
    HTMLViewerVDL* v = Viewer();
    v->LoadTemporaryPageVDL(QStringLiteral("<p>before</p>"));
    UseTemporaryFolder([] { return QStringLiteral("/nonexistent/merivane"); });
    v->LoadTemporaryPageVDL(QStringLiteral("<p>after</p>"));
    EXPECT_EQ(v->toPlainText(), QStringLiteral("before"));
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Could not load temporary HTML page because a temporary item could not be "
                            "allocated on the startup disk. | Please ensure you have permission to "
                            "write to this disk.")});
}

TEST_F(HTMLViewer, AFailedWriteLeavesNoFileBehind) {
    HTMLViewerVDL* v = Viewer();
    v->LoadTemporaryPageVDL(QStringLiteral("<p>before</p>"));
    const QStringList before = TemporaryFiles();
    // The page's own name is drawn; the writer's file beside it is not.
    int draws = 0;
    FolderItemExtension::FileServices services;
    services.randomBytes = [&draws](unsigned char* buffer, std::size_t size) {
        return ++draws <= 1 && Framework::SystemRandomBytes(buffer, size);
    };
    services.temporaryFolder = [this] { return temporary.path(); };
    FolderItemExtension::SetFileServices(services);
    v->LoadTemporaryPageVDL(QStringLiteral("<p>after</p>"));
    EXPECT_EQ(v->toPlainText(), QStringLiteral("before"));
    EXPECT_EQ(TemporaryFiles(), before);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages.first().startsWith(QStringLiteral("There was en error writing to the destination file. | ")))
        << messages.first().toStdString();
}

// --- What the viewer reads ---

TEST_F(HTMLViewer, ATemporaryPageReadsNoOtherFile) {
    const QByteArray png = PngBytes();
    Write(elsewhere.path() + QStringLiteral("/private.png"), png);
    Write(temporary.path() + QStringLiteral("/beside.png"), png);
    const QUrl outside = QUrl::fromLocalFile(elsewhere.path() + QStringLiteral("/private.png"));
    HTMLViewerVDL* v = Viewer();
    v->LoadTemporaryPageVDL(QStringLiteral("<p><img src=\"%1\"><img src=\"beside.png\">"
                                           "<img src=\"https://example.invalid/pixel.png\"></p>")
                                .arg(outside.toString()));
    EXPECT_FALSE(ShowsPicture(v, outside));
    EXPECT_FALSE(ShowsPicture(v, QUrl::fromLocalFile(temporary.path() + QStringLiteral("/beside.png"))));
    EXPECT_FALSE(ShowsPicture(v, QUrl(QStringLiteral("https://example.invalid/pixel.png"))));
}

TEST_F(HTMLViewer, APageFromAFileReadsOnlyRegularFilesInItsFolder) {
    const QByteArray png = PngBytes();
    const QString folder = elsewhere.path() + QStringLiteral("/HTML");
    ASSERT_TRUE(QDir().mkpath(folder));
    Write(folder + QStringLiteral("/logo.png"), png);
    Write(elsewhere.path() + QStringLiteral("/outside.png"), png);
    ASSERT_TRUE(
        QFile::link(elsewhere.path() + QStringLiteral("/outside.png"), folder + QStringLiteral("/link.png")));
    QFile big(folder + QStringLiteral("/big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(png);
    ASSERT_TRUE(big.resize(HTMLViewerVDL::kMaxResourceBytes + 1));
    big.close();
    Write(folder + QStringLiteral("/notes.html"), "<p><img src=\"logo.png\"><img src=\"../outside.png\"><img "
                                                  "src=\"link.png\"><img src=\"big.png\"></p>");
    HTMLViewerVDL* v = Viewer();
    v->LoadPage(*Framework::FolderItem::FromPath(folder + QStringLiteral("/notes.html")));
    EXPECT_TRUE(ShowsPicture(v, QUrl::fromLocalFile(folder + QStringLiteral("/logo.png"))));
    EXPECT_FALSE(ShowsPicture(v, QUrl::fromLocalFile(elsewhere.path() + QStringLiteral("/outside.png"))));
    EXPECT_FALSE(ShowsPicture(v, QUrl::fromLocalFile(folder + QStringLiteral("/link.png"))));
    EXPECT_FALSE(ShowsPicture(v, QUrl::fromLocalFile(folder + QStringLiteral("/big.png"))));
}

TEST_F(HTMLViewer, AFileLoadedAgainIsReadAgain) {
    const QString page = elsewhere.path() + QStringLiteral("/notes.html");
    Write(page, "<p>first</p>");
    HTMLViewerVDL* v = Viewer();
    const Framework::FolderItem file = *Framework::FolderItem::FromPath(page);
    v->LoadPage(file);
    EXPECT_EQ(v->toPlainText(), QStringLiteral("first"));
    Write(page, "<p>second</p>");
    v->LoadPage(file);
    EXPECT_EQ(v->toPlainText(), QStringLiteral("second"));
}

// --- Links ---

TEST_F(HTMLViewer, OnlyAClickedWebLinkOpensAndOnlyInTheBrowser) {
    Browser browser;
    for (const char* scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &browser, "Open");
    HTMLViewerVDL* v = Viewer();
    v->resize(400, 300);
    v->LoadTemporaryPageVDL(QStringLiteral("<p><a href=\"https://example.org/news\">web</a></p>"
                                           "<p><a href=\"file:///etc/passwd\">file</a></p>"
                                           "<p><a href=\"mailto:x@example.org\">mail</a></p>"));
    const QUrl shown = v->source();
    EXPECT_TRUE(browser.opened.isEmpty()) << "loading opens nothing";
    auto click = [v](int block) {
        QTextCursor c(v->document()->findBlockByNumber(block));
        c.movePosition(QTextCursor::NextCharacter);
        const QPoint at = v->cursorRect(c).center() - QPoint(2, 0);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    };
    click(0);
    click(1);
    click(2);
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/news"))});
    EXPECT_EQ(v->source(), shown) << "the viewer follows no link itself";
}

} // namespace

#include "HTMLViewerTest.moc"
