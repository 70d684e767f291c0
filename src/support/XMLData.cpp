/*
 * Answers typed questions about one XML node by running a query, taking the text of the first
 * match and converting it. The single-value getters other than GetAttribute share GetVariable,
 * which reports presence apart from the text, so a value that is present but empty is converted
 * and not replaced by the default. GetRawStrings and GetArray collect several values and leave out
 * nodes that have none. Results are not cached, so a repeated call searches the tree again.
 */
#include "XMLData.h"

#include <QTextStream>
#include <cmath>

#include "platform/system/Date.h"
#include "platform/text/TextConversion.h"
#include "platform/text/TextEncoding.h"
#include "platform/text/UniversalExtension.h"
#include "support/GlobalMethods.h"
#include "support/SmartFolderItemVDL.h"
#include "support/XMLExtension.h"

namespace {

// The value a selected node gives, if it gives one.
std::optional<QString> ValueOf(const QDomNode& node) {
    if (node.isAttr()) return node.toAttr().value();
    // Only the first child counts. An element holding the text "x", then an element, then "y"
    // gives "x". If the first child is itself an element, the value is present but empty, because
    // an element has no node value.
    if (node.isElement() && node.hasChildNodes()) return node.firstChild().nodeValue();
    return std::nullopt;
}

QString UrlDecoded(const QString& text, bool rawBytes) {
    // Latin-1 maps a byte to the character of the same number, so the escape %E9 becomes the
    // single character 0xE9 and toLatin1 gets the byte back.
    return rawBytes ? QString::fromLatin1(Framework::DecodingFromURL(text))
                    : UniversalExtension::DecodingFromURLVDL(text);
}

// The file reference a stored value makes; none for a value holding a NUL,
// which no path holds.
std::shared_ptr<SmartFolderItemVDL> StoredReference(const QString& value) {
    const QByteArray stored = Framework::DecodingFromURL(value);
    // The test runs on the decoded bytes because a NUL arrives escaped, as %00, and would not show
    // in the stored text.
    if (stored.contains('\0')) return nullptr;
    return SmartFolderItemVDL::Create(QString::fromUtf8(stored));
}

} // namespace

XMLData::XMLData(const QDomNode& node) : mDocument(node.ownerDocument()), private_node(node) {}

bool XMLData::Exists() const { return !private_node.isNull(); }

QDomNode XMLData::GetNode(const QString& name) const {
    if (private_node.isNull()) return QDomNode();
    // Handled before the query because Xql selects nothing for an empty one. HasValue has no such
    // case, so it answers false for "" while GetNode answers the record's node.
    if (name.isEmpty()) return private_node;
    const QList<QDomNode> matches = XMLExtension::Xql(private_node, name);
    return matches.isEmpty() ? QDomNode() : matches.first();
}

XMLData XMLData::GetXMLData(const QString& name) const {
    const QDomNode node = GetNode(name);
    return node.isNull() ? XMLData() : XMLData(node);
}

bool XMLData::HasValue(const QString& name) const {
    if (private_node.isNull()) return false;
    return !XMLExtension::Xql(private_node, name).isEmpty();
}

QString XMLData::GetElementName() const { return private_node.isNull() ? QString() : private_node.nodeName(); }

QString XMLData::ToString() const {
    if (private_node.isNull()) return QString();
    QString text;
    QTextStream stream(&text);
    // An indent of -1 adds no line breaks or spaces, so text content is not changed by the layout.
    private_node.save(stream, -1);
    stream.flush();
    return text;
}

QString XMLData::GetAttribute(const QString& name, const QString& defaultValue) const {
    if (!private_node.isElement()) return defaultValue;
    const QString value = private_node.toElement().attribute(name);
    // An attribute that is present but empty gives the default here, whereas GetRawString with "@"
    // before the same name answers the empty text.
    return value.isEmpty() ? defaultValue : value;
}

QString XMLData::GetVariable(const QString& name, bool& found) const {
    found = false;
    if (private_node.isNull()) return QString();
    const QList<QDomNode> matches = XMLExtension::Xql(private_node, name);
    if (matches.isEmpty()) return QString();
    // Only the first match is looked at. If two elements match and the first has no child nodes,
    // the value counts as missing even though the second holds text.
    const std::optional<QString> value = ValueOf(matches.first());
    found = value.has_value();
    return value.value_or(QString());
}

