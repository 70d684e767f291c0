#pragma once
// How the update and notice checks read a server's answer. A feed holds a
// handful of elements, but reading a document costs the GUI thread time
// with every element (a 4 MB answer of empty elements took seconds), so an
// answer with more than kMostFeedElements is not read at all: it counts as
// one that does not parse.
#include <QString>

#include "support/XMLData.h"

namespace FeedXML {

inline constexpr qsizetype kMostFeedElements = 4000;

// The answer's document as XMLExtension::LoadXMLStr reads it, without a
// message; an empty record for an answer that does not parse or holds too
// many elements.
XMLData Load(const QString& content);

} // namespace FeedXML
