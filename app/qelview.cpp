// qelview.cpp: the form view and the commands Open, Check, Show corrected and Save results.
// Calls the Analyzer (run, set_source_path and its texts); converts texts at the panes' edge.
#include "app/qelview.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>
#include <cstring>
#include <new>

#include "app/codepage.h"
#include "app/dialogunits.h"
#include "app/paneedit.h"
#include "app/privatefolder.h"
#include "app/savefile.h"
#include "driver/analyzer.h"
#include "driver/messages.h"
#include "driver/results.h"
#include "driver/run_limits.h"

const CommandEntry<CQelView> CQelView::kCommandTable[] = {
    {ID_FILE_OPEN, &CQelView::onFileOpen},
    {ID_FILE_SAVE_AS, &CQelView::onFileSaveAs},
    {ID_FILE_SAVE, &CQelView::onFileSaveAs},
    {ID_CHECK_GRAMMAR, &CQelView::onCheckGrammar},
    {ID_SHOW_CORRECTED, &CQelView::onShowCorrected},
};

static std::string toStd(const QByteArray &bytes) { return std::string(bytes.constData(), bytes.size()); }
static QByteArray fromStd(const std::string &s) { return QByteArray(s.data(), qsizetype(s.size())); }

// ==== the form ====

CQelView::CQelView(QWidget *parent)
    : QWidget(parent), m_strSourcePath(), m_pAnalyzer(Analyzer::instance()), m_bShowCorrected(0)
{
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    setObjectName(QString::number(IDD_QEL_FORM));
    createGroup(QStringLiteral("Gramatyka wejściowa"), 7, 7, 147, 222);
    createGroup(QStringLiteral("Gramatyka poprawiona"), 159, 7, 147, 222);
    createGroup(QStringLiteral("Symbole pierwsze i następne"), 311, 7, 147, 222);
    m_editInput = createPane(IDC_EDIT_INPUT, 15, 22, 131, 200, false);
    m_editCorrected = createPane(IDC_EDIT_CORRECTED, 168, 22, 131, 200, true);
    m_editSets = createPane(IDC_EDIT_SETS, 319, 22, 131, 200, true);
    m_editInput->setFocusPolicy(Qt::ClickFocus);  // not a tab stop: reached by clicking it
    m_editInput->setLineLimit(true);
    setTabOrder(m_editCorrected, m_editSets);
}

QGroupBox *CQelView::createGroup(const QString &caption, int x, int y, int width, int height)
{
    auto *group = new QGroupBox(caption, this);
    group->setGeometry(duRect(x, y, width, height));
    return group;
}

CPaneEdit *CQelView::createPane(int id, int x, int y, int width, int height, bool readOnly)
{
    auto *pane = new CPaneEdit(this);
    pane->setObjectName(QString::number(id));
    pane->setGeometry(duRect(x, y, width, height));
    if (readOnly) {
        pane->setReadOnly(true);
        pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        pane->setFocusPolicy(Qt::StrongFocus);
    }
    return pane;
}

// Runs for every new or opened document. The panes were attached when the form was made and
// keep their texts; the window has its one fixed size, so there is nothing to fit to the form.
void CQelView::onInitialUpdate()
{
}

bool CQelView::onCmdMsg(int id)
{
    return dispatchCommand(this, kCommandTable, id);
}

int CQelView::commandCheck(int id) const
{
    return id == ID_SHOW_CORRECTED ? m_bShowCorrected : -1;
}

// A box with the one button OK and no icon, modal to the main window.
void CQelView::showMessage(const char *caption, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption), text, QMessageBox::Ok,
                    window());
    box.exec();
}

void CQelView::showMessage(const char *caption, const char *text)
{
    showMessage(caption, QString::fromUtf8(text));
}

// ==== Open ====

