// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/flashtablemodel.h"

#include <array>
#include <utility>

using brennwerk::FlashTable;

namespace {

// One frame at 60 Hz.
constexpr int frameMilliseconds = 16;

enum Column { lowColumn, highColumn, markColumn };
constexpr std::array<const char *, 3> columnHeads{"LB", "HB", "OK?"};
constexpr int shownColumns = int(columnHeads.size());

bool shownAsText(int role)
{
    return role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
}

} // namespace

FlashTableModel::FlashTableModel(FlashTable &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(frameMilliseconds);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &FlashTableModel::frameEnded);
    m_table.observers = {
        .wordChanged = [this](int word) { follow(QRect(0, word, shownColumns, 1), false); },
        .statusChanged = [this] { follow({}, true); },
        .rowCountChanged =
            [this] {
                m_changedCells = {};
                beginResetModel();
                endResetModel();
            },
    };
}

int FlashTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int FlashTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownColumns;
}

QVariant FlashTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !shownAsText(role))
        return {};
    const int word = index.row();
    switch (index.column()) {
    case lowColumn:
        return QString::number(m_table.word(word).low);
    case highColumn:
        return QString::number(m_table.word(word).high);
    case markColumn:
        return m_table.confirmed(word) ? QStringLiteral("ok") : QString();
    }
    return {};
}

QVariant FlashTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!shownAsText(role))
        return {};
    if (orientation == Qt::Horizontal)
        return QString::fromLatin1(columnHeads.at(std::size_t(section)));
    return QString::number(section);
}

void FlashTableModel::follow(QRect cells, bool status)
{
    m_changedCells |= cells;
    m_statusChanged |= status;
    // The first change after a quiet frame shows at once; later ones wait for the frame's end.
    if (!m_frame.isActive()) {
        flush();
        m_frame.start();
    }
}

void FlashTableModel::frameEnded()
{
    if (!m_statusChanged && m_changedCells.isEmpty())
        return;
    flush();
    m_frame.start();
}

void FlashTableModel::flush()
{
    if (m_statusChanged) {
        m_statusChanged = false;
        const auto status = m_table.status();
        emit statusChanged(status ? QStringLiteral("%1 %2").arg(int(status->step)).arg(status->index) : QString());
    }
    if (!m_changedCells.isEmpty()) {
        const QRect cells = std::exchange(m_changedCells, {});
        emit dataChanged(index(cells.top(), cells.left()), index(cells.bottom(), cells.right()));
    }
}
