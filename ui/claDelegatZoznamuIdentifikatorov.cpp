/*
 * Paints list cells with the standard delegate and changes only selected rows that
 * claModelZoznamuIdentifikatorov reports as lost. For those rows, the highlighted-text colour
 * becomes a red picked by the lightness of the selection, and column 0 gets a red bar SirkaZnacky
 * pixels wide on its left edge.
 */
#include "ui/claDelegatZoznamuIdentifikatorov.h"

#include "ui/claModelZoznamuIdentifikatorov.h"

#include <QPainter>

// Example: a selection of lightness 100 counts as dark and gives light red; one of lightness 200
// gives dark red.
QColor claDelegatZoznamuIdentifikatorov::FarbaOznacenehoStrateneho(const QColor &vyber)
{
    // Light red on a dark selection, dark red on a light one.
    return vyber.lightness() < 128 ? QColor(255, 170, 170) : QColor(160, 0, 0);
}

void claDelegatZoznamuIdentifikatorov::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    const auto *model = qobject_cast<const claModelZoznamuIdentifikatorov *>(index.model());
    const bool strateny = model && model->Strateny(index.row());
    if (!strateny || !(option.state & QStyle::State_Selected)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem o(option);
    // The colour is set in the group the style will read: Active when the view's window is active,
    // else Inactive.
    const QPalette::ColorGroup skupina = (o.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    o.palette.setColor(skupina, QPalette::HighlightedText,
                       FarbaOznacenehoStrateneho(o.palette.color(skupina, QPalette::Highlight)));
    QStyledItemDelegate::paint(painter, o, index);
    if (index.column() == 0) {
        // save and restore keep the painter's state unchanged for the cells painted after this
        // one.
        painter->save();
        painter->fillRect(QRect(o.rect.left(), o.rect.top(), SirkaZnacky, o.rect.height()), QColor(255, 0, 0));
        painter->restore();
    }
}
