// Persistent file references over real files: made, stored as XML, and
// made again after the file was renamed, moved or removed.
#include <QDomDocument>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QUrl>

#include "harness/CorePreferencesFixture.h"
#include "platform/system/SystemLog.h"
#include "support/SandboxVDL.h"
#include "support/SmartFolderItemVDL.h"

namespace {

using Framework::FolderItem;

// Each test works on real files in a temporary folder of its own, with relative names turned into
// full paths by Path(). The stored preferences matter because the log lines and the use of the
// save info both depend on them.
class SmartFiles : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        ASSERT_TRUE(mFiles.isValid());
        CorePreferences::Load();
    }
    // Joins text and looks at nothing on disk, so it serves just as well for files that are not
    // there.
    QString Path(const QString& relative) const { return mFiles.path() + u'/' + relative; }
    // Dereferences the result of FromPath() unchecked, so the path must be one it accepts. The
    // path of a missing file is accepted: tests below use such items on purpose.
    FolderItem Item(const QString& relative) const { return *FolderItem::FromPath(Path(relative)); }
    // Makes missing parent folders first, as opening a file for writing does not create them. The
    // bytes reach the disk when the local QFile is destroyed at the end. A failed ASSERT leaves
    // this helper but not the test that called it.
    void Make(const QString& relative, const QByteArray& bytes = "content") const {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // QFile::rename() does not overwrite, so the target name must be free. The target's folder is
    // made first, which lets a test move a file into a folder it has not created.
    void Move(const QString& from, const QString& to) const {
        QDir().mkpath(QFileInfo(Path(to)).absolutePath());
        ASSERT_TRUE(QFile::rename(Path(from), Path(to)));
    }
    // The "Restoring file from ..." lines are logged while this preference is on, so a test that
    // reads them has to switch it on before calling GetFile().
    static void Debugging(bool on) { ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), on)); }

    // The text of each of the six elements, in document order.
    static QStringList Elements(const QString& xml) {
        // Gives "tag=text" for each child of the root. The text is still percent-encoded, so
        // expected values have to go through Encoded(): a space shows up here as %20.
        QDomDocument document;
        EXPECT_TRUE(document.setContent(xml));
        QStringList names;
        for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            names << e.tagName() + u'=' + e.text();
        return names;
    }
    // A value as the XML form writes it.
    static QString Encoded(const QByteArray& value) { return QString::fromLatin1(value.toPercentEncoding()); }
    static QString Encoded(const QString& value) { return Encoded(value.toUtf8()); }
    static QString Xml(const QStringList& elements) {
        QString xml = QStringLiteral("<root>");
        for (const QString& element : elements) {
            // The name ends at the first "=" and the rest, further "=" signs included, is the
            // value. It goes in without XML escaping, so it must be plain or already Encoded().
            // Both parts are filled in by one arg() call, which does not take a "%20" inside the
            // value for a placeholder.
            const QString name = element.section(u'=', 0, 0);
            xml += QStringLiteral("<%1>%2</%1>").arg(name, element.section(u'=', 1));
        }
        return xml + QStringLiteral("</root>");
    }

    // The folder and what is left in it are removed when the fixture is destroyed.
    QTemporaryDir mFiles;
};

TEST_F(SmartFiles, AreMadeFromAnExistingItemOrAPlainPathToOne) {
    Make(QStringLiteral("docs/report.txt"));
    // An empty text, no item and an item that does not exist all give a null pointer. A non-empty
    // path to nothing is different: it gives a reference with empty locators, as the next test
    // shows.
    EXPECT_EQ(SmartFolderItemVDL::Create(QString()), nullptr);
    EXPECT_EQ(SmartFolderItemVDL::Create(std::optional<FolderItem>()), nullptr);
    EXPECT_EQ(SmartFolderItemVDL::Create(Item(QStringLiteral("docs/missing.txt"))), nullptr);

    const FolderItem report = Item(QStringLiteral("docs/report.txt"));
    // An item and its plain path must lead to the same locators, so both references go through the
    // same checks.
    for (const auto& reference : {SmartFolderItemVDL::Create(report), SmartFolderItemVDL::Create(report.Path())}) {
        ASSERT_TRUE(reference);
        EXPECT_EQ(reference->LocateAbsolutePath, report.Path());
        EXPECT_EQ(reference->LocateShellPath, report.Path());
        EXPECT_EQ(reference->LocateURLPath, QUrl::fromLocalFile(report.Path()).toString());
        EXPECT_EQ(reference->LocateRelativeData, report.GetSaveInfo());
        EXPECT_EQ(reference->BackupFileName, QStringLiteral("report.txt"));
        // Just the beginning is compared; what follows the marker is left open.
        EXPECT_TRUE(reference->LocateMacBookmarkData.startsWith(report.URLPath() + QStringLiteral("_bookmark:02")));
        EXPECT_EQ(reference->GetFile(), report);
        EXPECT_EQ(reference->GetFileDisplayName(), QStringLiteral("report.txt"));
        EXPECT_TRUE(reference->GetFileExists());
    }
}

