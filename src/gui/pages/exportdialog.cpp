// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pages/exportdialog.h"

#include "gui/common/filefolders.h"
#include "gui/common/messages.h"

#include <QFileDialog>
#include <QList>
#include <QStringList>
#include <algorithm>

// Narrows a fixed table of three formats to those in `formats`, runs the dialog and turns its
// answer back into a format. The offers are held in locals that the dialog's handler refers to,
// which works because exec() returns before they go.
std::pair<QString, brennwerk::ExportFormat> askExportFile(QWidget *parent, const QString &title,
                                                          const QString &objectName,
                                                          const std::vector<brennwerk::ExportFormat> &formats,
                                                          const std::vector<brennwerk::ExportFormat> &among)
{
    struct Offer {
        brennwerk::ExportFormat format;
        QString filter;
        QString suffix;
    };
    const Offer offers[]
        = {{brennwerk::ExportFormat::Excel, QStringLiteral("Excel (*.xls)"), QStringLiteral("xls")},
           {brennwerk::ExportFormat::Xlsx, QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"), QStringLiteral("xlsx")},
           {brennwerk::ExportFormat::Csv, QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")}};
    QList<Offer> offered;
    QStringList filters;
    for (const Offer &offer : offers) {
        if (std::find(formats.begin(), formats.end(), offer.format) != formats.end()) {
            offered << offer;
            filters << offer.filter;
        }
    }
    // The dialog names the choice only by its filter text, so format and suffix are looked up
    // through it. An unknown text falls back to the first offer, so `formats` must name at least
    // one of the three.
    const auto offerOf = [&offered](const QString &filter) {
        for (const Offer &offer : offered) {
            if (offer.filter == filter)
                return offer;
        }
        return offered.constFirst();
    };

    QFileDialog dialog(parent, title);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(offered.constFirst().suffix);
    // A name typed without extension gets the one of the format chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &offerOf](const QString &filter) { dialog.setDefaultSuffix(offerOf(filter).suffix); });
    // Keeps the dialog's own question before an existing file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setSizeGripEnabled(true);
    filefolders::startIn(dialog, filefolders::Kind::Export);
    // The format returned here means nothing; callers have to test the name first.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString fileName = dialog.selectedFiles().constFirst();
    // With the CSV filter chosen, Csv is passed only as the fallback for a name whose extension
    // decides nothing.
    return {fileName,
            brennwerk::exportFormatOf(fileName.toStdString(), offerOf(dialog.selectedNameFilter()).format, among)};
}

bool writeExportFile(QWidget *parent, const QString &fileName, const std::function<void()> &write)
{
    try {
        write();
    } catch (const brennwerk::ExportLimitError &) {
        // Has to stand ahead of the general handler, which would otherwise show the limit as a
        // failed write and return false.
        throw;
    } catch (const std::exception &error) {
        messages::plain(parent, messages::saveFailureText(QStringLiteral("Fehler beim Export"), error));
        return false;
    }
    // Reached only after a successful write, so a folder that could not be written to is not
    // remembered.
    filefolders::remember(parent, filefolders::Kind::Export, fileName);
    return true;
}
