/*
 * Turns text into XML nodes, selects nodes with a small path query, and writes text elements and
 * readable dates. LoadXMLStr drives the reading: ParseXML scans the text under its limits, builds
 * a document from it, and the node after any XML declaration becomes an XMLData, whose getters
 * come back to Xql for their lookups. The SetString forms are the writing side and share
 * AppendText; percent-encoded values are the kind that XMLData's decoding getters read.
 */
#include "XMLExtension.h"

#include <QDomDocument>
#include <QXmlStreamReader>

#include "platform/text/TextEncoding.h"
#include "support/GlobalMethods.h"

namespace XMLExtension {
namespace {

bool IsNameCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c == u':';
}

bool IsName(QStringView step) {
    // A digit, dash, dot or colon may follow but not lead, so "a-1" is a name and "1a" is not. The
    // empty step in "a//b" and the step ".." fail here too, which makes Xql reject those queries.
    if (step.isEmpty() || step == u"." || !(step[0].isLetter() || step[0] == u'_')) return false;
    for (const QChar c : step)
        if (!IsNameCharacter(c)) return false;
    return true;
}

[[noreturn]] void Reject(const QString& query) {
    throw XmlException("The query is not supported: " + query.toStdString());
}

// Appends an element called name holding one text node with the text.
void AppendText(QDomNode node, const QString& name, const QString& text) {
    if (node.isNull()) throw Framework::NilObjectException("SetString needs a node");
    // New nodes must come from the document they will belong to, so it is looked up first; a
    // document node serves as its own.
    QDomDocument document = node.isDocument() ? node.toDocument() : node.ownerDocument();
    if (document.isNull()) throw Framework::NilObjectException("SetString needs a node of a document");
    QDomElement element = document.createElement(name);
    QDomText textNode = document.createTextNode(QString());
    textNode.setNodeValue(text);
    // The text node is added even for empty text, so in this tree the element has a child and
    // reads as present.
    element.appendChild(textNode);
    // This appends and does not replace: a second call with the same name leaves two elements, and
    // XMLData's single-value getters go on reading the first.
    node.appendChild(element);
}

} // namespace

QList<QDomNode> Xql(const QDomNode& node, const QString& query) {
    QList<QDomNode> selected;
    if (query.isEmpty()) return selected;
    const QStringList steps = query.split(u'/');
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        // The whole query is checked before the walk and before the null test, so an unsupported
        // one throws whatever the node holds. An attribute step is accepted only at the end:
        // "a/@b" passes, "a/@b/c" throws.
        const bool ok = step.startsWith(u'@')
                            ? i + 1 == steps.size() && (step == QLatin1String("@*") || IsName(QStringView(step).mid(1)))
                            : step == QLatin1String("*") || step == QLatin1String(".") || IsName(step);
        if (!ok) Reject(query);
    }
    if (node.isNull()) return selected;
    selected.append(node);
    // Each step replaces the selection with what it finds from the nodes selected so far. For
    // "a/b" on a node with two a children holding one and two b elements, the selection grows from
    // 1 to 2 to 3 nodes, in document order.
    for (const QString& step : steps) {
        QList<QDomNode> next;
        for (const QDomNode& from : selected) {
            if (step == QLatin1String(".")) {
                next.append(from);
            } else if (step.startsWith(u'@')) {
                if (!from.isElement()) continue;
                const QDomNamedNodeMap attributes = from.attributes();
                const QString wanted = step.mid(1);
                for (int a = 0; a < attributes.count(); ++a) {
                    const QDomNode attribute = attributes.item(a);
                    if (wanted == QLatin1String("*") || attribute.nodeName() == wanted) next.append(attribute);
                }
            } else {
                for (QDomNode child = from.firstChild(); !child.isNull(); child = child.nextSibling())
                    if (child.isElement() && (step == QLatin1String("*") || child.nodeName() == step))
                        next.append(child);
            }
        }
        selected = next;
    }
    return selected;
}

