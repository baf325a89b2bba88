// analysiswindow.cpp: the analysis windows' shared frame: caption, grammar line, busy state with
// "Przerwij", the worker that digests qel-cli's outputs, and saving the report.
#include "app/analysiswindow.h"

#include <QAction>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "app/analyses.h"
#include "app/savefile.h"
#include "driver/messages.h"

// Carries an analysis from request to display. startAnalysis() numbers the request, notes the
// Check it belongs to and hands the runs to m_task; when they end, deliver() digests their outputs
// in a worker thread, and the watcher's slot shows the result in the window's own thread. Request
// number and serial are compared both before and after the digest, so a result overtaken by an
// abort, a newer request or a newer Check is dropped. Derived windows supply refresh(), show() and
// clearResults(), while the report and the shown serial change only when a current result arrives.
QString cliFailureLine(const CliOutput &o)
{
    const QString err = QString::fromUtf8(o.err).trimmed();
    if (!err.isEmpty())
        return err.section(QLatin1Char('\n'), 0, 0);
    // A negative status means a crash or a failed start, so there is no exit code to name; with
    // status 2 and nothing on standard error the line ends in "kodem 2."
    return o.status < 0 ? QStringLiteral("qel-cli nie zakończył się poprawnie.")
                        : QStringLiteral("qel-cli zakończył się kodem %1.").arg(o.status);
}

QPlainTextEdit *makeTextPane(QWidget *parent)
{
    auto *pane = new QPlainTextEdit(parent);
    pane->setReadOnly(true);
    // Must follow setReadOnly(), which sets the interaction flags itself; the keyboard flag lets
    // text be selected without a mouse.
    pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    pane->setFocusPolicy(Qt::StrongFocus);
    pane->setTabChangesFocus(true);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    return pane;
}

// 4 << 20 is 4,194,304 UTF-16 units; a text of exactly that length is still shown.
static constexpr qsizetype kMostPaneText = 4 << 20;  // characters

void setPaneText(QPlainTextEdit *pane, const QString &text)
{
    if (text.size() > kMostPaneText)
        pane->setPlainText(QStringLiteral("Ten tekst ma %1 znaków, za dużo, by go tu pokazać; "
                                          "jest w raporcie („Zapisz raport…”).").arg(text.size()));
    else
        pane->setPlainText(text);
}

// The caption is kept as a pointer, not copied, so it must live as long as the window; a string
// literal does.
CAnalysisWindow::CAnalysisWindow(const char *caption, CAnalyses *analyses, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_caption(caption), m_pAnalyses(analyses), m_lblGrammar(new QLabel(this)),
      m_lblStale(new QLabel(this)), m_lblStatus(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_btnAbort(new QPushButton(QStringLiteral("Przerw&ij"), this)),
      m_btnSave(new QPushButton(QStringLiteral("Zapisz rap&ort…"), this)), m_body(new QVBoxLayout)
{
    setModal(false);
    setSizeGripEnabled(true);
    m_lblStale->setText(QStringLiteral(
        "Gramatyka wejściowa zmieniła się od ostatniego sprawdzenia: pokazana analiza dotyczy "
        "tekstu z chwili tego sprawdzenia."));
    m_lblStale->setWordWrap(true);
    m_lblStale->setStyleSheet(QStringLiteral("color: #9a4a00;"));
    m_lblStale->hide();
    m_lblStatus->setWordWrap(true);
    m_lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress->setRange(0, 0);  // busy, with no measure of how far
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(m_btnAbort->sizeHint().height());
    // Buttons in a QDialog are auto-default, so without this Enter in a field of a derived window
    // could press one of these.
    for (QPushButton *b : {m_btnAbort, m_btnSave})
        b->setAutoDefault(false);
    auto *top = new QHBoxLayout;
    top->addWidget(m_lblGrammar, 1);
    top->addWidget(m_progress);
    top->addWidget(m_btnAbort);
    top->addWidget(m_btnSave);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_lblStale);
    layout->addWidget(m_lblStatus);
    layout->addLayout(m_body, 1);
    auto *save = new QAction(this);
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WindowShortcut);
    addAction(save);
    connect(save, &QAction::triggered, this, &CAnalysisWindow::onSave);
    connect(m_btnSave, &QPushButton::clicked, this, &CAnalysisWindow::onSave);
    connect(m_btnAbort, &QPushButton::clicked, this, &CAnalysisWindow::abort);
    connect(&m_task, &CCliTask::finished, this, [this](const QList<CliOutput> &outputs) {
        // Both members still describe the runs that ended, because a new start or an abort
        // discards the earlier runs before they can report.
        deliver(m_request, m_taskSerial, outputs);
    });
    connect(analyses, &CAnalyses::checked, this, [this] {
        updateGrammarLine();
        // A hidden window only notes that it is out of date, so several Checks made meanwhile cost
        // one analysis when it is shown.
        if (isVisible())
            refresh();
        else
            m_wantRefresh = true;
    });
    connect(analyses, &CAnalyses::inputChanged, this, &CAnalysisWindow::updateGrammarLine);
    connect(analyses, &CAnalyses::titleChanged, this, &CAnalysisWindow::updateCaption);
    m_btnSave->setEnabled(false);
    setBusy(false);
    updateCaption();
    updateGrammarLine();
    resize(900, 620);
}

void CAnalysisWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag starts out true, so the first showing also refreshes. It is cleared first, so later
    // show events do not start the analysis again.
    if (m_wantRefresh) {
        m_wantRefresh = false;
        refresh();
    }
}

// A run nobody will see is ended; the window starts again when it is shown.
void CAnalysisWindow::reject()
{
    if (m_busy) {
        abort();
        m_wantRefresh = true;
    }
    QDialog::reject();
}

