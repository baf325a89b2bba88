// modal_answerer.h: answers the real modal boxes and file dialogs of the window from a test.
// Answers are queued before the action that opens them; each is applied to the next visible
// modal widget, and what the box showed is recorded for the test to check afterwards.
#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

// What a message box showed.
struct SeenBox {
    QString caption;        // window title
    QString text;           // message text
    QStringList buttons;    // button texts, in the box's order
    QMessageBox::Icon icon; // NoIcon when it had none
    QWidget *parent;        // the window it is modal to
};

// What a file dialog was set up with.
struct SeenFileDialog {
    QStringList filters;            // name filters
    QString defaultSuffix;          // added to a typed name without one
    QFileDialog::AcceptMode mode;   // open or save
    QFileDialog::FileMode fileMode; // existing file, any file
    QFileDialog::Options options;   // DontConfirmOverwrite and the like
};

class ModalAnswerer {
public:
    ModalAnswerer()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    }

    // The next modal widget is a message box; it is answered with `button`.
    void answerBox(QMessageBox::StandardButton button)
    {
        enqueue([this, button](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                return false;
            SeenBox seen{box->windowTitle(), box->text(), {}, box->icon(), box->parentWidget()};
            for (QAbstractButton *b : box->buttons())
                seen.buttons << b->text();
            boxes << seen;
            if (QAbstractButton *b = box->button(button))
                b->click();
            return true;
        });
    }

    // The next modal widget is a file dialog; it is given `path`, or cancelled when empty.
    void answerFileDialog(const QString &path)
    {
        enqueue([this, path](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog)
                return false;
            fileDialogs << SeenFileDialog{dialog->nameFilters(), dialog->defaultSuffix(),
                                          dialog->acceptMode(), dialog->fileMode(),
                                          dialog->options()};
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                // selectFile leaves the name field alone while it has the keyboard focus, which
                // the dialog gives it at a moment of the window system's choosing; accept then
                // finds no name and keeps the dialog open. The field is filled here as well.
                dialog->selectFile(path);
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(QFileInfo(path).fileName());
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            }
            return true;
        });
    }

    // The next modal widget is handed to `handle`, which closes it.
    void answerWith(std::function<void(QWidget *)> handle)
    {
        enqueue([handle](QWidget *w) {
            handle(w);
            return true;
        });
    }

    // Any modal widget that shows up is closed and named in unexpected().
    void expectNone()
    {
        enqueue([this](QWidget *w) {
            m_unexpected = w->metaObject()->className();
            w->close();
            return true;
        });
    }

    bool allAnswered() const { return m_queue.isEmpty(); }
    QString unexpected() const { return m_unexpected; }  // a modal widget of the wrong kind

    QList<SeenBox> boxes;                // message boxes seen, in order
    QList<SeenFileDialog> fileDialogs;   // file dialogs seen, in order

private:
    void enqueue(std::function<bool(QWidget *)> answer)
    {
        m_queue << answer;
        m_timer.start();
    }

    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == m_last)
            return;
        m_last = w;
        if (!m_queue.takeFirst()(w)) {
            m_unexpected = w->metaObject()->className();
            w->close();
        }
        if (m_queue.isEmpty())
            m_timer.stop();
    }

    QTimer m_timer;                                  // polls for the next modal widget
    QList<std::function<bool(QWidget *)>> m_queue;   // answers still to give
    QPointer<QWidget> m_last;                        // the widget answered last
    QString m_unexpected;                            // class of a widget that did not fit
};
