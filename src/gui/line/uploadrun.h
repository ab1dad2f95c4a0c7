// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/bootloader/bootloadertransfer.h"
#include "core/hex/flashtable.h"
#include "gui/line/linerun.h"

#include <memory>

namespace brennwerk {
class ComLine;
}
class LineSpeed;
class UploadJob;

// An upload on the line's thread: the upload's whole course (uploadOnPort),
// told to its job, and its result. It runs whole as it begins, at the
// bootloader's speed, and leaves the line at the speed chosen.
class UploadRun final : public LineRun {
public:
    UploadRun(brennwerk::ComLine &line, LineSpeed &speed, std::shared_ptr<UploadJob> job,
              std::shared_ptr<const brennwerk::FlashTable> image, brennwerk::TransferPace pace, int port);

    LineJob &job() override;
    bool begin() override;
    void end(const QString &failure) override;

private:
    brennwerk::ComLine &m_line;
    LineSpeed &m_speed;
    std::shared_ptr<UploadJob> m_job;
    std::shared_ptr<const brennwerk::FlashTable> m_image;
    brennwerk::TransferPace m_pace;
    int m_port;
};
