// Typed reading of the values of an XML node.
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/system/Date.h"
#include "platform/text/TextEncoding.h"
#include "support/SmartFolderItemVDL.h"
#include "support/XMLData.h"
#include "support/XMLExtension.h"

namespace {

using Framework::FolderItem;

XMLData Parse(const char* xml) {
    XMLData record = XMLExtension::LoadXMLStr(QString::fromUtf8(xml), false);
    EXPECT_TRUE(record.Exists()) << xml;
    return record;
}

TEST(XMLData, AnEmptyRecordAnswersDefaultsAndEmptiness) {
    const XMLData empty;
    EXPECT_FALSE(empty.Exists());
    EXPECT_EQ(empty.GetRawString(QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(empty.GetInteger(QStringLiteral("v"), 5), 5);
    EXPECT_DOUBLE_EQ(empty.GetDouble(QStringLiteral("v"), 2.5), 2.5);
    EXPECT_TRUE(empty.GetBoolean(QStringLiteral("v"), true));
    EXPECT_TRUE(empty.GetNode(QStringLiteral("v")).isNull());
    EXPECT_TRUE(empty.GetNode(QString()).isNull());
    EXPECT_FALSE(empty.HasValue(QStringLiteral("v")));
    EXPECT_TRUE(empty.GetArray(QStringLiteral("list"), QStringLiteral("item"), false, false).isEmpty());
    EXPECT_TRUE(empty.GetRawStrings(QStringLiteral("v")).isEmpty());
    EXPECT_EQ(empty.ToString(), QString());
    EXPECT_EQ(empty.GetElementName(), QString());
    EXPECT_EQ(empty.GetAttribute(QStringLiteral("a"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(empty.GetXMLData(QStringLiteral("v")).Exists());
    EXPECT_FALSE(empty.GetXMLData(QString()).Exists());
    EXPECT_FALSE(XMLData(QDomNode()).Exists());
}

TEST(XMLData, AnElementWithoutChildNodesCountsAsMissing) {
    const XMLData r = Parse("<r><v/></r>");
    EXPECT_TRUE(r.HasValue(QStringLiteral("v")));
    EXPECT_EQ(r.GetRawString(QStringLiteral("v"), QStringLiteral("default")), QStringLiteral("default"));
    EXPECT_TRUE(r.GetXMLData(QStringLiteral("v")).Exists());
    EXPECT_EQ(r.GetXMLData(QStringLiteral("v")).GetElementName(), QStringLiteral("v"));
}

TEST(XMLData, OnlyTheFirstMatchAndItsFirstChildAreRead) {
    const XMLData r = Parse("<r><v>1</v><v>2</v><w>x<e/>y</w><c><![CDATA[a<b]]></c></r>");
    EXPECT_EQ(r.GetRawString(QStringLiteral("v"), QString()), QStringLiteral("1"));
    EXPECT_EQ(r.GetRawStrings(QStringLiteral("v")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(r.GetRawString(QStringLiteral("w"), QString()), QStringLiteral("x"));
    EXPECT_EQ(r.GetRawString(QStringLiteral("c"), QString()), QStringLiteral("a<b"));
}

TEST(XMLData, AttributesReachedByTheQueryAndOnTheOwnNode) {
    const XMLData r = Parse(R"(<r id="7" blank=""><v kind="k" empty="">9</v></r>)");
    EXPECT_EQ(r.GetRawString(QStringLiteral("v/@kind"), QStringLiteral("d")), QStringLiteral("k"));
    EXPECT_EQ(r.GetRawString(QStringLiteral("v/@empty"), QStringLiteral("d")), QString()) << "present counts";
    EXPECT_EQ(r.GetRawString(QStringLiteral("v/@missing"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(r.GetRawString(QStringLiteral("@id"), QStringLiteral("d")), QStringLiteral("7"));
    EXPECT_EQ(r.GetAttribute(QStringLiteral("id"), QStringLiteral("d")), QStringLiteral("7"));
    EXPECT_EQ(r.GetAttribute(QStringLiteral("blank"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(r.GetAttribute(QStringLiteral("missing"), QStringLiteral("d")), QStringLiteral("d"));
    QStringList all = r.GetRawStrings(QStringLiteral("v/@*"));
    all.sort();
    EXPECT_EQ(all, (QStringList{QString(), QStringLiteral("k")}));
}

TEST(XMLData, TypedValuesConvertWhatIsPresentWhateverItReads) {
    const XMLData r = Parse("<r><i>12</i><f>12.9</f><neg>-3.7</neg><junk>abc</junk><big>1e12</big>"
                            "<zero>0</zero><no>no</no><yes>yes</yes><on>On</on>"
                            "<colour>16711935</colour><when>86400.5</when>"
                            "<url>a%20b%C3%A9</url><raw>%E9%00x</raw><html>caf&amp;eacute; &amp;lt;&amp;#65;&amp;bogus;</html></r>");
    EXPECT_EQ(r.GetInteger(QStringLiteral("i"), 5), 12);
    EXPECT_EQ(r.GetInteger(QStringLiteral("missing"), 5), 5);
    EXPECT_EQ(r.GetInteger(QStringLiteral("f"), 5), 12);
    EXPECT_EQ(r.GetInteger(QStringLiteral("neg"), 5), -3);
    EXPECT_EQ(r.GetInteger(QStringLiteral("junk"), 5), 0) << "present, so not the default";
    EXPECT_EQ(r.GetInteger(QStringLiteral("big"), 5), 2147483647);
    EXPECT_DOUBLE_EQ(r.GetDouble(QStringLiteral("f"), 1), 12.9);
    EXPECT_DOUBLE_EQ(r.GetDouble(QStringLiteral("junk"), 1), 0);

    EXPECT_FALSE(r.GetBoolean(QStringLiteral("zero"), true));
    EXPECT_FALSE(r.GetBoolean(QStringLiteral("no"), true));
    EXPECT_TRUE(r.GetBoolean(QStringLiteral("yes"), false));
    EXPECT_TRUE(r.GetBoolean(QStringLiteral("on"), false));
    EXPECT_TRUE(r.GetBoolean(QStringLiteral("missing"), true));
    EXPECT_FALSE(r.GetBoolean(QStringLiteral("missing"), false));

    EXPECT_EQ(r.GetColor(QStringLiteral("colour"), Qt::black), QColor(0xFF, 0x00, 0xFF));
    EXPECT_EQ(r.GetColor(QStringLiteral("missing"), Qt::green), QColor(Qt::green));
    EXPECT_EQ(r.GetDate(QStringLiteral("when"), QDateTime()),
              QDateTime(QDate(1970, 1, 2), QTime(0, 0, 0, 500), Qt::UTC));
    EXPECT_TRUE(r.GetDate(QStringLiteral("missing"), QDateTime()).isNull());

    EXPECT_EQ(r.GetURLDecodedString(QStringLiteral("url"), QString(), false), QString::fromUtf8("a b\u00e9"));
    EXPECT_EQ(r.GetURLDecodedString(QStringLiteral("raw"), QString(), true), QString::fromLatin1("\xE9\0x", 3))
        << "the bytes as they are";
    EXPECT_EQ(r.GetURLDecodedString(QStringLiteral("missing"), QStringLiteral("d"), false), QStringLiteral("d"));
    EXPECT_EQ(r.GetHTMLDecodedString(QStringLiteral("html"), QString()), QString::fromUtf8("caf\u00e9 <A&bogus;"));
}

TEST(XMLData, ArraysTakeOnlyNamedChildrenWithAValue) {
    const XMLData r = Parse("<r><list><item>a</item><item/><note>b</note> <ITEM>c</ITEM><item>d%20e</item></list></r>");
    EXPECT_EQ(r.GetArray(QStringLiteral("list"), QStringLiteral("item"), false, false),
              (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d%20e")}));
    EXPECT_EQ(r.GetArray(QStringLiteral("list"), QStringLiteral("item"), true, false),
              (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d e")}));
    EXPECT_TRUE(r.GetArray(QStringLiteral("nothing"), QStringLiteral("item"), false, false).isEmpty());
    const XMLData list = r.GetXMLData(QStringLiteral("list"));
    EXPECT_EQ(list.GetArray(QString(), QStringLiteral("note"), false, false), QStringList{QStringLiteral("b")});
}

TEST(XMLData, TheEmptyNameIsTheRecordsOwnNode) {
    const XMLData r = Parse("<r><v>1</v></r>");
    EXPECT_EQ(r.GetNode(QString()), r.GetNode(QStringLiteral(".")));
    EXPECT_EQ(r.GetNode(QString()).nodeName(), QStringLiteral("r"));
    const XMLData same = r.GetXMLData(QString());
    EXPECT_TRUE(same.Exists());
    EXPECT_EQ(same.GetRawString(QStringLiteral("v"), QString()), QStringLiteral("1"));
}

TEST(XMLData, PathsStarsAndAFreshRecordOnANode) {
    const XMLData r = Parse("<answer><merivane><version>1.2</version><notes><n>x</n></notes></merivane></answer>");
    EXPECT_EQ(r.GetRawString(QStringLiteral("merivane/version"), QString()), QStringLiteral("1.2"));
    EXPECT_EQ(r.GetRawString(QStringLiteral("*/notes/n"), QString()), QStringLiteral("x"));
    const XMLData wrapped(r.GetNode(QStringLiteral("merivane")));
    EXPECT_EQ(wrapped.GetRawString(QStringLiteral("version"), QString()), QStringLiteral("1.2"));
    EXPECT_EQ(wrapped.GetElementName(), QStringLiteral("merivane"));
    EXPECT_EQ(r.GetRawString(QStringLiteral("Merivane/version"), QStringLiteral("d")), QStringLiteral("d"))
        << "queries match names exactly";
}

TEST(XMLData, AQueryOutsideTheFormReachesTheCaller) {
    const XMLData r = Parse("<r><v>1</v></r>");
    for (const char* query : {"//v", "/r", "v[1]", "v/", "@a/v", "1v", "v | w", "../r"})
        EXPECT_THROW(r.GetRawString(QString::fromLatin1(query), QString()), XMLExtension::XmlException) << query;
    EXPECT_FALSE(r.HasValue(QString()));
}

TEST(XMLData, ARecordKeepsItsDocumentAlive) {
    XMLData kept;
    {
        XMLData parsed = XMLExtension::LoadXMLStr(QStringLiteral("<r><inner><v>deep</v></inner></r>"), false);
        kept = parsed.GetXMLData(QStringLiteral("inner"));
    }
    EXPECT_EQ(kept.GetRawString(QStringLiteral("v"), QString()), QStringLiteral("deep"));
    EXPECT_EQ(kept.GetNode(QString()).parentNode().nodeName(), QStringLiteral("r"));
}

TEST(XMLData, ToStringWritesTheNodeAsXML) {
    const XMLData r = Parse(R"(<r a="1"><v>x &amp; y</v></r>)");
    EXPECT_EQ(r.GetXMLData(QStringLiteral("v")).ToString(), QStringLiteral("<v>x &amp; y</v>"));
    const XMLData again = XMLExtension::LoadXMLStr(r.ToString(), false);
    EXPECT_EQ(again.GetRawString(QStringLiteral("v"), QString()), QStringLiteral("x & y"));
    EXPECT_EQ(again.GetAttribute(QStringLiteral("a"), QString()), QStringLiteral("1"));
}

TEST(XMLData, FilesComeFromTheStoredReferenceNeverFromTheDefault) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString kept = folder.path() + QString::fromUtf8("/caf\u00e9.txt");
    const QString moved = folder.path() + QStringLiteral("/moved.txt");
    for (const QString& path : {kept, moved}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString stored = SmartFolderItemVDL::Create(FolderItem::FromPath(moved))->GetXML();
    ASSERT_TRUE(QFile::rename(moved, folder.path() + QStringLiteral("/moved again.txt")));
    const auto element = [](const char* name, const QString& value) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), Framework::EncodingToURL(value));
    };
    const XMLData r = XMLExtension::LoadXMLStr(
        QStringLiteral("<r>") + element("path", kept) + element("stored", stored) +
            element("gone", folder.path() + QStringLiteral("/gone.txt")) +
            QStringLiteral("<nul>") + Framework::EncodingToURL(folder.path()) + QStringLiteral("%2Fa%00b</nul></r>"),
        false);
    ASSERT_TRUE(r.Exists());

    const std::optional<FolderItem> fallback = FolderItem::FromPath(QStringLiteral("/fallback"));
    EXPECT_EQ(r.GetFile(QStringLiteral("path"), fallback), FolderItem::FromPath(kept));
    EXPECT_EQ(r.GetFile(QStringLiteral("stored"), fallback),
              FolderItem::FromPath(folder.path() + QStringLiteral("/moved again.txt")))
        << "the stored form finds its file after a rename";
    EXPECT_EQ(r.GetFile(QStringLiteral("gone"), fallback), std::nullopt);
    EXPECT_EQ(r.GetFile(QStringLiteral("nul"), fallback), std::nullopt) << "a path never holds a NUL";
    EXPECT_EQ(r.GetFile(QStringLiteral("missing"), fallback), fallback);

    const auto fallbackReference = SmartFolderItemVDL::Create(FolderItem::FromPath(kept));
    const auto reference = r.GetSmartFile(QStringLiteral("path"), fallbackReference);
    ASSERT_NE(reference, nullptr);
    EXPECT_NE(reference, fallbackReference);
    EXPECT_EQ(reference->GetFile(), FolderItem::FromPath(kept));
    EXPECT_EQ(r.GetSmartFile(QStringLiteral("nul"), fallbackReference), nullptr);
    EXPECT_EQ(r.GetSmartFile(QStringLiteral("missing"), fallbackReference), fallbackReference);
}

} // namespace
