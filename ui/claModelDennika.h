#pragma once

#include "model/claZoznamDennika.h"

#include <QAbstractTableModel>

// The journal as a Qt table model for the journal window: unsaved changes
// in italics, sends and chips that failed in red, the details whole in the
// tool tip.
class claModelDennika : public QAbstractTableModel, public claZoznamDennika
{
    Q_OBJECT
public:
    explicit claModelDennika(QObject *parent = nullptr);

    void Naplnit(QList<claUdalostDennika> udalosti, const colKolekciaIdentifikatorov *databaza = nullptr);
    void Filtrovat(const claFilterDennika &filter);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};
