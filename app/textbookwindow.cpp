// textbookwindow.cpp: qel-cli --textbook --json read into the window's tables (in the worker
// thread), beside qel-cli --textbook, whose text is the window's report.
#include "app/textbookwindow.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/analyses.h"
#include "app/gridmodel.h"
#include "driver/messages.h"
#include "driver/textbook_report.h"

namespace {

// One grammar's tab, as the worker makes it.
struct GrammarPage {
    QString title;
    // `sets` has one row per nonterminal, `table` one row per nonterminal and one column per
    // lookahead, `conflicts` one row per conflict. show() moves all three into views.
    GridData sets, table, conflicts;
    QString verdict;  // LL(1) or not, over the table
    // Plain text for the fourth inner tab; it ends with the verdict again.
    QString shape;
};

// Holds the input grammar's page and, only when the correction changed something, the corrected
// grammar's page after it. On an error it has no pages.
struct TextbookDigest : CDigest {
    QList<GrammarPage> pages;
};

// An absent key or a value that is not an array gives an empty list, so callers read optional keys
// without a test. An element that is not a string becomes an empty string and keeps its place.
QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << x.toString();
    return out;
}

QString nameList(const QStringList &names)
{
    return names.isEmpty() ? QString::fromUtf8(MSG_NONE) : names.join(QStringLiteral(", "));
}

// "{ a, b, ε }" as the report writes a set; `special` is ε or ⊣ when the set holds it.
QString setText(const QJsonObject &set, const char *key, const QString &special)
{
    // `key` names the flag for the special symbol: "empty" for a FIRST set, "end" for a FOLLOW
    // set. The opening brace has no space after it, as each branch adds its own: an empty set
    // comes out as "{ }", one with only the special symbol as "{ ε }".
    const QStringList terminals = strings(set.value(QLatin1String("terminals")));
    QString out = QStringLiteral("{");
    for (int i = 0; i < terminals.size(); ++i)
        out += (i ? QStringLiteral(", ") : QStringLiteral(" ")) + terminals[i];
    if (set.value(QLatin1String(key)).toBool())
        out += (terminals.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) + special;
    return out + QStringLiteral(" }");
}

// Finds the Reason by comparing codes over the whole enumeration. This needs values that run from
// 0 without gaps and EpsilonTerminal as the last; a reason added after it would be shown as its
// bare code, as any unknown code is.
QString reasonText(const QString &code, const std::string &epsilon)
{
    for (int k = 0; k <= int(textbook::Reason::EpsilonTerminal); ++k) {
        auto reason = static_cast<textbook::Reason>(k);
        if (code == QLatin1String(reason_code(reason)))
            return QString::fromStdString(reason_text(reason, epsilon));
    }
    return code;
}

// Qel's differing line as a note for the cell, and its reasons for the tooltip.
void differenceNote(const QJsonObject &d, const std::string &epsilon, QString &note, QString &tip)
{
    // Any line other than "follow" is treated as a FIRST line. For a FOLLOW line with missing
    // ["a"], missing_end true and extra ["b"], the note is "Qel: brakuje a, ⊣; nadmiar b".
    const bool follow = d.value(QLatin1String("line")).toString() == QLatin1String("follow");
    QStringList missing = strings(d.value(QLatin1String("missing")));
    if (d.value(QLatin1String(follow ? "missing_end" : "missing_empty")).toBool())
        missing << (follow ? QStringLiteral("⊣") : QStringLiteral("ε"));
    QStringList extra = strings(d.value(QLatin1String("extra")));
    // An extra empty word is written "$", unlike a missing one, which is written "ε" above.
    if (d.value(QLatin1String("extra_empty")).toBool())
        extra << QStringLiteral("$");
    QStringList parts;
    if (!missing.isEmpty())
        parts << QStringLiteral("brakuje ") + missing.join(QStringLiteral(", "));
    if (!extra.isEmpty())
        parts << QStringLiteral("nadmiar ") + extra.join(QStringLiteral(", "));
    note = QStringLiteral("Qel: ") + parts.join(QStringLiteral("; "));
    QStringList reasons;
    for (const QJsonValue &code : d.value(QLatin1String("reasons")).toArray())
        reasons << reasonText(code.toString(), epsilon);
    // One arg() call with three texts replaces all the places in a single pass, so a grammar
    // symbol that contains "%2" is not taken for a place marker.
    tip = QStringLiteral("Wiersz %1 Qel różni się od zbioru podręcznikowego: %2.\nPowód: %3.")
              .arg(follow ? QStringLiteral("nast(…)") : QStringLiteral("pierw(…)"),
                   parts.join(QStringLiteral("; ")), reasons.join(QStringLiteral("; ")));
}

