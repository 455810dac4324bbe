// A bare Qt Widgets window, built and started as Vextor is: what the start-up
// benchmark sets the program beside.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Qt window");
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
