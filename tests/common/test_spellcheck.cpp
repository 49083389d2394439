#include "common/frmspellcheck.h"
#include "common/frmspellcheckoptions.h"
#include "common/frmspellcheckword.h"
#include "common/spellcheck.h"
#include "server/dictionary.h"
#include "support/fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

using namespace talvir;
using namespace talvir::test;

namespace {

class SpellCheck : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        spell::SpellDictionary::shared().forget();
        loadDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        session().gRightDictionary = true;
        givenWords({"the", "liver", "lover", "river", "sliver", "is", "enlarged", "it", "s", "fine", "smaller", "and",
                    "sat", "horse", "normal"});
        ui_->clear();
    }

    void givenWords(const QStringList& words)
    {
        server::dictionary::insertMissing(db(), words);
        spell::SpellDictionary::shared().forget();
    }

    QString wordList(const QStringList& lines)
    {
        const QString path = dir_.filePath(QStringLiteral("list%1.txt").arg(++lists_));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(lines.join("\r\n").toUtf8() + "\r\n");
        return path;
    }

    QStringList dictionaryWords()
    {
        QStringList out;
        for (const auto& e : server::dictionary::readAll(db()))
            out << e.word + "=" + e.code;
        return out;
    }

    // The word dialog as the user meets it: on screen, suggestions loaded.
    static frmSpellCheckWord* onScreen(QWidget* form)
    {
        form->show();
        QApplication::setActiveWindow(form);
        auto* dialog = static_cast<frmSpellCheckWord*>(form);
        dialog->LoadSuggestions(); // what the half-second timer does
        return dialog;
    }
    static int result(QWidget* form) { return static_cast<QDialog*>(form)->result(); }

    // Answers each miss in turn: records the word, then runs the action.
    void answerMisses(QStringList* asked, std::vector<std::function<void(frmSpellCheckWord*)>> actions)
    {
        auto queue = std::make_shared<std::vector<std::function<void(frmSpellCheckWord*)>>>(std::move(actions));
        ui_->onModal("frmSpellCheckWord", [asked, queue](QWidget* form) {
            auto* dialog = onScreen(form);
            asked->append(child<QLineEdit>(form, "txtBadWord")->text());
            if (queue->empty()) {
                ADD_FAILURE() << "unexpected miss " << asked->last().toStdString();
                pressKey(child<QLineEdit>(form, "txtReplace"), Qt::Key_Escape);
            } else {
                auto action = queue->front();
                queue->erase(queue->begin());
                action(dialog);
            }
            return result(form);
        });
    }

    QTemporaryDir dir_;
    int lists_ = 0;
};

TEST_F(SpellCheck, RecreateReplacesTheWordsInOneGo)
{
    const auto r = spell::recreateDictionary(db(), wordList({" Liver ", "liver", "o'clock", "", "LIVER", "x-ray"}));
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.added, 3);
    // One row per word whatever its case; apostrophes dropped; blank lines skipped.
    EXPECT_EQ(dictionaryWords(), (QStringList{"Liver=L18 ", "oclock=O24 ", "x-ray=X8  "}));

    // A list that cannot be read leaves the dictionary as it was.
    EXPECT_THROW(spell::recreateDictionary(db(), dir_.filePath("missing.txt")), db::DbError);
    EXPECT_EQ(server::dictionary::count(db()), 3);

    // A stop during the re-create leaves the old words too.
    QStringList many;
    for (int i = 0; i < 2500; ++i)
        many << QStringLiteral("word%1").arg(QChar(u'a' + i % 26)) + QString::number(i);
    int reports = 0;
    const auto stopped = spell::recreateDictionary(db(), wordList(many), [&](int added) {
        ++reports;
        EXPECT_EQ(added, 1000);
        return false;
    });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(server::dictionary::count(db()), 3);
}

