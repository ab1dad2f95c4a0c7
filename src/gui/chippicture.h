#pragma once

#include <QPixmap>

// The result pictures: a chip with a green tick or a red cross, 60 x 40,
// on a transparent ground.
QPixmap chipPicture(bool success);
