/*
 * Presents the flash table to Qt's views and keeps their repaints to about one a frame. The
 * table's callbacks enter through follow(), which passes head changes on at once but gathers cell
 * and status changes. flush() sends what was gathered, either straight away or when the frame
 * timer ends. The table must outlive the model, which holds it by reference.
 */
#include "flashtablemodel.h"

#include <utility>

using brennwerk::FlashTable;

namespace {

// One frame at 60 Hz.
constexpr int frameMilliseconds = 16;

} // namespace

FlashTableModel::FlashTableModel(FlashTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(frameMilliseconds);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &FlashTableModel::frameEnded);
    m_table.cellChanged = [this](int column, int row) { follow(column, row); };
    m_table.rowsChanged = [this] {
        // The reset makes the views read everything again, and the gathered cells may lie outside
        // the new rows.
        m_changedCells = {};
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
    // The heads take up row and column 0 of the table, so the model's cell (0, 0) is the table's
    // (1, 1).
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
        m_statusChanged = true;
    } else if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
        return;
    } else if (column == 0) {
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
        return;
    } else {
        // The union is one bounding rectangle: table cells (2, 3) and (5, 4) give model columns 1
        // to 4 and rows 2 to 3, eight cells announced for two changed.
        m_changedCells |= QRect(column - 1, row - 1, 1, 1);
    }
    // The first change after a quiet frame shows at once; later ones wait for the frame's end.
    if (!m_frame.isActive()) {
        flush();
        m_frame.start();
    }
}

void FlashTableModel::frameEnded()
{
    // A frame without changes leaves the timer stopped, so the next change shows at once.
    if (!m_statusChanged && m_changedCells.isEmpty())
        return;
    flush();
    m_frame.start();
}

void FlashTableModel::flush()
{
    if (m_statusChanged) {
        m_statusChanged = false;
        emit statusChanged(QString::fromStdString(m_table.cell(0, 0)));
    }
    if (!m_changedCells.isEmpty()) {
        // Emptied before the signal, so that a change made by a slot is gathered anew and not
        // lost.
        const QRect cells = std::exchange(m_changedCells, {});
        emit dataChanged(index(cells.top(), cells.left()), index(cells.bottom(), cells.right()));
    }
}
