// paneedit.cpp: the text pane: typed and pasted line breaks are CR LF, characters that would read
// back as another line end are replaced, and the input pane stops at its visible height.
#include "app/paneedit.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "app/codepage.h"

CPaneEdit::CPaneEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void CPaneEdit::setBytes(const QByteArray &bytes)
{
    setPlainText(paneTextFromBytes(bytes));
}

QByteArray CPaneEdit::bytes() const
{
    return bytesFromPaneText(document()->toRawText());
}

int CPaneEdit::lineCount() const
{
    QString raw = document()->toRawText();
    return document()->blockCount() + int(raw.count(QChar(PANE_BREAK_LF)));
}

int CPaneEdit::visibleLines() const
{
    int lineHeight = qMax(1, fontMetrics().height());
    int usable = viewport()->height() - 2 * int(document()->documentMargin());
    return qMax(1, usable / lineHeight);
}

// Whether `added` more lines still fit, counting the lines that a selection replaced removes.
bool CPaneEdit::roomForBreaks(int added) const
{
    if (!m_bLineLimit || added <= 0)
        return true;
    QString selected = textCursor().selectedText();
    int removed = int(selected.count(QChar(PANE_BREAK_CRLF)) + selected.count(QChar(PANE_BREAK_LF)));
    return lineCount() - removed + added <= visibleLines();
}

// Inserts a pane text at the caret, or beeps when its line breaks do not fit.
void CPaneEdit::insertTyped(const QString &text)
{
    if (!roomForBreaks(int(text.count(QChar(PANE_BREAK_CRLF))))) {
        QApplication::beep();
        return;
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}

void CPaneEdit::keyPressEvent(QKeyEvent *event)
{
    bool isBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReadOnly() && isBreak && !(event->modifiers() & Qt::ControlModifier)) {
        insertTyped(QString(QChar(PANE_BREAK_CRLF)));  // Enter, keypad Enter, Shift+Enter
        return;
    }
    if (!isReadOnly() && event->text().contains(QChar(PANE_BREAK_CR))) {
        insertTyped(paneTextFromForeign(event->text()));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool CPaneEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return !source->hasUrls() && source->hasText();  // dropped files belong to the window
}

void CPaneEdit::insertFromMimeData(const QMimeData *source)
{
    if (!isReadOnly() && canInsertFromMimeData(source))
        insertTyped(paneTextFromForeign(source->text()));
}

QMimeData *CPaneEdit::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(foreignTextFromPane(textCursor().selectedText()));
    return data;
}

void CPaneEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        event->ignore();  // passed on to the main window, which opens the file
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}
