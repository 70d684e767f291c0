// The HTML viewer: its temporary pages, what it reads, and the links it
// opens.
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <sys/stat.h>

#include "TextControlsFixture.h"
#include "harness/FileOpenWatch.h"
#include "platform/system/Random.h"
#include "platform/system/SystemLog.h"
#include "support/FolderItemExtension.h"
#include "support/GlobalMethods.h"
#include "ui/controls/HTMLViewerVDL.h"

namespace {

// Records the messages the viewer shows instead of opening windows.
class MessageRecorder : public GlobalMethods::WindowCommands {
public:
    // The list belongs to the fixture and is only pointed to, so it must outlive this recorder.
    explicit MessageRecorder(QStringList* shown) : mShown(shown) {}
    void ShowMessage(const QString& headline, const QString& explanation, bool modal) override {
        // Headline and explanation are joined into one string, and a message that is not modal
        // gets a suffix. A test that compares the whole string thereby checks that the message was
        // modal.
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
    // QDesktopServices calls this slot by its name, given as a string, so renaming it breaks the
    // link test at run time and not when compiling. The class needs the moc file included at the
    // end for the same reason.
    void Open(const QUrl& url) { opened.append(url); }
};

// Gives the viewer a temporary folder of the test's own and records its messages, so that a test
// can list exactly what was written and what the user was told.
class HTMLViewer : public TextControls {
protected:
    void SetUp() override {
        TextControls::SetUp();
        ASSERT_TRUE(temporary.isValid());
        // The folder is asked for at each call and not stored, and a test may put another function
        // in its place later.
        UseTemporaryFolder([this] { return temporary.path(); });
        GlobalMethods::SetWindowCommands(std::make_unique<MessageRecorder>(&messages));
    }
    void TearDown() override {
        // The link test registers a Browser that lives on its own stack. Its handlers must go
        // before the next test, or a link opened there would reach a destroyed object.
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        TextControls::TearDown();
    }

