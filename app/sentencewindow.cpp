// sentencewindow.cpp: the sentence, in code page 1250, written to a file of the window's private
// folder and tried by qel-cli --parse-file three times at once (report text, JSON, DOT); the step
// table and the verdicts are taken from the report, so that they read exactly as it does.
#include "app/sentencewindow.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/analyses.h"
#include "app/graphview.h"
#include "app/gridmodel.h"
#include "driver/messages.h"

namespace {

// Result of one try: digestSentence fills it from the three outputs of qel-cli, and show() moves
// the step grid out of it, so one digest can fill the window only once. The defaults stand for "no
// tree": they remain when the JSON output is not an object.
struct SentenceDigest : CDigest {
    GridData steps;
    QString verdict;
    QByteArray svg;
    QString noPicture;  // why there is no picture
    bool derived = false, ambiguous = false;
    int trees = 0;
    QString text;       // the report, for its tab
};

// The step table of the report: the header "Stos  Wejście  Akcja" gives where each column
// starts; the rows run to the verdict line.
void readSteps(const QStringList &lines, GridData &steps)
{
    // The headings are set before the search, so a report without a step table still gives a grid
    // with its three columns and no rows.
    steps.columns = {QStringLiteral("Stos"), QStringLiteral("Wejście"), QStringLiteral("Akcja")};
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QStringLiteral("Stos "))) {
            header = i;
            break;
        }
    if (header < 0)
        return;
    // Both offsets count QChars of the decoded text, not UTF-8 bytes, in which "ś" would take two.
    // For "Stos  Wejście  Akcja" they are 6 and 15, so a row is cut into left(6), mid(6, 9) and
    // mid(15).
    const qsizetype input = lines[header].indexOf(QStringLiteral("Wejście"));
    const qsizetype action = lines[header].indexOf(QStringLiteral("Akcja"));
    for (qsizetype i = header + 1; i < lines.size() && !lines[i].startsWith(QStringLiteral("Wynik:")); ++i) {
        const QString &line = lines[i];
        steps.newRow();
        // This line does not follow the column layout, so cutting it at the offsets would split
        // its text. mid(2) drops the ellipsis and the space after it, and the rest goes under
        // Akcja.
        if (line.startsWith(QStringLiteral("… "))) {  // the steps the report leaves out
            steps.put(0, QStringLiteral("…"));
            steps.put(1, QStringLiteral("…"));
            steps.put(2, line.mid(2));
            continue;
        }
        steps.put(0, line.left(input).trimmed());
        steps.put(1, line.mid(input, action - input).trimmed());
        steps.put(2, line.mid(action).trimmed());
    }
}

// The two verdicts of the report: the predictive parse's "Wynik:" line and the general
// parser's line after its heading.
QString readVerdict(const QStringList &lines)
{
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // mid(7) drops the six characters of "Wynik:" and the one that follows them.
        if (lines[i].startsWith(QStringLiteral("Wynik:")))
            out << QStringLiteral("Analiza predykcyjna LL(1) – ") + lines[i].mid(7);
        // The verdict is on the line after the heading; the bound keeps a report that ends with
        // the heading from being read past its end.
        if (lines[i].startsWith(QStringLiteral("Analiza ogólna")) && i + 1 < lines.size())
            out << QStringLiteral("Analiza ogólna (algorytm Earleya) – ") + lines[i + 1];
        if (lines[i].startsWith(QStringLiteral("Zdanie ma więcej niż jedno drzewo")))
            out << lines[i];
    }
    return out.join(QLatin1Char('\n'));
}

// A value that is not an object, such as an absent second tree, counts as 0, so the caller can add
// both trees without testing for them.
int nodeCount(const QJsonValue &tree)
{
    return tree.isObject() ? int(tree[QLatin1String("nodes")].toArray().size()) : 0;
}

