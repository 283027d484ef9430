/*
 * Shows the identifier list it inherits as a flat Qt table. Row and column counts, cell text and
 * headers come from the list's Pocet, PocetStlpcov, Text and Hlavicka, and a refill runs inside a
 * model reset so views drop their old indexes first.
 */
#include "ui/claModelZoznamuIdentifikatorov.h"

#include <QBrush>
#include <QColor>

claModelZoznamuIdentifikatorov::claModelZoznamuIdentifikatorov(QObject *parent) : QAbstractTableModel(parent) {}

void claModelZoznamuIdentifikatorov::Naplnit(const colKolekciaIdentifikatorov &identifikatory, int stlpecTriedenia,
                                              bool vzostupne)
{
    // The refill may add, remove and reorder rows all at once, so only a full reset describes the
    // change.
    beginResetModel();
    claZoznamIdentifikatorov::Naplnit(identifikatory, stlpecTriedenia, vzostupne);
    endResetModel();
}

int claModelZoznamuIdentifikatorov::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for the children of a cell, and a flat table has none. Only the root
    // reports rows.
    return parent.isValid() ? 0 : Pocet();
}

int claModelZoznamuIdentifikatorov::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : PocetStlpcov;
}

QVariant claModelZoznamuIdentifikatorov::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= Pocet() || index.column() < 0 || index.column() >= PocetStlpcov)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), index.column());
    case Qt::ForegroundRole:
        // Only lost identifiers get a colour; every other row keeps the view's default colour.
        if (Strateny(index.row()))
            return QBrush(QColor(255, 0, 0));
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant claModelZoznamuIdentifikatorov::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return Hlavicka(section);
}

Qt::ItemFlags claModelZoznamuIdentifikatorov::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
