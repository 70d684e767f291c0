#include "FeedXML.h"

#include "support/XMLExtension.h"

namespace FeedXML {
namespace {

// How many element start tags the text holds, counting no further than
// past the limit: each '<' before a name, outside comments, CDATA sections
// and declarations. A quick pass, far cheaper than reading the document.
qsizetype ElementsUpTo(QStringView text, qsizetype limit) {
    qsizetype elements = 0;
    qsizetype i = text.indexOf(u'<');
    while (i >= 0 && i + 1 < text.size()) {
        const QStringView rest = text.mid(i);
        qsizetype next = i + 1;
        if (rest.startsWith(u"<![CDATA[")) {
            const qsizetype end = text.indexOf(u"]]>", i + 9);
            if (end < 0) break;
            next = end + 3;
        } else if (rest.startsWith(u"<!--")) {
            const qsizetype end = text.indexOf(u"-->", i + 4);
            if (end < 0) break;
            next = end + 3;
        } else {
            const QChar c = text[i + 1];
            if ((c.isLetter() || c == u'_' || c == u':') && ++elements > limit) break;
        }
        i = text.indexOf(u'<', next);
    }
    return elements;
}

} // namespace

XMLData Load(const QString& content) {
    if (ElementsUpTo(content, kMostFeedElements) > kMostFeedElements) return XMLData();
    return XMLExtension::LoadXMLStr(content, false);
}

} // namespace FeedXML