// Builds one grammar's page from its JSON object. The order of the steps matters: names are
// numbered first, the conflict list uses the numbered alternatives, and the table uses both the
// alternatives and the conflict kinds. `tellsRemoval` is true for the input grammar only, where
// the text says whether correction removed each left recursion.
GrammarPage grammarPage(const QString &title, const QJsonObject &g, const std::string &epsilon,
                        bool tellsRemoval)
{
    GrammarPage page;
    page.title = title;
    const QStringList nonterminals = strings(g.value(QLatin1String("nonterminals")));
    const QStringList terminals = strings(g.value(QLatin1String("terminals")));
    // Names to positions: a nonterminal's row and a terminal's column in the LL(1) table. Lookups
    // below give -1 for a name that is not here.
    QHash<QString, int> row, column;
    for (int i = 0; i < nonterminals.size(); ++i)
        row.insert(nonterminals[i], i);
    for (int i = 0; i < terminals.size(); ++i)
        column.insert(terminals[i], i);
    // The end marker's column comes right after the terminals: with a and b in columns 0 and 1 it
    // is 2. The table's heading is appended in the same place.
    const int endColumn = int(terminals.size());

    // Each alternative as "A → x y" (shared by every cell that names it) and numbered.
    QList<QStringList> alternatives;
    // alternatives[r] is later indexed by a nonterminal's row, so "rules" must hold one rule for
    // each nonterminal, in the order of "nonterminals"; the left-hand name is not looked up.
    for (const QJsonValue &rule : g.value(QLatin1String("rules")).toArray()) {
        const QString lhs = rule[QLatin1String("lhs")].toString();
        QStringList alts;
        for (const QJsonValue &alt : rule[QLatin1String("alternatives")].toArray()) {
            const QStringList symbols = strings(alt);
            alts << lhs + QStringLiteral(" → ") +
                        (symbols.isEmpty() ? QStringLiteral("ε") : symbols.join(QLatin1Char(' ')));
        }
        alternatives << alts;
    }

    // Nullable, FIRST and FOLLOW, Qel's differing lines marked.
    QHash<QString, QJsonObject> firstDiff, followDiff;
    // Keyed by nonterminal, one map for each kind of line, so a nonterminal can have a note on its
    // FIRST cell, its FOLLOW cell or both. A second entry for the same line would replace the
    // first.
    for (const QJsonValue &d : g.value(QLatin1String("qel_differences")).toArray()) {
        const QJsonObject o = d.toObject();
        (o.value(QLatin1String("line")).toString() == QLatin1String("follow") ? followDiff : firstDiff)
            .insert(o.value(QLatin1String("nonterminal")).toString(), o);
    }
    const QStringList nullableList = strings(g.value(QLatin1String("nullable")));
    const QSet<QString> nullable(nullableList.begin(), nullableList.end());
    const QJsonObject first = g.value(QLatin1String("first")).toObject();
    const QJsonObject follow = g.value(QLatin1String("follow")).toObject();
    page.sets.columns = {QStringLiteral("Daje ε"), QStringLiteral("FIRST"), QStringLiteral("FOLLOW")};
    for (const QString &a : nonterminals) {
        page.sets.newRow(a);
        page.sets.put(0, nullable.contains(a) ? QStringLiteral("tak") : QStringLiteral("nie"));
        const QString sets[2] = {setText(first.value(a).toObject(), "empty", QStringLiteral("ε")),
                                 setText(follow.value(a).toObject(), "end", QStringLiteral("⊣"))};
        // The two arrays run in parallel: k = 0 is FIRST in column 1, k = 1 is FOLLOW in column 2,
        // as column 0 holds the nullable answer.
        const QHash<QString, QJsonObject> *diffs[2] = {&firstDiff, &followDiff};
        for (int k = 0; k < 2; ++k) {
            auto d = diffs[k]->constFind(a);
            if (d == diffs[k]->constEnd()) {
                page.sets.put(k + 1, sets[k]);
                continue;
            }
            QString note, tip;
            differenceNote(*d, epsilon, note, tip);
            // The cell keeps the textbook set and adds Qel's difference after it; the reasons go
            // to the tooltip only.
            page.sets.put(k + 1, sets[k] + QStringLiteral("   ") + note, tip, CellMark::Differs);
        }
    }

    // The conflicts, kept by cell for the table's marks.
    QHash<QPair<int, int>, QString> conflictKind;
    page.conflicts.columns = {QStringLiteral("Nieterminal"), QStringLiteral("Symbol"),
                              QStringLiteral("Alternatywy"), QStringLiteral("Rodzaj")};
    for (const QJsonValue &c : g.value(QLatin1String("conflicts")).toArray()) {
        const QString a = c[QLatin1String("nonterminal")].toString();
        const QJsonValue ahead = c[QLatin1String("lookahead")];
        // A null lookahead means the end of input. The test is on null and not on the text, so a
        // terminal that is itself named "⊣" keeps its own column.
        const QString symbol = ahead.isNull() ? QStringLiteral("⊣") : ahead.toString();
        const QString kind = c[QLatin1String("kind")].toString() == QLatin1String("first-follow")
                                 ? QStringLiteral("FIRST/FOLLOW")
                                 : QStringLiteral("FIRST/FIRST");
        // With an unknown nonterminal r is -1, and the alternatives below show their numbers
        // without text.
        const int r = row.value(a, -1);
        QStringList alts;
        for (const QJsonValue &k : c[QLatin1String("alternatives")].toArray()) {
            // The JSON counts alternatives from 0, the window from 1: alternative 0 is shown as
            // "1: A → x y".
            const int alt = k.toInt();
            alts << QString::number(alt + 1) + QStringLiteral(": ") +
                        (r >= 0 && alt < alternatives[r].size() ? alternatives[r][alt] : QString());
        }
        page.conflicts.newRow();
        page.conflicts.put(0, a, {}, CellMark::Conflict);
        page.conflicts.put(1, symbol);
        page.conflicts.put(2, alts.join(QStringLiteral("; ")));
        page.conflicts.put(3, kind);
        // The key uses the same row and column numbers as the table loop. A symbol without a
        // column is stored under -1, which the table never looks up.
        conflictKind.insert({r, ahead.isNull() ? endColumn : column.value(symbol, -1)}, kind);
    }
    // The verdict rests on the number of conflict rows just made, so it cannot disagree with the
    // conflicts tab.
    const qsizetype conflictCount = page.conflicts.rows.size();
    page.verdict = conflictCount == 0
                       ? QStringLiteral("Gramatyka jest LL(1).")
                       : QStringLiteral("Gramatyka nie jest LL(1); konflikty: %1 (komórki zaznaczone "
                                        "na czerwono, ich alternatywy w podpowiedzi).")
                             .arg(conflictCount);

    // The LL(1) table: the cell of A under t lists every alternative of A whose prediction set
    // holds t.
    page.table.columns = terminals;
    page.table.columns << QStringLiteral("⊣");
    const QJsonObject predict = g.value(QLatin1String("predict")).toObject();
    for (int r = 0; r < nonterminals.size(); ++r) {
        page.table.newRow(nonterminals[r]);
        // Gathers a row's entries before any cell is written, because a cell's form depends on how
        // many alternatives fall into it.
        std::vector<std::pair<int, int>> cells;  // (column, alternative)
        const QJsonArray sets = predict.value(nonterminals[r]).toArray();
        // The position of a prediction set in the array is the number of its alternative, counted
        // from 0.
        for (int alt = 0; alt < sets.size(); ++alt) {
            const QJsonObject set = sets[alt].toObject();
            for (const QJsonValue &t : set.value(QLatin1String("terminals")).toArray())
                cells.emplace_back(column.value(t.toString(), -1), alt);
            if (set.value(QLatin1String("end")).toBool())
                cells.emplace_back(endColumn, alt);
        }
        // Sorting brings equal columns together, which the grouping below needs, and puts the
        // alternatives in rising order within a cell.
        std::sort(cells.begin(), cells.end());
        // Each pass handles one column's group, from i up to j. The sorted entries (0,0), (0,1),
        // (2,1) give first i = 0, j = 2, a conflict in column 0 between alternatives 1 and 2, and
        // then i = 2, j = 3, a plain cell in column 2.
        for (std::size_t i = 0; i < cells.size();) {
            std::size_t j = i;
            while (j < cells.size() && cells[j].first == cells[i].first)
                ++j;
            const int col = cells[i].first;
            // Terminals without a column sort first as -1 and are passed over by both branches. A
            // lone alternative is written without its number.
            if (col >= 0 && j - i == 1) {
                page.table.put(col, alternatives[r].value(cells[i].second));
            } else if (col >= 0) {
                QStringList alts;
                for (std::size_t k = i; k < j; ++k)
                    alts << QString::number(cells[k].second + 1) + QStringLiteral(": ") +
                                alternatives[r].value(cells[k].second);
                // The alternatives are joined on after arg() has run, so a "%" in a symbol is left
                // as it is. The kind falls back to "LL(1)" when the conflict list has no entry for
                // this cell.
                page.table.put(col, alts.join(QStringLiteral(" / ")),
                               QStringLiteral("Konflikt %1, alternatywy:\n")
                                       .arg(conflictKind.value({r, col}, QStringLiteral("LL(1)"))) +
                                   alts.join(QLatin1Char('\n')),
                               CellMark::Conflict);
            }
            i = j;
        }
    }

    // The grammar's shape.
    QString shape = QStringLiteral("Symbol początkowy: %1\n")
                        .arg(g.value(QLatin1String("start")).isNull()
                                 ? QString::fromUtf8(MSG_NONE)
                                 : g.value(QLatin1String("start")).toString());
    shape += QStringLiteral("Nieosiągalne z symbolu początkowego: %1\n")
                 .arg(nameList(strings(g.value(QLatin1String("unreachable")))));
    shape += QStringLiteral("Niewyprowadzające żadnego słowa z terminali: %1\n")
                 .arg(nameList(strings(g.value(QLatin1String("unproductive")))));
    shape += QStringLiteral("Dające słowo puste: %1\n").arg(nameList(nullableList));
    const QJsonArray left = g.value(QLatin1String("left_recursive")).toArray();
    shape += left.isEmpty() ? QStringLiteral("Rekursja lewostronna: brak\n")
                            : QStringLiteral("Rekursja lewostronna:\n");
    for (const QJsonValue &l : left) {
        const QStringList cycle = strings(l[QLatin1String("cycle")]);
        shape += QStringLiteral("  ") + l[QLatin1String("nonterminal")].toString() +
                 QStringLiteral(": ") + cycle.join(QStringLiteral(" → "));
        // Opens a bracket that stays open until after the optional note on removal. A cycle of two
        // names, as in "A → A", that is not direct is described as hidden behind a symbol giving
        // the empty word; a longer one, as in "A → B → A", as indirect.
        shape += l[QLatin1String("direct")].toBool() ? QStringLiteral(" (bezpośrednia")
                 : cycle.size() == 2 ? QStringLiteral(" (ukryta za symbolem dającym słowo puste")
                                     : QStringLiteral(" (pośrednia");
        if (tellsRemoval)
            shape += l[QLatin1String("removed_by_correction")].toBool()
                         ? QStringLiteral("; poprawianie ją usunęło")
                         : QStringLiteral("; poprawianie jej nie usunęło");
        shape += QStringLiteral(")\n");
    }
    shape += page.verdict + QLatin1Char('\n');
    page.shape = shape;
    return page;
}

