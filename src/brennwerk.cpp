#include "mainform.h"
#include "programfiles.h"
#include "comline.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brennwerk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brennwerk"));
    brennwerk::ComLine::setPortDevices([](int port) { return programfiles::portDevice(port).toStdString(); });

    TForm1 form;
    form.show();
    return application.exec();
}
