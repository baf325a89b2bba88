// qelview.h: the form view: three panes side by side (input grammar, corrected grammar, FIRST
// and FOLLOW sets) and the commands that work on them through the process's one Analyzer.
#pragma once
#include <QString>
#include <QWidget>

#include "app/commands.h"

class Analyzer;
class CPaneEdit;
class QFile;
class QGroupBox;

class CQelView : public QWidget, public CCmdTarget {
    Q_OBJECT
public:
    explicit CQelView(QWidget *parent = nullptr);

    void onInitialUpdate();
    bool onCmdMsg(int id) override;
    int commandCheck(int id) const override;

    // The Open command once a file is chosen; false when nothing was loaded, with `reported`
    // true when a box has said why.
    bool openGrammar(const QString &path, bool *reported = nullptr);
    bool saveResults(const QString &path);   // writes the results file; false when it failed
    void onCheckGrammar();
    void onShowCorrected();

    CPaneEdit *m_editSets;       // control 1002: the FIRST and FOLLOW pane
    CPaneEdit *m_editCorrected;  // control 1001: the corrected-grammar pane
    CPaneEdit *m_editInput;      // control 1000: the input-grammar pane
    QString m_strSourcePath;     // grammar file chosen last with Open; never cleared
    Analyzer *m_pAnalyzer;       // the process's Analyzer, not owned
    int m_bShowCorrected;        // 1 while the corrected-grammar pane is switched on
    QByteArray m_memInfoPath = "/proc/meminfo";  // where Check reads the memory available
    // Reads up to `most` bytes of the grammar file that Open has opened: QFile::read, or in a
    // test a read that changes the file around the real one.
    static QByteArray (*readGrammarBytes)(QFile &file, qint64 most);

signals:
    // A Check succeeded on `text` (the input pane's bytes): the analysis windows follow it.
    void grammarChecked(const QByteArray &text);

private:
    static const CommandEntry<CQelView> kCommandTable[];  // command identifier -> handler
    CPaneEdit *createPane(int id, int x, int y, int width, int height, bool readOnly);
    QGroupBox *createGroup(const QString &caption, int x, int y, int width, int height);
    void onFileOpen();
    void onFileSaveAs();
    int runCheck(QByteArray &text);
    void showFolderError(int error);
    void showMessage(const char *caption, const QString &text);
    void showMessage(const char *caption, const char *text);
    void selectStopToken(const QByteArray &text);
};
