// sentencewindow.h: "Sprawdzenie zdania - NAME": a sentence tried on the input or the corrected
// grammar of the last Check (corrected by default), with an optional name of the empty word:
// the LL(1) step table (Stos / Wejście / Akcja), the verdicts of the predictive and the general
// parser, and the derivation tree drawn by Graphviz (both trees when the sentence has two). Its
// report is `qel-cli --parse`'s.
#pragma once
#include <QTemporaryDir>

#include "app/analysiswindow.h"

class CGraphView;
class CGridView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class CSentenceWindow : public CAnalysisWindow {
    Q_OBJECT
public:
    CSentenceWindow(CAnalyses *analyses, QWidget *parent);

    // Tries `sentence` (what the line holds) on the corrected grammar, or the input one.
    void trySentence(const QString &sentence, bool inputGrammar);
    void onTry();  // "Sprawdź"

    QLineEdit *sentenceEdit() const { return m_editSentence; }
    QLineEdit *epsilonEdit() const { return m_editEpsilon; }
    QComboBox *grammarChoice() const { return m_cmbGrammar; }
    CGridView *steps() const { return m_steps; }
    CGraphView *tree() const { return m_tree; }
    QString verdictText() const;
    bool derived() const { return m_derived; }
    bool ambiguous() const { return m_ambiguous; }
    int treeCount() const { return m_trees; }

protected:
    void refresh() override;
    void show(const std::shared_ptr<CDigest> &digest) override;
    void clearResults() override;

private:
    QLineEdit *m_editSentence;
    QComboBox *m_cmbGrammar;
    QLineEdit *m_editEpsilon;
    QPushButton *m_btnTry;
    QLabel *m_lblVerdict;
    QTabWidget *m_tabs;
    CGridView *m_steps;
    CGraphView *m_tree;
    QPlainTextEdit *m_report;
    QTemporaryDir m_folder;  // holds the sentence's file, which qel-cli reads
    bool m_tried = false;    // a sentence was tried: a new Check tries it again
    bool m_derived = false;
    bool m_ambiguous = false;
    int m_trees = 0;
};
