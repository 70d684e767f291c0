// A typical small Qt 6 desktop game, the yardstick the budget script holds
// Merivane's start-up and private memory against: a widgets window with a
// menu bar and a score line over a QOpenGLWidget that paints a moving scene
// on a 60 Hz timer.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class Scene : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    using QOpenGLWidget::QOpenGLWidget;
    int frame = 0;

protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.05f, 0.1f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // Lanes of moving blocks across the whole height.
        for (int lane = 0; lane < 8; ++lane) {
            const int y = lane * height() / 8 + 8;
            for (int block = 0; block < 4; ++block) {
                const int x = (block * width() / 4 + frame * (lane + 1)) % (width() + 60) - 60;
                glScissor(x, y, 60, height() / 8 - 16);
                glClearColor(0.2f + 0.1f * static_cast<float>(lane % 4), 0.7f, 0.3f, 1);
                glClear(GL_COLOR_BUFFER_BIT);
            }
        }
        glDisable(GL_SCISSOR_TEST);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Typical Game"));
    QMenu* game = window.menuBar()->addMenu(QStringLiteral("&Game"));
    game->addAction(QStringLiteral("&Quit"), &app, &QApplication::quit);
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* score = new QLabel(QStringLiteral("Score: 0"), central);
    auto* scene = new Scene(central);
    layout->addWidget(score);
    layout->addWidget(scene, 1);
    window.setCentralWidget(central);
    window.resize(640, 480);
    window.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++scene->frame;
        if (scene->frame % 60 == 0) score->setText(QStringLiteral("Score: %1").arg(scene->frame / 60));
        scene->update();
    });
    timer.start(16);
    return app.exec();
}