QString XMLData::GetRawString(const QString& name, const QString& defaultValue) const {
    bool found = false;
    const QString value = GetVariable(name, found);
    return found ? value : defaultValue;
}

std::int32_t XMLData::GetInteger(const QString& name, std::int32_t defaultValue) const {
    bool found = false;
    const QString value = GetVariable(name, found);
    return found ? Framework::ToInt32(Framework::Val(value)) : defaultValue;
}

double XMLData::GetDouble(const QString& name, double defaultValue) const {
    bool found = false;
    const QString value = GetVariable(name, found);
    return found ? Framework::Val(value) : defaultValue;
}

bool XMLData::GetBoolean(const QString& name, bool defaultValue) const {
    bool found = false;
    const QString value = GetVariable(name, found);
    return found ? GlobalMethods::CBool(value) : defaultValue;
}

QString XMLData::GetURLDecodedString(const QString& name, const QString& defaultValue, bool rawBytes) const {
    bool found = false;
    const QString value = GetVariable(name, found);
    return found ? UrlDecoded(value, rawBytes) : defaultValue;
}

QColor XMLData::GetColor(const QString& name, const QColor& defaultValue) const {
    bool found = false;
    const QString value = GetVariable(name, found);
    if (!found) return defaultValue;
    const double number = std::trunc(Framework::Val(value));
    // The range is checked before the cast because converting a double that does not fit an
    // unsigned 32-bit integer is undefined. NaN needs its own test, since it fails both
    // comparisons. For example, 16711680 is 0xFF0000 and gives red 255, green 0, blue 0. Bits
    // above the lowest 24 are ignored, so 16777216 gives black.
    const std::uint32_t rgb = std::isnan(number) || number < 0 ? 0u
                              : number > 4294967295.0      ? 0xFFFFFFFFu
                                                           : std::uint32_t(number);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QDateTime XMLData::GetDate(const QString& name, const QDateTime& defaultValue) const {
    bool found = false;
    const QString value = GetVariable(name, found);
    return found ? Framework::DateFromTotalSeconds(Framework::Val(value)) : defaultValue;
}

QString XMLData::GetHTMLDecodedString(const QString& name, const QString& defaultValue) const {
    bool found = false;
    const QString value = GetVariable(name, found);
    return found ? Framework::DecodingFromHTML(value) : defaultValue;
}

std::optional<Framework::FolderItem>
XMLData::GetFile(const QString& name, const std::optional<Framework::FolderItem>& defaultValue) const {
    bool found = false;
    const QString value = GetVariable(name, found);
    if (!found) return defaultValue;
    const std::shared_ptr<SmartFolderItemVDL> reference = StoredReference(value);
    if (!reference) return std::nullopt;
    return reference->GetFile();
}

std::shared_ptr<SmartFolderItemVDL>
XMLData::GetSmartFile(const QString& name, const std::shared_ptr<SmartFolderItemVDL>& defaultValue) const {
    bool found = false;
    const QString value = GetVariable(name, found);
    if (!found) return defaultValue;
    return StoredReference(value);
}

QStringList XMLData::GetRawStrings(const QString& name) const {
    QStringList values;
    if (private_node.isNull()) return values;
    // Matches without a value are left out, so the list can be shorter than the number of matches
    // and its positions need not line up with them.
    for (const QDomNode& match : XMLExtension::Xql(private_node, name))
        if (const std::optional<QString> value = ValueOf(match)) values.append(*value);
    return values;
}

QStringList XMLData::GetArray(const QString& name, const QString& childName, bool urlDecode, bool rawBytes) const {
    QStringList values;
    // With an empty name the record's own node is the list. When several nodes match, the children
    // of the first one alone are read.
    const QDomNode list = GetNode(name);
    if (list.isNull()) return values;
    for (QDomNode child = list.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // A childless element is skipped instead of adding an empty string: of three matching
        // children with the second one childless, two values come back.
        if (child.nodeName().compare(childName, Qt::CaseInsensitive) != 0 || !child.hasChildNodes()) continue;
        const QString value = child.firstChild().nodeValue();
        values.append(urlDecode ? UrlDecoded(value, rawBytes) : value);
    }
    return values;
}
