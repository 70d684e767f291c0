#pragma once
// XML parsing, document building and date display. LoadXMLStr is the one
// way the program parses XML, network answers included: it reads no DTD,
// loads nothing from outside the text, and refuses texts longer than
// kMostXMLCharacters or nested deeper than kDeepestXMLNesting, so a hostile
// document costs a bounded effort and gives an empty record.
#include <QDateTime>
#include <QDomNode>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include "platform/app/Exceptions.h"
#include "support/XMLData.h"

namespace XMLExtension {

inline constexpr qsizetype kMostXMLCharacters = 4 * 1024 * 1024;
inline constexpr int kDeepestXMLNesting = 256;

// A failure of the XML layer: a query outside the supported form.
class XmlException : public Framework::RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

// The nodes the query (see XMLData.h) selects from the node, in document
// order; none for a null node. Throws XmlException for a query outside the
// supported form.
QList<QDomNode> Xql(const QDomNode& node, const QString& query);

// What parsing a text gave: the document, or the parser's error number
// (QXmlStreamReader::Error) and its reason.
struct ParseOutcome {
    bool parsed = false;
    QDomDocument document;
    int errorCode = 0;
    QString reason;
};
ParseOutcome ParseXML(const QString& text);

// The message of a text that could not be parsed.
QString ParseFailureMessage(int errorCode);

// A record on the parsed document's first child node (the XML declaration
// is not a node of its own), whatever its kind: for a document that begins
// with its root element, the root. An empty record for an empty text, and
// for one that does not parse; then, with showErrors, the modal message of
// ParseFailureMessage first.
XMLData LoadXMLStr(const QString& text, bool showErrors);

// Appends to the node an element called name holding one text node: the
// value, percent-encoded (Framework::EncodingToURL) with urlEncode. A null
// node, or one without a document, throws Framework::NilObjectException.
void SetString(QDomNode node, const QString& name, const QString& value, bool urlEncode);
// The same for bytes of any values, which XML can hold only percent-encoded:
// always encoded.
void SetString(QDomNode node, const QString& name, const QByteArray& value);

// The date in the user's abbreviated date format, a blank, and its time in
// the short or the long time format, in the user's locale and time zone.
// A null date throws Framework::NilObjectException.
QString NiceDateVDL(const QDateTime& date, bool shortTime);
QString NiceDateVDL(const QDateTime& date, bool shortTime, const QLocale& locale, const QTimeZone& zone);

} // namespace XMLExtension
