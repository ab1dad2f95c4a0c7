#include "mainform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brennwerk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brennwerk"));

    TForm1 form(QApplication::arguments().mid(1));
    form.show();
    return application.exec();
}
