// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/hex/flashtable.h"

#include <QObject>
#include <QString>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class FlashTableModel;
class LineJob;
class LineState;
class UploadJob;
class LineWorker;
class QWidget;

// The controls of the page "Brennwerk", from the window's design: all the page touches.
struct UploadControls {
    QPushButton *OpenhexBtn;
    QPlainTextEdit *Memo1;
    QPushButton *UebernehmenBtn;
    QTableView *StringGrid1;
    QPushButton *UebertragenBtn;
    QProgressBar *ProgressBar1;
    QLabel *Image1;
    QLabel *Image2;
};

// The page "Brennwerk": the HEX file in Memo1, its conversion into the flash
// word table StringGrid1, and the transfer to the bootloader.
class UploadPage : public QObject {
    Q_OBJECT
public:
    // window: the parent of the page's message boxes.
    UploadPage(const UploadControls &controls, LineWorker &worker, LineState &lineState, QWidget *window);

    const brennwerk::FlashTable &flashTable() const { return m_flashTable; }
    const QString &hexDatei() const { return m_hexDatei; }
    // The upload running, until its result is shown; null otherwise.
    const UploadJob *upload() const { return m_upload.get(); }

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
    void showResult(const LineJob *job);

    UploadControls m_controls;
    LineWorker &m_worker;
    LineState &m_lineState;
    QWidget *m_window;
    QString m_hexDatei;
    brennwerk::FlashTable m_flashTable;
    FlashTableModel *m_flashTableModel;
    std::shared_ptr<UploadJob> m_upload;
};