ParseOutcome ParseXML(const QString& text) {
    ParseOutcome outcome;
    if (text.size() > kMostXMLCharacters) {
        outcome.errorCode = QXmlStreamReader::CustomError;
        outcome.reason = QStringLiteral("The text is longer than %1 characters.").arg(kMostXMLCharacters);
        return outcome;
    }
    // First a look at the whole text with limits of our own; only a text
    // that passes is built into a document.
    QXmlStreamReader reader(text);
    // Namespaces are off here and in setContent below, so a prefix is simply part of the name and
    // the query step "x:a" matches it as written.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // A raised error makes atEnd answer true, which ends the loop, and the reader keeps
            // the message and position for the report below. Without a declaration the text cannot
            // define entities that expand to something much larger.
            reader.raiseError(QStringLiteral("A document type declaration is not accepted."));
            break;
        case QXmlStreamReader::EntityReference:
            reader.raiseError(QStringLiteral("An entity that is not declared is not accepted."));
            break;
        case QXmlStreamReader::StartElement:
            // The root counts as depth 1, so nesting of exactly kDeepestXMLNesting still passes.
            if (++depth > kDeepestXMLNesting)
                reader.raiseError(QStringLiteral("Elements are nested more than %1 deep.").arg(kDeepestXMLNesting));
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        default: break;
        }
    }
    // Text that stops before its root element is closed ends up here as well, since the reader
    // reports a premature end as an error.
    if (reader.hasError()) {
        outcome.errorCode = reader.error();
        outcome.reason = QStringLiteral("%1 (line %2, column %3)")
                             .arg(reader.errorString())
                             .arg(reader.lineNumber())
                             .arg(reader.columnNumber());
        return outcome;
    }
    QString message;
    int line = 0, column = 0;
    if (!outcome.document.setContent(text, false, &message, &line, &column)) {
        // Reset so that a failed outcome carries no nodes. setContent gives a message but no code,
        // hence the general one below.
        outcome.document = QDomDocument();
        outcome.errorCode = QXmlStreamReader::NotWellFormedError;
        outcome.reason = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        return outcome;
    }
    outcome.parsed = true;
    return outcome;
}

QString ParseFailureMessage(int errorCode) {
    return QStringLiteral("The string could not be parsed as XML.\n\nDefaults will be used if applicable.\n\n"
                          "Error Code:") +
           QString::number(errorCode);
}

XMLData LoadXMLStr(const QString& text, bool showErrors) {
    // Empty text counts as no data, not as an error, so no message appears even with showErrors.
    if (text.isEmpty()) return XMLData();
    const ParseOutcome outcome = ParseXML(text);
    if (!outcome.parsed) {
        GlobalMethods::DebugLogIfEnabled(QStringLiteral("XML could not be parsed: ") + outcome.reason);
        if (showErrors) GlobalMethods::MsgBoxVDL(ParseFailureMessage(outcome.errorCode), false, true);
        return XMLData();
    }
    QDomNode first = outcome.document.firstChild();
    // The document keeps the XML declaration as a processing instruction named "xml" ahead of the
    // other nodes, so it is stepped over.
    if (first.isProcessingInstruction() && first.nodeName() == QLatin1String("xml")) first = first.nextSibling();
    return XMLData(first);
}

void SetString(QDomNode node, const QString& name, const QString& value, bool urlEncode) {
    AppendText(node, name, urlEncode ? Framework::EncodingToURL(value) : value);
}

void SetString(QDomNode node, const QString& name, const QByteArray& value) {
    // Bytes need not form valid text, so this form has no choice about encoding.
    AppendText(node, name, Framework::EncodingToURL(value));
}

QString NiceDateVDL(const QDateTime& date, bool shortTime) {
    return NiceDateVDL(date, shortTime, QLocale(), QTimeZone::systemTimeZone());
}

QString NiceDateVDL(const QDateTime& date, bool shortTime, const QLocale& locale, const QTimeZone& zone) {
    if (date.isNull()) throw Framework::NilObjectException("NiceDateVDL needs a date");
    // The zone is applied before date and time are taken apart, because it can change the day:
    // 23:30 UTC on 31 May is 01:30 on 1 June at two hours ahead.
    const QDateTime local = date.toTimeZone(zone);
    // The long date with its month and weekday names shortened.
    QString abbreviated = locale.dateFormat(QLocale::LongFormat);
    // A pattern such as "dddd, MMMM d, yyyy" becomes "ddd, MMM d, yyyy", so Monday, January 5
    // reads Mon, Jan 5. The order of the parts stays that of the locale.
    abbreviated.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    abbreviated.replace(QStringLiteral("dddd"), QStringLiteral("ddd"));
    return locale.toString(local.date(), abbreviated) + u' ' +
           locale.toString(local.time(), shortTime ? QLocale::ShortFormat : QLocale::LongFormat);
}

} // namespace XMLExtension
