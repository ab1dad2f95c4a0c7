// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/hex/flashtable.h"

#include <QAbstractTableModel>
#include <QRect>
#include <QTimer>

// Shows the flash word table as text: a row per word with its number as the
// head, its low and high byte in decimal and "ok" once confirmed; the
// transfer's status goes to a label beside the view.
// The status and the cells are passed on at most once a screen frame: a
// transfer changes them every few milliseconds, and repainting each change
// would pace the exchange.
class FlashTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlashTableModel(brennwerk::FlashTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Passes on at once what changed since the last frame.
    void flush();

signals:
    // The status as "step index", e.g. "20 16".
    void statusChanged(const QString &status);

private:
    void follow(QRect cells, bool status);
    void frameEnded();

    brennwerk::FlashTable &m_table;
    QTimer m_frame;
    bool m_statusChanged = false;
    // The cells changed within the frame, in view coordinates; empty when none.
    QRect m_changedCells;
};
