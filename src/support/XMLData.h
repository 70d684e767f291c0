#pragma once
// A read-only, typed view of one node of a parsed XML document: a value is
// asked for by name and comes back converted, or as the caller's default
// when it is missing. A record without a node is empty: Exists is false,
// every getter answers its default and every other operation an empty
// answer; nothing on an empty record fails. Records are made by
// XMLExtension::LoadXMLStr, by GetXMLData and from a node of GetNode.
//
// A name is a query relative to the record's node: "a" selects the child
// elements named a, "a/b" their children named b, "*" every child element,
// "." the node itself and a last step "@a" (or "@*") the attribute a (or
// every attribute) of the selected elements. Names are matched exactly.
// A query outside this form throws XMLExtension::XmlException.
#include <QColor>
#include <QDateTime>
#include <QDomDocument>
#include <QDomNode>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/files/FolderItem.h"

class SmartFolderItemVDL;

class XMLData {
public:
    // An empty record.
    XMLData() = default;
    // A record on the node (a null node makes an empty record). It keeps
    // the node's document alive.
    explicit XMLData(const QDomNode& node);
    virtual ~XMLData() = default;
    XMLData(const XMLData&) = default;
    XMLData& operator=(const XMLData&) = default;

    virtual bool Exists() const;

    // The first node the query selects, of whatever kind; the record's own
    // node for ""; a null node when nothing matches or the record is empty.
    virtual QDomNode GetNode(const QString& name) const;
    // A record on GetNode(name); an empty one when that is null.
    virtual XMLData GetXMLData(const QString& name) const;
    // Whether the query selects any node.
    virtual bool HasValue(const QString& name) const;
    virtual QString GetElementName() const;
    // The node written out as XML.
    virtual QString ToString() const;
    // The attribute of the record's own node; the default when it is
    // missing or empty.
    virtual QString GetAttribute(const QString& name, const QString& defaultValue) const;

    // Values. The value of a name is that of the first node the query
    // selects: an attribute's value, or the value of an element's first
    // child node (the text of a text or CDATA child). An element without
    // child nodes, or a node of another kind, counts as missing. A missing
    // value gives the default; a present one is converted however it reads.
    virtual QString GetRawString(const QString& name, const QString& defaultValue) const;
    // Framework::Val, the fraction dropped, held within 32 bits.
    virtual std::int32_t GetInteger(const QString& name, std::int32_t defaultValue) const;
    virtual double GetDouble(const QString& name, double defaultValue) const;
    // GlobalMethods::CBool of the text.
    virtual bool GetBoolean(const QString& name, bool defaultValue) const;
    // Percent escapes decoded: with rawBytes the bytes as they are, each one
    // character (Latin-1); otherwise made UTF-8 (UniversalExtension::
    // DecodingFromURLVDL).
    virtual QString GetURLDecodedString(const QString& name, const QString& defaultValue, bool rawBytes) const;
    // The number (as Framework::Val reads it) as 0xRRGGBB, opaque.
    virtual QColor GetColor(const QString& name, const QColor& defaultValue) const;
    // A date whose Framework::TotalSeconds is the number (a null date is nil).
    virtual QDateTime GetDate(const QString& name, const QDateTime& defaultValue) const;
    // HTML character references decoded.
    virtual QString GetHTMLDecodedString(const QString& name, const QString& defaultValue) const;
    // The percent-decoded bytes, read as UTF-8, as a stored file reference
    // (SmartFolderItemVDL::Create: its XML form or a plain path), and the
    // file it resolves to; nothing (not the default) when a present value
    // makes no reference, as one holding a NUL never does. Never to be used
    // on XML from the network.
    virtual std::optional<Framework::FolderItem>
    GetFile(const QString& name, const std::optional<Framework::FolderItem>& defaultValue) const;
    virtual std::shared_ptr<SmartFolderItemVDL>
    GetSmartFile(const QString& name, const std::shared_ptr<SmartFolderItemVDL>& defaultValue) const;

    // The values of every node the query selects, in document order, raw.
    virtual QStringList GetRawStrings(const QString& name) const;
    // The values of the direct children named childName (letter case
    // ignored) of GetNode(name) that have a child node, in order; with
    // urlDecode decoded as GetURLDecodedString does.
    virtual QStringList GetArray(const QString& name, const QString& childName, bool urlDecode, bool rawBytes) const;

private:
    QString GetVariable(const QString& name, bool& found) const;

    // Held so the node outlives whoever parsed it.
    QDomDocument mDocument;
    QDomNode private_node;
};