void CAnalysisWindow::updateCaption()
{
    setWindowTitle(QString::fromUtf8(m_caption) + QStringLiteral(" - ") +
                   m_pAnalyses->documentTitle());
}

void CAnalysisWindow::updateGrammarLine()
{
    if (!hasGrammar()) {
        m_lblGrammar->setText(QStringLiteral(
            "Brak sprawdzonej gramatyki: sprawdź gramatykę w głównym oknie, a analiza pojawi się tutaj."));
        m_lblStale->hide();
        return;
    }
    m_lblGrammar->setText(QStringLiteral("Gramatyka sprawdzona o %1 (%2).")
                              .arg(m_pAnalyses->checkedAt().toString(QStringLiteral("HH:mm:ss")),
                                   m_pAnalyses->documentTitle()));
    // The warning speaks of the last Check, so it appears only when the shown analysis belongs to
    // it: with Check 4 made and the result of Check 3 still shown, it stays hidden.
    m_lblStale->setVisible(m_pAnalyses->inputChangedSince() &&
                           m_shownSerial == m_pAnalyses->serial());
}

bool CAnalysisWindow::hasGrammar() const
{
    return m_pAnalyses->serial() != 0;
}

QStringList CAnalysisWindow::epsilonArguments() const
{
    if (m_pAnalyses->epsilon().isEmpty())
        return {};
    // Name and option are separate arguments, so the name needs no quoting.
    return {QStringLiteral("--epsilon"), m_pAnalyses->epsilon()};
}

void CAnalysisWindow::setStatus(const QString &text)
{
    m_lblStatus->setText(text);
    m_lblStatus->setVisible(!text.isEmpty());
}

QString CAnalysisWindow::statusText() const
{
    return m_lblStatus->text();
}

void CAnalysisWindow::setBusy(bool busy)
{
    m_busy = busy;
    m_progress->setVisible(busy);
    m_btnAbort->setVisible(busy);
    m_btnAbort->setEnabled(busy);
    // The report belongs to what is shown; while another analysis is on its way, none is saved.
    m_btnSave->setEnabled(!busy && !m_report.isEmpty() && m_shownSerial == m_pAnalyses->serial());
}

// Raising the request number first disowns a digest still being made for an earlier request, and
// m_task.start() ends the earlier runs. The digest function waits in m_digest until the outputs
// come.
void CAnalysisWindow::startAnalysis(const QList<QStringList> &runs, DigestFunction digest)
{
    ++m_request;
    m_taskSerial = m_pAnalyses->serial();
    m_digest = std::move(digest);
    setStatus(QStringLiteral("Analiza trwa…"));
    setBusy(true);
    m_task.start(runs, m_pAnalyses->grammar());
}

void CAnalysisWindow::abort()
{
    if (!m_busy)
        return;
    ++m_request;  // a digest still being made is dropped when it comes
    m_task.abort();
    // This also enables saving again when the report already shown belongs to the current Check.
    setBusy(false);
    setStatus(QStringLiteral("Analizę przerwano."));
}

void CAnalysisWindow::deliver(quint64 request, quint64 serial, const QList<CliOutput> &outputs)
{
    if (request != m_request || serial != m_pAnalyses->serial()) {
        emit analysisDropped();
        return;
    }
    // The signal is connected before setFuture(), so a digest that finishes at once is not missed.
    auto *watcher = new QFutureWatcher<std::shared_ptr<CDigest>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request, serial] {
        // The watcher is deleted later because this slot runs inside its own signal.
        watcher->deleteLater();
        if (request != m_request || serial != m_pAnalyses->serial()) {
            emit analysisDropped();
            return;
        }
        std::shared_ptr<CDigest> digest = watcher->result();
        setBusy(false);
        m_shownSerial = serial;
        // A null digest counts as a failure like one with an error text. The old results and
        // report are cleared, so the message never stands beside an earlier analysis.
        if (!digest || !digest->error.isEmpty()) {
            clearResults();
            m_report.clear();
            setStatus(digest ? digest->error : QStringLiteral("Analiza się nie powiodła."));
        } else {
            m_report = digest->report;
            setStatus(QString());
            show(digest);
        }
        // setBusy(false) ran before the shown serial and the report were updated, so the button's
        // state is set again here.
        m_btnSave->setEnabled(digest && digest->error.isEmpty());
        updateGrammarLine();
        emit analysisShown();
    });
    // The worker gets copies of the digest function and the outputs, not the window, so a new
    // request may replace m_digest meanwhile. The function runs outside the GUI thread and must
    // not touch widgets.
    watcher->setFuture(QtConcurrent::run([digest = m_digest, outputs]() -> std::shared_ptr<CDigest> {
        try {
            return digest(outputs);
        } catch (const std::bad_alloc &) {
            // Running out of memory on a large grammar becomes an ordinary error digest, shown on
            // the status line.
            auto failed = std::make_shared<CDigest>();
            failed->error = QString::fromUtf8(MSG_NO_MEMORY);
            return failed;
        }
    }));
}

bool CAnalysisWindow::saveReport(const QString &path)
{
    if (writeResultsFile(path, m_report.toStdString()))
        return true;
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(CAPTION_ERROR),
                    QStringLiteral("Nie można zapisać raportu."), QMessageBox::Ok, this);
    box.exec();
    return false;
}

void CAnalysisWindow::onSave()
{
    // Ctrl+S arrives here even when the button is disabled, so the button's state is checked as
    // the one rule for both ways in.
    if (!m_btnSave->isEnabled())
        return;
    QFileDialog dialog(this);
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("raport (*.txt)"));
    // A name typed without an extension gets one: "wynik" is saved as "wynik.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        saveReport(dialog.selectedFiles().constFirst());
}
