// analysiswindow.h: what the analysis windows share: a non-modal window with a line naming the
// grammar it shows (and, when the input pane has changed since, that the analysis belongs to the
// text of the last Check), a busy indicator with "Przerwij" while qel-cli works, a status line,
// and "Zapisz raport…" (Ctrl+S), which writes qel-cli's report bytes as they came.
//
// A window asks for an analysis with startAnalysis(): the runs go to qel-cli (CCliTask); their
// outputs are digested into what the window shows in a worker thread (parsing the JSON of a
// large grammar takes a while); the result is shown only when it still belongs to the latest
// request and the latest Check, and is dropped otherwise.
#pragma once
#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "app/clitask.h"

class CAnalyses;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// What a window's digest makes of qel-cli's outputs; each window derives its own.
struct CDigest {
    virtual ~CDigest() = default;
    QString error;      // one line when the analysis failed; then nothing else counts
    QByteArray report;  // the bytes "Zapisz raport…" writes
};
using DigestFunction = std::function<std::shared_ptr<CDigest>(const QList<CliOutput> &)>;

class QPlainTextEdit;

// The first line qel-cli wrote to standard error, or what its ending says when it wrote none.
QString cliFailureLine(const CliOutput &output);
// A read-only text pane that Tab passes through, and its text: one longer than a pane shows
// usefully is replaced by a line saying so (the whole text is in the saved report).
QPlainTextEdit *makeTextPane(QWidget *parent);
void setPaneText(QPlainTextEdit *pane, const QString &text);

class CAnalysisWindow : public QDialog {
    Q_OBJECT
public:
    CAnalysisWindow(const char *caption, CAnalyses *analyses, QWidget *parent);

    bool busy() const { return m_busy; }
    const QByteArray &report() const { return m_report; }
    bool saveReport(const QString &path);  // false, with a box, when it could not be written
    quint64 shownSerial() const { return m_shownSerial; }
    QString statusText() const;
    // Takes the outputs of a request; those of an earlier request or Check are dropped.
    void deliver(quint64 request, quint64 serial, const QList<CliOutput> &outputs);
    void abort();  // "Przerwij"
    quint64 request() const { return m_request; }  // the latest request's number

signals:
    void analysisShown();  // a result (or its error) has just been shown
    void analysisDropped();

protected:
    // The window's answer to a new Check (or to opening): usually a new analysis.
    virtual void refresh() = 0;
    // Shows `digest` (never called with an error digest); the report is kept by the caller.
    virtual void show(const std::shared_ptr<CDigest> &digest) = 0;
    // Clears what the window shows (before the first Check, or when an analysis failed).
    virtual void clearResults() = 0;

    void startAnalysis(const QList<QStringList> &runs, DigestFunction digest);
    void setStatus(const QString &text);
    bool hasGrammar() const;
    QStringList epsilonArguments() const;  // "--epsilon NAME" for the window's ε name, if any
    QVBoxLayout *body() const { return m_body; }  // where the window puts its own controls
    CAnalyses *analyses() const { return m_pAnalyses; }
    void showEvent(QShowEvent *event) override;
    void reject() override;  // Esc and the close button: the window goes, its run with it

private:
    void updateCaption();
    void updateGrammarLine();
    void setBusy(bool busy);
    void onSave();

    const char *m_caption;
    CAnalyses *m_pAnalyses;
    CCliTask m_task;
    quint64 m_request = 0;      // the latest request; an output of another is dropped
    quint64 m_taskSerial = 0;   // the Check the latest request analyses
    quint64 m_shownSerial = 0;  // the Check whose analysis is shown
    bool m_busy = false;
    bool m_wantRefresh = true;  // a Check came while the window was hidden
    DigestFunction m_digest;
    QByteArray m_report;
    QLabel *m_lblGrammar;
    QLabel *m_lblStale;
    QLabel *m_lblStatus;
    QProgressBar *m_progress;
    QPushButton *m_btnAbort;
    QPushButton *m_btnSave;
    QVBoxLayout *m_body;
};
