// aboutbox.h: the modal About box: a picture, "Qel Wersja 1.0" and the default button "Zamknij".
#pragma once
#include <QDialog>

class CAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit CAboutBox(QWidget *parent = nullptr);
};
