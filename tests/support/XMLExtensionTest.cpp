// Parsing texts into records, building documents, showing dates.
#include <QDomDocument>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "harness/CorePreferencesFixture.h"
#include "harness/MessageCapture.h"
#include "platform/system/SystemLog.h"
#include "support/XMLExtension.h"

namespace {

using XMLExtension::LoadXMLStr;

// Three spellings of one record: bare, behind an XML declaration, and with line breaks around the
// child. All three must give r as the element and 1 for v, so neither a declaration nor
// indentation may be mistaken for the record or leak into its value.
TEST(LoadXMLStr, TheRecordIsOnTheRootElement) {
    for (const char* text : {"<r><v>1</v></r>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><v>1</v></r>",
                             "<?xml version='1.0'?><r>\n  <v>1</v>\n</r>\n"}) {
        const XMLData record = LoadXMLStr(QString::fromLatin1(text), false);
        // Stops here with the text in the output, because the two checks below mean nothing on an
        // empty record.
        ASSERT_TRUE(record.Exists()) << text;
        EXPECT_EQ(record.GetElementName(), QStringLiteral("r"));
        EXPECT_EQ(record.GetRawString(QStringLiteral("v"), QString()), QStringLiteral("1"));
    }
}

// The record is the first node of the document, not its root element. A comment ahead of r
// therefore becomes the record, and r is passed over.
TEST(LoadXMLStr, TheFirstChildWhateverItsKind) {
    const XMLData record = LoadXMLStr(QStringLiteral("<!--made by hand--><r><v>1</v></r>"), false);
    ASSERT_TRUE(record.Exists());
    // With an empty name GetNode hands back the record's own node, which shows that the comment
    // was taken.
    EXPECT_EQ(record.GetNode(QString()).nodeType(), QDomNode::CommentNode);
    // A comment has no children, so the lookup of v finds nothing and returns the default d, not
    // the 1 held by r.
    EXPECT_EQ(record.GetRawString(QStringLiteral("v"), QStringLiteral("d")), QStringLiteral("d"));
}

// Googletest builds a new fixture for each test, so the captured messages start empty and the
// counts below belong to one test alone.
class ParseFailures : public testing::Test {
protected:
    MessageCapture messages;
};

TEST_F(ParseFailures, AnEmptyTextIsAnEmptyRecordAndNoMessage) {
    // The message is asked for here, so the silence comes from the empty text and not from the
    // flag. Blank text is treated differently: three spaces are a parse error in the table further
    // down.
    EXPECT_FALSE(LoadXMLStr(QString(), true).Exists());
    EXPECT_TRUE(messages.Shown().isEmpty());
}

TEST_F(ParseFailures, ATextThatIsNotXMLIsReportedOnlyWhenAsked) {
    // The end tag of r arrives while a is still open, which breaks the nesting rule of XML.
    const QString text = QStringLiteral("<r><a></r>");
    EXPECT_FALSE(LoadXMLStr(text, false).Exists());
    // Checked between the two calls, so that the single message counted below can have come from
    // the second one alone.
    EXPECT_TRUE(messages.Shown().isEmpty());
    EXPECT_FALSE(LoadXMLStr(text, true).Exists());
    // Asserted and not merely expected, because the next line takes element 0.
    ASSERT_EQ(messages.Shown().size(), 1);
    const ShownMessage& shown = messages.Shown()[0];
    EXPECT_TRUE(shown.modal);
    EXPECT_EQ(shown.headline, QStringLiteral("The string could not be parsed as XML."));
    // The number follows the colon directly, without a space. It is the value of Qt's own error
    // enumeration, turned into decimal digits.
    EXPECT_EQ(shown.explanation, QStringLiteral("Defaults will be used if applicable.\n\nError Code:") +
                                     QString::number(QXmlStreamReader::NotWellFormedError));
}

// ParseXML gives the error number directly, while LoadXMLStr turns the same failure into an empty
// record and puts the number at the end of the message. Both ways are checked for each text.
TEST_F(ParseFailures, EveryKindOfBadTextGivesAnEmptyRecordAndItsErrorNumber) {
    // Each row pairs a text with the Qt error it must give. Input that ends too soon, such as an
    // unclosed r or nothing but spaces, differs from input that breaks a rule, such as a second
    // root or a repeated attribute.
    const struct {
        QString text;
        int code;
    } cases[] = {
        {QStringLiteral("just words"), QXmlStreamReader::NotWellFormedError},
        {QStringLiteral("<r>"), QXmlStreamReader::PrematureEndOfDocumentError},
        {QStringLiteral("<r></r><second/>"), QXmlStreamReader::NotWellFormedError},
        {QStringLiteral("<r>&undefined;</r>"), QXmlStreamReader::NotWellFormedError},
        {QStringLiteral("<r a='1' a='2'/>"), QXmlStreamReader::NotWellFormedError},
        {QString::fromUtf8("<r>\x01</r>"), QXmlStreamReader::NotWellFormedError},
        {QStringLiteral("   "), QXmlStreamReader::PrematureEndOfDocumentError},
    };
    for (const auto& c : cases) {
        const XMLExtension::ParseOutcome outcome = XMLExtension::ParseXML(c.text);
        EXPECT_FALSE(outcome.parsed) << c.text.toStdString();
        EXPECT_EQ(outcome.errorCode, c.code) << c.text.toStdString();
        EXPECT_FALSE(outcome.reason.isEmpty());
        EXPECT_FALSE(LoadXMLStr(c.text, true).Exists());
        // Messages pile up over the rows, so the newest one is examined. The list must hold
        // something first, since last() needs a list that is not empty.
        ASSERT_FALSE(messages.Shown().isEmpty());
        EXPECT_TRUE(messages.Shown().last().explanation.endsWith(QStringLiteral("Error Code:") + QString::number(c.code)));
    }
}

TEST_F(ParseFailures, NoDocumentTypeIsRead) {
    // Internal entities that expand a thousandfold at each level, and an
    // external one that would read a local file.
    QString laughs = QStringLiteral("<!DOCTYPE r [<!ENTITY l0 \"ha\">");
    // Each level holds ten references to the level below: l1 is ten times l0, l2 a hundred times.
    // After nine rounds l9 stands for 10^9 copies of the two letters of l0, about two thousand
    // million characters if it were expanded.
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">").arg(i).arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10));
    laughs += QStringLiteral("]><r>&l9;</r>");
    const QString external = QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>");
    // This one declares no entity at all. Its refusal shows that the document type alone is
    // enough, whatever it contains.
    const QString plain = QStringLiteral("<!DOCTYPE r><r>1</r>");
    for (const QString& text : {laughs, external, plain}) {
        const XMLExtension::ParseOutcome outcome = XMLExtension::ParseXML(text);
        EXPECT_FALSE(outcome.parsed) << text.left(40).toStdString();
        // CustomError is the code Qt keeps for errors raised by the user of the reader, so it
        // tells a deliberate refusal from a fault in the grammar.
        EXPECT_EQ(outcome.errorCode, QXmlStreamReader::CustomError);
        EXPECT_FALSE(LoadXMLStr(text, false).Exists());
    }
}

