// transformwindow.h: "Przekształcenia - NAME": the input grammar of the last Check rewritten by
// the steps chosen in order (useless symbols, empty and unit alternatives, left recursion, left
// factoring, Chomsky normal form, the way to LL(1)); the grammar after each step in the notation
// Qel reads, with the step's log, and the textbook summary of the result. "Wstaw jako gramatykę
// wejściową" puts the result into the input pane. Its report is `qel-cli --transform STEPS`'s.
#pragma once
#include "app/analysiswindow.h"

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class CTransformWindow : public CAnalysisWindow {
    Q_OBJECT
public:
    CTransformWindow(CAnalyses *analyses, QWidget *parent);

    void setSteps(const QStringList &steps);  // the steps' names as qel-cli takes them
    QStringList steps() const;
    void onTransform();  // "Przekształć"
    bool insertResult(); // "Wstaw jako gramatykę wejściową"; false when nothing was put there

    QListWidget *sections() const { return m_lstSections; }  // "Krok 1: …", …, "Wynik"
    QString sectionText(int i) const;
    const QByteArray &result() const { return m_result; }    // the final grammar, as Qel reads it

protected:
    void refresh() override;
    void show(const std::shared_ptr<CDigest> &digest) override;
    void clearResults() override;

private:
    void showSection(int i);

    QComboBox *m_cmbStep;
    QListWidget *m_lstChosen;
    QPushButton *m_btnTransform;
    QListWidget *m_lstSections;
    QPlainTextEdit *m_txtSection;
    QPushButton *m_btnInsert;
    QStringList m_sectionTexts;
    QByteArray m_result;
    bool m_ran = false;  // a transformation was asked for: a new Check runs it again
};
