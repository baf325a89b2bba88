// tst_firstrun.cpp: the commands as they answer before any file was opened and any grammar
// corrected. The Analyzer lives as long as the process, so this runs in a process of its own.
#include "app/commands.h"
#include "app/privatefolder.h"
#include "app_fixture.h"
#include "driver/messages.h"
#include "modal_answerer.h"

class TestFirstRun : public QObject {
    Q_OBJECT

private slots:
    void beforeAnyOpenOrCorrection()
    {
        AppUnderTest t;
        QVERIFY(t.start());
        t.command(ID_SHOW_CORRECTED);
        QCOMPARE(t.view->m_editCorrected->bytes(), QByteArray("brak"));
        QVERIFY(t.frame->commandAction(ID_SHOW_CORRECTED)->isChecked());
        t.command(ID_SHOW_CORRECTED);
        QCOMPARE(t.view->m_editCorrected->bytes(), QByteArray());
        QVERIFY(!t.frame->commandAction(ID_SHOW_CORRECTED)->isChecked());

        ModalAnswerer answers;
        answers.answerBox(QMessageBox::Ok);
        t.command(ID_CHECK_GRAMMAR);
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.boxes[0].caption, QString::fromUtf8(CAPTION_WARNING));
        QCOMPARE(answers.boxes[0].text, QString::fromUtf8(MSG_NO_INPUT));
        QCOMPARE(answers.boxes[0].buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(answers.boxes[0].icon, QMessageBox::NoIcon);
        // nothing written
        QVERIFY(!QFile::exists(QString::fromStdString(privateFolderPath()) + "/qel.tmp"));

        // A file chosen with Open, even one that could not be read, makes the empty text a text.
        QVERIFY(!t.view->openGrammar(QStringLiteral("no-such-file.qel")));
        answers.answerBox(QMessageBox::Ok);
        t.command(ID_CHECK_GRAMMAR);
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.boxes[1].caption, QString::fromUtf8(CAPTION_ERROR));
        QCOMPARE(answers.boxes[1].text, QString::fromUtf8(MSG_SYNTAX_ERROR));
        QCOMPARE(t.view->m_editSets->bytes(), QByteArray());
    }
};

QEL_TEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
