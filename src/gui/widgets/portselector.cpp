// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/portselector.h"

#include "core/system/portnumbering.h"
#include "gui/platform/portpresence.h"
#include "serial/porttable.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <utility>

namespace {

// Draws an item's own text with its device beside it.
class PortItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString device = index.data(PortSelector::deviceRole).toString();
        if (!device.isEmpty())
            option->text += QStringLiteral(" – ") + device;
    }
};

} // namespace

PortSelector::PortSelector(QWidget *parent)
    : QComboBox(parent)
{
    setItemDelegate(new PortItemDelegate(this));
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (std::exchange(m_indexShown, -2) == index)
            emit chosenAgain();
    });
}

void PortSelector::offerSimulatedBoard(int port)
{
    if (port == count() + 1)
        addItem(QStringLiteral("Simulierte Platine"));
}

int PortSelector::fittingWidth(int least) const
{
    const int frame = lineEdit() ? width() - lineEdit()->width() : 0;
    return std::max(least, fontMetrics().horizontalAdvance(currentText()) + frame + 8);
}

void PortSelector::refreshDevices()
{
    if (!m_ports)
        return;
    const PortPresence presence;
    for (int i = 0; i < std::min(count(), brennwerk::portnumbering::numberedPorts); ++i) {
        const QString device = QString::fromStdString(m_ports->deviceOfPort(i + 1));
        setItemData(i, presence.describe(i + 1, device), deviceRole);
    }
}

void PortSelector::showPopup()
{
    refreshDevices();
    // The list is as wide as the items with their devices, not as the box.
    QAbstractItemView *list = view();
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, list->sizeHintForIndex(model()->index(i, modelColumn(), rootModelIndex())).width());
    list->setMinimumWidth(widest + list->verticalScrollBar()->sizeHint().width() + list->frameWidth() * 2);
    m_indexShown = currentIndex();
    QComboBox::showPopup();
}
