// transformwindow.cpp: qel-cli --transform run twice at once, for its report (cut into the
// steps' sections, "=== Krok N: … ===" and "=== Wynik: … ===") and for --readable, the result
// that goes into the input pane.
#include "app/transformwindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/analyses.h"

namespace {

// Each row pairs a step's name, which goes into the combo item's data and later into the
// --transform argument, with the Polish label the user sees. The row order only sets the order in
// the combo box; the steps run in the order of the chosen list.
const char *const kSteps[][2] = {
    {"useless", "symbole bezużyteczne (useless)"},
    {"epsilon", "alternatywy puste (epsilon)"},
    {"unit", "alternatywy jednostkowe (unit)"},
    {"left-recursion", "cała rekursja lewostronna (left-recursion)"},
    {"factor", "lewostronna faktoryzacja (factor)"},
    {"cnf", "postać normalna Chomsky'ego (cnf)"},
    {"ll1", "droga do LL(1) (ll1)"},
};

// titles and texts run in parallel: row i of the section list shows texts[i], so an entry added to
// one needs its partner in the other.
struct TransformDigest : CDigest {
    QStringList titles, texts;
    QByteArray result;
};

// Relies on the order of the argument lists in onTransform: outputs[0] is the report, outputs[1]
// the --readable grammar. If either run has a nonzero status, the digest carries only the error
// line, with no sections and no result.
std::shared_ptr<CDigest> digestTransform(const QList<CliOutput> &outputs)
{
    auto d = std::make_shared<TransformDigest>();
    for (const CliOutput &o : outputs) {
        if (o.status != 0) {
            d->error = cliFailureLine(o);
            return d;
        }
    }
    d->report = outputs[0].out;
    d->result = outputs[1].out;
    const QStringList lines = QString::fromUtf8(outputs[0].out).split(QLatin1Char('\n'));
    QString preface;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("=== ")) && line.endsWith(QStringLiteral(" ==="))) {
            // Cuts four characters from each end: "=== Krok 1: unit ===" has 20, so the 12 from
            // index 4 give "Krok 1: unit".
            d->titles << line.mid(4, line.size() - 8);
            // Opening the empty text together with its title keeps the lists equal in length and
            // gives last() below something to append to.
            d->texts << QString();
        } else if (d->titles.isEmpty()) {
            preface += line + QLatin1Char('\n');
        } else {
            d->texts.last() += line + QLatin1Char('\n');
        }
    }
    // The legend before the first step belongs to every section that shows a grammar.
    // Blank lines around a section go; the indentation of its first log line stays.
    for (QString &text : d->texts) {
        while (text.startsWith(QLatin1Char('\n')))
            text.remove(0, 1);
        text = preface.trimmed() + QStringLiteral("\n\n") + text;
        // Splitting text that ends in a newline yields a final empty line, so "x\n" is rebuilt as
        // "x\n\n"; this loop brings it back to a single closing newline.
        while (text.endsWith(QStringLiteral("\n\n")))
            text.chop(1);
    }
    // Reached only when both runs succeeded, so these are remarks, not failures. Added after the
    // loop above, the section gets no legend.
    if (!QString::fromUtf8(outputs[0].err).trimmed().isEmpty()) {  // an empty language, say
        d->titles << QStringLiteral("Uwagi");
        d->texts << QString::fromUtf8(outputs[0].err);
    }
    return d;
}

}  // namespace

