#include "HTMLShape.h"

#include <QList>
#include <QSet>
#include <algorithm>

namespace HTMLShape {
namespace {

using namespace Qt::StringLiterals;

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsNameChar(QChar c) {
    return IsAsciiLetter(c) || (c >= u'0' && c <= u'9');
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Elements that never have content.
bool IsVoid(const QString& name) {
    static const QSet<QString> names = {u"area"_s,  u"base"_s, u"br"_s,    u"col"_s,   u"embed"_s,
                                        u"hr"_s,    u"img"_s,  u"input"_s, u"keygen"_s, u"link"_s,
                                        u"meta"_s,  u"param"_s, u"source"_s, u"track"_s, u"wbr"_s};
    return names.contains(name);
}

// Elements that begin a new line of text.
bool IsBlock(const QString& name) {
    static const QSet<QString> names = {
        u"address"_s, u"blockquote"_s, u"br"_s, u"center"_s, u"dd"_s, u"div"_s, u"dl"_s, u"dt"_s, u"h1"_s,
        u"h2"_s,      u"h3"_s,         u"h4"_s, u"h5"_s,     u"h6"_s, u"hr"_s,  u"li"_s, u"ol"_s, u"p"_s,
        u"pre"_s,     u"table"_s,      u"tr"_s, u"ul"_s,     u"body"_s, u"html"_s, u"caption"_s};
    return names.contains(name);
}

// What a tag at the position is: its name in lower case, whether it ends
// an element, whether it closes itself, and where it ends.
struct Tag {
    QString name;
    bool closing = false;
    bool selfClosing = false;
    qsizetype end = 0; // just past the '>', or the text's end
};

// The tag that begins at at (html[at] == '<' and a letter, or "</" and a
// letter, follows); attributes in quotes may hold '>'.
Tag ReadTag(QStringView html, qsizetype at) {
    Tag tag;
    qsizetype i = at + 1;
    if (i < html.size() && html[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < html.size() && IsNameChar(html[i])) ++i;
    tag.name = html.mid(nameStart, i - nameStart).toString().toLower();
    QChar quote;
    QChar last;
    for (; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            tag.selfClosing = last == u'/';
            tag.end = i + 1;
            return tag;
        }
        if (!IsBlank(c)) last = c;
    }
    tag.end = html.size();
    return tag;
}

// Whether a tag (not a comment, declaration or a lone '<') begins here.
bool TagBegins(QStringView html, qsizetype at) {
    if (at + 1 >= html.size()) return false;
    const QChar next = html[at + 1];
    if (IsAsciiLetter(next)) return true;
    return next == u'/' && at + 2 < html.size() && IsAsciiLetter(html[at + 2]);
}

// Where a comment, declaration or processing instruction that begins here
// ends; -1 when none begins here.
qsizetype SkipMarkup(QStringView html, qsizetype at) {
    if (at + 1 >= html.size()) return -1;
    if (html.mid(at).startsWith(u"<!--")) {
        const qsizetype end = html.indexOf(u"-->", at + 4);
        return end < 0 ? html.size() : end + 3;
    }
    if (html[at + 1] == u'!' || html[at + 1] == u'?') {
        const qsizetype end = html.indexOf(u'>', at + 2);
        return end < 0 ? html.size() : end + 1;
    }
    return -1;
}

// Where the raw text of a script, style or title element ends: at its end
// tag, or the text's end.
qsizetype RawTextEnd(QStringView html, qsizetype from, const QString& name) {
    const QString endTag = u"</"_s + name;
    const qsizetype end = html.indexOf(endTag, from, Qt::CaseInsensitive);
    return end < 0 ? html.size() : end;
}

// The open elements, innermost last, with the end tags HTML lets a page
// leave out.
class OpenElements {
public:
    void Open(const QString& name) {
        if (name == u"li"_s) CloseWhileTop({u"li"_s});
        else if (name == u"p"_s) CloseWhileTop({u"p"_s});
        else if (name == u"td"_s || name == u"th"_s) CloseWhileTop({u"td"_s, u"th"_s});
        else if (name == u"tr"_s) CloseWhileTop({u"td"_s, u"th"_s, u"tr"_s});
        else if (name == u"dt"_s || name == u"dd"_s) CloseWhileTop({u"dt"_s, u"dd"_s});
        else if (name == u"option"_s) CloseWhileTop({u"option"_s});
        if (name == u"table"_s) ++mTables;
        mNames.append(name);
    }
    // Closes the innermost open element of the name and those inside it;
    // an end tag that matches nothing open is passed over.
    void Close(const QString& name) {
        const qsizetype at = mNames.lastIndexOf(name);
        if (at < 0) return;
        while (mNames.size() > at) Pop();
    }
    qsizetype Depth() const { return mNames.size(); }
    qsizetype Tables() const { return mTables; }

private:
    void CloseWhileTop(std::initializer_list<QString> names) {
        while (!mNames.isEmpty() && std::find(names.begin(), names.end(), mNames.last()) != names.end()) Pop();
    }
    void Pop() {
        if (mNames.takeLast() == u"table"_s) --mTables;
    }

    QList<QString> mNames;
    qsizetype mTables = 0;
};

// The entity that begins at at ("&amp;", "&#65;", "&#x41;"), and where it
// ends; nothing read when it is not one of these.
struct Entity {
    QString text;
    qsizetype end = -1;
};

Entity ReadEntity(QStringView html, qsizetype at) {
    const qsizetype semicolon = html.indexOf(u';', at + 1);
    if (semicolon < 0 || semicolon - at > 12) return {};
    const QStringView name = html.mid(at + 1, semicolon - at - 1);
    static const QList<std::pair<QString, QString>> named = {
        {u"amp"_s, u"&"_s}, {u"lt"_s, u"<"_s}, {u"gt"_s, u">"_s}, {u"quot"_s, u"\""_s}, {u"apos"_s, u"'"_s},
        {u"nbsp"_s, u" "_s}};
    for (const auto& [entity, text] : named)
        if (name == entity) return {text, semicolon + 1};
    if (name.size() < 2 || name[0] != u'#') return {};
    bool ok = false;
    const uint code = name[1] == u'x' || name[1] == u'X' ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
    if (!ok) return {};
    // Nothing that is not a character of its own.
    const bool character = code != 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    const char32_t shown = character ? char32_t(code) : char32_t(0xFFFD);
    return {QString::fromUcs4(&shown, 1), semicolon + 1};
}

} // namespace

Shape Measure(QStringView html, const Measures& limits) {
    Shape shape;
    shape.characters = html.size();
    if (shape.characters > limits.characters) {
        shape.beyond = true;
        return shape;
    }
    OpenElements open;
    qsizetype word = 0;
    auto beyond = [&] {
        return shape.elements > limits.elements || shape.depth > limits.depth ||
               shape.tableDepth > limits.tableDepth || shape.tableCells > limits.tableCells ||
               shape.styleRules > limits.styleRules || shape.wordLength > limits.wordLength;
    };
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c != u'<' || !TagBegins(html, i)) {
            if (const qsizetype skipped = c == u'<' ? SkipMarkup(html, i) : -1; skipped >= 0) {
                i = skipped;
                continue;
            }
            word = IsBlank(c) ? 0 : word + 1;
            if (word > shape.wordLength) {
                shape.wordLength = word;
                if (beyond()) break;
            }
            ++i;
            continue;
        }
        const Tag tag = ReadTag(html, i);
        i = tag.end;
        if (IsBlock(tag.name) || tag.name == u"td"_s || tag.name == u"th"_s) word = 0;
        if (tag.closing) {
            open.Close(tag.name);
            continue;
        }
        ++shape.elements;
        if (tag.name == u"td"_s || tag.name == u"th"_s) ++shape.tableCells;
        if (tag.name == u"script"_s || tag.name == u"style"_s || tag.name == u"title"_s) {
            const qsizetype end = RawTextEnd(html, i, tag.name);
            if (tag.name == u"style"_s) shape.styleRules += html.mid(i, end - i).count(u'{');
            i = end;
        } else if (!tag.selfClosing && !IsVoid(tag.name)) {
            open.Open(tag.name);
            shape.depth = std::max(shape.depth, open.Depth());
            shape.tableDepth = std::max(shape.tableDepth, open.Tables());
        }
        if (beyond()) break;
    }
    shape.beyond = beyond();
    return shape;
}

