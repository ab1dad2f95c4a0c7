// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pseudoterminal.h"
#include "core/system/portnumbering.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using brennwerk::portnumbering::numberedPorts;

// The numbers of adapters under a /dev/serial of the test's own, whose
// links lead to pseudo-terminals A, B and C. In the tables "@" stands for
// that folder, "%A" for the device of A ("rel:%A" as a link relative to the
// link's folder), and "gone" for a device that is not there.
class TestPortNumbering : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the links in the folder, the ports already set, and the full outcome. Ports
    // that have an entry keep it, and adapters without one are given free numbers from 5 up.
    void numberPorts_data()
    {
        QTest::addColumn<QStringList>("links");    // "by-path/NAME=DEVICE"
        QTest::addColumn<QStringList>("entries");  // "N=DEVICE", the settings' COMn=
        QTest::addColumn<QStringList>("expected"); // "N=DEVICE"; every other port stays empty

        const QString socket1 = QStringLiteral("by-path/pci-0000:00:14.0-usb-0:1:1.0-port0");
        const QString socket2 = QStringLiteral("by-path/pci-0000:00:14.0-usb-0:2:1.0-port0");
        const QString idA = QStringLiteral("by-id/usb-FTDI_FT232R_USB_UART_A10-if00-port0");
        const QString idB = QStringLiteral("by-id/usb-Prolific_PL2303_B20-if00-port0");
        const QString idC = QStringLiteral("by-id/usb-Silicon_Labs_CP2102_C30-if00-port0");

        // Without links the serial folder is never made, and the entries have to come back
        // unchanged.
        QTest::newRow("no folder") << QStringList() << QStringList{"3=/dev/ttyUSB7"} << QStringList{"3=/dev/ttyUSB7"};
        // The links are listed with the second socket first, so the result shows that their names
        // decide and not the order in which they were made.
        QTest::newRow("by-path only, in the order of the socket names")
            << QStringList{socket2 + "=%B", socket1 + "=%A"} << QStringList()
            << QStringList{"5=@/" + socket1, "6=@/" + socket2};
        QTest::newRow("by-id only") << QStringList{idB + "=%B", idA + "=%A"} << QStringList()
                                    << QStringList{"5=@/" + idA, "6=@/" + idB};
        // The adapter at B has a link of each kind and gets one number, under its socket link. A
        // has a by-id link alone and comes after it, although A's name sorts before B's.
        QTest::newRow("both for the same adapter: its socket link, then by-id only")
            << QStringList{socket1 + "=%B", idB + "=%B", idA + "=%A"} << QStringList()
            << QStringList{"5=@/" + socket1, "6=@/" + idA};
        // "usb-" sorts before "usbv2-" because "-" comes before "v", so the link listed last is
        // the one used.
        QTest::newRow("two socket links of one adapter: the first name")
            << QStringList{"by-path/pci-0000:00:14.0-usbv2-0:1:1.0-port0=%A", socket1 + "=%A"} << QStringList()
            << QStringList{"5=@/" + socket1};
        // Naming A by its by-id link also rules out its socket link, since both lead to the same
        // device. B is ruled out by its device path, which leaves C for port 5.
        QTest::newRow("adapters named by entries, by link and by device, are skipped")
            << QStringList{socket1 + "=%A", socket2 + "=%B", idA + "=%A", idB + "=%B", idC + "=%C"}
            << QStringList{"2=@/" + idA, "9=%B"} << QStringList{"2=@/" + idA, "5=@/" + idC, "9=%B"};
        // Ports 5 and 7 are taken, so the two adapters go to 6 and 8.
        QTest::newRow("ports with entries are not taken, from COM5 up")
            << QStringList{idA + "=%A", idB + "=%B"} << QStringList{"5=/dev/ttyACM0", "7=/dev/ttyACM1"}
            << QStringList{"5=/dev/ttyACM0", "6=@/" + idA, "7=/dev/ttyACM1", "8=@/" + idB};
        // Just port 12 is free. The first adapter by name gets it, the other two get no number,
        // and no entry is pushed out.
        QTest::newRow("more adapters than free numbers")
            << QStringList{idA + "=%A", idB + "=%B", idC + "=%C"}
            << QStringList{"5=x5", "6=x6", "7=x7", "8=x8", "9=x9", "10=x10", "11=x11"}
            << QStringList{"5=x5", "6=x6", "7=x7", "8=x8", "9=x9", "10=x10", "11=x11", "12=@/" + idA};
        // Relative targets have to be resolved from the link's own folder; only then is A
        // recognised as the device of entry 6.
        QTest::newRow("links relative to their folder, as udev makes them")
            << QStringList{socket1 + "=rel:%A", idB + "=rel:%B"} << QStringList{"6=%A"}
            << QStringList{"5=@/" + idB, "6=%A"};
        QTest::newRow("a link that leads nowhere is no adapter")
            << QStringList{socket1 + "=gone", idB + "=%B"} << QStringList() << QStringList{"5=@/" + idB};
    }
    void numberPorts()
    {
        QFETCH(QStringList, links);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        QTemporaryDir temp;
        const QString serial = temp.filePath(QStringLiteral("serial"));
        // These have to live until the numbering is done, since the links lead to their device
        // files.
        const PseudoTerminal a, b, c;
        const auto substitute = [&](QString text) {
            return text.replace("@", serial)
                .replace("%A", QString::fromStdString(a.slavePath()))
                .replace("%B", QString::fromStdString(b.slavePath()))
                .replace("%C", QString::fromStdString(c.slavePath()))
                .replace("gone", temp.filePath("gone"));
        };
        for (const QString &row : links) {
            const QStringList parts = row.split('=');
            const QString link = serial + '/' + parts[0];
            const QString linkFolder = QFileInfo(link).path();
            QVERIFY(QDir().mkpath(linkFolder));
            const bool relative = parts[1].startsWith("rel:");
            // The "rel:" mark is cut off before the placeholders are filled in; what remains is
            // the device's full path.
            const QString target = substitute(relative ? parts[1].mid(4) : parts[1]);
            // The target is stored in the link as given, so a relative one is worked out from the
            // link's folder and not from the current directory.
            QVERIFY(QFile::link(relative ? QDir(linkFolder).relativeFilePath(target) : target, link));
        }
        const auto table = [&](const QStringList &pairs) {
            // Starts with an empty string for each port; port N is kept at index N - 1, so "5=..."
            // fills index 4.
            QStringList ports(numberedPorts);
            for (const QString &pair : pairs) {
                const qsizetype separator = pair.indexOf('=');
                ports[pair.left(separator).toInt() - 1] = substitute(pair.mid(separator + 1));
            }
            return ports;
        };
        std::vector<std::string> settings;
        for (const QString &entry : table(entries))
            settings.push_back(entry.toStdString());
        QStringList devices;
        // The result is in the same order as the settings, with port 1 first, and so can be held
        // against a table built the same way.
        for (const std::string &device : brennwerk::portnumbering::numberPorts(settings, serial.toStdString()))
            devices << QString::fromStdString(device);
        // Compares whole tables, so a number given to a port that the row does not list fails as
        // well.
        QCOMPARE(devices, table(expected));
    }
};

QTEST_APPLESS_MAIN(TestPortNumbering)
#include "test_portnumbering.moc"