// The path given is not kept even as a fallback. With no locator and no backup name left,
// GetFile() has nothing to build an item from, and the name and kind both become "unknown".
TEST_F(SmartFiles, APlainPathToNothingKeepsNothing) {
    const auto reference = SmartFolderItemVDL::Create(Path(QStringLiteral("missing.txt")));
    ASSERT_TRUE(reference);
    EXPECT_TRUE(reference->LocateAbsolutePath.isEmpty() && reference->LocateURLPath.isEmpty() &&
                reference->LocateShellPath.isEmpty() && reference->LocateRelativeData.isEmpty() &&
                reference->BackupFileName.isEmpty() && reference->LocateMacBookmarkData.isEmpty());
    EXPECT_EQ(reference->GetFile(), std::nullopt);
    EXPECT_EQ(reference->GetFileDisplayName(), QStringLiteral("unknown"));
    EXPECT_EQ(reference->GetFileKind(), QStringLiteral("unknown"));
    EXPECT_FALSE(reference->GetFileExists());
}

TEST_F(SmartFiles, XMLWithNoneOfTheElementsGivesAnEmptyReference) {
    const auto reference = SmartFolderItemVDL::Create(QStringLiteral("<?xml version=\"1.0\"?><other><x>1</x></other>"));
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->GetFile(), std::nullopt);
    // All six elements are written even when empty. The list comparison also fixes their order.
    EXPECT_EQ(Elements(reference->GetXML()),
              (QStringList{QStringLiteral("rel_data="), QStringLiteral("abs_path="), QStringLiteral("url_path="),
                           QStringLiteral("shell_path="), QStringLiteral("backup_file_name="),
                           QStringLiteral("mac_bookmark_data=")}));
}

TEST_F(SmartFiles, AStoredFormWithADocumentTypeIsNotReadAsXML) {
    // Its entity would point the reference at a file the text never names.
    Make(QStringLiteral("elsewhere.txt"));
    // The file named by the entity does exist. If the document type were honoured, abs_path would
    // expand to it and GetFile() would find it, so the checks below would fail.
    const QString stored = QStringLiteral("<!DOCTYPE root [<!ENTITY p \"%1\">]><root><abs_path>&p;</abs_path></root>")
                               .arg(Path(QStringLiteral("elsewhere.txt")));
    // The reference is not null but empty, the same outcome as for a plain path that leads to
    // nothing.
    const auto reference = SmartFolderItemVDL::Create(stored);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->GetFile(), std::nullopt);
    EXPECT_TRUE(reference->LocateAbsolutePath.isEmpty());
}

TEST_F(SmartFiles, FollowTheirFileThroughARenameAndAMove) {
    Make(QStringLiteral("docs/report.txt"));
    const auto reference = SmartFolderItemVDL::Create(Item(QStringLiteral("docs/report.txt")));
    // Taken before either move, so its absolute, URL and shell paths all name docs/report.txt. The
    // last part of the test depends on that.
    const QString stored = reference->GetXML();

    Move(QStringLiteral("docs/report.txt"), QStringLiteral("docs/final report.txt"));
    // Finding the file also refreshes the reference: the backup name checked next has changed from
    // "report.txt" to "final report.txt" without any other call.
    EXPECT_EQ(reference->GetFile(), Item(QStringLiteral("docs/final report.txt")));
    EXPECT_EQ(reference->BackupFileName, QStringLiteral("final report.txt"));

    Move(QStringLiteral("docs/final report.txt"), QStringLiteral("archive/final report.txt"));
    EXPECT_EQ(reference->GetFile(), Item(QStringLiteral("archive/final report.txt")));
    EXPECT_TRUE(Elements(reference->GetXML()).contains(
        QStringLiteral("abs_path=") + Encoded(Path(QStringLiteral("archive/final report.txt")))))
        << "the XML form holds the new place";

    // A later run, from what was stored before both moves.
    const auto restored = SmartFolderItemVDL::Create(stored);
    ASSERT_TRUE(restored);
    // This reference has to bridge the rename and the move in one step. None of its stored paths
    // leads anywhere now, so the file must be found through data that follows it rather than
    // through its old name. Finding it updates LocateAbsolutePath too.
    EXPECT_EQ(restored->GetFile(), Item(QStringLiteral("archive/final report.txt")));
    EXPECT_EQ(restored->LocateAbsolutePath, Path(QStringLiteral("archive/final report.txt")));
}