// Expects the JSON first and the report text second, as refresh() asks for them. Both runs must
// end with status 0: the first that does not gives the error, and no page is made.
std::shared_ptr<CDigest> digestTextbook(const QList<CliOutput> &outputs)
{
    auto digest = std::make_shared<TextbookDigest>();
    for (const CliOutput &o : outputs) {
        if (o.status != 0) {
            digest->error = cliFailureLine(o);
            return digest;
        }
    }
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(outputs[0].out, &parsed);
    if (parsed.error != QJsonParseError::NoError || !doc.isObject()) {
        digest->error = QStringLiteral("Nie można odczytać wyników qel-cli: %1.").arg(parsed.errorString());
        return digest;
    }
    const QJsonObject root = doc.object();
    // The name is read from the results and not from the window, so the reasons in the tooltips
    // use the one that this output reports.
    const std::string epsilon = root.value(QLatin1String("epsilon")).toString().toStdString();
    // Without a change the corrected grammar gets no page, and the title of the only page says
    // why.
    const bool changed = root.value(QLatin1String("corrected_changed")).toBool();
    digest->pages << grammarPage(changed ? QStringLiteral("Gramatyka wejściowa")
                                         : QStringLiteral("Gramatyka wejściowa (poprawka niczego nie zmieniła)"),
                                 root.value(QLatin1String("input")).toObject(), epsilon, true);
    if (changed)
        digest->pages << grammarPage(QStringLiteral("Gramatyka poprawiona"),
                                     root.value(QLatin1String("corrected")).toObject(), epsilon, false);
    digest->report = outputs[1].out;
    return digest;
}

}  // namespace

