// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPixmap>

// The result pictures: a chip with a green tick or a red cross, 60 x 40,
// on a transparent ground, in the pixels of the sharpest screen.
QPixmap chipPicture(bool success);
