// lrwindow.cpp: qel-cli --lr run three times at once (report text, JSON, DOT of the automaton).
// The states, the conflicts and the summary are the report's own sections; the ACTION/GOTO grid
// is read from the JSON.
#include "app/lrwindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "app/analyses.h"
#include "app/graphview.h"
#include "app/gridmodel.h"

namespace {

// An LR analysis goes from the two combo boxes to five tabs. refresh() starts three runs that
// differ in output format alone, digestLr turns their outputs into an LrDigest without touching a
// widget, and show() moves that digest into the panes, the grid and the picture. The order report,
// JSON, DOT is a contract between refresh() and digestLr, which picks the outputs by index. A
// failed report or JSON run fails the whole analysis, while a failed DOT run costs just the
// picture.
const char *const kKinds[][2] = {{"LR(0)", "lr0"}, {"SLR(1)", "slr1"}, {"LALR(1)", "lalr1"},
                                 {"LR(1)", "lr1"}};

// What digestLr hands to show(). noTable and noPicture hold the reason when the table or the
// picture is absent, separately from `error`, so the other tabs can still be filled.
struct LrDigest : CDigest {
    QString states, conflicts, summary;
    GridData table;
    QString noTable;
    QByteArray svg;
    QString noPicture;
};

// A JSON null stands for the end marker and is shown as ⊣, the same text that heads its column in
// the grid.
QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << (x.isNull() ? QStringLiteral("⊣") : x.toString());
    return out;
}

// The report's sections, each from its heading (a line that starts at the margin) to the next:
// everything before the conflicts (reduction, augmented grammar, states), the conflicts, the
// summary with the verdict.
void cutSections(const QString &text, LrDigest &d)
{
    // The leading line feed restricts the match to a line start; the +1 below skips it again. With
    // the conflicts found at 100 and the summary at 150, the conflicts take 49 characters from
    // 101, ending just before the summary's line feed.
    const qsizetype conflicts = text.indexOf(QStringLiteral("\nKonflikty"));
    const qsizetype summary = text.indexOf(QStringLiteral("\nPodsumowanie:"));
    // The states end at the first heading that exists, so a report without conflicts runs on to
    // the summary, and one without either goes whole into the states.
    const qsizetype end = conflicts >= 0 ? conflicts : summary >= 0 ? summary : text.size();
    d.states = text.left(end).trimmed();
    if (conflicts >= 0)
        d.conflicts = text.mid(conflicts + 1, (summary >= 0 ? summary : text.size()) - conflicts - 1).trimmed();
    if (summary >= 0)
        d.summary = text.mid(summary + 1).trimmed();
}