// Takes the outputs by position, in the order of trySentence's argument lists: 0 is the report
// text, 1 the JSON, 2 the DOT. Keep the two in step.
std::shared_ptr<CDigest> digestSentence(const QList<CliOutput> &outputs, const QString &file)
{
    auto d = std::make_shared<SentenceDigest>();
    const CliOutput &text = outputs[0];
    // Status 1 is a refused sentence, which still has a report to show. With another non-zero
    // status the digest carries nothing but the error line.
    if (text.status != 0 && text.status != 1) {
        d->error = cliFailureLine(text);
        return d;
    }
    d->report = text.out;
    d->text = QString::fromUtf8(text.out);
    const QStringList lines = d->text.split(QLatin1Char('\n'));
    readSteps(lines, d->steps);
    d->verdict = readVerdict(lines);
    if (text.status == 1) {  // why it is not derived, with its place: "LINE:COLUMN: message"
        QString why = cliFailureLine(text);
        // Cuts the temporary file's path and its colon from the message: with the file
        // "/tmp/x/zdanie", "/tmp/x/zdanie:1:3: …" becomes "1:3: …".
        if (why.startsWith(file + QLatin1Char(':')))
            why = why.mid(file.size() + 1);
        why = QStringLiteral("Zdanie odrzucone, miejsce ") + why;
        d->verdict = d->verdict.isEmpty() ? why : d->verdict + QLatin1Char('\n') + why;
    }
    const QJsonDocument json = QJsonDocument::fromJson(outputs[1].out);
    if (json.isObject()) {
        const QJsonObject o = json.object();
        d->derived = o.value(QLatin1String("derived")).toBool();
        d->ambiguous = o.value(QLatin1String("ambiguous")).toBool();
        // The nodes of both trees are added up before the limit is applied: with two trees of 30
        // nodes, 60 is compared with kMostDrawnNodes.
        const int nodes = nodeCount(o.value(QLatin1String("tree"))) +
                          nodeCount(o.value(QLatin1String("second_tree")));
        // An ambiguous sentence counts as 2 trees, however many it really has.
        d->trees = d->derived ? (d->ambiguous ? 2 : 1) : 0;
        // The tests go from the most basic reason to the least, and the layout is run only when a
        // tree exists, is small enough and the DOT run ended with status 0.
        if (!d->derived)
            d->noPicture = QStringLiteral("Gramatyka nie wyprowadza zdania: nie ma drzewa do narysowania.");
        else if (nodes > kMostDrawnNodes)
            d->noPicture = QStringLiteral("Drzewo ma %1 węzłów, za dużo, by je czytelnie narysować "
                                          "(najwyżej %2); jest w raporcie.")
                               .arg(nodes).arg(kMostDrawnNodes);
        else if (outputs[2].status == 0)
            d->svg = layoutDotAsSvg(outputs[2].out, &d->noPicture);
    }
    return d;
}

}  // namespace

CSentenceWindow::CSentenceWindow(CAnalyses *analyses, QWidget *parent)
    : CAnalysisWindow("Sprawdzenie zdania", analyses, parent), m_editSentence(new QLineEdit(this)),
      m_cmbGrammar(new QComboBox(this)), m_editEpsilon(new QLineEdit(this)),
      m_btnTry(new QPushButton(QStringLiteral("&Sprawdź"), this)), m_lblVerdict(new QLabel(this)),
      m_tabs(new QTabWidget(this)), m_steps(new CGridView(this)), m_tree(new CGraphView(this)),
      m_report(makeTextPane(this))
{
    setObjectName(QStringLiteral("sentence"));
    m_cmbGrammar->addItem(QStringLiteral("poprawiona"));
    m_cmbGrammar->addItem(QStringLiteral("wejściowa"));
    m_editEpsilon->setPlaceholderText(QString::fromUtf8(MSG_NONE));
    // The field starts with the shared name of the empty word. What is typed here stays in this
    // window: nothing writes it back to the CAnalyses object.
    m_editEpsilon->setText(analyses->epsilon());
    m_btnTry->setDefault(true);
    auto *form = new QFormLayout;
    auto *row = new QHBoxLayout;
    row->addWidget(m_editSentence, 1);
    row->addWidget(m_btnTry);
    // The buddy gives the label's "&" shortcut its target: the key moves the focus to that widget.
    auto label = [this](const char *text, QWidget *buddy) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label("&Zdanie:", m_editSentence), row);
    auto *options = new QHBoxLayout;
    options->addWidget(m_cmbGrammar);
    options->addWidget(label("Słowo p&uste (ε):", m_editEpsilon));
    options->addWidget(m_editEpsilon);
    options->addStretch(1);
    form->addRow(label("&Gramatyka:", m_cmbGrammar), options);
    body()->addLayout(form);
    m_lblVerdict->setWordWrap(true);
    m_lblVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body()->addWidget(m_lblVerdict);
    m_tabs->addTab(m_steps, QStringLiteral("Kroki LL(1)"));
    m_tabs->addTab(m_tree, QStringLiteral("Drzewo wyprowadzenia"));
    m_tabs->addTab(m_report, QStringLiteral("Raport"));
    body()->addWidget(m_tabs, 1);
    // Without these calls Tab would follow the order in which the widgets were created, which puts
    // the button after the epsilon field.
    setTabOrder(m_editSentence, m_btnTry);
    setTabOrder(m_btnTry, m_cmbGrammar);
    setTabOrder(m_cmbGrammar, m_editEpsilon);
    setTabOrder(m_editEpsilon, m_tabs);
    connect(m_btnTry, &QPushButton::clicked, this, &CSentenceWindow::onTry);
    // A change of the shared name replaces whatever was typed in the field, but does not try the
    // sentence again.
    connect(analyses, &CAnalyses::epsilonChanged, this,
            [this] { m_editEpsilon->setText(this->analyses()->epsilon()); });
    // Called within the constructor, this virtual call runs this class's own version; it touches
    // the grid, tree, label and report, so those must exist by now.
    clearResults();
}