// The re-creation's (and the update's) progress lets the screen and the
// main window's timers run between its chunks (it turns the event loop), so
// no transaction may be open then: one held across it holds the department's writers back, and
// the server ends a session whose transaction waits idle, undoing the whole.
// A timer finds none open at any turn of the loop. A failure half-way (a
// word no database takes, in the third chunk) and a Stop leave the old
// words, and nothing of the new ones staged.
TEST_F(SpellCheck, RecreateAndUpdateHoldNoTransactionWhileTheLoopTurns)
{
    const auto words = [](const char* stem, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << QLatin1String(stem) + QChar(u'a' + i % 26) + QString::number(i);
        return out;
    };
    int turns = 0, openAtATurn = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++turns;
        if (db().transactionDepth() > 0)
            ++openAtATurn;
    });
    timer.start();
    const auto loopTurns = [](int) {
        QCoreApplication::processEvents(); // what the screen's progress does
        return true;
    };
    const auto r = spell::recreateDictionary(db(), wordList(words("word", 3500)), loopTurns);
    EXPECT_GT(turns, 0);
    EXPECT_EQ(openAtATurn, 0) << "a transaction was open at " << openAtATurn << " of " << turns << " turns";
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.added, 3500);
    EXPECT_EQ(server::dictionary::count(db()), 3500);
    const auto staged = [&] { return db().scalar("SELECT COUNT(*) FROM BUILD_FILE..DictionaryStaging").toInt(); };
    EXPECT_EQ(staged(), 0);

    QStringList broken = words("term", 3500);
    broken[2500] = QStringLiteral("bad") + QChar(0) + QStringLiteral("word");
    EXPECT_THROW(spell::recreateDictionary(db(), wordList(broken), loopTurns), db::DbError);
    EXPECT_EQ(server::dictionary::count(db()), 3500);
    EXPECT_EQ(staged(), 0);

    int chunks = 0;
    const auto stopped =
        spell::recreateDictionary(db(), wordList(words("term", 3500)), [&](int) { return ++chunks < 2; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(server::dictionary::count(db()), 3500);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..Dictionary WHERE word = 'worda0'").toInt(), 1);
    EXPECT_EQ(staged(), 0);

    // An update stages the words it adds as a re-creation does: none open at
    // a turn, a failure adds none.
    const auto updatingTurns = [](int, int) {
        QCoreApplication::processEvents();
        return true;
    };
    EXPECT_THROW(spell::updateDictionary(db(), wordList(broken), updatingTurns), db::DbError);
    EXPECT_EQ(server::dictionary::count(db()), 3500);
    const auto u = spell::updateDictionary(db(), wordList(words("note", 2500) << "WORDA0"), updatingTurns);
    EXPECT_EQ(u.added, 2500);
    EXPECT_EQ(u.existing, 1);
    EXPECT_EQ(server::dictionary::count(db()), 6000);
    EXPECT_EQ(staged(), 0);
    EXPECT_EQ(openAtATurn, 0);
}

// A re-creation replaces the words the dictionary held when it began, and
// only those. At the first turn of its loop another workstation adds a word
// at a spell check, updates the dictionary from a list (one of whose words
// the re-creation's list has in another case) and removes a word: each stays
// as that workstation left it. The update's clean-up of batches left behind
// takes nothing of the running re-creation: its list is there whole, and the
// words it began with that its list lacks are gone.
TEST_F(SpellCheck, WhatAnotherWorkstationChangesDuringARecreationStaysAsItLeftIt)
{
    QStringList list;
    for (int i = 0; i < 3500; ++i)
        list << QStringLiteral("word") + QChar(u'a' + i % 26) + QString::number(i);
    list << "liver" << "sliver";
    auto other = ownConnection();
    int turns = 0;
    const auto r = spell::recreateDictionary(db(), wordList(list), [&](int) {
        if (++turns == 1) {
            EXPECT_TRUE(spell::SpellDictionary::shared().addWord(*other, "zebrafish"));
            spell::updateDictionary(*other, wordList({"kidney", "WORDB1"}));
            other->exec("DELETE FROM BUILD_FILE..Dictionary WHERE word = 'sliver'");
        }
        return true;
    });
    EXPECT_GT(turns, 1);
    EXPECT_FALSE(r.stopped);
    const auto stored = [&](const char* word) {
        QStringList out;
        for (const db::Row& row : db().query("SELECT word FROM BUILD_FILE..Dictionary WHERE word = ?", {word}))
            out << row.text("word");
        return out.join(",").toStdString();
    };
    const std::pair<const char*, const char*> words[] = {
        {"zebrafish", "zebrafish"}, {"kidney", "kidney"}, {"wordb1", "WORDB1"}, {"sliver", ""},
        {"worda0", "worda0"},       {"liver", "liver"},   {"lover", ""},
    };
    for (const auto& [word, as] : words)
        EXPECT_EQ(stored(word), as) << word;
    EXPECT_EQ(stored("wordp3499"), "wordp3499"); // the list's last word
    EXPECT_EQ(server::dictionary::count(db()), 3500 + 3);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..DictionaryStaging").toInt(), 0);
}

TEST_F(SpellCheck, UpdateAddsWhatIsMissingAndCountsTheRest)
{
    const auto r = spell::updateDictionary(db(), wordList({"LIVER", "spleen", "Spleen", "", "kidney"}));
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.existing, 2); // liver in another case, and the second spleen
    EXPECT_EQ(server::dictionary::count(db()), 17);

    // A stop keeps what was added before it.
    QStringList many;
    for (int i = 0; i < 1500; ++i)
        many << QStringLiteral("term") + QString(QChar(u'a' + i % 26)) + QString::number(i);
    const auto stopped =
        spell::updateDictionary(db(), wordList(many), [](int existing, int added) { return added < 1000; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(server::dictionary::count(db()), 1017);
    EXPECT_THROW(spell::updateDictionary(db(), QString()), db::DbError);
}

TEST_F(SpellCheck, SuggestionsShareTheCodeAndCloseMatchesComeByDistance)
{
    auto& dialog = frmSpellCheckWord::instance();
    EXPECT_TRUE(dialog.Spellcheck("Liver")); // the dictionary compares without case
    EXPECT_FALSE(dialog.Spellcheck("livr"));
    dialog.LoadSuggestions();
    EXPECT_EQ(child<QLabel>(&dialog, "lblSoundex")->text(), "L18 ");
    QStringList suggestions;
    for (int i = 0; i < child<QListWidget>(&dialog, "lstSuggestions")->count(); ++i)
        suggestions << child<QListWidget>(&dialog, "lstSuggestions")->item(i)->text();
    EXPECT_EQ(suggestions, (QStringList{"liver", "lover"}));
    // The longest candidate has 5 letters: the bar starts at 1.
    EXPECT_EQ(child<QScrollBar>(&dialog, "LdVal")->value(), 1);
    EXPECT_EQ(child<QLabel>(&dialog, "lblLDVal")->text(), "1");
    auto* matches = child<QListWidget>(&dialog, "lstLdMatches");
    ASSERT_EQ(matches->count(), 1);
    EXPECT_EQ(matches->item(0)->text(), "liver");
    child<QScrollBar>(&dialog, "LdVal")->setValue(2);
    EXPECT_EQ(matches->count(), 2);
    EXPECT_EQ(child<QLabel>(&dialog, "lblSugg")->text(), "Suggestions:");

    // The dictionary buttons follow the user's right.
    session().gRightDictionary = false;
    dialog.LoadSuggestions();
    EXPECT_FALSE(child<QPushButton>(&dialog, "cmdAdd")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&dialog, "cmdOptions")->isEnabled());
    dialog.reject();
}

TEST_F(SpellCheck, ATextIsCheckedFromTheKeyboardAndOnlyTheFlaggedWordsChange)
{
    QPlainTextEdit box;
    box.setPlainText("The livr is enlargd. It's fine, smal smaller.");
    QStringList asked;
    answerMisses(&asked, {
                             [](frmSpellCheckWord* d) {
                                 // Tab to the suggestions, move to "liver", Enter takes it.
                                 auto* replace = child<QLineEdit>(d, "txtReplace");
                                 EXPECT_TRUE(replace->hasFocus());
                                 pressKey(replace, Qt::Key_Tab);
                                 auto* list = child<QListWidget>(d, "lstSuggestions");
                                 EXPECT_TRUE(list->hasFocus());
                                 pressKey(list, Qt::Key_Down);
                                 EXPECT_EQ(list->currentItem()->text(), "lover");
                                 pressKey(list, Qt::Key_Up);
                                 EXPECT_EQ(list->currentItem()->text(), "liver");
                                 pressKey(list, Qt::Key_Return);
                             },
                             [](frmSpellCheckWord* d) {
                                 // Type the word and press Enter.
                                 auto* replace = child<QLineEdit>(d, "txtReplace");
                                 typeInto(replace, "enlarged");
                                 pressKey(replace, Qt::Key_Return);
                             },
                             [](frmSpellCheckWord* d) {
                                 auto* replace = child<QLineEdit>(d, "txtReplace");
                                 typeInto(replace, "small");
                                 pressKey(replace, Qt::Key_Return);
                             },
                         });
    CheckSpellingOf(&box);
    EXPECT_EQ(asked, (QStringList{"livr", "enlargd", "smal"}));
    EXPECT_EQ(box.toPlainText(), "The liver is enlarged. It's fine, small smaller.");
    EXPECT_FALSE(box.textCursor().hasSelection());
}

TEST_F(SpellCheck, IgnoreAddAndStop)
{
    QTextEdit box;
    box.setPlainText("cat sat dgo hrse normal zzq");
    QStringList asked;
    answerMisses(&asked, {
                             [](frmSpellCheckWord* d) {
                                 // A longer replacement moves the walk on past it.
                                 typeInto(child<QLineEdit>(d, "txtReplace"), "horse");
                                 pressKey(child<QLineEdit>(d, "txtReplace"), Qt::Key_Return);
                             },
                             [](frmSpellCheckWord* d) { pressKey(child<QLineEdit>(d, "txtReplace"), Qt::Key_Escape); },
                             [](frmSpellCheckWord* d) { click(child<QPushButton>(d, "cmdAdd")); },
                             [](frmSpellCheckWord* d) { click(child<QPushButton>(d, "cmdStopSpellCheck")); },
                         });
    CheckSpellingOf(&box);
    EXPECT_EQ(asked, (QStringList{"cat", "dgo", "hrse", "zzq"}));
    EXPECT_EQ(box.toPlainText(), "horse sat dgo hrse normal zzq");
    EXPECT_TRUE(session().gStopSpellCheck);
    // The added word is kept in lower case and found from now on.
    EXPECT_EQ(db().scalar("SELECT word FROM BUILD_FILE..Dictionary WHERE word = 'HRSE'").toString(), "hrse");
    EXPECT_TRUE(frmSpellCheckWord::instance().Spellcheck("Hrse"));

    // "Change" with an empty box and nothing chosen is refused: the dialog stays.
    ui_->onModal("frmSpellCheckWord", [](QWidget* form) {
        onScreen(form);
        child<QLineEdit>(form, "txtReplace")->clear();
        click(child<QPushButton>(form, "cmdChange"));
        EXPECT_TRUE(form->isVisible());
        click(child<QPushButton>(form, "cmdIgnore"));
        return result(form);
    });
    box.setPlainText("dgo");
    CheckSpellingOf(&box);
    EXPECT_EQ(box.toPlainText(), "dgo");
}

TEST_F(SpellCheck, TheTextKeepsItsOwnColours)
{
    QTextEdit box;
    box.setHtml("<span style='color:#ff0000'>li</span><span style='color:#00ff00'>vr</span> normal");
    ui_->onModal("frmSpellCheckWord", [](QWidget* form) {
        onScreen(form);
        pressKey(child<QLineEdit>(form, "txtReplace"), Qt::Key_Escape);
        return result(form);
    });
    CheckSpellingOf(&box);
    QTextCursor c(box.document());
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 255, 0));
    EXPECT_TRUE(box.extraSelections().isEmpty());
}

