#pragma once
// A window whose keys act through Qt's shortcut map: an edit, a shortcut
// (Ctrl+O), an action with a shortcut (Ctrl+P) and a two-key shortcut
// (Ctrl+K, Ctrl+C), and how often each fired. Header-only: for the waiting
// tests, headless and on a real display.
#include <QAction>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>

struct ShortcutWindow {
    ShortcutWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit = new QLineEdit(&window));
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), &window);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        auto* action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        window.addAction(action);
        QObject::connect(action, &QAction::triggered, [this] { ++actions; });
        auto* chord =
            new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_C), &window);
        QObject::connect(chord, &QShortcut::activated, [this] { ++chords; });
        window.resize(240, 80);
    }
    QWidget window;
    QLineEdit* edit = nullptr;
    std::atomic<int> shortcuts{0};
    std::atomic<int> actions{0};
    std::atomic<int> chords{0};
};