TEST_F(ParseFailures, DeepNestingIsRefusedAndTheLimitItselfIsFine) {
    // Builds well-formed text of a given depth: 2 gives <e><e>x</e></e>. Depth is thus the one
    // possible ground for refusing it.
    const auto nested = [](int depth) {
        return QStringLiteral("<e>").repeated(depth) + QStringLiteral("x") + QStringLiteral("</e>").repeated(depth);
    };
    const XMLData atLimit = LoadXMLStr(nested(XMLExtension::kDeepestXMLNesting), false);
    EXPECT_TRUE(atLimit.Exists());
    // One level past the limit pins the boundary together with the accepted text above, and 100000
    // shows that a far deeper text ends in the same orderly refusal.
    for (const int depth : {XMLExtension::kDeepestXMLNesting + 1, 100000}) {
        const XMLExtension::ParseOutcome outcome = XMLExtension::ParseXML(nested(depth));
        EXPECT_FALSE(outcome.parsed) << depth;
        EXPECT_EQ(outcome.errorCode, QXmlStreamReader::CustomError);
        // The error number is shared with other refusals, so a word of the reason tells which rule
        // was applied.
        EXPECT_TRUE(outcome.reason.contains(QStringLiteral("nested"))) << outcome.reason.toStdString();
    }
    // An unclosed flood of start tags is refused at the limit as well.
    EXPECT_FALSE(XMLExtension::ParseXML(QStringLiteral("<e>").repeated(1000000)).parsed);
}

