// clitask.cpp: qel-cli's processes for the analysis windows: started with the grammar on their
// standard input, collected when all have ended, and ended early with SIGTERM (qel-cli then
// removes its private folder), followed by SIGKILL when one does not go.
#include "app/clitask.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

static QString g_program;  // set by setProgram; empty to look for qel-cli

static constexpr int kKillAfterMs = 3000;  // from SIGTERM to SIGKILL for a run that was ended

CCliTask::CCliTask(QObject *parent) : QObject(parent) {}

CCliTask::~CCliTask()
{
    for (QProcess *p : std::as_const(m_processes)) {
        if (!p)
            continue;
        p->disconnect(this);
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(kKillAfterMs))
                p->kill();
        }
    }
}

void CCliTask::setProgram(const QString &path)
{
    g_program = path;
}

QString CCliTask::program()
{
    if (!g_program.isEmpty())
        return g_program;
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {here + QStringLiteral("/qel-cli"),
                                     here + QStringLiteral("/../cli/qel-cli")}) {
        QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("qel-cli"));
    return onPath.isEmpty() ? QStringLiteral("qel-cli") : onPath;
}

// Lets the processes of an earlier start go: their signals are cut, each is asked to end and
// killed if it does not, and deleted once it has ended.
void CCliTask::dropRuns()
{
    for (QProcess *p : std::as_const(m_processes)) {
        if (!p)
            continue;
        p->disconnect(this);
        if (p->state() == QProcess::NotRunning) {
            p->deleteLater();
            continue;
        }
        connect(p, &QProcess::finished, p, &QObject::deleteLater);
        p->terminate();
        QTimer::singleShot(kKillAfterMs, p, [p] { p->kill(); });
    }
    m_processes.clear();
    m_outputs.clear();
    m_pending = 0;
}

void CCliTask::start(const QList<QStringList> &runs, const QByteArray &grammar)
{
    dropRuns();
    m_outputs.resize(runs.size());
    m_pending = int(runs.size());
    const QString cli = program();
    for (int i = 0; i < runs.size(); ++i) {
        auto *p = new QProcess(this);
        m_processes.append(p);
        connect(p, &QProcess::finished, this, [this, i, p](int code, QProcess::ExitStatus how) {
            m_outputs[i].out = p->readAllStandardOutput();
            m_outputs[i].err = p->readAllStandardError();
            runEnded(i, how == QProcess::NormalExit ? code : -1);
        });
        connect(p, &QProcess::errorOccurred, this, [this, i, p](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;  // the others end with finished()
            m_outputs[i].err = QByteArrayLiteral("nie można uruchomić programu qel-cli (") +
                               QFile::encodeName(p->program()) + QByteArrayLiteral(")");
            runEnded(i, -1);
        }, Qt::QueuedConnection);  // never inside start()
        p->start(cli, runs[i] + QStringList{QStringLiteral("-")});
        p->write(grammar);
        p->closeWriteChannel();
    }
    if (runs.isEmpty())
        QTimer::singleShot(0, this, [this] { emit finished({}); });
}

void CCliTask::runEnded(int index, int status)
{
    m_outputs[index].status = status;
    if (--m_pending > 0)
        return;
    QList<CliOutput> outputs = std::move(m_outputs);
    dropRuns();
    emit finished(outputs);
}

void CCliTask::abort()
{
    dropRuns();
}
