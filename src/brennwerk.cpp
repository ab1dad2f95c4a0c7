#include "instancemanager.h"
#include "mainform.h"

#include <QApplication>
#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    // Before anything else: a later copy hands its file over and ends.
    try {
        if (InstanceManager::startupCheck(argc, argv))
            return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "brennwerk: %s\n", error.what());
        return 1;
    }

    QApplication application(argc, argv);
    // The application title. No display name: Qt would append it to the
    // title of every window and message box.
    QApplication::setApplicationName(QStringLiteral("Brennwerk"));
    InstanceManager::serve();

    TForm1 form(QApplication::arguments().mid(1));
    form.show();
    const int result = application.exec();
    InstanceManager::finalise();
    return result;
}