TEST_F(ParseFailures, AnOversizedTextIsRefusedWithoutParsing) {
    // The two tags add 3 and 4 characters, so this text is 7 over the limit although its content
    // alone would just fit.
    const QString padding = QStringLiteral("<r>") + QString(XMLExtension::kMostXMLCharacters, u'a') +
                            QStringLiteral("</r>");
    const XMLExtension::ParseOutcome outcome = XMLExtension::ParseXML(padding);
    EXPECT_FALSE(outcome.parsed);
    EXPECT_EQ(outcome.errorCode, QXmlStreamReader::CustomError);
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("longer")));
    EXPECT_FALSE(LoadXMLStr(padding, true).Exists());
    // A refusal for length reaches the user like any other parse failure, with one message and the
    // same headline.
    ASSERT_EQ(messages.Shown().size(), 1);
    EXPECT_EQ(messages.Shown()[0].headline, QStringLiteral("The string could not be parsed as XML."));
    // Taking the 7 tag characters off the content makes the whole text exactly as long as the
    // limit, which must still be accepted.
    const QString fits = QStringLiteral("<r>") + QString(XMLExtension::kMostXMLCharacters - 7, u'a') +
                         QStringLiteral("</r>");
    EXPECT_TRUE(LoadXMLStr(fits, false).Exists());
}

TEST(XMLFailureLog, NothingIsLoggedWithDebuggingOff) {
    // Made before the parse, so that a line written during it would be caught.
    Framework::LogCapture log;
    EXPECT_FALSE(LoadXMLStr(QStringLiteral("<secret>"), false).Exists());
    EXPECT_TRUE(log.Lines().isEmpty());
}

using XMLFailureLogDebugging = CorePreferencesFixture;

TEST_F(XMLFailureLogDebugging, TheReasonIsLogged) {
    CorePreferences::Load();
    // Debug logging follows this preference. If it could not be stored, the missing log line would
    // say nothing about the parser, so the test stops.
    ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), true));
    // The capture begins after the preferences are set, which keeps anything logged by that step
    // out of the count of one.
    Framework::LogCapture log;
    EXPECT_FALSE(LoadXMLStr(QStringLiteral("<secret>"), false).Exists());
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith(QStringLiteral("XML could not be parsed: ")));
    // The log may give the reason for the failure but must not quote the text. The element name
    // stands for its content here.
    EXPECT_FALSE(log.Lines()[0].contains(QStringLiteral("secret")));
}

TEST(SetString, AppendsATextElementEveryTime) {
    QDomDocument document;
    // A QDomElement is a handle on a shared node, so children added through root appear when the
    // document is written out. It has to be attached to the document for that.
    QDomElement root = document.createElement(QStringLiteral("item"));
    document.appendChild(root);
    // The last argument asks for percent encoding. The same name is used twice, because a second
    // call must add another element and not replace the first.
    XMLExtension::SetString(root, QStringLiteral("macpath"), QStringLiteral("/Users/a b/café & co+1%"), true);
    XMLExtension::SetString(root, QStringLiteral("macpath"), QStringLiteral("second"), false);
    XMLExtension::SetString(root, QStringLiteral("plain"), QStringLiteral("<raw & ready>"), false);

    // An indent of -1 writes no white space between the elements, so nothing is added to the
    // values on the way out.
    const XMLData reread = LoadXMLStr(document.toString(-1), false);
    ASSERT_TRUE(reread.Exists());
    // The slash becomes %2F, the space %20, é its two UTF-8 bytes %C3%A9 and the percent sign %25.
    // Encoding the percent sign too is what lets the decoder restore the path exactly. With two
    // macpath elements present, the first one is read.
    EXPECT_EQ(reread.GetRawString(QStringLiteral("macpath"), QString()),
              QStringLiteral("%2FUsers%2Fa%20b%2Fcaf%C3%A9%20%26%20co%2B1%25"));
    EXPECT_EQ(reread.GetURLDecodedString(QStringLiteral("macpath"), QString(), false),
              QStringLiteral("/Users/a b/café & co+1%"));
    EXPECT_EQ(reread.GetRawStrings(QStringLiteral("macpath")).size(), 2);
    EXPECT_EQ(reread.GetRawStrings(QStringLiteral("macpath"))[1], QStringLiteral("second"));
    // Without encoding, the angle brackets and the ampersand are escaped by the XML writer and
    // restored by the parser, so the raw string equals the input.
    EXPECT_EQ(reread.GetRawString(QStringLiteral("plain"), QString()), QStringLiteral("<raw & ready>"));
    EXPECT_EQ(root.lastChild().nodeName(), QStringLiteral("plain"));
}

