#include "instancemanager.h"
#include "mainform.h"
#include "porttable.h"
#include "programfiles.h"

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
    QApplication::setApplicationName(QStringLiteral("Brennwerk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brennwerk"));
    InstanceManager::serve();

    brennwerk::PortTable ports(programfiles::portDevice);
    TForm1 form(ports, QApplication::arguments().mid(1));
    form.show();
    const int result = application.exec();
    InstanceManager::finalise();
    return result;
}
