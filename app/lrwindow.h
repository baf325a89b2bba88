// lrwindow.h: "Analiza LR - NAME": the bottom-up analysis of the last checked grammar, of the
// kind (LR(0), SLR(1), LALR(1) by default, LR(1)) and grammar (the input one by default) chosen
// in the window: the states with their items, the ACTION/GOTO table with conflicting cells
// marked, the conflicts with their explanations, the summary over the four kinds, and the
// automaton drawn by Graphviz. Its report is `qel-cli --lr KIND --grammar G`'s.
#pragma once
#include "app/analysiswindow.h"

class CGraphView;
class CGridView;
class QComboBox;
class QPlainTextEdit;
class QTabWidget;

class CLrWindow : public CAnalysisWindow {
    Q_OBJECT
public:
    CLrWindow(CAnalyses *analyses, QWidget *parent);

    QComboBox *kindChoice() const { return m_cmbKind; }
    QComboBox *grammarChoice() const { return m_cmbGrammar; }
    CGridView *table() const { return m_table; }
    CGraphView *automaton() const { return m_automaton; }
    QString statesText() const;
    QString conflictsText() const;
    QString summaryText() const;
    QStringList arguments() const;  // qel-cli's options for the kind and grammar chosen

protected:
    void refresh() override;
    void show(const std::shared_ptr<CDigest> &digest) override;
    void clearResults() override;

private:
    QComboBox *m_cmbKind;
    QComboBox *m_cmbGrammar;
    QTabWidget *m_tabs;
    QPlainTextEdit *m_states;
    CGridView *m_table;
    QPlainTextEdit *m_conflicts;
    QPlainTextEdit *m_summary;
    CGraphView *m_automaton;
};
