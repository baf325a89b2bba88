// analyses.cpp: the grammar of the last successful Check, taken from the form view when it
// succeeds; the empty word's name; and the analysis windows, shown on request.
#include "app/analyses.h"

#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "app/lrwindow.h"
#include "app/paneedit.h"
#include "app/qeldoc.h"
#include "app/qelview.h"
#include "app/sentencewindow.h"
#include "app/textbookwindow.h"
#include "app/transformwindow.h"
#include "driver/messages.h"
#include "driver/readable_grammar.h"

// Keeps one snapshot of the last successfully checked grammar and tells the analysis windows when
// it changes. The view's grammarChecked signal replaces the snapshot and raises the serial; an
// edit of the input pane marks it outdated without touching its bytes, so later typing never
// reaches an analysis by itself. Each window is made on first request with the frame as its
// parent, and shown again after that. The view and the document are held as plain pointers and
// must outlive the calls that use them.
CAnalyses::CAnalyses(CQelView *view, CQelDoc *document, QWidget *frame)
    : QObject(frame), m_pView(view), m_pDocument(document), m_pFrame(frame)
{
    connect(view, &CQelView::grammarChecked, this, &CAnalyses::onChecked);
    connect(view->m_editInput, &QPlainTextEdit::textChanged, this, &CAnalyses::onInputEdited);
    connect(document, &CQelDoc::titleChanged, this, &CAnalyses::titleChanged);
}

QString CAnalyses::documentTitle() const
{
    return m_pDocument->title();
}

// The fields are all set before checked() goes out, because directly connected slots run inside
// the emit and read them back.
void CAnalyses::onChecked(const QByteArray &text)
{
    m_grammar = text;
    ++m_serial;
    m_checkedAt = QDateTime::currentDateTime();
    m_inputChanged = false;
    emit checked();
}

void CAnalyses::onInputEdited()
{
    // One Check gives at most one inputChanged(): ten keystrokes after it emit once. Before the
    // first Check there is nothing to outdate. Typing the old text back does not clear the flag;
    // the next Check does.
    if (m_serial == 0 || m_inputChanged)
        return;
    m_inputChanged = true;
    emit inputChanged();
}

void CAnalyses::setEpsilon(const QString &name)
{
    if (name == m_epsilon)
        return;
    m_epsilon = name;
    emit epsilonChanged();
}

CTextbookWindow *CAnalyses::textbookWindow() const
{
    return m_textbook;
}

CSentenceWindow *CAnalyses::sentenceWindow() const
{
    return m_sentence;
}

CLrWindow *CAnalyses::lrWindow() const
{
    return m_lr;
}

CTransformWindow *CAnalyses::transformWindow() const
{
    return m_transform;
}

// Shows `window`, brought to the front when it is already open.
static void present(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void CAnalyses::showTextbook()
{
    // The QPointer turns null if the window is destroyed, so this test then makes a new one
    // instead of using a dead pointer.
    if (!m_textbook)
        m_textbook = new CTextbookWindow(this, m_pFrame);
    present(m_textbook);
}

void CAnalyses::showSentence()
{
    if (!m_sentence)
        m_sentence = new CSentenceWindow(this, m_pFrame);
    present(m_sentence);
    m_sentence->sentenceEdit()->setFocus();
}

void CAnalyses::showLr()
{
    if (!m_lr)
        m_lr = new CLrWindow(this, m_pFrame);
    present(m_lr);
}

void CAnalyses::showTransform()
{
    if (!m_transform)
        m_transform = new CTransformWindow(this, m_pFrame);
    present(m_transform);
}

// The grammar file last opened as Open reads it (its bytes up to the first zero byte); null
// when none was opened or it cannot be read now.
static QByteArray lastOpened(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    // Both sides of the later comparison must be cut alike: a file holding "ab", a zero byte and
    // "cd" counts as "ab".
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

bool CAnalyses::replaceInput(const QByteArray &bytes, QWidget *asker)
{
    const QByteArray pane = m_pView->m_editInput->bytes();
    // An empty pane is filled without asking. When no file was opened or it cannot be read,
    // lastOpened() gives an empty array, which a non-empty pane never equals, so the question is
    // asked.
    if (!pane.isEmpty() && pane != lastOpened(m_pView->m_strSourcePath)) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pytanie"),
                        QStringLiteral("Pole gramatyki wejściowej zawiera tekst, który różni się od "
                                       "pliku otwartego ostatnio. Zastąpić go wynikiem "
                                       "przekształceń?"),
                        QMessageBox::Yes | QMessageBox::No, asker);
        // Enter keeps the user's text; any answer but Yes leaves the pane untouched.
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return false;
    }
    m_pView->m_editInput->setBytes(bytes);
    return true;
}

void CAnalyses::askEpsilon()
{
    QInputDialog dialog(m_pFrame);
    dialog.setWindowTitle(QStringLiteral("Znak słowa pustego"));
    dialog.setLabelText(QStringLiteral(
        "Nazwa symbolu, który w analizach oznacza słowo puste (ε);\npuste pole: bez takiego symbolu."));
    dialog.setTextValue(m_epsilon);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Anuluj"));
    // The same dialog is run again after a refused name, so the typed text is still there to
    // correct. Cancelling leaves the current name as it was.
    while (dialog.exec() == QDialog::Accepted) {
        // Trimming makes a field of spaces count as empty, which means no such symbol.
        const QString name = dialog.textValue().trimmed();
        if (name.isEmpty() || is_epsilon_name(name.toStdString())) {
            setEpsilon(name);
            return;
        }
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(CAPTION_ERROR),
                        QStringLiteral("Nazwa słowa pustego musi składać się z samych liter."),
                        QMessageBox::Ok, m_pFrame);
        box.exec();
    }
}
