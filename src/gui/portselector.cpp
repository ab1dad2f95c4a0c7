#include "portselector.h"

#include "porttable.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QScrollBar>
#include <QSerialPortInfo>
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

bool sameDevice(const QSerialPortInfo &port, const QString &device, const QString &canonical)
{
    if (port.portName() == device || port.systemLocation() == device)
        return true;
    return !canonical.isEmpty() && QFileInfo(port.systemLocation()).canonicalFilePath() == canonical;
}

// Qt lists the serial hardware with its USB description; a device it does not
// list is there only when it is a pseudo-terminal, since the platform keeps
// the files of ports without hardware behind them (/dev/ttyS3).
QString presence(const QString &device, const QList<QSerialPortInfo> &listed)
{
    // Symbolic links such as /dev/serial/by-id/... lead to the listed name.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    for (const QSerialPortInfo &port : listed)
        if (sameDevice(port, device, canonical))
            return port.description().isEmpty() ? QStringLiteral("vorhanden") : port.description();
    return canonical.startsWith(QStringLiteral("/dev/pts/")) ? QStringLiteral("vorhanden")
                                                           : QStringLiteral("nicht vorhanden");
}

} // namespace

PortSelector::PortSelector(QWidget *parent)
    : QComboBox(parent)
{
    setItemDelegate(new PortItemDelegate(this));
    // exchange puts -2 back with each choice: if the list opened at 2, choosing 2 emits
    // chosenAgain and choosing 4 does not. -2 is used since -1 means no current item.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (std::exchange(m_indexShown, -2) == index)
            emit chosenAgain();
    });
}

void PortSelector::refreshDevices()
{
    if (!m_ports)
        return;
    const QList<QSerialPortInfo> listed = QSerialPortInfo::availablePorts();
    for (int i = 0; i < count(); ++i) {
        const QString device = QString::fromStdString(m_ports->deviceOfPort(i + 1));
        setItemData(i, device + QStringLiteral(" (") + presence(device, listed) + QStringLiteral(")"), deviceRole);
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