CTextbookWindow::CTextbookWindow(CAnalyses *analyses, QWidget *parent)
    : CAnalysisWindow("Analiza podręcznikowa", analyses, parent), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("textbook"));
    body()->addWidget(m_tabs);
    // A change of the empty word's name reruns the analysis only for a visible window, so a hidden
    // one starts no qel-cli runs for it.
    connect(analyses, &CAnalyses::epsilonChanged, this, [this] {
        if (isVisible())
            refresh();
    });
}

void CTextbookWindow::refresh()
{
    if (!hasGrammar()) {
        clearResults();
        return;
    }
    const QStringList eps = epsilonArguments();
    // The order of the two argument lists is what digestTextbook relies on; both get the same
    // epsilon arguments, so that the tables and the report agree.
    startAnalysis({QStringList{QStringLiteral("--textbook"), QStringLiteral("--json")} + eps,
                   QStringList{QStringLiteral("--textbook")} + eps},
                  digestTextbook);
}

// Takes the first tab each time, since the others move down by one. removeTab does not delete the
// page, so it is deleted separately, once control is back in the event loop.
void CTextbookWindow::clearResults()
{
    while (m_tabs->count() > 0) {
        QWidget *page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        page->deleteLater();
    }
}

// Takes the grid by value so that callers can move it in, and sizes the columns only after the
// data is set, as the widths come from the contents.
static CGridView *gridPage(GridData data, QWidget *parent)
{
    auto *view = new CGridView(parent);
    view->grid()->setGrid(std::move(data));
    view->resizeColumnsToContents();
    return view;
}