TEST_F(SpellCheck, TheStandAloneWindowWalksItsTextAndCloses)
{
    frmSpellCheck window;
    window.show();
    child<QTextEdit>(&window, "txtText")->setPlainText("the livr");
    ui_->onModal("frmSpellCheckWord", [&](QWidget* form) {
        onScreen(form);
        EXPECT_EQ(child<QLabel>(&window, "lblFound")->text(), "Not Found");
        EXPECT_EQ(child<QLineEdit>(&window, "txtCheckWord")->text(), "livr");
        EXPECT_TRUE(child<QGroupBox>(&window, "fraChecking")->isVisible());
        EXPECT_FALSE(child<QPushButton>(&window, "cmdSpellCheck")->isEnabled());
        click(child<QPushButton>(form, "cmdIgnore"));
        return result(form);
    });
    click(child<QPushButton>(&window, "cmdSpellCheck"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(child<QGroupBox>(&window, "fraDone")->isVisibleTo(&window));
    EXPECT_FALSE(child<QGroupBox>(&window, "fraChecking")->isVisibleTo(&window));
}

TEST_F(SpellCheck, OptionsNeedTheSettingsRightAndUpdateFromAChosenList)
{
    frmSpellCheckOptions options;
    options.show();
    auto* frame = child<QGroupBox>(&options, "fraOptions");
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(child<QLabel>(&options, "lblFile")->text().endsWith("/dictionaries/wlupdate.txt"));
    click(child<QPushButton>(&options, "cmdAdmin"));
    EXPECT_TRUE(frame->isVisible()); // the administrator may change settings

    ui_->answerFile(wordList({"pancreas", "liver"}));
    click(child<QPushButton>(&options, "cmdSelectFile"));
    click(child<QPushButton>(&options, "cmdUpdateDictionary"));
    EXPECT_EQ(child<QLabel>(&options, "lblStatus")->text(), "Database Updated! ");
    EXPECT_TRUE(frmSpellCheckWord::instance().Spellcheck("pancreas"));

    // A cancelled file choice leaves no list: the update says so and adds nothing.
    ui_->answerFile(QString());
    click(child<QPushButton>(&options, "cmdSelectFile"));
    click(child<QPushButton>(&options, "cmdUpdateDictionary"));
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages().first().startsWith("The dictionary could not be updated"));

    // A user who may not change settings never sees the options.
    ASSERT_TRUE(logIn("xray", "demo"));
    frmSpellCheckOptions other;
    other.show();
    click(child<QPushButton>(&other, "cmdAdmin"));
    EXPECT_FALSE(child<QGroupBox>(&other, "fraOptions")->isVisible());
}

TEST_F(SpellCheck, TheShippedWordListRecreatesTheDictionary)
{
    frmSpellCheckOptions options;
    options.show();
    click(child<QPushButton>(&options, "cmdAdmin"));
    click(child<QPushButton>(&options, "cmdCreateDictionary"));
    const QString status = child<QLabel>(&options, "lblStatus")->text();
    EXPECT_TRUE(status.startsWith("Database created! ")) << status.toStdString();
    EXPECT_GT(server::dictionary::count(db()), 80000);
    auto& dialog = frmSpellCheckWord::instance();
    for (const char* w : {"Hydronephrosis", "the", "parenchyma", "echogenic", "cm"})
        EXPECT_TRUE(dialog.Spellcheck(w)) << w;
    EXPECT_FALSE(dialog.Spellcheck("hydronefrosis"));
    dialog.reject();
}

} // namespace