CTransformWindow::CTransformWindow(CAnalyses *analyses, QWidget *parent)
    : CAnalysisWindow("Przekształcenia", analyses, parent), m_cmbStep(new QComboBox(this)),
      m_lstChosen(new QListWidget(this)),
      m_btnTransform(new QPushButton(QStringLiteral("&Przekształć"), this)),
      m_lstSections(new QListWidget(this)), m_txtSection(makeTextPane(this)),
      m_btnInsert(new QPushButton(QStringLiteral("&Wstaw jako gramatykę wejściową"), this))
{
    setObjectName(QStringLiteral("transform"));
    for (const auto &step : kSteps)
        m_cmbStep->addItem(QString::fromUtf8(step[1]), QString::fromLatin1(step[0]));
    auto *add = new QPushButton(QStringLiteral("&Dodaj"), this);
    auto *remove = new QPushButton(QStringLiteral("&Usuń"), this);
    auto *clear = new QPushButton(QStringLiteral("Wy&czyść"), this);
    // In a dialog, Enter would otherwise press an auto-default button.
    for (QPushButton *b : {add, remove, clear, m_btnTransform, m_btnInsert})
        b->setAutoDefault(false);
    m_lstChosen->setMaximumHeight(5 * fontMetrics().height() + 12);
    body()->addWidget(new QLabel(
        QStringLiteral("Przekształcana jest gramatyka wejściowa (tekst z chwili sprawdzenia)."), this));
    auto *pick = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Krok:"), this);
    label->setBuddy(m_cmbStep);
    pick->addWidget(label);
    pick->addWidget(m_cmbStep, 1);
    pick->addWidget(add);
    pick->addWidget(remove);
    pick->addWidget(clear);
    pick->addWidget(m_btnTransform);
    body()->addLayout(pick);
    auto *chosen = new QLabel(QStringLiteral("Kroki w kolejności wykonania:"), this);
    chosen->setBuddy(m_lstChosen);
    body()->addWidget(chosen);
    body()->addWidget(m_lstChosen);
    auto *split = new QSplitter(this);
    split->addWidget(m_lstSections);
    split->addWidget(m_txtSection);
    split->setStretchFactor(1, 3);
    split->setSizes({200, 600});
    body()->addWidget(split, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_btnInsert);
    body()->addLayout(bottom);
    connect(add, &QPushButton::clicked, this, [this] {
        // Passing the list as parent appends the item, so a step may be chosen more than once.
        auto *item = new QListWidgetItem(m_cmbStep->currentText(), m_lstChosen);
        item->setData(Qt::UserRole, m_cmbStep->currentData());
    });
    // Deleting an item also takes it out of its list; with no current item this deletes a null
    // pointer, which does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete m_lstChosen->currentItem(); });
    connect(clear, &QPushButton::clicked, m_lstChosen, &QListWidget::clear);
    connect(m_btnTransform, &QPushButton::clicked, this, &CTransformWindow::onTransform);
    connect(m_btnInsert, &QPushButton::clicked, this, &CTransformWindow::insertResult);
    connect(m_lstSections, &QListWidget::currentRowChanged, this, &CTransformWindow::showSection);
    // A change of the epsilon setting repeats a transformation only if one was asked for and the
    // window is visible.
    connect(analyses, &CAnalyses::epsilonChanged, this, [this] {
        if (isVisible() && m_ran)
            refresh();
    });
    clearResults();
}

// Replaces the chosen steps without running them. A name missing from the combo box is kept, shown
// as it stands and passed on by steps().
void CTransformWindow::setSteps(const QStringList &steps)
{
    m_lstChosen->clear();
    for (const QString &step : steps) {
        const int i = m_cmbStep->findData(step);
        auto *item = new QListWidgetItem(i >= 0 ? m_cmbStep->itemText(i) : step, m_lstChosen);
        item->setData(Qt::UserRole, step);
    }
}

QStringList CTransformWindow::steps() const
{
    QStringList out;
    for (int i = 0; i < m_lstChosen->count(); ++i)
        out << m_lstChosen->item(i)->data(Qt::UserRole).toString();
    return out;
}

void CTransformWindow::onTransform()
{
    if (!hasGrammar()) {
        setStatus(QStringLiteral("Najpierw sprawdź gramatykę w głównym oknie."));
        return;
    }
    if (steps().isEmpty()) {
        setStatus(QStringLiteral("Wybierz kroki przekształceń („Dodaj”)."));
        return;
    }
    // Set only once there is a grammar and at least one step, so a refused request does not make
    // refresh() run anything.
    m_ran = true;
    // Choosing unit and then factor gives "--transform" "unit,factor", followed by the epsilon
    // arguments.
    const QStringList common =
        QStringList{QStringLiteral("--transform"), steps().join(QLatin1Char(','))} + epsilonArguments();
    startAnalysis({common, common + QStringList{QStringLiteral("--readable")}}, digestTransform);
}

void CTransformWindow::refresh()
{
    if (m_ran && hasGrammar())
        onTransform();
    else
        clearResults();
}

// Leaves m_ran and the chosen steps alone, so a later refresh can run the same transformation
// again.
void CTransformWindow::clearResults()
{
    m_sectionTexts.clear();
    m_lstSections->clear();
    m_txtSection->clear();
    m_result.clear();
    m_btnInsert->setEnabled(false);
}

void CTransformWindow::show(const std::shared_ptr<CDigest> &digest)
{
    // The cast is unchecked: it holds because onTransform passes digestTransform, which creates a
    // TransformDigest.
    auto *d = static_cast<TransformDigest *>(digest.get());
    clearResults();
    // The texts must be in place before a row is selected, since setCurrentRow below calls
    // showSection, which reads them.
    m_sectionTexts = d->texts;
    m_result = d->result;
    m_lstSections->addItems(d->titles);
    m_btnInsert->setEnabled(!m_result.isEmpty());
    if (!m_sectionTexts.isEmpty())
        m_lstSections->setCurrentRow(0);
}

// The row is -1 when the list loses its current item, as on clearing; the pane is then emptied.
void CTransformWindow::showSection(int i)
{
    setPaneText(m_txtSection, i >= 0 && i < m_sectionTexts.size() ? m_sectionTexts[i] : QString());
}

QString CTransformWindow::sectionText(int i) const
{
    // value() returns an empty string for an index out of range, where operator[] would not allow
    // one.
    return m_sectionTexts.value(i);
}

bool CTransformWindow::insertResult()
{
    // With an empty result the && stops before replaceInput, so the input pane is not touched.
    return !m_result.isEmpty() && analyses()->replaceInput(m_result, this);
}
