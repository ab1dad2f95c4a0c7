// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "flashtable.h"

#include <QObject>
#include <QString>

namespace Ui {
class TForm1;
}
class FlashTableModel;
class LineState;
class LineWorker;
class QWidget;

// The page "Brennwerk": the HEX file in Memo1, its conversion into the flash
// word table StringGrid1, and the transfer to the bootloader.
class UploadPage : public QObject {
    Q_OBJECT
public:
    // window: the parent of the page's message boxes.
    UploadPage(Ui::TForm1 *ui, LineWorker &worker, LineState &lineState, QWidget *window);

    const brennwerk::FlashTable &flashTable() const { return m_flashTable; }
    const QString &hexDatei() const { return m_hexDatei; }

    void ladeHexDatei(const QString &path);
    void OpenhexBtnClick();
    void UebernehmenBtnClick();
    // Refuses a table whose last conversion did not complete.
    void UebertragenBtnClick();
    // Resets the table and hides both result pictures.
    void init();

signals:
    // A file is shown in Memo1; fileName is its name without the folder.
    void hexFileLoaded(const QString &fileName);

private:
    void hidePictures();
    void showResult(bool success, const QString &reason);

    Ui::TForm1 *m_ui;
    LineWorker &m_worker;
    LineState &m_lineState;
    QWidget *m_window;
    QString m_hexDatei;
    brennwerk::FlashTable m_flashTable;
    FlashTableModel *m_flashTableModel;
};
