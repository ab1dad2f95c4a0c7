#pragma once

#include "flashtable.h"

#include <QAbstractTableModel>

// Shows the flash word table: its row 0 as the column heads, its
// column 0 as the row heads; cell (0, 0) is shown beside the view.
class FlashTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlashTableModel(brennwerk::FlashTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void statusChanged(const QString &status);

private:
    void follow(int column, int row);

    brennwerk::FlashTable &m_table;
};
