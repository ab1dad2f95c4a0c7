/*
 * Converts between text and integer at each call.
 */
#include "intedit.h"

#include "intconv.h"

int TIntEdit::Number() const
{
    return brennwerk::strToIntDef(text().toStdString(), 0);
}

void TIntEdit::setNumber(int value)
{
    setText(QString::number(value));
}
