/*
 * Prepares the labels of a dialog and enlarges those whose text needs more room than the layout
 * gave them. Both growing functions measure the text with NeededSize and add the label's margins
 * back, since the measure covers the text alone. The label must already have its font, text, wrap
 * setting and geometry, because all of these enter the measure.
 */
#include "DialogLabels.h"

#include <QFontMetrics>
#include <QPalette>
#include <QStyle>
#include <algorithm>

namespace DialogLabels {

void SetUp(QLabel* label, Qt::Alignment alignment, bool wrap, bool selectable) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    // A disabled label keeps the desktop's greyed text.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

namespace {

// The label's rectangle less its margins, where the text is drawn.
QSize LabelTextRoom(const QLabel* label) {
    const int m = label->margin();
    return label->contentsRect().adjusted(m, m, -m, -m).size();
}

// What the frame and margin take on both axes together: a 100 by 20 label with margin 2 and no
// frame gives 4 by 4.
QSize LabelMargins(const QLabel* label) { return label->size() - LabelTextRoom(label); }

} // namespace

QSize NeededSize(const QLabel* label) {
    const QFontMetrics metrics(label->font());
    int flags = Qt::TextExpandTabs;
    if (label->wordWrap()) flags |= Qt::TextWordWrap;
    const int across = label->wordWrap() ? LabelTextRoom(label).width() : QWIDGETSIZE_MAX;
    return metrics.boundingRect(QRect(0, 0, across, QWIDGETSIZE_MAX), flags, label->text()).size();
}

void WidenToText(QLabel* label, int left, int right) {
    const int width = NeededSize(label).width() + LabelMargins(label).width();
    QRect place = label->geometry();
    if (width <= place.width()) return;
    // Swaps left and right for right-to-left labels, so the tests below see the side the text is
    // drawn on.
    const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    const int more = width - place.width();
    if (alignment & Qt::AlignRight) {
        place.setLeft(place.left() - more);
    } else if (alignment & Qt::AlignHCenter) {
        // An odd pixel goes to the right: for 5 more, the left edge moves by 2 and the right by 3.
        place.adjust(-more / 2, 0, more - more / 2, 0);
    } else {
        place.setRight(place.right() + more);
    }
    // The limits come last, so a label that meets one may end up narrower than its text.
    place.setLeft(std::max(place.left(), left));
    place.setRight(std::min(place.right(), right));
    label->setGeometry(place);
}

int DeepenToText(QLabel* label) {
    const int height = NeededSize(label).height() + LabelMargins(label).height();
    const int more = std::max(0, height - label->height());
    // The width must stay as it is, since the height was measured for lines broken at that width.
    if (more > 0) label->resize(label->width(), height);
    return more;
}

} // namespace DialogLabels
