// The save dialog, driven as a user would, and file icons.
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "FilesFixture.h"

namespace {

namespace FX = FolderItemExtension;
using Framework::FolderItem;

// The types' extensions are joined into one list, in the order of the types and, within a type, of
// its pieces between semicolons.
TEST(SaveDialogNames, AllowedExtensionsComeFromEveryTypeInOrder) {
    // Spaces around a piece and a leading point are dropped, so ".txt; .log" gives txt and log,
    // and "rtf" stays as it is.
    EXPECT_EQ(FX::AllowedExtensions({{QStringLiteral("Text"), QStringLiteral(".txt; .log")},
                                     {QStringLiteral("Rich text"), QStringLiteral("rtf")}}),
              (QStringList{QStringLiteral("txt"), QStringLiteral("log"), QStringLiteral("rtf")}));
    EXPECT_EQ(FX::AllowedExtensions({{QStringLiteral("Any"), QStringLiteral(".html;;..x")}}),
              (QStringList{QStringLiteral("html"), QString(), QStringLiteral(".x")}))
        << "empty pieces stay; one point is removed";
    EXPECT_TRUE(FX::AllowedExtensions({}).isEmpty());
}

// The limit is 255 characters, extension included; the part before the extension gives way.
TEST(SaveDialogNames, ASuggestedNameKeepsItsExtensionWithinTheLimit) {
    // 296 + 4 is 300 characters, so the stem is cut to 251 to leave room for the four of ".txt".
    EXPECT_EQ(FX::CutSuggestedName(QString(296, u'a') + QStringLiteral(".txt")), QString(251, u'a') + ".txt");
    EXPECT_EQ(FX::CutSuggestedName(QString(300, u'a')), QString(255, u'a'));
    EXPECT_EQ(FX::CutSuggestedName(QStringLiteral("archive.tar.gz")), QStringLiteral("archive.tar.gz"));
    // The stem here is the b's plus ".tar". Its first 252 characters are all b's, so ".tar" is
    // lost and ".gz" fills the last three places.
    EXPECT_EQ(FX::CutSuggestedName(QString(300, u'b') + QStringLiteral(".tar.gz")), QString(252, u'b') + ".gz")
        << "only .gz is the extension";
    // A closing point counts as an extension of one character, which leaves 254 for the stem.
    EXPECT_EQ(FX::CutSuggestedName(QString(300, u'c') + u'.'), QString(254, u'c') + u'.');
}

// What the dialog showed, and what the "user" did with it.
struct Seen {
    // The dialog's answer code fills these fields by position, so their order has to match the
    // list there.
    QString title;
    QString message;
    QString acceptText;
    QString name;
    QString directory;
    QStringList filters;
    QString defaultSuffix;
    bool hidden = false;
    bool modal = false;
    // Not owned, and compared by address only.
    QWidget* owner = nullptr;
};

using FileIcons = FilesFixture;

// Lets a test answer a modal dialog that blocks its own thread. A test calls Answer first and then
// the function that opens the dialog; once that returns, mSeen holds what was shown.
class SaveDialog : public FilesFixture {
protected:
    // Answers the next dialog: types the name (when given) and confirms, or
    // cancels.
    void Answer(std::optional<QString> typed) {
        // The timer fires when the dialog's own event loop runs, so it has to be set before the
        // blocking call. The name is captured by value because Answer has returned by then.
        QTimer::singleShot(0, [this, typed] {
            // Null when the active modal widget is not a file dialog. The assertion then leaves
            // just this lambda, and mSeen keeps its defaults.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog) << "no save dialog is open";
            // A dialog asked for without a message may lack this label, which is read as an empty
            // message.
            auto* message = dialog->findChild<QLabel*>(QStringLiteral("message"));
            // Recorded before answering, since selecting a file changes the name that the dialog
            // suggested.
            mSeen = {dialog->windowTitle(),
                     message ? message->text() : QString(),
                     dialog->labelText(QFileDialog::Accept),
                     dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                     dialog->directory().absolutePath(),
                     dialog->nameFilters(),
                     dialog->defaultSuffix(),
                     dialog->filter().testFlag(QDir::Hidden),
                     dialog->windowModality() == Qt::ApplicationModal,
                     dialog->parentWidget()};
            if (typed) {
                dialog->selectFile(*typed);
                // QFileDialog makes accept protected, while QDialog has it public. The call is
                // virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
            } else {
                static_cast<QDialog*>(dialog)->reject();
            }
        });
    }
    Seen mSeen;
};

TEST_F(SaveDialog, ShowsWhatItIsGivenAndAnswersTheChosenFile) {
    MakeFolder(QStringLiteral("reports"));
    // The typed path differs from the suggested report.txt, so the result can't be the suggestion
    // handed back.
    Answer(Path(QStringLiteral("reports/chosen.txt")));
    const auto chosen = FX::GetSaveFileVDL(QStringLiteral("Save Report"), QStringLiteral("Where should the report go?"),
                                           QStringLiteral("report.txt"), Item(QStringLiteral("reports")),
                                           FX::FileType{QStringLiteral("Text"), QStringLiteral(".txt; .log")});
    EXPECT_EQ(chosen, Item(QStringLiteral("reports/chosen.txt"))) << "a file that does not exist yet";
    EXPECT_EQ(mSeen.title, QStringLiteral("Save Report"));
    EXPECT_EQ(mSeen.message, QStringLiteral("Where should the report go?"));
    EXPECT_EQ(mSeen.acceptText, QStringLiteral("Save"));
    EXPECT_EQ(mSeen.name, QStringLiteral("report.txt"));
    EXPECT_EQ(mSeen.directory, Path(QStringLiteral("reports")));
    EXPECT_EQ(mSeen.filters, QStringList{QStringLiteral("Text (*.txt *.log)")});
    // The first extension of the type, for names typed without one.
    EXPECT_EQ(mSeen.defaultSuffix, QStringLiteral("txt"));
    EXPECT_FALSE(mSeen.hidden);
    EXPECT_TRUE(mSeen.modal);
}

TEST_F(SaveDialog, CancellingAnswersNothing) {
    Answer(std::nullopt);
    // The first flag is true here, and the dialog is expected to show hidden files.
    EXPECT_EQ(FX::GetSaveMasterDialogVDL(QString(), QString(), QStringLiteral("x.txt"), std::nullopt, true, false, {}),
              std::nullopt);
    EXPECT_TRUE(mSeen.hidden);
    EXPECT_TRUE(mSeen.message.isEmpty());
    // With no types given, Qt may report no filter or its own default one; either will do.
    EXPECT_TRUE(mSeen.filters.isEmpty() || mSeen.filters == QStringList{QStringLiteral("All Files (*)")});
}

TEST_F(SaveDialog, AStartFolderThatDoesNotExistIsPassedOver) {
    Answer(std::nullopt);
    FX::GetSaveMasterDialogVDL(QString(), QString(), QString(300, u'n') + ".txt", Item(QStringLiteral("missing")), false,
                               false, {});
    // Where the dialog opens instead is left open, as it depends on the surroundings.
    EXPECT_NE(mSeen.directory, Path(QStringLiteral("missing")));
    // The 304-character suggestion arrives already cut to 255, so the limit holds in the dialog
    // too.
    EXPECT_EQ(mSeen.name, QString(251, u'n') + ".txt");
}

TEST_F(SaveDialog, BelongsToTheWindowItWasAskedFrom) {
    // A full-screen window would otherwise cover a dialog that has no owner.
    QWidget window;
    window.setWindowTitle(QStringLiteral("asking window"));
    window.show();
    // Showing a window need not make it the active one, so it is activated here and checked before
    // the dialog is asked for.
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    Answer(std::nullopt);
    FX::GetSaveMasterDialogVDL(QString(), QString(), QStringLiteral("x.txt"), std::nullopt, false, false, {});
    EXPECT_EQ(mSeen.owner, &window);
}

TEST_F(FileIcons, IconsAreSquarePicturesOfExistingFilesOnly) {
    WriteFile(QStringLiteral("notes.txt"), "words");
    // A missing file and no file at all give no icon, whichever kind is asked for.
    for (const int kind : {-1, 1, 2, 3, 4, 7}) {
        EXPECT_EQ(FX::IconVDL(Item(QStringLiteral("missing.txt")), 32, false, kind), nullptr) << kind;
        EXPECT_EQ(FX::IconVDL(std::nullopt, 32, false, kind), nullptr) << kind;
    }
    const auto usual = FX::IconVDL(Item(QStringLiteral("notes.txt")), 48, false, -1);
    ASSERT_TRUE(usual);
    EXPECT_EQ(usual->Width(), 48);
    EXPECT_EQ(usual->Height(), 48);
    EXPECT_TRUE(usual->HasMask());
    // Kinds 3 and 4 have to match the icon of kind -1 pixel for pixel.
    for (const int kind : {3, 4}) {
        const auto same = FX::IconVDL(Item(QStringLiteral("notes.txt")), 48, false, kind);
        ASSERT_TRUE(same) << kind;
        EXPECT_EQ(same->ToARGB(), usual->ToARGB()) << kind;
    }
    // A size of zero gives no icon, even for an existing file.
    EXPECT_EQ(FX::IconVDL(Item(QStringLiteral("notes.txt")), 0, false, -1), nullptr);
}

// The desktop's icon theme for as long as it lives.
class IconTheme {
public:
    // The old settings are saved in the initialiser list, before the body replaces them. They
    // belong to the whole application, so a test that left them changed would affect later ones.
    explicit IconTheme(const QString& folder, const QString& name)
        : mPaths(QIcon::themeSearchPaths()), mName(QIcon::themeName()) {
        QIcon::setThemeSearchPaths({folder});
        QIcon::setThemeName(name);
    }
    ~IconTheme() {
        QIcon::setThemeSearchPaths(mPaths);
        QIcon::setThemeName(mName);
    }
    // A copy would put the old settings back a second time, perhaps over a newer theme.
    IconTheme(const IconTheme&) = delete;
    IconTheme& operator=(const IconTheme&) = delete;

private:
    QStringList mPaths;
    QString mName;
};

// Builds a small theme whose one icon is plain red, so a red pixel proves that the icon came from
// the theme.
TEST_F(FileIcons, OfKindOneAreTheThemesIconOfTheFilesType) {
    // The folders below plain-red have to match the Directories entry in index.theme, or the icon
    // is not found.
    MakeFolder(QStringLiteral("icons/plain-red/32x32/mimetypes"));
    WriteFile(QStringLiteral("icons/plain-red/index.theme"),
              "[Icon Theme]\nName=Plain red\nDirectories=32x32/mimetypes\n\n[32x32/mimetypes]\nSize=32\nType=Fixed\n");
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Icon themes name a type's icon after its MIME type with a hyphen for the slash, so
    // text/plain, the type of notes.txt, becomes text-plain.
    ASSERT_TRUE(red.save(Path(QStringLiteral("icons/plain-red/32x32/mimetypes/text-plain.png"))));
    WriteFile(QStringLiteral("notes.txt"), "words");
    // Set once the theme's files are on disk, and undone when the test ends.
    IconTheme theme(Path(QStringLiteral("icons")), QStringLiteral("plain-red"));
    // Kind 7 is expected to give the same themed icon as kind 1.
    for (const int kind : {1, 7}) {
        const auto icon = FX::IconVDL(Item(QStringLiteral("notes.txt")), 32, false, kind);
        ASSERT_TRUE(icon) << kind;
        // The middle of the 32-pixel square; the expected value is red without alpha bits.
        EXPECT_EQ(icon->Pixel(16, 16), 0xFF0000u) << kind;
    }
}

} // namespace
