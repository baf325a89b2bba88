// textbookwindow.h: "Analiza podręcznikowa - NAME": the textbook analysis of the last checked
// grammar, one tab for the input grammar and one for the corrected grammar (when the correction
// changed it): nullable, FIRST with ε and FOLLOW with ⊣ (Qel's differing lines marked), the LL(1)
// table with its conflicting cells, the conflicts, and the grammar's shape (left recursion with
// its cycles, unreachable and unproductive nonterminals). Its report is `qel-cli --textbook`'s.
#pragma once
#include "app/analysiswindow.h"

class CGridView;
class QPlainTextEdit;
class QTabWidget;

class CTextbookWindow : public CAnalysisWindow {
    Q_OBJECT
public:
    CTextbookWindow(CAnalyses *analyses, QWidget *parent);

    enum Part { Sets, Table, Conflicts };
    int grammarCount() const;            // tabs: 1 or 2
    QString grammarTitle(int tab) const;
    CGridView *grid(int tab, Part part) const;
    QString shapeText(int tab) const;    // left recursion, unreachable, unproductive, LL(1)

protected:
    void refresh() override;
    void show(const std::shared_ptr<CDigest> &digest) override;
    void clearResults() override;

private:
    QTabWidget *m_tabs;
};
