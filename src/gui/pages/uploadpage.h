// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/hex/flashtable.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

    // While an upload runs, the file is shown once its result is: the result
    // belongs to the file the table was made from.
    void ladeHexDatei(const QString &path);
    void OpenhexBtnClick();
    void UebernehmenBtnClick();
    // Refuses a table whose last conversion did not complete, and a table made
    // from another file than the one shown.
    void UebertragenBtnClick();
    // Resets the table and hides both result pictures.
    void init();

signals:
    // A file is shown in Memo1; fileName is its name without the folder.
    void hexFileLoaded(const QString &fileName);

private:
    // A HEX file as it was loaded; the table is sent only for the file it was
    // made from, compared by content.
    struct LoadedFile {
        QString path;
        std::vector<std::string> lines;
    };

    void hidePictures();
    void showResult(const LineJob *job);
    // Why the table must not be sent for the file shown; empty when it may.
    QString staleTableRefusal() const;

    UploadControls m_controls;
    LineWorker &m_worker;
    LineState &m_lineState;
    QWidget *m_window;
    QString m_hexDatei;
    LoadedFile m_shownFile;
    // The file shown at the last conversion that completed.
    std::optional<LoadedFile> m_tableFile;
    // Handed over during an upload.
    std::optional<QString> m_waitingFile;
    brennwerk::FlashTable m_flashTable;
    FlashTableModel *m_flashTableModel;
    std::shared_ptr<UploadJob> m_upload;
};
