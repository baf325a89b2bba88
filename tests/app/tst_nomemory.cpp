// tst_nomemory.cpp: the Check command when memory runs out in the window's own conversions of
// the pane texts. This binary's malloc and realloc can be made to fail once, so that the failure
// comes where a real shortage would, inside Qt and the standard library.
#include <cerrno>
#include <atomic>
#include <cstddef>

#include "app/commands.h"
#include "app_fixture.h"
#include "driver/messages.h"
#include "modal_answerer.h"

extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_realloc(void *block, size_t size);

static std::atomic<size_t> g_failSize{0};  // allocations at least this large are counted; 0: off
static std::atomic<int> g_failCountdown{0};  // the one that brings this to 0 fails

// The `k`-th allocation (1 = the next) of at least `size` bytes fails; later ones succeed.
static void failLargeAllocation(size_t size, int k)
{
    g_failCountdown = k;
    g_failSize = size;
}

static bool failsNow(size_t size)
{
    size_t limit = g_failSize.load(std::memory_order_relaxed);
    if (limit == 0 || size < limit || --g_failCountdown > 0)
        return false;
    g_failSize = 0;
    errno = ENOMEM;
    return true;
}

extern "C" void *malloc(size_t size) { return failsNow(size) ? nullptr : __libc_malloc(size); }
extern "C" void *realloc(void *block, size_t size)
{
    return failsNow(size) ? nullptr : __libc_realloc(block, size);
}

class TestNoMemory : public QObject {
    Q_OBJECT
    AppUnderTest t;

private slots:
    void init() { QVERIFY(t.start()); }
    void cleanup()
    {
        failLargeAllocation(0, 0);
        t.stop();
    }

    // The first three allocations as large as the text failing in turn: they fall in the taking
    // of the pane's text (its Unicode form, its bytes) and the copy handed to run.
    void checkAnswersShortageInTheConversions_data()
    {
        QTest::addColumn<int>("k");
        for (int k = 1; k <= 3; ++k)
            QTest::addRow("large allocation %d", k) << k;
    }
    void checkAnswersShortageInTheConversions()
    {
        QFETCH(int, k);
        QByteArray grammar;
        for (int i = 0; i < 40000; ++i)
            grammar += "S" + QByteArray::number(i, 26).toUpper().replace('0', 'Z') + " ::= a\r\n";
        t.view->m_editInput->setBytes(grammar);
        t.view->m_editSets->setBytes("earlier sets");
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        failLargeAllocation(size_t(grammar.size()), k);
        t.command(ID_CHECK_GRAMMAR);
        QCOMPARE(g_failSize.load(), size_t(0));  // the failure did happen
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.boxes[0].caption, QString::fromUtf8(CAPTION_ERROR));
        QCOMPARE(answers.boxes[0].text, QString::fromUtf8(MSG_NO_MEMORY));
        QCOMPARE(t.view->m_editSets->bytes(), QByteArray("earlier sets"));
        QCOMPARE(t.view->m_editInput->bytes(), grammar);
    }

    // Open and Save running out of memory for the file's bytes: a box, and nothing changed.
    void openAndSaveAnswerShortage()
    {
        QTemporaryDir place;
        QString grammar = place.filePath("big.qel");
        QString results = place.filePath("results.txt");
        QByteArray big(1 << 20, 'a');
        QVERIFY(writeFile(grammar, big) && writeFile(results, "old results"));
        t.view->m_editInput->setBytes("typed");
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        answers.answerBox(QMessageBox::Ok);
        failLargeAllocation(size_t(big.size()), 1);
        QVERIFY(!t.view->openGrammar(grammar));
        QCOMPARE(g_failSize.load(), size_t(0));
        t.view->m_editSets->setBytes(big);
        failLargeAllocation(size_t(big.size()), 1);
        QVERIFY(!t.view->saveResults(results));
        QCOMPARE(g_failSize.load(), size_t(0));
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.boxes[0].text, QString::fromUtf8(MSG_NO_MEMORY));
        QCOMPARE(answers.boxes[1].text, QString::fromUtf8(MSG_SAVE_FAILED));
        QCOMPARE(t.view->m_editInput->bytes(), QByteArray("typed"));
        QCOMPARE(readFile(results), QByteArray("old results"));
    }

    // Before a run, the memory it will need is compared with the memory available: a run that
    // would not fit is not started. Unknown memory lets it run.
    void checkRefusesARunThatWouldNotFit_data()
    {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<bool>("runs");
        QTest::newRow("little available")
            << QByteArray("MemTotal: 8000000 kB\nMemAvailable: 1 kB\n") << false;
        QTest::newRow("plenty available") << QByteArray("MemAvailable: 8000000 kB\n") << true;
        QTest::newRow("not known") << QByteArray("MemTotal: 8000000 kB\n") << true;
    }
    void checkRefusesARunThatWouldNotFit()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(bool, runs);
        QTemporaryDir place;
        QString path = place.filePath("meminfo");
        QVERIFY(writeFile(path, meminfo));
        t.view->m_memInfoPath = QFile::encodeName(path);
        t.view->m_editInput->setBytes("S ::= a S | b\r\n");
        t.view->m_editSets->setBytes("earlier sets");
        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        t.command(ID_CHECK_GRAMMAR);
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.boxes[0].text, QString::fromUtf8(runs ? MSG_CHECK_OK : MSG_NO_MEMORY));
        QCOMPARE(t.view->m_editSets->bytes() == "earlier sets", !runs);
    }
};

QEL_TEST_MAIN(TestNoMemory)
#include "tst_nomemory.moc"
