#include "flashtablemodel.h"

using brennwerk::FlashTable;

FlashTableModel::FlashTableModel(FlashTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    m_table.cellChanged = [this](int column, int row) { follow(column, row); };
    m_table.rowsChanged = [this] {
        beginResetModel();
        endResetModel();
    };
}

int FlashTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount() - 1;
}

int FlashTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FlashTable::columnCount - 1;
}

QVariant FlashTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return QString::fromStdString(m_table.cell(index.column() + 1, index.row() + 1));
}

QVariant FlashTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QString::fromStdString(m_table.cell(section + 1, 0));
    return QString::fromStdString(m_table.cell(0, section + 1));
}

void FlashTableModel::follow(int column, int row)
{
    if (row == 0 && column == 0) {
        emit statusChanged(QString::fromStdString(m_table.cell(0, 0)));
    } else if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
    } else if (column == 0) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    } else {
        const QModelIndex changed = index(row - 1, column - 1);
        emit dataChanged(changed, changed);
    }
}
