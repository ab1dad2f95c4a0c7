// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QCoreApplication;

// Qt's own dialogs and buttons speak German like the rest of the window,
// whatever language the desktop has.
void speakGerman(QCoreApplication &application);
