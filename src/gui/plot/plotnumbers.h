// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QLocale;

// Numbers on the page "Verlauf" are written as German readers write them.
const QLocale &germanNumbers();

// 1, 2 or 5 times a power of ten, at least `least`: the step of a scale.
double niceStep(double least);
