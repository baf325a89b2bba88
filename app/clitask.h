// clitask.h: the analyses of the analysis windows, each carried out by qel-cli in a process of
// its own that reads the grammar text on its standard input. The engine keeps its model in
// process-wide state that the window's own Check uses, so an analysis never runs beside it in
// this process; a process can also be ended at any moment, which is what "Przerwij" does.
#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

class QProcess;

// What one run of qel-cli gave.
struct CliOutput {
    int status = -1;  // exit status; -1 when the process did not end by itself or never started
    QByteArray out;   // standard output
    QByteArray err;   // standard error
};

// A set of qel-cli runs over one grammar text, started together; `finished` comes once all of
// them have ended. A new start and abort() end the runs still going, whose outputs never come.
class CCliTask : public QObject {
    Q_OBJECT
public:
    explicit CCliTask(QObject *parent = nullptr);
    ~CCliTask() override;

    // Starts `runs` (each the arguments of one qel-cli, the grammar file "-" appended), each fed
    // `grammar` on its standard input.
    void start(const QList<QStringList> &runs, const QByteArray &grammar);
    void abort();
    bool busy() const { return m_pending > 0; }

    // The qel-cli that the windows run: the one set by setProgram, else the one beside this
    // program, else the one of the build tree beside it, else the one on PATH.
    static QString program();
    static void setProgram(const QString &path);

signals:
    void finished(const QList<CliOutput> &outputs);

private:
    void runEnded(int index, int status);
    void dropRuns();

    QList<QProcess *> m_processes;  // the runs of the current start, by index
    QList<CliOutput> m_outputs;
    int m_pending = 0;              // runs of the current start not ended yet
};
