#include "FeedXML.h"

#include <QXmlStreamReader>

#include "support/XMLExtension.h"

namespace FeedXML {

XMLData Load(const QString& content) {
    // A quick count first, which stops at the first element too many.
    QXmlStreamReader reader(content);
    qsizetype elements = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && ++elements > kMostFeedElements) return XMLData();
    }
    return XMLExtension::LoadXMLStr(content, false);
}

} // namespace FeedXML
