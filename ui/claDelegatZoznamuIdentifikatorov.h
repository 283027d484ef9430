#pragma once

#include <QStyledItemDelegate>

// Draws the identifier list's cells. A lost identifier is red; when it is
// selected the selection colours would hide that, so its text stays a red
// that reads on the selection and its row carries a red bar at the left.
class claDelegatZoznamuIdentifikatorov : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The text colour of a selected lost row on the given selection colour.
    static QColor FarbaOznacenehoStrateneho(const QColor &vyber);
    // Width of the red bar.
    static constexpr int SirkaZnacky = 4;
};