TEST_F(SmartFiles, KeepTheirStoredLocatorsWhenTheFileIsGone) {
    Make(QStringLiteral("report.txt"));
    const QString stored = SmartFolderItemVDL::Create(Item(QStringLiteral("report.txt")))->GetXML();
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("report.txt"))));
    const auto reference = SmartFolderItemVDL::Create(stored);
    ASSERT_TRUE(reference);
    // Compared before GetFile() is called, so this checks reading and writing the XML alone, with
    // no lookup in between. Locators that lead nowhere must not be dropped on reading.
    EXPECT_EQ(reference->GetXML(), stored);
    EXPECT_EQ(reference->GetFile(), Item(QStringLiteral("report.txt"))) << "the last item given, which does not exist";
    EXPECT_FALSE(reference->GetFileExists());
    EXPECT_EQ(reference->GetFileDisplayName(), QStringLiteral("report.txt"));
    const auto fallback = Framework::Picture::New(3, 3);
    // With no file there is no icon, and the caller's own fallback comes back. The pair below is
    // compared by pointer, so a copy of it would fail. A null fallback is allowed and is returned
    // as null.
    EXPECT_EQ(reference->GetFileIcon(16, fallback), fallback);
    const auto fallbackPair = std::make_shared<PictureVDL>(fallback, nullptr);
    EXPECT_EQ(reference->GetFileIconRetina(16, fallbackPair), fallbackPair);
    EXPECT_EQ(reference->GetFileIconRetina(16, nullptr), nullptr);
}

TEST_F(SmartFiles, ValuesSurviveTheXMLFormUnchanged) {
    // Each part can break a careless round trip: "<", ">" and "&" are XML syntax, "+" must not
    // turn into a space, and the last two letters need several UTF-8 bytes. The "%20" is stored as
    // "%2520", and decoding once gives "%20" back; decoding twice would give a space.
    const QString odd = QStringLiteral("a <b> & c %20 d+e \u00E9\u20AC.txt");
    Make(odd);
    const auto reference = SmartFolderItemVDL::Create(Item(odd));
    const auto again = SmartFolderItemVDL::Create(reference->GetXML());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->BackupFileName, odd);
    EXPECT_EQ(again->LocateAbsolutePath, Path(odd));
    EXPECT_EQ(again->GetFile(), Item(odd));

    // Save info may hold any byte; a reference whose file is gone keeps it.
    QByteArray everyByte;
    // Gives 255 bytes, 1 to 255, leaving out NUL. As a whole they are not valid UTF-8, so the
    // value must be decoded to bytes and never pass through text.
    for (int b = 1; b < 256; ++b) everyByte.append(static_cast<char>(b));
    const auto gone = SmartFolderItemVDL::Create(Xml({QStringLiteral("rel_data=") + Encoded(everyByte),
                                                      QStringLiteral("backup_file_name=gone.txt")}));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->LocateRelativeData, everyByte);
    EXPECT_EQ(SmartFolderItemVDL::Create(gone->GetXML())->LocateRelativeData, everyByte);
}

TEST_F(SmartFiles, TheSaveInfoIsTriedOnlyWhenResolvingExtensively) {
    Make(QStringLiteral("docs/report.txt"));
    // Taken before the rename, so it was made for the old name while the file now has another.
    const QByteArray saveInfo = Item(QStringLiteral("docs/report.txt")).GetSaveInfo();
    Move(QStringLiteral("docs/report.txt"), QStringLiteral("docs/renamed.txt"));
    const QString onlySaveInfo = Xml({QStringLiteral("rel_data=") + Encoded(saveInfo)});
    Debugging(true);
    Framework::LogCapture log;

    // The log line appears although nothing is resolved here, so the line alone does not show that
    // the save info led to a file. The result of GetFile() is what tells the two settings apart.
    EXPECT_EQ(SmartFolderItemVDL::Create(onlySaveInfo)->GetFile(), std::nullopt);
    EXPECT_TRUE(log.Contains(QStringLiteral("Restoring file from relative data")));

    ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("ResolveFileLocationsExtensively"), true));
    // A new reference is made from the same XML, so nothing remembered from the first lookup can
    // help. The preference is the one thing that differs.
    EXPECT_EQ(SmartFolderItemVDL::Create(onlySaveInfo)->GetFile(), Item(QStringLiteral("docs/renamed.txt")));
}

