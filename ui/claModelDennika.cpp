/*
 * Shows claZoznamDennika's events as a read-only table. Naplnit and Filtrovat wrap the base
 * class's calls in a model reset, so attached views reload every row.
 */
#include "ui/claModelDennika.h"

#include "model/claDennik.h"

#include <QBrush>
#include <QColor>
#include <QFont>

claModelDennika::claModelDennika(QObject *parent) : QAbstractTableModel(parent) {}

void claModelDennika::Naplnit(QList<claUdalostDennika> udalosti, const colKolekciaIdentifikatorov *databaza)
{
    beginResetModel();
    claZoznamDennika::Naplnit(std::move(udalosti), databaza);
    endResetModel();
}

void claModelDennika::Filtrovat(const claFilterDennika &filter)
{
    beginResetModel();
    claZoznamDennika::Filtrovat(filter);
    endResetModel();
}

int claModelDennika::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Pocet();
}

int claModelDennika::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : PocetStlpcov;
}

QVariant claModelDennika::data(const QModelIndex &index, int role) const
{
    // Rows beyond Pocet(), for example ones queued by a view during a reset, give no data.
    if (!index.isValid() || index.row() >= Pocet() || index.column() < 0 || index.column() >= PocetStlpcov)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), index.column());
    case Qt::ToolTipRole:
        return index.column() == StlpecPodrobnosti ? Text(index.row(), index.column()) : QVariant();
    case Qt::FontRole:
        // Events that are not yet saved are shown in italics.
        if (Udalost(index.row()).neulozena) {
            QFont f;
            f.setItalic(true);
            return f;
        }
        return QVariant();
    case Qt::ForegroundRole: {
        const claUdalostDennika &u = Udalost(index.row());
        const QString vysledok = u.detaily.value(QStringLiteral("result")).toString();
        // Send and chip events are red when their result is present and not "verified". An empty
        // result keeps the default colour.
        if ((u.akcia == QLatin1String(claDennik::kOdoslanie) || u.akcia == QLatin1String(claDennik::kCip))
            && !vysledok.isEmpty() && vysledok != QLatin1String("verified"))
            return QBrush(QColor(255, 0, 0));
        return QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant claModelDennika::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return Hlavicka(section);
}

Qt::ItemFlags claModelDennika::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but never edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
