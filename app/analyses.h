// analyses.h: the "Analiza" menu's side of the main window: the grammar of the last successful
// Check (the text the analyses work on), the empty word's name the analysis windows use, and the
// windows themselves, made when first asked for and kept while the main window lives.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class CLrWindow;
class CQelDoc;
class CQelView;
class CSentenceWindow;
class CTextbookWindow;
class CTransformWindow;
class QWidget;

class CAnalyses : public QObject {
    Q_OBJECT
public:
    CAnalyses(CQelView *view, CQelDoc *document, QWidget *frame);

    // The input pane's bytes at the last successful Check, and its serial number (0: none yet).
    const QByteArray &grammar() const { return m_grammar; }
    quint64 serial() const { return m_serial; }
    QDateTime checkedAt() const { return m_checkedAt; }
    bool inputChangedSince() const { return m_inputChanged; }
    QString documentTitle() const;
    // The name read as the empty word in the analyses; empty for none.
    const QString &epsilon() const { return m_epsilon; }
    void setEpsilon(const QString &name);

    void showTextbook();
    void showSentence();
    void showLr();
    void showTransform();
    // Puts `bytes` (a grammar file's text) into the input pane, after asking (a box over
    // `asker`) when the pane holds text that differs from the grammar file last opened; false
    // when the user says no.
    bool replaceInput(const QByteArray &bytes, QWidget *asker);
    void askEpsilon();  // the "Znak słowa pustego…" box

    CTextbookWindow *textbookWindow() const;  // null until first shown
    CSentenceWindow *sentenceWindow() const;
    CLrWindow *lrWindow() const;
    CTransformWindow *transformWindow() const;

signals:
    void checked();           // a new successful Check: the analyses follow it
    void inputChanged();      // the input pane changed since that Check
    void titleChanged();      // the document's title, part of the windows' captions
    void epsilonChanged();

private:
    void onChecked(const QByteArray &text);
    void onInputEdited();

    CQelView *m_pView;
    CQelDoc *m_pDocument;
    QWidget *m_pFrame;
    QByteArray m_grammar;
    quint64 m_serial = 0;
    QDateTime m_checkedAt;
    bool m_inputChanged = false;
    QString m_epsilon;
    QPointer<CTextbookWindow> m_textbook;
    QPointer<CSentenceWindow> m_sentence;
    QPointer<CLrWindow> m_lr;
    QPointer<CTransformWindow> m_transform;
};