    // Tests delete the result themselves when they need to see what its destructor cleans up.
    HTMLViewerVDL* Viewer() { return Place(new HTMLViewerVDL); }
    // The services are set as one struct, so a test that needs a second service beside the folder
    // has to fill both into the same struct, as the failed write test does.
    static void UseTemporaryFolder(std::function<QString()> folder) {
        FolderItemExtension::FileServices services;
        services.temporaryFolder = std::move(folder);
        FolderItemExtension::SetFileServices(services);
    }
    QStringList TemporaryFiles() const {
        // Folders are listed as well, because one test puts a folder where a page was. QDir sorts
        // by name unless told otherwise, which lets tests compare whole lists.
        return QDir(temporary.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QString OnlyTemporaryFile() const {
        const QStringList files = TemporaryFiles();
        // A wrong count marks the test failed but does not end it, so the empty list still has to
        // be handled below.
        EXPECT_EQ(files.size(), 1);
        return files.isEmpty() ? QString() : temporary.path() + QLatin1Char('/') + files.first();
    }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        // An unreadable file gives a text of its own, so it cannot pass for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static void Write(const QString& path, const QByteArray& bytes) {
        // Opening for writing empties an existing file, so a second call replaces the content. The
        // file closes on return, and the bytes are then there for the viewer to read.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray PngBytes() {
        // The size of 4 by 4 is what ShowsPicture recognises; change both together.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Whether the viewer's document holds the picture of PngBytes at that
    // address (a refused one is blank).
    static bool ShowsPicture(HTMLViewerVDL* v, const QUrl& url) {
        // A resource the document does not hold yet is asked of the viewer at this point, so the
        // call checks both what was loaded before and what the viewer would hand out now.
        const QVariant r = v->document()->resource(QTextDocument::ImageResource, url);
        // The picture may be held as a pixmap or as an image, and either counts if it has the size
        // of the test picture.
        if (r.typeId() == QMetaType::QPixmap) return r.value<QPixmap>().size() == QSize(4, 4);
        return r.typeId() == QMetaType::QImage && r.value<QImage>().size() == QSize(4, 4);
    }

    // Pages are written here. Files put into the other folder stand for those a page should not
    // reach.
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
    // The accented letter is one character but two bytes in UTF-8, so the comparison also shows
    // the encoding.
    EXPECT_EQ(Read(file), html.toUtf8()) << "the text's bytes, no byte-order mark";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type; 0600 lets the owner read and
    // write and gives group and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HTMLViewer, EveryPageItWroteGoesWithTheViewer) {
    {
        HTMLViewerVDL* v = Viewer();
        v->LoadTemporaryPageVDL(QStringLiteral("<p>same</p>"));
        // The same text again gets a file of its own, and so does the empty page, which makes
        // three files for the destructor to delete.
        v->LoadTemporaryPageVDL(QStringLiteral("<p>same</p>"));
        v->LoadTemporaryPageVDL(QString());
        EXPECT_EQ(v->toPlainText(), QString()) << "an empty page is a page";
        EXPECT_EQ(TemporaryFiles().size(), 3);
        delete v;
    }
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

TEST_F(HTMLViewer, AViewerThatLoadedNothingDeletesAndLogsNothing) {
    // The viewer must go by the files it wrote, not by what lies in the folder or how a name ends.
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
    // Capturing starts after the page is removed and before the viewer goes, so the log holds what
    // the destructor writes.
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
    // A folder with something in it can be removed neither as a file nor as an empty folder, so
    // deleting that path fails whatever rights the test runs with.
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
        // The page is loaded for real before the exception, so its file exists when the load
        // fails.
        HTMLViewerVDL::LoadPage(file);
        throw std::runtime_error("load failed");
    }
};

TEST_F(HTMLViewer, APageWhoseLoadFailedStillGoesWithTheViewer) {
    auto* v = Place(new FailingViewer);
    // The exception reaches the caller and the file stays until the viewer goes. The viewer
    // therefore has to note the file before it loads the page; noting it afterwards would leave
    // the file behind.
    EXPECT_THROW(v->LoadTemporaryPageVDL(QStringLiteral("<p>x</p>")), std::runtime_error);
    EXPECT_EQ(TemporaryFiles().size(), 1);
    delete v;
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

TEST_F(HTMLViewer, NoTemporaryFolderIsToldAndTheViewerKeepsItsPage) {
    HTMLViewerVDL* v = Viewer();
    v->LoadTemporaryPageVDL(QStringLiteral("<p>before</p>"));
    // The first page loads from a good folder, and the folder is replaced only then, so there is a
    // page to keep.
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
    // The services are replaced after the first page is written, so the count of draws starts with
    // the second page.
    FolderItemExtension::FileServices services;
    services.randomBytes = [&draws](unsigned char* buffer, std::size_t size) {
        // Draw 1 gives real random bytes and names the page. Draw 2 returns false without asking
        // the system, so the write fails after the page's name has been chosen.
        return ++draws <= 1 && Framework::SystemRandomBytes(buffer, size);
    };
    services.temporaryFolder = [this] { return temporary.path(); };
    FolderItemExtension::SetFileServices(services);
    v->LoadTemporaryPageVDL(QStringLiteral("<p>after</p>"));
    EXPECT_EQ(v->toPlainText(), QStringLiteral("before"));
    // Neither the page nor a half-written file beside it may remain.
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
    const QUrl written(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
    HTMLViewerVDL* v = Viewer();
    // Both addresses are filled in by one call, so a percent sign inside the first is not taken
    // for a place to fill.
    v->LoadTemporaryPageVDL(QStringLiteral("<p><img src=\"%1\"><img src=\"beside.png\">"
                                           "<img src=\"https://example.invalid/pixel.png\"><img src=\"%2\"></p>")
                                .arg(outside.toString(), written.toString()));
    // Asking for the size makes the document lay itself out, and that is when it asks for its
    // pictures.
    v->document()->documentLayout()->documentSize();
    EXPECT_FALSE(ShowsPicture(v, outside));
    // Lying in the same folder as the page does not help: a temporary page may not read its
    // neighbours, while a page loaded from a file may.
    EXPECT_FALSE(ShowsPicture(v, QUrl::fromLocalFile(temporary.path() + QStringLiteral("/beside.png"))));
    EXPECT_FALSE(ShowsPicture(v, QUrl(QStringLiteral("https://example.invalid/pixel.png"))));
    EXPECT_FALSE(ShowsPicture(v, written)) << "a picture written in the page";
}

TEST_F(HTMLViewer, APageFromAFileReadsOnlyRegularFilesInItsFolder) {
    const QByteArray png = PngBytes();
    const QString folder = elsewhere.path() + QStringLiteral("/HTML");
    ASSERT_TRUE(QDir().mkpath(folder));
    Write(folder + QStringLiteral("/logo.png"), png);
    Write(elsewhere.path() + QStringLiteral("/outside.png"), png);
    // The link's name lies in the page's folder but its target does not, so a check of the name
    // alone would let it through.
    ASSERT_TRUE(
        QFile::link(elsewhere.path() + QStringLiteral("/outside.png"), folder + QStringLiteral("/link.png")));
    QFile big(folder + QStringLiteral("/big.png"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(png);
    // The file begins with a whole picture and is stretched one byte past the most allowed, so its
    // size is the reason to refuse it and not its content.
    ASSERT_TRUE(big.resize(HTMLViewerVDL::kMaxResourceBytes + 1));
    big.close();
    const QUrl written(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
    Write(folder + QStringLiteral("/notes.html"), "<p><img src=\"logo.png\"><img src=\"../outside.png\"><img "
                                                  "src=\"link.png\"><img src=\"big.png\"><img src=\"" +
                                                      written.toEncoded() + "\"></p>");
    HTMLViewerVDL* v = Viewer();
    v->LoadPage(*Framework::FolderItem::FromPath(folder + QStringLiteral("/notes.html")));
    v->document()->documentLayout()->documentSize();
    EXPECT_TRUE(ShowsPicture(v, written)) << "a picture written in the program's own page";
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
    // The address is the same as before, so a viewer that compared addresses alone would go on
    // showing the first text.
    v->LoadPage(file);
    EXPECT_EQ(v->toPlainText(), QStringLiteral("second"));
}

// --- What is laid out ---

// How many tables and lists the viewer's document holds.
struct Structure {
    int tables = 0;
    int lists = 0;
};

// Qt keeps a table as a frame, and a nested table as a frame inside it, so the search has to go
// down through every child frame.
void CountTables(QTextFrame* frame, Structure& counted) {
    for (QTextFrame* child : frame->childFrames()) {
        if (qobject_cast<QTextTable*>(child)) ++counted.tables;
        CountTables(child, counted);
    }
}

Structure StructureOf(QTextDocument* document) {
    Structure counted;
    CountTables(document->rootFrame(), counted);
    // Each item of a list is a block that points to the same list. The set counts that list once,
    // however many items it has.
    QSet<QTextList*> lists;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.textList()) lists.insert(block.textList());
    counted.lists = int(lists.size());
    return counted;
}

QString Nested(const QString& open, const QString& close, int depth, const QString& inside) {
    return open.repeated(depth) + inside + close.repeated(depth);
}

// A page whose shape would take Qt long to lay out is shown as its text,
// or, when even that is too long, as a line that says so; a page of the
// usual shape is shown as it is. (Laid out unbounded, 20 nested tables
// take seconds and 24 do not finish; the shapes here are just past the
// bounds, so a missing bound shows as tables and lists, not as a hang.)
TEST_F(HTMLViewer, APageIsLaidOutOnlyWithinBoundsOfItsShape) {
    const QString tooLarge = HTMLViewerVDL::kTooLargeText;
    const QString longWord(20000, u'w');
    // Zero tables and lists mean that the page was shown as text. An empty text, as in the usual
    // row, leaves the wording unchecked. The 5000 items come to 24,999 characters and are still
    // shown; the table of 300 by 300 would come to 179,999 and gets the line instead.
    const struct {
        const char* name;
        QString html;
        int tables;
        int lists;
        QString text; // what the viewer shows, ZERO WIDTH SPACEs left out
    } cases[] = {
        {"usual", QStringLiteral("<h2>1.3</h2><ul><li>New levels</li></ul><table><tr><td>a</td><td>b</td></tr></table>"),
         1, 1, QString()},
        {"tables nested", Nested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), 6,
                                 QStringLiteral("deep")),
         0, 0, QStringLiteral("deep")},
        {"lists nested", Nested(QStringLiteral("<ul><li>"), QStringLiteral("</li></ul>"), 200, QStringLiteral("deep")),
         0, 0, QStringLiteral("deep")},
        {"divs nested", Nested(QStringLiteral("<div>"), QStringLiteral("</div>"), 5000, QStringLiteral("deep")), 0, 0,
         QStringLiteral("deep")},
        {"many elements", QStringLiteral("<ul>") + QStringLiteral("<li>item").repeated(5000) + QStringLiteral("</ul>"),
         0, 0, QStringLiteral("item\n").repeated(4999) + QStringLiteral("item")},
        {"many cells", QStringLiteral("<table><tr>") + QStringLiteral("<td>x").repeated(600) + QStringLiteral("</table>"),
         0, 0, QStringLiteral("x ").repeated(599) + QStringLiteral("x")},
        {"a flat table too large even as text",
         QStringLiteral("<table>") + (QStringLiteral("<tr>") + QStringLiteral("<td>x</td>").repeated(300)).repeated(300) +
             QStringLiteral("</table>"),
         0, 0, tooLarge},
        {"style rules", QStringLiteral("<style>%1</style><p>ruled</p>").arg(QStringLiteral("p.c{color:red}").repeated(1000)),
         0, 0, QStringLiteral("ruled")},
        {"a long word", QStringLiteral("<p>") + longWord + QStringLiteral("</p>"), 0, 0, longWord},
        {"a long page", QStringLiteral("<p>") + QStringLiteral("word ").repeated(60000) + QStringLiteral("</p>"), 0, 0,
         tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTMLViewerVDL* v = Viewer();
        v->resize(522, 341);
        v->LoadTemporaryPageVDL(c.html);
        // Layout and painting are forced here so that their cost falls inside the test, with
        // nothing left waiting for an event loop.
        v->document()->documentLayout()->documentSize();
        v->viewport()->repaint();
        const Structure shown = StructureOf(v->document());
        EXPECT_EQ(shown.tables, c.tables);
        EXPECT_EQ(shown.lists, c.lists);
        if (!c.text.isEmpty()) {
            QString text = v->toPlainText();
            // Long runs are given these characters as places to break, so the word of 20,000
            // letters would not compare equal with them in.
            text.remove(QChar(0x200B));
            EXPECT_EQ(text, c.text);
        }
        EXPECT_TRUE(messages.isEmpty());
        delete v;
    }
}

// However a page from outside names a local file, the file is not opened:
// not a readable one, and not a FIFO, which would hold the viewer for good.
TEST_F(HTMLViewer, APageFromOutsideOpensNoFileItNames) {
    const QString secret = elsewhere.path() + QStringLiteral("/secret.png");
    Write(secret, PngBytes());
    const QString fifo = elsewhere.path() + QStringLiteral("/fifo");
    FifoReaders readers(fifo);
    ASSERT_TRUE(readers.Made());
    // The watch starts after the file is written, so the test's own opening of it is not counted.
    OpenWatch opens(secret);
    ASSERT_TRUE(opens.Watching());
    // Different routes by which Qt may ask for a file: pictures with and without a given size, a
    // file address, backgrounds, and style sheets linked or imported.
    const QString forms[] = {
        QStringLiteral("<p><img src=\"%1\"></p>"),
        QStringLiteral("<p><img src=\"%1\" width=\"300\" height=\"200\"></p>"),
        QStringLiteral("<p><img src=\"file://%1\"></p>"),
        QStringLiteral("<body background=\"%1\"><p>x</p></body>"),
        QStringLiteral("<table background=\"%1\"><tr><td>x</td></tr></table>"),
        QStringLiteral("<p style=\"background-image: url(%1)\">x</p>"),
        QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body>x</body></html>"),
        QStringLiteral("<style>@import url(%1);</style><p>x</p>"),
    };
    auto show = [this](const QString& page) {
        HTMLViewerVDL* v = Viewer();
        v->resize(400, 300);
        v->LoadTemporaryPageVDL(page);
        v->document()->documentLayout()->documentSize();
        // Some resources may be asked for only when the page is painted, so layout alone would not
        // try every form.
        v->viewport()->repaint();
        delete v;
    };
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        show(form.arg(secret));
        // Checked after each form, so that the trace names the one that opened the file. The FIFO
        // is checked once at the end, because stopping its readers ends the watch.
        EXPECT_EQ(opens.Opens(), 0);
        show(form.arg(fifo));
    }
    EXPECT_EQ(readers.Stop(), 0) << "the viewer waited to read the FIFO";
}

// --- Links ---

TEST_F(HTMLViewer, OnlyAClickedWebLinkOpensAndOnlyInTheBrowser) {
    Browser browser;
    // Every scheme used in the page is caught, so a link that wrongly opens is recorded here and
    // does not start a program on the desktop.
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
        // The cursor stands after the first letter of the block, and two pixels to its left lies
        // that letter, so the click lands on the link. The rectangle is in the viewport's
        // coordinates, hence the click goes to the viewport.
        const QPoint at = v->cursorRect(c).center() - QPoint(2, 0);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    };
    click(0);
    click(1);
    click(2);
    // All three links are clicked, but the file and mail addresses must reach no handler at all.
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/news"))});
    EXPECT_EQ(v->source(), shown) << "the viewer follows no link itself";
}

} // namespace

#include "HTMLViewerTest.moc"
