// The floor of a Qt Widgets program's start: one label shown, nothing else.
// SplashBench starts it beside the client to compare their first windows.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Fotolux Snapmoor!"));
    label.show();
    return app.exec();
}