TEST_F(SmartFiles, ALocatorHoldingNulIsNeverTried) {
    // A NUL would cut each path short at "a", where a file is waiting.
    Make(QStringLiteral("a"));
    Make(QStringLiteral("real.txt"));
    const QString cutURL = Item(QStringLiteral("a")).URLPath() + "%00.txt";
    Debugging(true);
    Framework::LogCapture log;

    // Stored, the URL path is URL-encoded once more: decoding the XML gives
    // back the "%00".
    const auto reference = SmartFolderItemVDL::Create(
        Xml({QStringLiteral("url_path=") + Encoded(cutURL), QStringLiteral("backup_file_name=kept.txt")}));
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->LocateURLPath, cutURL);
    // Set directly on the reference, with a real NUL character in the text. Cut at the NUL, it
    // would name the existing file "a".
    reference->LocateAbsolutePath = Path(QStringLiteral("a")) + QChar(0) + QStringLiteral(".txt");
    reference->LocateShellPath = Path(QStringLiteral("real.txt"));
    // Drops whatever was logged while the reference was made, so the exact comparison below covers
    // GetFile() alone.
    log.Clear();
    EXPECT_EQ(reference->GetFile(), Item(QStringLiteral("real.txt")));
    // The absolute path and the URL path come before the shell path, yet neither leaves a line: a
    // locator with a NUL is passed over before its attempt is logged.
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Restoring file from shell path")});

    const auto onlyCut = SmartFolderItemVDL::Create(
        Xml({QStringLiteral("url_path=") + Encoded(cutURL), QStringLiteral("mac_bookmark_data=") + Encoded(cutURL)}));
    // The bookmark data follows the same rule. With both of its locators passed over and no other
    // one given, the reference finds nothing, although "a" exists.
    EXPECT_EQ(onlyCut->GetFile(), std::nullopt);
}

