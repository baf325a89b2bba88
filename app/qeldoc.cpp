// qeldoc.cpp: the document's title; nothing is read into it or written from it.
#include "app/qeldoc.h"

#include <QFileInfo>

static const char *const UNTITLED = "Untitled";

CQelDoc::CQelDoc(QObject *parent) : QObject(parent), m_strTitle(QString::fromLatin1(UNTITLED)) {}

void CQelDoc::setTitle(const QString &title)
{
    m_strTitle = title;
    emit titleChanged(title);
}

bool CQelDoc::onNewDocument()
{
    setTitle(QString::fromLatin1(UNTITLED));
    return true;
}

bool CQelDoc::onOpenDocument(const QString &path)
{
    setTitle(QFileInfo(path).fileName());
    return true;
}

bool CQelDoc::onCmdMsg(int /*id*/)
{
    return false;
}