TEST(SetString, BytesOfAnyValueAreEncodedAndComeBackByteForByte) {
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("item"));
    document.appendChild(root);
    QByteArray everyByte;
    // Covers 0 to 255, including zero and the control bytes that XML 1.0 text cannot hold, which
    // is why bytes are encoded with no flag to ask for it.
    for (int b = 0; b < 256; ++b) everyByte.append(static_cast<char>(b));
    XMLExtension::SetString(root, QStringLiteral("data"), everyByte);
    XMLExtension::SetString(root, QStringLiteral("text"), QByteArray("caf\xC3\xA9 & co"));

    const XMLData reread = LoadXMLStr(document.toString(-1), false);
    // With true, each decoded byte becomes the character of the same number, so toLatin1 recovers
    // all 256 bytes. With false, as below, the bytes are read as UTF-8 and C3 A9 joins into one é.
    EXPECT_EQ(reread.GetURLDecodedString(QStringLiteral("data"), QString(), true).toLatin1(), everyByte);
    EXPECT_EQ(reread.GetRawString(QStringLiteral("text"), QString()), QStringLiteral("caf%C3%A9%20%26%20co"));
    EXPECT_EQ(reread.GetURLDecodedString(QStringLiteral("text"), QString(), false), QStringLiteral("caf\u00E9 & co"));
}

TEST(SetString, NeedsANodeOfADocument) {
    // A default QDomNode is null and belongs to no document, so there is nothing that could create
    // the new element.
    EXPECT_THROW(XMLExtension::SetString(QDomNode(), QStringLiteral("a"), QStringLiteral("b"), false),
                 Framework::NilObjectException);
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
    // The document itself can be the parent, and the new element then becomes its root. The
    // declaration ahead of it does not become the record when the text is read again, unlike a
    // comment in that place.
    XMLExtension::SetString(document, QStringLiteral("top"), QStringLiteral("v"), false);
    EXPECT_EQ(document.documentElement().nodeName(), QStringLiteral("top"));
    EXPECT_EQ(LoadXMLStr(document.toString(-1), false).GetElementName(), QStringLiteral("top"));
}

TEST(NiceDate, AbbreviatedDateThenShortOrLongTime) {
    // A single-digit day and an afternoon hour bring out padding and the 12-hour clock, and the
    // seconds, 09, differ from the minutes, 07, so that each can be searched for.
    const QDateTime date(QDate(2024, 1, 5), QTime(14, 7, 9), Qt::UTC);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    const QString shortForm = XMLExtension::NiceDateVDL(date, true, english, utc);
    const QString longForm = XMLExtension::NiceDateVDL(date, false, english, utc);
    EXPECT_TRUE(shortForm.startsWith(QStringLiteral("Fri, Jan 5, 2024 "))) << shortForm.toStdString();
    // Only the digits are looked for, because the space before the AM or PM mark depends on the
    // locale data in use.
    EXPECT_TRUE(shortForm.contains(QStringLiteral("2:07"))) << shortForm.toStdString();
    EXPECT_FALSE(shortForm.contains(QStringLiteral(":09")));
    EXPECT_TRUE(longForm.contains(QStringLiteral("2:07:09"))) << longForm.toStdString();
    const QString datePart = QStringLiteral("Fri, Jan 5, 2024 ");
    EXPECT_TRUE(longForm.startsWith(datePart));
    EXPECT_NE(shortForm, longForm);

    // Tokyo is nine hours ahead: 14:07 UTC is 23:07 there, still January 5, and reads 11:07 on a
    // 12-hour clock.
    const QString tokyo = XMLExtension::NiceDateVDL(date, true, english, QTimeZone(QByteArrayLiteral("Asia/Tokyo")));
    EXPECT_TRUE(tokyo.startsWith(QStringLiteral("Fri, Jan 5, 2024 11:07"))) << tokyo.toStdString();
    const QString german = XMLExtension::NiceDateVDL(date, true, QLocale(QLocale::German, QLocale::Germany), utc);
    EXPECT_TRUE(german.contains(QStringLiteral("14:07"))) << german.toStdString();
}

TEST(NiceDate, NeedsADate) {
    EXPECT_THROW(XMLExtension::NiceDateVDL(QDateTime(), true), Framework::NilObjectException);
    // Locale and time zone are left to their defaults here, so the exact text varies with the
    // machine and the check asks just for some text.
    EXPECT_FALSE(XMLExtension::NiceDateVDL(QDateTime::currentDateTimeUtc(), false).isEmpty());
}

} // namespace
