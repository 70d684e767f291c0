#include "DialogLabels.h"

#include <QPalette>

namespace DialogLabels {

void SetUp(QLabel* label, Qt::Alignment alignment, bool wrap, bool selectable) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

} // namespace DialogLabels