// The ACTION/GOTO grid: a row per state, a column per terminal, ⊣ and nonterminal; a cell with
// more than one action is a conflict.
void readTable(const QJsonObject &o, LrDigest &d)
{
    if (!o.value(QLatin1String("tables")).toBool()) {
        d.noTable = QStringLiteral("Tablicy nie zbudowano.");
        return;
    }
    QStringList nonterminals, terminals;
    QHash<QString, QList<int>> numbers;  // a rule's alternatives as the augmented grammar numbers them
    QList<QStringList> rules;
    int number = 1;
    // The left sides are gathered in a pass of their own, because an alternative may use a
    // nonterminal whose rule comes later, and it would otherwise be listed as a terminal.
    for (const QJsonValue &rule : o.value(QLatin1String("rules")).toArray())
        nonterminals << rule[QLatin1String("lhs")].toString();
    for (const QJsonValue &rule : o.value(QLatin1String("rules")).toArray()) {
        const QString lhs = rule[QLatin1String("lhs")].toString();
        QStringList texts;
        for (const QJsonValue &alt : rule[QLatin1String("alternatives")].toArray()) {
            const QStringList symbols = strings(alt);
            for (const QString &s : symbols)
                if (!nonterminals.contains(s) && !terminals.contains(s))
                    terminals << s;
            // Numbering runs on across the rules: if S has two alternatives and A one, S gets 1
            // and 2 and A gets 3.
            numbers[lhs] << number++;
            texts << lhs + QStringLiteral(" → ") +
                         (symbols.isEmpty() ? QStringLiteral("ε") : symbols.join(QLatin1Char(' ')));
        }
        // One entry per rule, in the order of `nonterminals`, so an index found there also serves
        // for `rules`.
        rules << texts;
    }
    QHash<QString, int> column;
    // The size before the insertion is the next free column. With terminals a and b, a gets 0, b
    // gets 1, ⊣ gets 2, and firstGoto is 3, which must agree with the header order set below.
    for (const QString &t : terminals)
        column.insert(t, int(column.size()));
    column.insert(QStringLiteral("⊣"), int(column.size()));
    const int firstGoto = int(column.size());
    d.table.columns = terminals;
    d.table.columns << QStringLiteral("⊣") << nonterminals;
    // Writes an action as "s4", "r3 (A → a)" or "acc"; a kind it does not know is shown under its
    // own name.
    auto actionText = [&](const QJsonObject &a) {
        const QString kind = a.value(QLatin1String("kind")).toString();
        if (kind == QLatin1String("shift"))
            return QStringLiteral("s%1").arg(a.value(QLatin1String("to")).toInt());
        if (kind == QLatin1String("reduce")) {
            const QString lhs = a.value(QLatin1String("lhs")).toString();
            // The alternative counts from 0 within its rule, while the number shown is the one in
            // the whole grammar. In the example above, alternative 0 of A is r3. value() gives 0
            // or an empty text when the index is out of range.
            const int alt = a.value(QLatin1String("alternative")).toInt();
            const int r = int(nonterminals.indexOf(lhs));
            return QStringLiteral("r%1 (%2)").arg(numbers.value(lhs).value(alt))
                .arg(r >= 0 ? rules[r].value(alt) : lhs);
        }
        return kind == QLatin1String("accept") ? QStringLiteral("acc") : kind;
    };
    for (const QJsonValue &state : o.value(QLatin1String("states")).toArray()) {
        d.table.newRow(QString::number(state[QLatin1String("id")].toInt()));
        std::vector<GridCell> cells;
        for (const QJsonValue &entry : state[QLatin1String("actions")].toArray()) {
            const QJsonValue ahead = entry[QLatin1String("lookahead")];
            // -1 marks a lookahead that has no column; its entry is dropped below, since a cell
            // needs a column to be found.
            const int col = column.value(ahead.isNull() ? QStringLiteral("⊣") : ahead.toString(), -1);
            QStringList actions;
            for (const QJsonValue &a : entry[QLatin1String("actions")].toArray())
                actions << actionText(a.toObject());
            if (col < 0)
                continue;
            if (actions.size() == 1)
                cells.push_back({col, actions[0], {}, CellMark::None});
            else
                cells.push_back({col, actions.join(QStringLiteral(" / ")),
                                 QStringLiteral("Konflikt, akcje:\n") + actions.join(QLatin1Char('\n')),
                                 CellMark::Conflict});
        }
        for (const QJsonValue &g : state[QLatin1String("gotos")].toArray()) {
            // GOTO columns follow the order of `nonterminals` from firstGoto on, so the index is
            // the offset.
            const int k = int(nonterminals.indexOf(g[QLatin1String("nonterminal")].toString()));
            if (k >= 0)
                cells.push_back({firstGoto + k, QString::number(g[QLatin1String("to")].toInt()), {},
                                 CellMark::None});
        }
        // CGridModel::cell searches by halves and would miss cells left in the order of the JSON,
        // which need not be that of the columns.
        std::sort(cells.begin(), cells.end(),
                  [](const GridCell &a, const GridCell &b) { return a.column < b.column; });
        // Fills the row that newRow opened empty above under the state's number.
        d.table.rows.back() = std::move(cells);
    }
}

std::shared_ptr<CDigest> digestLr(const QList<CliOutput> &outputs)
{
    auto d = std::make_shared<LrDigest>();
    // The first two outputs are required. The DOT run is left out here and checked further down,
    // where its failure becomes noPicture.
    for (const CliOutput &o : outputs.mid(0, 2)) {
        if (o.status != 0) {
            d->error = cliFailureLine(o);
            return d;
        }
    }
    d->report = outputs[0].out;
    cutSections(QString::fromUtf8(outputs[0].out), *d);
    const QJsonDocument json = QJsonDocument::fromJson(outputs[1].out);
    // By now the report and its sections are already in the digest, so `error` is what tells this
    // result from a good one.
    if (!json.isObject()) {
        d->error = QStringLiteral("Nie można odczytać wyników qel-cli.");
        return d;
    }
    const QJsonObject o = json.object();
    readTable(o, *d);
    const qsizetype states = o.value(QLatin1String("states")).toArray().size();
    // An automaton of 300 states is still drawn and one of 301 is not. The test comes before the
    // layout, whose cost grows with the graph.
    if (states > kMostDrawnNodes)
        d->noPicture = QStringLiteral("Automat ma %1 stanów, za dużo, by go czytelnie narysować "
                                      "(najwyżej %2); zostaje tablica.")
                           .arg(states).arg(kMostDrawnNodes);
    else if (outputs[2].status == 0)
        d->svg = layoutDotAsSvg(outputs[2].out, &d->noPicture);
    else
        d->noPicture = cliFailureLine(outputs[2]);
    return d;
}

}  // namespace

