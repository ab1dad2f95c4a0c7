#pragma once

class QCoreApplication;

// Qt's own dialogs and buttons speak German like the rest of the window,
// whatever language the desktop has.
void speakGerman(QCoreApplication &application);
