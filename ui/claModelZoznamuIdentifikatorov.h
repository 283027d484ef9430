#pragma once

#include "model/claZoznamIdentifikatorov.h"

#include <QAbstractTableModel>

// The identifier list as a Qt table model for the main window's view; lost
// identifiers are shown in red.
class claModelZoznamuIdentifikatorov : public QAbstractTableModel, public claZoznamIdentifikatorov
{
    Q_OBJECT
public:
    explicit claModelZoznamuIdentifikatorov(QObject *parent = nullptr);

    void Naplnit(const colKolekciaIdentifikatorov &identifikatory, int stlpecTriedenia, bool vzostupne);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};