CLrWindow::CLrWindow(CAnalyses *analyses, QWidget *parent)
    : CAnalysisWindow("Analiza LR", analyses, parent), m_cmbKind(new QComboBox(this)),
      m_cmbGrammar(new QComboBox(this)), m_tabs(new QTabWidget(this)), m_states(makeTextPane(this)),
      m_table(new CGridView(this)), m_conflicts(makeTextPane(this)), m_summary(makeTextPane(this)),
      m_automaton(new CGraphView(this))
{
    setObjectName(QStringLiteral("lr"));
    // Each item shows the kind's name and carries the command-line word as its data, which
    // arguments() reads back.
    for (const auto &kind : kKinds)
        m_cmbKind->addItem(QString::fromLatin1(kind[0]), QString::fromLatin1(kind[1]));
    // Selects LALR(1). This is done before the signals are connected, so it starts no analysis.
    m_cmbKind->setCurrentIndex(2);
    m_cmbGrammar->addItem(QStringLiteral("wejściowa"), QStringLiteral("input"));
    m_cmbGrammar->addItem(QStringLiteral("poprawiona"), QStringLiteral("corrected"));
    auto *row = new QHBoxLayout;
    auto label = [this](const char *text, QWidget *buddy) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    row->addWidget(label("&Rodzaj:", m_cmbKind));
    row->addWidget(m_cmbKind);
    row->addWidget(label("&Gramatyka:", m_cmbGrammar));
    row->addWidget(m_cmbGrammar);
    row->addStretch(1);
    body()->addLayout(row);
    m_tabs->addTab(m_states, QStringLiteral("Stany"));
    m_tabs->addTab(m_table, QStringLiteral("Tablica ACTION/GOTO"));
    m_tabs->addTab(m_conflicts, QStringLiteral("Konflikty"));
    m_tabs->addTab(m_summary, QStringLiteral("Podsumowanie"));
    m_tabs->addTab(m_automaton, QStringLiteral("Automat"));
    body()->addWidget(m_tabs, 1);
    for (QComboBox *c : {m_cmbKind, m_cmbGrammar})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // While the window is hidden a changed choice starts no run; the combo boxes keep it,
            // and the next refresh() reads it.
            if (isVisible())
                refresh();
        });
    connect(analyses, &CAnalyses::epsilonChanged, this, [this] {
        if (isVisible())
            refresh();
    });
    // Brings the tabs to their empty state; it needs the panes, the table and the view to exist.
    clearResults();
}

// Takes the items' data and not their labels, so the visible texts can change without affecting
// the command line.
QStringList CLrWindow::arguments() const
{
    return {QStringLiteral("--lr"), m_cmbKind->currentData().toString(), QStringLiteral("--grammar"),
            m_cmbGrammar->currentData().toString()};
}

void CLrWindow::refresh()
{
    // Without a grammar there is nothing to run, and results of an earlier one must not stay on
    // show.
    if (!hasGrammar()) {
        clearResults();
        return;
    }
    // One argument list serves the three runs, so the report, the table and the picture describe
    // the same automaton.
    const QStringList common = arguments() + epsilonArguments();
    startAnalysis({common, common + QStringList{QStringLiteral("--json")},
                   common + QStringList{QStringLiteral("--dot")}},
                  digestLr);
}

void CLrWindow::clearResults()
{
    for (QPlainTextEdit *pane : {m_states, m_conflicts, m_summary})
        pane->clear();
    m_table->grid()->setGrid(GridData{});
    m_automaton->setSvg(QByteArray());
}

// The cast is unchecked and relies on the digest coming from digestLr, the function refresh()
// passes to startAnalysis.
void CLrWindow::show(const std::shared_ptr<CDigest> &digest)
{
    auto *d = static_cast<LrDigest *>(digest.get());
    setPaneText(m_states, d->states);
    setPaneText(m_conflicts, d->conflicts);
    setPaneText(m_summary, d->summary);
    // The table is moved, not copied, so the digest no longer holds it afterwards and cannot fill
    // the grid a second time.
    m_table->grid()->setGrid(std::move(d->table));
    // Widths depend on the content, so this must follow setGrid.
    m_table->resizeColumnsToContents();
    if (!d->noTable.isEmpty())
        setStatus(d->noTable);
    m_automaton->setSvg(d->svg, d->noPicture);
    // setSvg resets the scale to 1 and may reject the picture, hence the check and the fitting
    // after it.
    if (m_automaton->hasPicture())
        m_automaton->fitToWindow();
}

// Reads the pane itself and not a stored digest, so the text is empty after clearResults(); the
// two methods below work the same way.
QString CLrWindow::statesText() const
{
    return m_states->toPlainText();
}

QString CLrWindow::conflictsText() const
{
    return m_conflicts->toPlainText();
}

QString CLrWindow::summaryText() const
{
    return m_summary->toPlainText();
}
