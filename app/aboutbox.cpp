// aboutbox.cpp: the About box, laid out in dialog units like the form.
#include "app/aboutbox.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "app/commands.h"
#include "app/dialogunits.h"

// Builds the whole box in its constructor: every child gets the dialog as its parent, which
// deletes it, and is placed at fixed coordinates without a layout, so a longer text or a larger
// picture moves nothing else.
CAboutBox::CAboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setObjectName(QString::number(IDD_ABOUTBOX));
    setWindowTitle(QStringLiteral("O programie"));
    setFixedSize(duToPixelsX(213), duToPixelsY(97));

    auto *picture = new QLabel(this);  // the picture, at its own size inside a thin border
    picture->setObjectName(QString::number(IDB_ABOUT));
    picture->setFrameStyle(QFrame::Box | QFrame::Plain);
    picture->setPixmap(QPixmap(QStringLiteral(":/res/about.png")));
    picture->move(duToPixelsX(7), duToPixelsY(7));
    // No layout sizes this label, so it takes its own size hint, after the frame and the pixmap,
    // which both count in it, are set.
    picture->adjustSize();

    auto *version = new QLabel(QStringLiteral("Qel Wersja 1.0"), this);
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(duRect(96, 43, 85, 8));

    auto *close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QString::number(IDOK));
    // Enter presses this button; accept() then ends the box.
    close->setDefault(true);
    close->setGeometry(duRect(88, 76, 50, 14));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