QString PlainText(QStringView html, qsizetype breakEvery, qsizetype most) {
    QString text;
    text.reserve(std::min<qsizetype>(html.size(), 1024 * 1024));
    bool pendingBlank = false; // a blank waits until the next visible character
    bool inHead = false;
    // A block begins on a line of its own; a line break of its own (br)
    // may leave one empty line, never more, and none at the start.
    auto newLine = [&text, &pendingBlank](bool emptyLineAllowed) {
        pendingBlank = false;
        if (text.isEmpty() || text.endsWith(u"\n\n"_s)) return;
        if (emptyLineAllowed || !text.endsWith(u'\n')) text += u'\n';
    };
    auto blankFirst = [&text, &pendingBlank] {
        if (pendingBlank && !text.isEmpty() && !text.endsWith(u'\n')) text += u' ';
        pendingBlank = false;
    };
    qsizetype i = 0;
    while (i < html.size() && (most <= 0 || text.size() <= most)) {
        const QChar c = html[i];
        if (c == u'<' && TagBegins(html, i)) {
            const Tag tag = ReadTag(html, i);
            i = tag.end;
            if (tag.name == u"script"_s || tag.name == u"style"_s || tag.name == u"title"_s) {
                if (!tag.closing && !tag.selfClosing) i = RawTextEnd(html, i, tag.name);
            } else if (tag.name == u"head"_s) {
                inHead = !tag.closing;
            } else if (tag.name == u"body"_s) {
                inHead = false;
            } else if (tag.name == u"br"_s) {
                newLine(true);
            } else if (IsBlock(tag.name)) {
                newLine(false);
            } else if (tag.name == u"td"_s || tag.name == u"th"_s) {
                pendingBlank = true;
            }
            continue;
        }
        if (c == u'<') {
            if (const qsizetype skipped = SkipMarkup(html, i); skipped >= 0) {
                i = skipped;
                continue;
            }
        }
        if (inHead) {
            ++i;
            continue;
        }
        if (IsBlank(c)) {
            pendingBlank = true;
            ++i;
            continue;
        }
        if (c == u'&') {
            if (const Entity entity = ReadEntity(html, i); entity.end > 0) {
                i = entity.end;
                if (entity.text == u" "_s) {
                    pendingBlank = true;
                } else {
                    blankFirst();
                    text += entity.text;
                }
                continue;
            }
        }
        blankFirst();
        text += c;
        ++i;
    }
    while (text.endsWith(u'\n')) text.chop(1);

    // A long run without a blank gets places where a line may break.
    if (breakEvery <= 0) return text;
    QString broken;
    broken.reserve(text.size() + text.size() / breakEvery + 1);
    qsizetype run = 0;
    for (const QChar c : std::as_const(text)) {
        if (IsBlank(c)) {
            run = 0;
        } else if (++run > breakEvery) {
            broken += QChar(0x200B);
            run = 1;
        }
        broken += c;
    }
    return broken;
}

} // namespace HTMLShape