void CSentenceWindow::onTry()
{
    // Index 1 is "wejściowa", by the order of the addItem calls in the constructor.
    trySentence(m_editSentence->text(), m_cmbGrammar->currentIndex() == 1);
}

// Puts its arguments into the widgets first, so that a later refresh(), which reads the widgets,
// repeats the same try.
void CSentenceWindow::trySentence(const QString &sentence, bool inputGrammar)
{
    // setText moves the caret to the end and clears the undo history, so it is skipped when the
    // text is already there, as it is when onTry calls.
    if (m_editSentence->text() != sentence)
        m_editSentence->setText(sentence);
    m_cmbGrammar->setCurrentIndex(inputGrammar ? 1 : 0);
    if (!hasGrammar()) {
        setStatus(QStringLiteral("Najpierw sprawdź gramatykę w głównym oknie."));
        return;
    }
    QStringEncoder encoder("windows-1250");
    const QByteArray bytes = encoder.encode(sentence);
    // Each try uses the same file name; Truncate below keeps a shorter sentence from ending with
    // the tail of a longer one.
    const QString file = m_folder.filePath(QStringLiteral("zdanie"));
    QFile out(file);
    // flush() belongs to the test because the write is buffered and close() returns nothing: a
    // full disk may show only here.
    if (!m_folder.isValid() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(bytes) != bytes.size() || !out.flush()) {
        setStatus(QStringLiteral("Nie można zapisać zdania do pliku tymczasowego."));
        return;
    }
    out.close();
    // Set only after the file is written, so a failed first try is not repeated by refresh().
    m_tried = true;
    QStringList common = {QStringLiteral("--parse-file"), file, QStringLiteral("--parse-with"),
                          inputGrammar ? QStringLiteral("input") : QStringLiteral("corrected")};
    const QString eps = m_editEpsilon->text().trimmed();
    // With an empty field the option is left out altogether rather than passed with an empty name.
    if (!eps.isEmpty())
        common << QStringLiteral("--epsilon") << eps;
    // The function gets its own copy of the path, since it is handed over to be called with the
    // outputs and must not refer to this method's local variable.
    startAnalysis({common, common + QStringList{QStringLiteral("--json")},
                   common + QStringList{QStringLiteral("--dot")}},
                  [file](const QList<CliOutput> &outputs) { return digestSentence(outputs, file); });
}

// Tries the sentence as the widgets hold it now, including edits made since the last try.
void CSentenceWindow::refresh()
{
    if (m_tried && hasGrammar())
        onTry();
    else
        clearResults();
}

// Empties the results but keeps the sentence, the choices and m_tried, so a later refresh() with a
// grammar still repeats the try.
void CSentenceWindow::clearResults()
{
    m_steps->grid()->setGrid(GridData{});
    m_tree->setSvg(QByteArray(), QStringLiteral("Wpisz zdanie i naciśnij „Sprawdź”."));
    m_lblVerdict->clear();
    m_report->clear();
    m_derived = m_ambiguous = false;
    m_trees = 0;
}

void CSentenceWindow::show(const std::shared_ptr<CDigest> &digest)
{
    // The cast is unchecked: it holds because this window's startAnalysis call is given
    // digestSentence, which makes a SentenceDigest.
    auto *d = static_cast<SentenceDigest *>(digest.get());
    m_steps->grid()->setGrid(std::move(d->steps));
    m_steps->resizeColumnsToContents();
    m_lblVerdict->setText(d->verdict);
    m_tree->setSvg(d->svg, d->noPicture);
    if (m_tree->hasPicture())
        m_tree->fitToWindow();
    setPaneText(m_report, d->text);
    m_derived = d->derived;
    m_ambiguous = d->ambiguous;
    m_trees = d->trees;
}

QString CSentenceWindow::verdictText() const
{
    return m_lblVerdict->text();
}
