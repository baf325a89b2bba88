// qeldoc.h: the document of the single-document window. It holds no data, only the title that
// the caption shows: "Untitled" for a new document, a file's name once one is opened.
#pragma once
#include <QObject>
#include <QString>

#include "app/commands.h"

class CQelDoc : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    explicit CQelDoc(QObject *parent = nullptr);

    QString title() const { return m_strTitle; }
    void setTitle(const QString &title);
    bool onNewDocument();                          // back to "Untitled"
    bool onOpenDocument(const QString &path);      // takes the file's name as the title
    bool onCmdMsg(int id) override;                // the document handles no command

signals:
    void titleChanged(const QString &title);

private:
    QString m_strTitle;  // the caption's second part
};