void CQelView::onFileOpen()
{
    QFileDialog dialog(window());
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("pliki z gramatyką (*.qel)"));
    dialog.setDefaultSuffix(QStringLiteral("qel"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        openGrammar(dialog.selectedFiles().constFirst());
}

// What reading a grammar file came to.
enum class GrammarRead { Loaded, Unreadable, TooLarge, SizeChanged };

QByteArray (*CQelView::readGrammarBytes)(QFile &file, qint64 most) = [](QFile &file, qint64 most) {
    return file.read(most);
};

// Reads the open `file` whole into `bytes`, asking for one byte more than its size. A size over
// `limit`, before the read or after it, or more bytes than that, is a file too large; more bytes
// or fewer than its size, or another size after the read, is a file that changed size while it
// was read, whose bytes would be a part or a mix of two versions.
static GrammarRead readGrammar(QFile &file, qint64 limit, QByteArray &bytes)
{
    const qint64 size = file.size();
    if (size > limit)
        return GrammarRead::TooLarge;
    bytes = CQelView::readGrammarBytes(file, size + 1);
    if (file.error() != QFileDevice::NoError)
        return GrammarRead::Unreadable;
    const qint64 after = file.size();
    if (after > limit || bytes.size() > limit)
        return GrammarRead::TooLarge;
    if (bytes.size() != size || after != size)
        return GrammarRead::SizeChanged;
    return GrammarRead::Loaded;
}

// The box's text for a file that was read but is not loaded.
static QString refusalText(GrammarRead outcome, const QString &path, qint64 limit)
{
    QString name = QDir::toNativeSeparators(path);
    if (outcome == GrammarRead::SizeChanged)
        return QStringLiteral("Plik %1 zmienił rozmiar podczas wczytywania.").arg(name);
    return QStringLiteral("Plik %1 jest większy niż %2 bajtów, ile program może wczytać.")
        .arg(name).arg(limit);
}

// Records the path, then puts the file's bytes up to its first zero byte into the input pane. A
// file larger than the input limit, one that changed size while read, or one too large for the
// memory left, is refused with a box, and `reported` says that the user has been told; a file
// that cannot be read is refused silently.
bool CQelView::openGrammar(const QString &path, bool *reported)
{
    m_strSourcePath = path;
    m_pAnalyzer->set_source_path(toStd(QFile::encodeName(path)));
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 limit = qint64(kDefaultInputLimit);
    bool loaded = false;
    try {
        QByteArray bytes;
        GrammarRead outcome = readGrammar(file, limit, bytes);
        if (outcome == GrammarRead::Unreadable)
            return false;  // a read that failed part-way: no half of a grammar in the pane
        loaded = outcome == GrammarRead::Loaded;
        if (loaded) {
            qsizetype zero = bytes.indexOf('\0');
            if (zero >= 0)
                bytes.truncate(zero);
            m_editInput->setBytes(bytes);
            m_editInput->repaint();
        } else {
            showMessage(CAPTION_ERROR, refusalText(outcome, path, limit));
        }
    } catch (const std::bad_alloc &) {
        showMessage(CAPTION_ERROR, MSG_NO_MEMORY);
    }
    if (reported)
        *reported = !loaded;
    return loaded;
}

// ==== Check ====

void CQelView::onCheckGrammar()
{
    int folderError = 0;
    if (!ensurePrivateFolder(m_pAnalyzer, folderError)) {
        showFolderError(folderError);
        return;
    }
    QByteArray text;
    switch (runCheck(text)) {
    case RUN_OK:
        showMessage(CAPTION_INFORMATION, MSG_CHECK_OK);
        break;
    case RUN_NO_INPUT:
        showMessage(CAPTION_WARNING, MSG_NO_INPUT);
        break;
    case RUN_SYNTAX_ERROR:
        showMessage(CAPTION_ERROR, MSG_SYNTAX_ERROR);
        selectStopToken(text);
        break;
    case RUN_DUPLICATE_RULE:
        showMessage(CAPTION_ERROR, MSG_DUPLICATE_RULE);
        selectStopToken(text);
        break;
    case RUN_NO_MEMORY:
        showMessage(CAPTION_ERROR, MSG_NO_MEMORY);
        break;
    default:  // RUN_FILE_ERROR: no message
        break;
    }
}

// No private folder for "qel.tmp" could be made: where it was to be made, and why not.
void CQelView::showFolderError(int error)
{
    QString place = qEnvironmentVariable("TMPDIR");
    showMessage(CAPTION_ERROR,
                QStringLiteral("Nie można utworzyć folderu na plik tymczasowy qel.tmp w %1 (%2).")
                    .arg(place.isEmpty() ? QStringLiteral("/tmp") : place,
                         QString::fromLocal8Bit(std::strerror(error))));
}

// Takes the input pane's bytes into `text`, runs the Analyzer on them and, after RUN_OK, puts the
// sets into their pane. A run that would not fit in the memory available is not started; it, and
// memory running out in the panes' conversions, is RUN_NO_MEMORY.
int CQelView::runCheck(QByteArray &text)
{
    try {
        text = m_editInput->bytes();
        if (!run_fits_in_memory(std::uint64_t(text.size()), m_memInfoPath.constData()))
            return RUN_NO_MEMORY;  // the system would end the program rather than fail the run
        int result = m_pAnalyzer->run(toStd(text));
        if (result == RUN_OK) {
            m_editSets->setBytes(fromStd(m_pAnalyzer->get_sets_text()));
            emit grammarChecked(text);
        }
        return result;
    } catch (const std::bad_alloc &) {
        text.clear();
        return RUN_NO_MEMORY;
    }
}

// Gives the input pane the focus with the token at which the Analyzer stopped selected. A line
// end is not selected: the caret goes before it, so that the next key typed cannot join two lines.
void CQelView::selectStopToken(const QByteArray &text)
{
    qsizetype start = byteOffsetOfLineColumn(text, m_pAnalyzer->stop_line(),
                                             m_pAnalyzer->stop_column());
    qsizetype end = qMin<qsizetype>(text.size(), start + qMax(0, m_pAnalyzer->stop_length()));
    if (start < text.size() && text.at(start) == '\n')
        end = start;
    QTextCursor cursor = m_editInput->textCursor();
    cursor.setPosition(panePositionOfByte(text, start));
    cursor.setPosition(panePositionOfByte(text, end), QTextCursor::KeepAnchor);
    m_editInput->setTextCursor(cursor);
    m_editInput->ensureCursorVisible();
    window()->activateWindow();
    m_editInput->setFocus(Qt::OtherFocusReason);
}

// ==== Show corrected grammar ====

void CQelView::onShowCorrected()
{
    m_bShowCorrected = !m_bShowCorrected;
    if (!m_bShowCorrected)
        m_editCorrected->setBytes(QByteArray());
    else
        m_editCorrected->setBytes(fromStd(m_pAnalyzer->corrected_pane_text()));
}

// ==== Save results ====

void CQelView::onFileSaveAs()
{
    QFileDialog dialog(window());
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("pliki z wynikami (*.txt)"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        saveResults(dialog.selectedFiles().constFirst());
}

// Writes the results file (see writeResultsFile: a regular file replaced whole, a device or FIFO
// written into); a failure leaves any existing file as it was and is reported.
bool CQelView::saveResults(const QString &path)
{
    bool saved = false;
    try {
        std::string bytes = results_file_bytes(toStd(m_editInput->bytes()),
                                               toStd(m_editCorrected->bytes()),
                                               toStd(m_editSets->bytes()));
        saved = writeResultsFile(path, bytes);
    } catch (const std::bad_alloc &) {  // no room for the file's bytes: nothing written
    }
    if (!saved)
        showMessage(CAPTION_ERROR, MSG_SAVE_FAILED);
    return saved;
}