TEST_F(SmartFiles, PercentSignsInAPlainPathAreCharactersOfItsNames) {
    // Only a URL is percent-decoded: "%00" in a plain path is three
    // characters of a name, never a NUL.
    Make(QStringLiteral("a%00b.txt"));
    Make(QStringLiteral("a%20c.txt"));
    const struct {
        const char* form;
        QString text;
        QString found;  // relative; empty for nothing
    } cases[] = {
        {"plain path with %00", Path(QStringLiteral("a%00b.txt")), QStringLiteral("a%00b.txt")},
        {"plain path with %20", Path(QStringLiteral("a%20c.txt")), QStringLiteral("a%20c.txt")},
        {"URL of the same", Item(QStringLiteral("a%00b.txt")).URLPath(), QStringLiteral("a%00b.txt")},
        {"URL whose %00 is a NUL", QStringLiteral("file://") + Path(QStringLiteral("a%00b.txt")), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const auto reference = SmartFolderItemVDL::Create(c.text);
        ASSERT_TRUE(reference);
        if (c.found.isEmpty()) {
            // Says nothing about which item GetFile() gives, just that no existing file is
            // reached.
            EXPECT_FALSE(reference->GetFileExists());
        } else {
            EXPECT_EQ(reference->GetFile(), Item(c.found));
            EXPECT_EQ(reference->GetFileDisplayName(), c.found);
        }
    }
}

TEST_F(SmartFiles, TheFirstLocatorThatLeadsToAnExistingItemWins) {
    Make(QStringLiteral("by-url.txt"));
    Debugging(true);
    Framework::LogCapture log;
    // The locators are tried in the order absolute path, URL path, shell path. The first names
    // nothing, the second exists, and so the third is never reached, which the log below confirms
    // by holding two lines.
    const auto reference = SmartFolderItemVDL::Create(Xml({
        QStringLiteral("abs_path=") + Encoded(Path(QStringLiteral("missing.txt"))),
        QStringLiteral("url_path=") + Encoded(Item(QStringLiteral("by-url.txt")).URLPath()),
        QStringLiteral("shell_path=") + Encoded(Path(QStringLiteral("other.txt"))),
    }));
    EXPECT_EQ(reference->GetFile(), Item(QStringLiteral("by-url.txt")));
    EXPECT_EQ(log.Lines(), (QStringList{QStringLiteral("Restoring file from absolute path"),
                                        QStringLiteral("Restoring file from URL path")}));
    log.Clear();
    EXPECT_EQ(reference->GetFile(), Item(QStringLiteral("by-url.txt")));
    EXPECT_TRUE(log.Lines().isEmpty()) << "the last file found answers at once";

    Debugging(false);
    log.Clear();
    // The path is stored but missing, so with debugging on this lookup would log at least the
    // absolute path line. An empty log therefore shows the effect of the preference and not of a
    // skipped lookup.
    SmartFolderItemVDL::Create(Xml({QStringLiteral("abs_path=") + Encoded(Path(QStringLiteral("x")))}))->GetFile();
    EXPECT_TRUE(log.Lines().isEmpty()) << "debug lines only while debugging";
}

TEST_F(SmartFiles, ANonExistingItemIsGivenWhenNothingExists) {
    const auto reference = SmartFolderItemVDL::Create(
        Xml({QStringLiteral("abs_path=") + Encoded(Path(QStringLiteral("gone.txt")))}));
    // A locator that names a missing file still yields an item for it, whereas a reference with no
    // locators yields none. A caller must therefore check GetFileExists() and not just whether
    // GetFile() has a value. No backup name is stored here, so the display name comes from that
    // item.
    EXPECT_EQ(reference->GetFile(), Item(QStringLiteral("gone.txt")));
    EXPECT_FALSE(reference->GetFileExists());
    EXPECT_EQ(reference->GetFileDisplayName(), QStringLiteral("gone.txt"));
}

TEST_F(SmartFiles, DuplicatesShareTheirLastFile) {
    Make(QStringLiteral("a.txt"));
    const auto reference = SmartFolderItemVDL::Create(Item(QStringLiteral("a.txt")));
    // The copy takes over the last file found along with the locators. The change to its absolute
    // path further down is made on the copy alone.
    const auto copy = reference->DuplicateMe();
    EXPECT_EQ(copy->GetFile(), Item(QStringLiteral("a.txt")));
    EXPECT_EQ(copy->LocateMacBookmarkData, reference->LocateMacBookmarkData);
    EXPECT_EQ(copy->LocateRelativeData, reference->LocateRelativeData);
    EXPECT_EQ(copy->BackupFileName, reference->BackupFileName);
    // A new file at another locator is not looked for while the last one exists.
    copy->LocateAbsolutePath = Path(QStringLiteral("b.txt"));
    Make(QStringLiteral("b.txt"));
    // Both files exist by now and the copy's absolute path names b.txt, but the remembered a.txt
    // is still there and answers first.
    EXPECT_EQ(copy->GetFile(), Item(QStringLiteral("a.txt")));
}

TEST_F(SmartFiles, GiveTheKindAndIconOfTheirFile) {
    Make(QStringLiteral("notes.txt"), "plain words");
    QDir().mkpath(Path(QStringLiteral("folder")));
    const auto notes = SmartFolderItemVDL::Create(Item(QStringLiteral("notes.txt")));
    const auto folder = SmartFolderItemVDL::Create(Item(QStringLiteral("folder")));
    // The expected text is asked of the MIME database instead of being spelled out, because its
    // comments depend on the language of the system.
    EXPECT_EQ(notes->GetFileKind(), QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment());
    EXPECT_EQ(folder->GetFileKind(), QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment());

    const auto fallback = Framework::Picture::New(1, 1);
    const auto icon = notes->GetFileIcon(32, fallback);
    // The fallback is 1 by 1, so a wrong size would show as well. Stopping here keeps the size
    // checks from running on the fallback.
    ASSERT_NE(icon, fallback);
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->Height(), 32);
    const PictureVDLPtr pair = notes->GetFileIconRetina(32, std::make_shared<PictureVDL>(fallback, nullptr));
    // Checked left to right, so neither picture is asked of a null pair. The size given is that of
    // the normal picture, and the second has twice as many pixels per side: 32 gives 64.
    ASSERT_TRUE(pair && pair->Pic() && pair->Pic2x());
    EXPECT_EQ(pair->Pic()->Width(), 32);
    EXPECT_EQ(pair->Pic2x()->Width(), 64);
}

} // namespace
