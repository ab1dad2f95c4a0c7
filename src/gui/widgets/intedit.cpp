// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/intedit.h"

#include "core/values/intconv.h"

int TIntEdit::Number() const
{
    return brennwerk::strToIntDef(text().toStdString(), 0);
}

void TIntEdit::setNumber(int value)
{
    setText(QString::number(value));
}