void CTextbookWindow::show(const std::shared_ptr<CDigest> &digest)
{
    // The tabs below are appended, so the previous result has to go first.
    clearResults();
    auto *d = static_cast<TextbookDigest *>(digest.get());
    for (GrammarPage &page : d->pages) {
        // Made without a parent: addTab at the end of the loop hands it over to m_tabs. The order
        // in which the inner tabs are added is fixed, because grid() takes a Part as the tab's
        // index and shapeText() uses index 3.
        auto *parts = new QTabWidget;
        parts->addTab(gridPage(std::move(page.sets), parts), QStringLiteral("Zbiory"));
        auto *tablePage = new QWidget;
        auto *tableLayout = new QVBoxLayout(tablePage);
        tableLayout->setContentsMargins(0, 0, 0, 0);
        tableLayout->addWidget(new QLabel(page.verdict, tablePage));
        tableLayout->addWidget(gridPage(std::move(page.table), tablePage), 1);
        parts->addTab(tablePage, QStringLiteral("Tablica LL(1)"));
        parts->addTab(gridPage(std::move(page.conflicts), parts), QStringLiteral("Konflikty"));
        QPlainTextEdit *shape = makeTextPane(parts);
        setPaneText(shape, page.shape);
        parts->addTab(shape, QStringLiteral("Budowa gramatyki"));
        m_tabs->addTab(parts, page.title);
    }
}

int CTextbookWindow::grammarCount() const
{
    return m_tabs->count();
}

QString CTextbookWindow::grammarTitle(int tab) const
{
    return m_tabs->tabText(tab);
}

// Returns null for a tab that does not exist and for a part without a grid. The LL(1) part is a
// plain widget with the verdict label above its grid, so the direct cast fails there and the grid
// is found among the children.
CGridView *CTextbookWindow::grid(int tab, Part part) const
{
    auto *parts = qobject_cast<QTabWidget *>(m_tabs->widget(tab));
    if (!parts)
        return nullptr;
    QWidget *page = parts->widget(part);
    if (auto *view = qobject_cast<CGridView *>(page))
        return view;
    return page ? page->findChild<CGridView *>() : nullptr;
}

QString CTextbookWindow::shapeText(int tab) const
{
    auto *parts = qobject_cast<QTabWidget *>(m_tabs->widget(tab));
    // Index 3 is the shape text, the last inner tab that show() adds. A missing tab gives an empty
    // string.
    auto *shape = parts ? qobject_cast<QPlainTextEdit *>(parts->widget(3)) : nullptr;
    return shape ? shape->toPlainText() : QString();
}
