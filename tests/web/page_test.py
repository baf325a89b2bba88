"""page_test.py: the page (qel.html) from file:// in headless Chromium, driven by Selenium, its
results files compared byte for byte with qel-cli's.
  page_test.py page     the commands, dialogs, caret, code page, line ends, link, prompts, the
                        textbook analysis' area against qel-cli --textbook --json, the sentence
                        area against qel-cli --parse, the empty word's field, the readable
                        grammar, the phone layout, the kept input and axe-core's audit
  page_test.py corpus   generated grammar texts through the page's engine; a large grammar timed
Exits 77 (skipped) with a line saying why when the page, Selenium or Chromium is absent."""
import base64
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SKIPPED = 77
PAGE = os.environ.get("QEL_WEB_PAGE", "")
QEL_CLI = os.environ.get("QEL_CLI", "")
TEXTS = os.environ.get("QEL_WEB_TEXTS", "")
EXAMPLES = os.path.realpath(os.environ.get("QEL_EXAMPLES", ""))
AXE = os.environ.get("QEL_AXE", "")
SCREENSHOT = os.environ.get("QEL_SCREENSHOT", "")
CHROMIUM, CHROMEDRIVER = "/usr/bin/chromium", "/usr/bin/chromedriver"


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIPPED)


if not os.path.isfile(PAGE):
    skip(f"the page is not built ({PAGE}); scripts/web.sh builds it")
try:
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    skip("python3-selenium is missing; QEL_WEB=1 scripts/setup.sh installs it")
if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
    skip("chromium or chromium-driver is missing; QEL_WEB=1 scripts/setup.sh installs them")

MESSAGES = {
    "ok": ("Informacja", "Sprawdzanie poprawności gramatycznej zapisanej gramatyki zakończyło się "
           "poprawnie."),
    "no input": ("Ostrzeżenie", "Nie można uruchomić sprawdzenia gramatyki, ponieważ nie został "
                 "podany plik wejściowy"),
    "syntax": ("Błąd", "Podana gramatyka jest błędnie wpisana, sprawdź poprawność użytych znaków, "
               "symboli i spróbuj ponownie."),
    "duplicate": ("Błąd", "Gramatyka zawiera kilka produkcji o tej samej lewej stronie. Połącz je "
                  "w jedną produkcję, oddzielając alternatywy znakiem |."),
    "save failed": ("Błąd", "Nie można zapisać pliku z wynikami."),
}
PROMPTS = {
    "cmd-open": "Otworzenie pliku z gramatyka",
    "cmd-save": "Zapisanie gramatyki do pliku z podaniem jego nazwy",
    "cmd-check": "Uruchomienie procesu sprawdzania poprawności podanej gramatyki oraz wyznaczenie "
                 "wyrazów pierwszych i następnych",
    "cmd-corrected": "Pokazanie poprawionej gramatyki, o ile to możliwe",
    "cmd-about": "Informacje o programie, autorze i prawach autorskich",
}
CAPTIONS = ["Gramatyka wejściowa", "Gramatyka poprawiona", "Symbole pierwsze i następne"]


def qel_cli(path):
    """qel-cli's exit status, output and, for a rejected text, the (line, column) it names."""
    run = subprocess.run([QEL_CLI, path], capture_output=True)
    place = re.match(rb".*:(\d+):(\d+): ", run.stderr)
    return run.returncode, run.stdout, place and (int(place[1]), int(place[2]))


def qel_cli_textbook(path, *options):
    """qel-cli's textbook analysis of `path` as a parsed JSON document."""
    run = subprocess.run([QEL_CLI, "--textbook", "--json", *options, path], capture_output=True,
                         check=True)
    return json.loads(run.stdout)


def qel_cli_parse(path, sentence, *options):
    """qel-cli --parse: its exit status, the JSON document (None when it wrote none), the text
    report and the failure line on standard error."""
    args = [QEL_CLI, "--parse", sentence, *options, path]
    as_json = subprocess.run(args[:1] + ["--json"] + args[1:], capture_output=True)
    text = subprocess.run(args, capture_output=True)
    return (as_json.returncode, json.loads(as_json.stdout) if as_json.stdout else None,
            text.stdout.decode(), text.stderr.decode().strip())


class Page:
    """One browser on the page, downloads going to a folder of its own."""

    def __init__(self):
        self.downloads = tempfile.mkdtemp(prefix="qel-web-")
        options = Options()
        options.binary_location = CHROMIUM
        options.add_argument("--headless=new")
        options.add_argument("--window-size=1200,700")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses root with its sandbox
        options.add_experimental_option("prefs", {"download.default_directory": self.downloads,
                                                  "download.prompt_for_download": False})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})
        self.load()

    def load(self, url=None):
        self.driver.get(url or "file://" + PAGE)
        self.wait(lambda d: d.execute_script("return document.readyState") == "complete")

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.downloads, ignore_errors=True)

    def wait(self, condition, seconds=30):
        return WebDriverWait(self.driver, seconds).until(condition)

    def element(self, id):
        return self.driver.find_element(By.ID, id)

    def click(self, id):
        self.element(id).click()

    def open_file(self, path):
        """Opens `path` through the file chooser; returns once its text is in the input pane."""
        pane, chooser = self.element("pane-input"), self.element("file-chooser")
        # As the Open command does: an emptied chooser reports even the same file again.
        self.driver.execute_script("arguments[0].value = '\\u0000'; arguments[1].value = ''",
                                   pane, chooser)
        chooser.send_keys(path)
        self.wait(lambda d: pane.get_attribute("value") != "\0")

    def pane(self, id):
        """The text of a pane: the input's text area, or a result pane's text block."""
        return self.driver.execute_script(
            "const p = arguments[0]; return p.tagName == 'TEXTAREA' ? p.value : p.textContent;",
            self.element(id))

    def pane_after_answer(self, id, expected, seconds=10):
        """The text of a pane once it shows `expected`, or after `seconds`: a question's answer
        reaches the page with the dialog's close event, a task after the dialog has closed."""
        try:
            self.wait(lambda d: self.pane(id) == expected, seconds)
        except TimeoutException:
            pass
        return self.pane(id)

    def message(self):
        """Caption and text of the open message box, closed with its OK button."""
        dialog = self.wait(lambda d: d.find_element(By.CSS_SELECTOR, "#message[open]"))
        answer = (self.element("message-caption").text, self.element("message-text").text)
        dialog.find_element(By.TAG_NAME, "button").click()
        self.wait(lambda d: not d.find_elements(By.CSS_SELECTOR, "#message[open]"))
        return answer

    def check(self):
        self.click("cmd-check")
        return self.message()

    def save(self, name):
        """The bytes of the results file that Save downloads as `name`."""
        path = os.path.join(self.downloads, name)
        self.click("cmd-save")
        self.wait(lambda d: os.path.exists(path) and not glob.glob(path + "*.crdownload"))
        with open(path, "rb") as f:
            data = f.read()
        os.remove(path)
        return data

    def open_textbook(self):
        self.driver.find_element(By.CSS_SELECTOR, "#textbook summary").click()

    def confirm(self, answer):
        """Answers the open question with "Zastąp" or "Anuluj"; returns its text."""
        dialog = self.wait(lambda d: d.find_element(By.CSS_SELECTOR, "#confirm[open]"))
        text = self.element("confirm-text").text
        dialog.find_element(By.XPATH, f".//button[text()='{answer}']").click()
        self.wait(lambda d: not d.find_elements(By.CSS_SELECTOR, "#confirm[open]"))
        return text

    def try_sentence(self, sentence, grammar="corrected"):
        """Types `sentence`, chooses the grammar, and returns once the area shows its report."""
        if not self.driver.find_elements(By.CSS_SELECTOR, "#sentence[open]"):
            self.toggle("sentence")
        line = self.element("sentence-text")
        line.clear()
        line.send_keys(sentence)
        self.driver.execute_script(
            "document.getElementById('sentence-grammar').value = arguments[0];"
            "document.getElementById('sentence-report').replaceChildren();", grammar)
        self.click("sentence-check")
        self.wait(lambda d: d.find_elements(By.CSS_SELECTOR, "#sentence-report .verdict, "
                                                                  "#sentence-report .rejected"))

    def tree_labels(self, id):
        """The symbols of a drawn tree's nodes, in the order of the parser's node list."""
        return self.driver.execute_script("""
            return [...document.querySelectorAll(`#${arguments[0]} g.node[data-node]`)]
              .sort((a, b) => a.dataset.node - b.dataset.node).map((g) => g.textContent);""", id)

    def toggle(self, area):
        """Opens or closes one of the areas (a details element) by its summary."""
        self.driver.find_element(By.CSS_SELECTOR, f"#{area} > summary").click()

    def choose_example(self, name):
        self.driver.find_element(By.XPATH, f"//nav[@id='examples']/button[text()='{name}']").click()

    def texts(self, selector):
        return self.driver.execute_script(
            "return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent);", selector)

    def textbook(self, grammar, selector):
        """Texts and classes of the elements under `selector` in one grammar's section
        ("input" or "corrected") of the textbook area, once the area shows that section."""
        section = self.wait(lambda d: d.find_element(By.ID, "textbook-" + grammar))
        return self.driver.execute_script(
            "return [...arguments[0].querySelectorAll(arguments[1])]"
            ".map((e) => [e.textContent, e.className]);", section, selector)

    def textbook_rows(self, grammar, table):
        """A table ("sets" or "grid") of a section by nonterminal: its cells' texts and classes."""
        section = self.wait(lambda d: d.find_element(By.ID, "textbook-" + grammar))
        rows = self.driver.execute_script("""
            return [...arguments[0].querySelectorAll(`table.${arguments[1]} tbody tr`)].map((r) =>
              [r.querySelector("th").textContent,
               [...r.querySelectorAll("td")].map((c) => [c.textContent, c.className])]);""",
            section, table)
        return {name: [tuple(cell) for cell in cells] for name, cells in rows}

    def analyse(self, name, data):
        """The page's engine on `data`: its answer, the results file as bytes."""
        answer = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const bytes = Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0));
            qelPage.analyse(arguments[0], bytes).then((a) => done({
              result: a.result, line: a.stopLine, column: a.stopColumn, ms: a.milliseconds,
              results: a.results && fragmentFromBytes(a.results)}), (e) => done(String(e)));
            """, name, base64.b64encode(data).decode())
        if answer["results"] is not None:
            text = answer["results"].replace("-", "+").replace("_", "/")
            answer["results"] = base64.b64decode(text + "=" * (-len(text) % 4))
        return answer


class PageTest(unittest.TestCase):
    def setUp(self):
        self.page = Page()
        self.page.driver.set_script_timeout(300)
        self.folder = tempfile.mkdtemp(prefix="qel-web-files-")

    def tearDown(self):
        self.page.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def grammar_file(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def assert_saved_as_qel_cli(self, path):
        """Check, Show corrected and Save of the opened file give qel-cli's bytes."""
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        self.page.click("cmd-corrected")
        self.assertEqual(self.page.element("cmd-corrected").get_attribute("aria-pressed"), "true")
        status, output, _ = qel_cli(path)
        self.assertEqual(status, 0)
        name = os.path.splitext(os.path.basename(path))[0] + ".txt"
        self.assertEqual(self.page.save(name), output)
        self.page.click("cmd-corrected")
        self.assertEqual(self.page.pane("pane-corrected"), "")
        self.assertEqual(self.page.element("cmd-corrected").get_attribute("aria-pressed"), "false")


class Commands(PageTest):
    def test_examples_through_the_file_chooser_save_what_qel_cli_writes(self):
        for path in sorted(glob.glob(os.path.join(EXAMPLES, "*.qel"))):
            with self.subTest(example=os.path.basename(path)):
                self.page.open_file(path)
                self.assert_saved_as_qel_cli(path)

    def test_example_list_loads_the_bundled_file(self):
        path = os.path.join(EXAMPLES, "expression.qel")
        self.page.driver.find_element(
            By.XPATH, "//nav[@id='examples']/button[text()='expression.qel']").click()
        self.assert_saved_as_qel_cli(path)

    def test_check_answers_with_the_window_messages_and_the_caret_at_the_stop(self):
        cases = [  # grammar file (None: none opened, the pane empty), message, stopped token
            (None, "no input", None),
            (b"", "syntax", ""),
            (b"A ::= a\r\nB ::= | b\r\n", "syntax", "|"),
            (b"A ::= a\nB ::= | b\n", "syntax", "|"),
            (b"A ::= a\r\nB ::= b\nC ::= \xb9 | c\r\n", "syntax", "|"),
            (b"A ::= a\r\nB b c\r\n", "syntax", "b"),
            (b"A ::= a\r\nB ::=", "syntax", ""),
            (b"S ::= a |\r\nT ::= b\r\n", "syntax", ""),  # a line end: the caret before it
            (b"S ::= a |\nT ::= b\n", "syntax", ""),
            (b"S ::= x\r\nA ::= a\r\nA ::= b\r\n", "duplicate", "A"),
        ]
        for data, message, token in cases:
            with self.subTest(data=data):
                self.page.load()
                if data is not None:
                    path = self.grammar_file("g.qel", data)
                    self.page.open_file(path)
                self.assertEqual(self.page.check(), MESSAGES[message])
                self.assertEqual(self.page.pane("pane-sets"), "")
                if token is None:
                    continue
                status, _, (line, column) = qel_cli(path)
                self.assertEqual(status, 1)
                self.assert_caret(line, column, token)

    def assert_caret(self, line, column, token):
        """The input pane has the focus with `token` selected at line and column (a column past
        the pane's line is a CR LF's LF: its line's end)."""
        pane = self.page.element("pane-input")
        self.assertEqual(self.page.driver.switch_to.active_element, pane)
        text = pane.get_attribute("value")
        lines = text.split("\n")
        start = sum(len(l) + 1 for l in lines[:line - 1]) + min(column - 1, len(lines[line - 1]))
        selection = self.page.driver.execute_script(
            "const p = arguments[0]; return [p.selectionStart, p.selectionEnd];", pane)
        self.assertEqual(selection[0], min(start, len(text)))
        self.assertEqual(text[selection[0]:selection[1]], token)

    def test_results_file_the_worker_cannot_make_is_reported_and_the_next_save_works(self):
        path = os.path.join(EXAMPLES, "expression.qel")
        self.page.open_file(path)
        self.page.driver.execute_script("view.setsBytes = 0")  # not bytes: the module refuses it
        self.page.click("cmd-save")
        self.assertEqual(self.page.message(), MESSAGES["save failed"])
        self.assertEqual(os.listdir(self.page.downloads), [])
        self.assert_saved_as_qel_cli(path)

    def test_failed_check_leaves_the_sets_of_the_last_good_one(self):
        self.page.open_file(os.path.join(EXAMPLES, "expression.qel"))
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        sets = self.page.pane("pane-sets")
        self.assertIn("pierw(", sets)
        self.page.element("pane-input").send_keys(Keys.CONTROL, Keys.END, Keys.NULL, "::= ::=")
        self.assertEqual(self.page.check(), MESSAGES["syntax"])
        self.assertEqual(self.page.pane("pane-sets"), sets)

    def test_show_corrected_before_any_check_shows_brak(self):
        self.page.click("cmd-corrected")
        self.assertEqual(self.page.pane("pane-corrected"), "brak")
        self.assertIn(b"---\r\n\r\nbrak\r\n\r\n\r\n--", self.page.save("Untitled.txt"))

    def test_code_page_letters_and_line_ends_round_trip(self):
        letters = bytes(range(0x80, 0x100))
        cases = [  # file, the input pane's text (its breaks stand for the first line end)
            (b"A ::= a \xb9\xea\xb3 B\r\nB ::= b\nC ::= c\rd " + letters + b"\r\nE ::= e",
             "A ::= a ąęł B\nB ::= b\u240a\nC ::= c\u21b5d "),
            (b"A ::= a \x9c\nB ::= b\r\nC ::= c\n", "A ::= a ś\nB ::= b\u2424\nC ::= c\n"),
            (b"A ::= a\rb\r", "A ::= a\u21b5b\u21b5"),
        ]
        for data, shown in cases:
            with self.subTest(data=data):
                path = self.grammar_file("litery.qel", data)
                self.page.open_file(path)
                self.assertTrue(self.page.pane("pane-input").startswith(shown))
                self.assert_saved_as_qel_cli(path)

    def test_typed_line_ends_follow_the_opened_file(self):
        cases = [  # file, line typed after Enter at its end, the input as saved
            (b"A ::= a\nB ::= b", "C ::= c", b"A ::= a\nB ::= b\nC ::= c"),
            (b"A ::= a\r\nB ::= b\nC ::= c", "D ::= d", b"A ::= a\r\nB ::= b\nC ::= c\r\nD ::= d"),
        ]
        for data, typed, saved in cases:
            with self.subTest(data=data):
                self.page.open_file(self.grammar_file("typed.qel", data))
                self.page.element("pane-input").send_keys(
                    Keys.CONTROL, Keys.END, Keys.NULL, Keys.ENTER, typed)
                self.assertIn(b"\r\n\r\n\r\n" + saved + b"---", self.page.save("typed.txt"))

    def test_typed_text_is_saved_in_the_code_page(self):
        self.page.element("pane-input").send_keys("A ::= ą ś Ж b", Keys.ENTER, "B ::= c")
        saved = self.page.save("Untitled.txt")
        self.assertIn(b"\r\n\r\n\r\nA ::= \xb9 \x9c ? b\r\nB ::= c---", saved)

    def test_ctrl_enter_checks(self):
        self.page.element("pane-input").send_keys("S ::= a", Keys.CONTROL, Keys.ENTER)
        self.assertEqual(self.page.message(), MESSAGES["ok"])
        self.assertEqual(self.page.pane("pane-sets"), "pierw(S) = { a }\n\n\nnast(S) = { pusty }\n")

    def test_link_carries_the_grammar_into_a_new_page(self):
        path = self.grammar_file("link.qel", b"E ::= E + T | T\r\nT ::= \xb9t\nF ::= x\ry")
        self.page.open_file(path)
        self.page.click("cmd-link")
        link = self.page.element("link-text").get_attribute("value")
        self.assertTrue(link.startswith("file://" + PAGE + "#"))
        self.page.load("about:blank")
        self.page.load(link)
        self.assertEqual(self.page.pane("pane-input"), "E ::= E + T | T\nT ::= ąt\u240a\nF ::= x\u21b5y")
        self.assert_saved_as_qel_cli(path)
        # A link that names no grammar saves as the untitled document.
        self.page.load("about:blank")
        self.page.load(re.sub(r"n=[^&]*&", "", link))
        self.assertEqual(self.page.pane("pane-input"), "E ::= E + T | T\nT ::= ąt\u240a\nF ::= x\u21b5y")
        self.assertIn(b"E ::= E + T | T", self.page.save("Untitled.txt"))

    def test_commands_are_named_by_their_prompts_shown_while_pointed_at(self):
        status = self.page.element("status")
        self.assertEqual(status.text, "Ready")
        for id, prompt in PROMPTS.items():
            with self.subTest(command=id):
                button = self.page.element(id)
                self.assertEqual(button.get_attribute("aria-label"), prompt)
                ActionChains(self.page.driver).move_to_element(button).perform()
                self.assertEqual(status.text, prompt)
                ActionChains(self.page.driver).move_to_element(
                    self.page.element("pane-sets")).perform()
                self.assertEqual(status.text, "Ready")
        legends = [e.text for e in self.page.driver.find_elements(By.TAG_NAME, "legend")]
        self.assertEqual(legends, CAPTIONS)

    def test_about_box(self):
        self.page.click("cmd-about")
        about = self.page.element("about")
        self.assertTrue(about.get_attribute("open") is not None)
        self.assertEqual(self.page.element("about-caption").text, "O programie")
        self.assertIn("Qel Wersja 1.0", about.text)
        about.find_element(By.TAG_NAME, "button").click()
        self.assertIsNone(about.get_attribute("open"))

    def test_screenshot(self):
        if not SCREENSHOT:
            self.skipTest("no QEL_SCREENSHOT")
        self.page.open_file(os.path.join(EXAMPLES, "expression.qel"))
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        self.page.click("cmd-corrected")
        ActionChains(self.page.driver).move_to_element(self.page.element("cmd-check")).perform()
        os.makedirs(os.path.dirname(SCREENSHOT), exist_ok=True)
        self.assertTrue(self.page.driver.save_screenshot(SCREENSHOT))


def textbook_set(terminals, special, mark):
    """A set as the textbook area writes it: "{ a, b, ⊣ }"."""
    symbols = terminals + ([mark] if special else [])
    return "{ " + ", ".join(symbols) + " }" if symbols else "{ }"


def letters(i):
    """A letters-only name part for `i`: "aa", "ab", …"""
    return "abcdefghijklmnopqrstuvwxyz"[i // 26] + "abcdefghijklmnopqrstuvwxyz"[i % 26]


class TextbookArea(PageTest):
    AFTER_CHECK = "Analiza podręcznikowa pojawi się po kolejnym udanym sprawdzeniu gramatyki."

    def setUp(self):
        super().setUp()
        self.page.open_textbook()

    def check_textbook(self, path=None):
        """Opens `path` (unless None), checks it, and returns once the area shows its analysis."""
        if path:
            self.page.open_file(path)
        self.page.driver.execute_script("document.getElementById('textbook-report').replaceChildren()")
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        self.page.textbook("input", "h2")

    def test_expression_example_gives_the_textbook_sets_and_verdicts(self):
        self.page.driver.find_element(
            By.XPATH, "//nav[@id='examples']/button[text()='expression.qel']").click()
        self.check_textbook()
        corrected = self.page.textbook_rows("corrected", "sets")
        self.assertEqual({name: (first[0], follow[0]) for name, (first, follow) in corrected.items()}, {
            "E": ("{ (, a }", "{ ), ⊣ }"),
            "E'": ("{ +, ε }", "{ ), ⊣ }"),
            "T": ("{ (, a }", "{ +, ), ⊣ }"),
            "T'": ("{ *, ε }", "{ +, ), ⊣ }"),
            "F": ("{ (, a }", "{ +, *, ), ⊣ }"),
        })
        verdicts = [self.page.textbook(g, "p.verdict")[0][0] for g in ("input", "corrected")]
        self.assertEqual(verdicts, ["Gramatyka nie jest LL(1); konflikty: 4", "Gramatyka jest LL(1)."])
        self.assertEqual(self.page.textbook("corrected", "td.conflict"), [])
        self.assertEqual(self.page.textbook_rows("corrected", "grid")["E'"],
                         [("E' → + T E'", ""), ("", ""), ("", ""), ("E' → ε", ""), ("", ""),
                          ("E' → ε", "")])
        # A cycle through the rule alone does not read as a production.
        self.assertEqual([text for text, _ in self.page.textbook("input", "ul.left li")],
                         [f"{n}: {n} ⇒ {n} … (bezpośrednia; poprawianie ją usunęło)" for n in "ET"])

    def test_qel_lines_that_differ_are_marked(self):
        self.check_textbook(os.path.join(EXAMPLES, "expression.qel"))
        rows = self.page.textbook_rows("input", "sets")
        self.assertEqual({name: (first[1], follow[1]) for name, (first, follow) in rows.items()},
                         {name: ("", "differs") for name in ("E", "T", "F")})
        self.assertEqual([text for text, _ in self.page.textbook("input", "li.differs")],
                         [f"nast({name}): brakuje ⊣ (zbiory następne Qel nie zawierają znacznika "
                          "końca)" for name in ("E", "T", "F")])

    def test_examples_show_what_qel_cli_json_holds(self):
        for path in sorted(glob.glob(os.path.join(EXAMPLES, "*.qel"))):
            doc = qel_cli_textbook(path)
            self.check_textbook(path)
            grammars = [("input", doc["input"])]
            if doc["corrected_changed"]:
                grammars.append(("corrected", doc["corrected"]))
            self.assertEqual(bool(self.page.driver.find_elements(By.ID, "textbook-corrected")),
                             doc["corrected_changed"])
            for name, g in grammars:
                with self.subTest(example=os.path.basename(path), grammar=name):
                    differing = {(d["line"], d["nonterminal"]) for d in g["qel_differences"]}
                    expected = {a: [(textbook_set(g["first"][a]["terminals"], g["first"][a]["empty"], "ε"),
                                     "differs" if ("first", a) in differing else ""),
                                    (textbook_set(g["follow"][a]["terminals"], g["follow"][a]["end"], "⊣"),
                                     "differs" if ("follow", a) in differing else "")]
                                for a in g["nonterminals"]}
                    self.assertEqual(self.page.textbook_rows(name, "sets"), expected)
                    self.assertEqual(len(self.page.textbook(name, "ul.conflicts li")), len(g["conflicts"]))
                    self.assertEqual(len(self.page.textbook(name, "li.differs")), len(differing))

    def test_conflicts_are_marked_in_the_grid_and_listed(self):
        cases = [  # grammar, section, nonterminal, lookahead, the cell, the conflict listed
            (b"S ::= if c then S | if c then S else S | x\r\n", "input", "S", "if",
             "S → if c then S\nS → if c then S else S", "S przy if: alternatywy 1, 2 (FIRST/FIRST)"),
            (b"S ::= A a\r\nA ::= A a | b\r\n", "corrected", "A'", "a",
             "A' → a A'\nA' → ε", "A' przy a: alternatywy 1, 2 (FIRST/FOLLOW)"),
        ]
        for data, grammar, nonterminal, lookahead, cell, conflict in cases:
            with self.subTest(data=data):
                self.check_textbook(self.grammar_file("conflict.qel", data))
                heads = [text for text, _ in self.page.textbook(grammar, "table.grid thead th")]
                row = self.page.textbook_rows(grammar, "grid")[nonterminal]
                self.assertEqual(row[heads.index(lookahead) - 1], (cell, "conflict"))
                self.assertEqual([text for text, _ in self.page.textbook(grammar, "td.conflict")], [cell])
                self.assertEqual([text for text, _ in self.page.textbook(grammar, "ul.conflicts li")],
                                 [conflict])

    def test_wide_and_long_tables_come_as_cells_a_page_at_a_time(self):
        rules = 150
        text = "".join(f"N{letters(i)} ::= t{letters(i % 45)} N{letters(i + 1)}\r\n"
                       for i in range(rules - 1)) + f"N{letters(rules - 1)} ::= taa\r\n"
        self.check_textbook(self.grammar_file("wide.qel", text.encode()))
        self.assertFalse(self.page.driver.find_elements(By.ID, "textbook-corrected"))
        notes = [text for text, _ in self.page.textbook("input", "p.note")]
        self.assertTrue(notes[0].startswith("Tablica ma 46 kolumn"))
        cells = self.page.textbook("input", "ul.cells li")
        self.assertEqual(len(cells), 100)
        self.assertEqual(cells[1][0], "Nab: tab → 1")
        more = self.page.driver.find_element(By.CSS_SELECTOR, "#textbook-input ul.cells + button.more")
        self.assertEqual(more.text, "Pokaż kolejne (pozostało 50)")
        more.click()
        self.assertEqual(len(self.page.textbook("input", "ul.cells li")), rules)
        self.assertFalse(self.page.driver.find_elements(By.CSS_SELECTOR, "ul.cells + button.more"))
        self.assertEqual(len(self.page.textbook_rows("input", "sets")), 100)

    def test_area_is_drawn_when_opened_and_kept_after_a_rejected_check(self):
        area = self.page.element("textbook-report")
        self.page.open_textbook()  # closed again
        self.page.open_file(os.path.join(EXAMPLES, "expression.qel"))
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        self.assertFalse(self.page.driver.find_elements(By.ID, "textbook-input"))
        self.page.open_textbook()
        self.page.textbook("input", "h2")
        drawn = area.text
        self.page.element("pane-input").send_keys(Keys.CONTROL, Keys.END, Keys.NULL, "::= ::=")
        self.assertEqual(self.page.check(), MESSAGES["syntax"])
        self.assertEqual(area.text, drawn)
        self.page.open_textbook()
        self.page.open_file(os.path.join(EXAMPLES, "expression.qel"))
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        self.page.element("pane-input").send_keys(Keys.CONTROL, Keys.END, Keys.NULL, "::= ::=")
        self.assertEqual(self.page.check(), MESSAGES["syntax"])
        self.page.open_textbook()
        self.assertEqual(area.text, self.AFTER_CHECK)


def step_rows(report):
    """The step table of qel-cli's text report, as rows of cells (columns are two or more
    blanks apart)."""
    lines = report.split("\n")
    start = lines.index(next(l for l in lines if l.startswith("Stos ")))
    end = next(i for i in range(start, len(lines)) if lines[i].startswith("Wynik:"))
    return [re.split(r"  +", l.rstrip()) for l in lines[start + 1:end]], lines[end]


class SentenceArea(PageTest):
    def check_grammar(self, data):
        path = self.grammar_file("zdania.qel", data)
        self.page.open_file(path)
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        return path

    def assert_report_as_qel_cli(self, path, sentence, options):
        """The step table, both verdicts and the trees as qel-cli --parse gives them."""
        status, doc, report, _ = qel_cli_parse(path, sentence, *options)
        rows, verdict = step_rows(report)
        page_rows = self.page.driver.execute_script(
            "return [...document.querySelectorAll('#sentence-report table.steps tbody tr')]"
            ".map((r) => [...r.cells].map((c) => c.textContent));")
        self.assertEqual(page_rows, rows)
        verdicts = self.page.texts("#sentence-report p.verdict")
        self.assertEqual(verdicts[0], verdict)
        self.assertIn(verdicts[1], report)
        if doc["derived"]:
            self.assertEqual(self.page.tree_labels("sentence-tree"), [n["symbol"] for n in doc["tree"]["nodes"]])
        self.assertEqual(bool(self.page.driver.find_elements(By.ID, "sentence-tree")), doc["derived"])
        self.assertEqual(bool(self.page.driver.find_elements(By.ID, "sentence-second-tree")),
                         doc["ambiguous"])
        if doc["ambiguous"]:
            self.assertEqual(self.page.tree_labels("sentence-second-tree"),
                             [n["symbol"] for n in doc["second_tree"]["nodes"]])
        return status, doc

    def test_derived_sentences_show_the_steps_and_trees_of_qel_cli(self):
        cases = [  # grammar, sentence, grammar chosen, qel-cli's options, ambiguous
            (b"E ::= E + T | T\r\nT ::= T * F | F\r\nF ::= ( E ) | a\r\n", "a + a * ( a )",
             "corrected", [], False),
            (b"E ::= E + T | T\r\nT ::= T * F | F\r\nF ::= ( E ) | a\r\n", "a+a", "input",
             ["--parse-with", "input"], False),
            (b"E ::= E + E | a\r\n", "a + a + a", "corrected", [], True),
            (b"S ::= x | x y\r\n", "x", "corrected", [], False),  # an empty alternative: ε leaf
        ]
        for data, sentence, grammar, options, ambiguous in cases:
            with self.subTest(data=data, sentence=sentence):
                path = self.check_grammar(data)
                self.page.try_sentence(sentence, grammar)
                status, doc = self.assert_report_as_qel_cli(path, sentence, options)
                self.assertEqual((status, doc["ambiguous"]), (0, ambiguous))
                self.assertEqual(self.page.texts("#sentence-report .rejected"), [])

    def test_large_tree_is_drawn_whole_and_scrolls(self):
        path = self.check_grammar(b"S ::= a S | b\r\n")
        sentence = " ".join(["a"] * 120) + " b"
        self.page.try_sentence(sentence)
        _, doc, _, _ = qel_cli_parse(path, sentence)
        self.assertEqual(self.page.tree_labels("sentence-tree"), [n["symbol"] for n in doc["tree"]["nodes"]])
        self.assertGreater(len(doc["tree"]["nodes"]), 200)
        boxes = self.page.driver.execute_script("""
            return [...document.querySelectorAll('#sentence-tree g.node rect')].map((r) => {
              const b = r.getBBox(); return [b.x, b.y, b.width, b.height]; });""")
        for i, (x, y, w, h) in enumerate(boxes):  # no two boxes overlap
            for x2, y2, w2, h2 in boxes[i + 1:i + 40]:
                self.assertFalse(x < x2 + w2 and x2 < x + w and y < y2 + h2 and y2 < y + h)
        # The page scrolls inside the area; the page itself stays as wide as the window.
        self.assertLessEqual(self.page.driver.execute_script("return document.documentElement.scrollWidth"),
                             self.page.driver.execute_script("return window.innerWidth"))

    def test_rejected_sentences_say_where_and_select_the_token(self):
        grammar = b"E ::= E + T | T\r\nT ::= T * F | F\r\nF ::= ( E ) | a\r\n"
        cases = [  # sentence, grammar chosen, qel-cli's options, the token selected
            ("a + + a", "corrected", [], "+"),
            ("a + a (", "corrected", [], "("),
            ("a +  ", "corrected", [], ""),          # the end: nothing selected after the last
            ("a + b", "corrected", [], "b"),         # no terminal: no parse at all
            ("a a", "input", ["--parse-with", "input"], "a"),
            ("ą a + ż + a", "corrected", [], "+"),   # columns in UTF-8 bytes, skipped letters
        ]
        path = self.check_grammar(grammar)
        for sentence, choice, options, token in cases:
            with self.subTest(sentence=sentence):
                self.page.try_sentence(sentence, choice)
                status, doc, _, failure = qel_cli_parse(path, sentence, *options)
                self.assertEqual(status, 1)
                self.assertEqual(self.page.texts("#sentence-report .rejected"), [failure])
                line = self.page.element("sentence-text")
                self.assertEqual(self.page.driver.switch_to.active_element, line)
                start, end = self.page.driver.execute_script(
                    "return [arguments[0].selectionStart, arguments[0].selectionEnd]", line)
                column = int(re.match(r"\(zdanie\):1:(\d+):", failure)[1])
                self.assertEqual((start, sentence[start:end]),
                                 (len(sentence.encode()[:column - 1].decode()), token))
                if doc:
                    self.assert_report_as_qel_cli(path, sentence, options)
                skipped = [l for l in qel_cli_parse(path, sentence, *options)[2].split("\n")
                           if l.startswith("Pominięto")]
                self.assertEqual(self.page.texts("#sentence-report p.note"), skipped)

    def test_sentence_waits_for_an_accepted_check(self):
        self.page.toggle("sentence")
        self.page.element("sentence-text").send_keys("a")
        self.page.click("sentence-check")
        self.assertEqual(self.page.texts("#sentence-report p"),
                         ["Zdanie można sprawdzić po udanym sprawdzeniu gramatyki."])
        self.check_grammar(b"S ::= a\r\n")
        self.page.try_sentence("a")
        self.page.element("pane-input").send_keys(Keys.CONTROL, Keys.END, Keys.NULL, "::= ::=")
        self.assertEqual(self.page.check(), MESSAGES["syntax"])
        self.assertEqual(self.page.texts("#sentence-report p"),
                         ["Zdanie można sprawdzić po udanym sprawdzeniu gramatyki."])


class EmptyWord(PageTest):
    GRAMMAR = b"S ::= A b | eps\r\nA ::= a A | eps\r\n"

    def set_epsilon(self, name):
        field = self.page.element("epsilon")
        field.clear()
        field.send_keys(name)

    def test_epsilon_field_reads_the_name_as_the_empty_word_in_the_areas(self):
        path = self.grammar_file("eps.qel", self.GRAMMAR)
        self.page.open_file(path)
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        sets = self.page.pane("pane-sets")
        self.page.open_textbook()
        for name in ("eps", ""):
            with self.subTest(epsilon=name):
                self.page.driver.execute_script("document.getElementById('textbook-report').replaceChildren()")
                self.set_epsilon(name)
                if not name:  # emptied: the input event comes from the last deleted letter
                    self.page.driver.execute_script(
                        "document.getElementById('epsilon').dispatchEvent(new Event('input'))")
                section = self.page.wait(lambda d: d.find_element(By.ID, "textbook-input"))
                doc = qel_cli_textbook(path, *(["--epsilon", name] if name else []))
                g = doc["input"]
                rows = {a: [c[0] for c in cells] for a, cells in
                        self.page.textbook_rows("input", "sets").items()}
                self.assertEqual(rows, {a: [textbook_set(g["first"][a]["terminals"], g["first"][a]["empty"], "ε"),
                                            textbook_set(g["follow"][a]["terminals"], g["follow"][a]["end"], "⊣")]
                                        for a in g["nonterminals"]})
                self.assertIsNotNone(section)
        self.assertEqual(self.page.pane("pane-sets"), sets)  # Qel's panes: eps is a terminal

        self.set_epsilon("eps")
        self.page.toggle("sentence")
        self.page.element("sentence-text").send_keys("a a b")
        self.page.click("sentence-check")
        self.page.wait(lambda d: d.find_elements(By.CSS_SELECTOR, "#sentence-report .verdict"))
        _, doc, _, _ = qel_cli_parse(path, "a a b", "--epsilon", "eps")
        labels = self.page.tree_labels("sentence-tree")
        self.assertEqual(labels, [n["symbol"] for n in doc["tree"]["nodes"]])
        self.assertIn("Słowo puste (ε): eps", self.page.texts("#sentence-report p"))

    def test_a_name_not_of_letters_is_refused(self):
        for name in ("e1", "ε", "e_x"):
            with self.subTest(name=name):
                self.set_epsilon(name)
                self.page.wait(lambda d: self.page.element("epsilon-error").text)
                self.assertEqual(self.page.element("epsilon-error").text,
                                 "nazwa słowa pustego musi składać się z samych liter: " + name)
                self.assertEqual(self.page.element("epsilon").get_attribute("aria-invalid"), "true")
        self.set_epsilon("eps")
        self.page.wait(lambda d: not self.page.element("epsilon-error").text)
        self.assertEqual(self.page.element("epsilon").get_attribute("aria-invalid"), "false")


class ReadableGrammar(PageTest):
    def test_readable_grammar_is_qel_clis_and_becomes_the_input_after_a_question(self):
        cases = [  # grammar, the empty word's field
            (os.path.join(EXAMPLES, "expression.qel"), ""),
            (os.path.join(EXAMPLES, "both-corrections.qel"), "pusty"),
            (self.grammar_file("taken.qel", b"S ::= S a | eps\r\n"), ""),  # eps taken: epsX
        ]
        for path, epsilon in cases:
            with self.subTest(grammar=os.path.basename(path), epsilon=epsilon):
                self.page.load()
                self.page.open_file(path)
                if epsilon:
                    self.page.element("epsilon").send_keys(epsilon)
                self.assertEqual(self.page.check(), MESSAGES["ok"])
                self.page.toggle("readable")
                shown = self.page.wait(lambda d: d.find_element(By.ID, "readable-text"))
                run = subprocess.run([QEL_CLI, "--readable", *(["--epsilon", epsilon] if epsilon else []), path],
                                     capture_output=True, check=True)
                readable = run.stdout.decode("cp1250")
                self.assertEqual(self.page.pane("readable-text"), readable.replace("\r\n", "\n"))
                before = self.page.pane("pane-input")
                self.page.click("readable-use")
                self.assertEqual(self.page.confirm("Anuluj"), "Zastąpić tekst gramatyki wejściowej tym zapisem?")
                self.assertEqual(self.page.pane("pane-input"), before)
                self.page.click("readable-use")
                self.page.confirm("Zastąp")
                expected = readable.replace("\r\n", "\n")
                self.assertEqual(self.page.pane_after_answer("pane-input", expected), expected)
                # Read back, it is the same grammar: checked again, it gives what qel-cli gives.
                saved = self.grammar_file("readable.qel", run.stdout)
                self.assertEqual(self.page.check(), MESSAGES["ok"])
                self.page.click("cmd-corrected")
                self.assertEqual(self.page.save(os.path.basename(path)[:-4] + ".txt"), qel_cli(saved)[1])
                self.assertIsNotNone(shown)


def lr_cells(doc):
    """The ACTION and GOTO cells of qel-cli's LR JSON, by state: the texts the table shows."""
    number, count = {(doc["augmented_start"], 0): 0}, 1
    for rule in doc["rules"]:
        for k in range(len(rule["alternatives"])):
            number[(rule["lhs"], k)] = count
            count += 1
    text = {"shift": lambda a: f"s{a['to']}", "accept": lambda a: "acc",
            "reduce": lambda a: f"r{number[(a['lhs'], a['alternative'])]}"}
    return {state["id"]: ({cell["lookahead"] or "⊣": " / ".join(text[a["kind"]](a) for a in cell["actions"])
                           for cell in state["actions"]},
                          {g["nonterminal"]: str(g["to"]) for g in state["gotos"]})
            for state in doc["states"]}


class LrArea(PageTest):
    def show(self, kind, grammar):
        self.page.driver.execute_script("""
            document.getElementById('lr-report').replaceChildren();
            document.getElementById('lr-kind').value = arguments[0];
            document.getElementById('lr-grammar').value = arguments[1];
            document.getElementById('lr-form').dispatchEvent(new Event('change'));""", kind, grammar)
        return self.page.wait(lambda d: d.find_elements(By.CSS_SELECTOR, "#lr-report h2"))

    def page_cells(self):
        """The page's grid by state: its ACTION cells by lookahead and GOTO cells by nonterminal,
        the non-empty ones, and the cells marked as conflicts."""
        heads, rows, marked = self.page.driver.execute_script("""
            const t = document.querySelector('#lr-report table.lr-grid');
            const heads = [...t.tHead.rows[1].cells].map((c) => [c.textContent, c.className]);
            const rows = [...t.tBodies[0].rows].map((r) => [...r.cells].map((c) => c.textContent));
            const marked = [...t.querySelectorAll('td.conflict')].map((c) => c.textContent);
            return [heads, rows, marked];""")
        cells = {}
        for row in rows:
            action, goto = {}, {}
            for (name, kind), text in zip(heads[1:], row[1:]):
                if text:
                    (goto if kind == "goto" else action)[name] = text
            cells[int(row[0])] = (action, goto)
        return cells, marked

    def test_grid_summary_and_conflicts_are_qel_clis(self):
        grammars = sorted(glob.glob(os.path.join(EXAMPLES, "*.qel"))) + [
            self.grammar_file("dangling.qel", b"S ::= i S | i S e S | x\r\n")]
        self.page.toggle("lr")
        for path in grammars:
            self.page.open_file(path)
            self.assertEqual(self.page.check(), MESSAGES["ok"])
            for kind, grammar in (("lr0", "input"), ("lalr1", "input"), ("lr1", "corrected")):
                with self.subTest(grammar=os.path.basename(path), kind=kind, which=grammar):
                    self.show(kind, grammar)
                    options = ["--grammar", "corrected"] if grammar == "corrected" else []
                    run = subprocess.run([QEL_CLI, "--lr", kind, "--json", *options, path],
                                         capture_output=True, check=True)
                    doc = json.loads(run.stdout)
                    cells, marked = self.page_cells()
                    self.assertEqual(cells, lr_cells(doc))
                    self.assertEqual(len(marked), len(doc["conflicts"]))
                    self.assertEqual(len(self.page.texts("#lr-report ul.lr-conflicts > li")), len(doc["conflicts"]))
                    summary = self.page.driver.execute_script(
                        "return [...document.querySelectorAll('#lr-report table.summary tbody tr')]"
                        ".map((r) => [r.dataset.kind, ...[...r.cells].slice(1).map((c) => Number(c.textContent))]);")
                    self.assertEqual(summary, [[s["kind"], s["states"], s["conflicts"], s["shift_reduce"],
                                                s["reduce_reduce"]] for s in doc["summary"]])
                    self.assertEqual(len(self.page.texts("#lr-report ol.lr-states > li")), len(doc["states"]))

    def test_automaton_is_drawn_from_qel_clis_dot_when_the_area_opens(self):
        path = os.path.join(EXAMPLES, "expression.qel")
        self.page.open_file(path)
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        self.assertEqual(self.page.driver.execute_script("return graphvizWorker"), None)
        self.page.toggle("lr")
        self.page.wait(lambda d: d.find_elements(By.CSS_SELECTOR, "#lr-automaton svg"))
        dot = subprocess.run([QEL_CLI, "--lr", "lalr1", "--dot", path], capture_output=True,
                             check=True).stdout.decode()
        states = sorted(re.findall(r"^\s*(s\d+) \[label", dot, re.M))
        titles = sorted(self.page.texts("#lr-automaton svg g.node > title"))
        self.assertEqual(titles, states)
        edges = len(re.findall(r"^\s*s\d+ -> s\d+", dot, re.M))
        self.assertEqual(len(self.page.texts("#lr-automaton svg g.edge")), edges)

    def test_sentence_parsed_with_an_lr_table_is_qel_clis(self):
        path = os.path.join(EXAMPLES, "expression.qel")
        self.page.open_file(path)
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        self.page.toggle("sentence")
        cases = [("slr1", "a + a * a", "input"), ("lr0", "a + a * a", "input"),
                 ("lalr1", "a + + a", "corrected")]
        for kind, sentence, grammar in cases:
            with self.subTest(kind=kind, sentence=sentence):
                self.page.driver.execute_script(
                    "document.getElementById('sentence-parser').value = arguments[0]", kind)
                self.page.try_sentence(sentence, grammar)
                options = ["--lr", kind, "--parse-with", grammar]
                _, doc, report, failure = qel_cli_parse(path, sentence, *options)
                rows, verdict = step_rows(report)
                page_rows = self.page.driver.execute_script(
                    "return [...document.querySelectorAll('#sentence-report table.steps tbody tr')]"
                    ".map((r) => [...r.cells].map((c) => c.textContent));")
                self.assertEqual(page_rows, rows)
                self.assertEqual(self.page.texts("#sentence-report p.verdict")[0], verdict)
                self.assertEqual(self.page.texts("#sentence-report .rejected"), [failure] if failure else [])
                tree = doc["lr"]["tree"]
                self.assertEqual(self.page.tree_labels("sentence-tree"),
                                 [n["symbol"] for n in tree["nodes"]] if tree else [])


class TransformArea(PageTest):
    def run_steps(self, steps):
        self.page.driver.execute_script("document.getElementById('transform-report').replaceChildren()")
        field = self.page.element("transform-steps")
        field.clear()
        field.send_keys(steps)
        self.page.click("transform-run")
        # The page shows a note while the steps run; the report is what replaces it. Read in one
        # script, so that no element is replaced between finding it and reading it.
        return self.page.wait(lambda d: d.execute_script("""
            const report = document.getElementById('transform-report');
            return report.querySelector('section') !== null ||
              [...report.querySelectorAll('p.note')].some((p) => p.textContent != 'Trwają przekształcenia…');"""))

    def test_steps_and_their_grammars_are_qel_clis_and_one_becomes_the_input(self):
        path = os.path.join(EXAMPLES, "expression.qel")
        self.page.open_file(path)
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        self.page.toggle("transform")
        for steps in ("useless,left-recursion,factor", "epsilon,unit,cnf", "ll1"):
            with self.subTest(steps=steps):
                self.run_steps(steps)
                doc = json.loads(subprocess.run([QEL_CLI, "--transform", steps, "--json", path],
                                                capture_output=True, check=True).stdout)
                report = subprocess.run([QEL_CLI, "--transform", steps, path], capture_output=True,
                                        check=True).stdout.decode("utf-8")
                shown = self.page.driver.execute_script("""
                    return [...document.querySelectorAll('#transform-report section.step')].map((s) =>
                      [s.dataset.step, [...s.querySelectorAll('ul.log li')].map((l) => l.textContent),
                       s.querySelector('pre').textContent]);""")
                grammars = [block.split("\n\n")[0] + "\n" for block in report.split("Gramatyka po kroku:\n")[1:]]
                self.assertEqual(shown, [[s["step"], s["log"], g.replace("\r\n", "\n")]
                                         for s, g in zip(doc["steps"], grammars)])
                self.assertEqual(bool(self.page.driver.find_elements(By.ID, "transform-result")),
                                 doc.get("result") is not None)
        # The last step's grammar as input, after the question; checked, it is Qel's grammar.
        buttons = self.page.driver.find_elements(By.CSS_SELECTOR, "#transform-report section.step button.use")
        buttons[-1].click()
        self.page.confirm("Zastąp")
        self.assertEqual(self.page.pane_after_answer("pane-input", shown[-1][2]), shown[-1][2])
        self.assertEqual(self.page.check(), MESSAGES["ok"])

    def test_a_name_that_is_no_step_is_refused(self):
        self.page.open_file(os.path.join(EXAMPLES, "expression.qel"))
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        self.page.toggle("transform")
        self.run_steps("useless,cnff")
        self.assertEqual(self.page.texts("#transform-report p"), ["nieznany krok: cnff"])
        # The page's own grammars are untouched by the transformations' second run.
        self.page.toggle("sentence")
        self.page.try_sentence("a + a")
        self.assertEqual(self.page.texts("#sentence-report .rejected"), [])


class Layout(PageTest):
    def test_phone_screens_stack_the_panes_within_the_width(self):
        self.page.choose_example("expression.qel")
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        for area in ("readable", "textbook", "sentence", "lr", "transform"):
            self.page.toggle(area)
        self.page.element("sentence-text").send_keys("a + a")
        self.page.click("sentence-check")
        self.page.wait(lambda d: d.find_elements(By.ID, "sentence-tree"))
        for width, height in ((390, 844), (360, 740)):
            with self.subTest(width=width):
                self.page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})
                boxes = self.page.driver.execute_script("""
                    return [...document.querySelectorAll('fieldset, .options, .storage, details.area')]
                      .map((e) => { const r = e.getBoundingClientRect();
                                    return [e.id || e.className || e.tagName, r.left, r.top, r.right, r.bottom]; });""")
                self.assertEqual(len(boxes), 9)
                for i, (name, left, top, right, bottom) in enumerate(boxes):
                    self.assertGreaterEqual(left, 0, name)
                    self.assertLessEqual(right, width, name)
                    for other, left2, top2, right2, bottom2 in boxes[i + 1:]:
                        self.assertTrue(bottom <= top2 or bottom2 <= top or right <= left2 or right2 <= left,
                                        f"{name} overlaps {other}")
                panes = boxes[:3]
                self.assertTrue(all(p[3] - p[1] > width * 0.9 for p in panes))  # full width
                self.assertEqual(self.page.driver.execute_script(
                    "return document.documentElement.scrollWidth"), width)
                short = self.page.driver.execute_script("""
                    return [...document.querySelectorAll('button, summary, select')]
                      .filter((b) => b.offsetParent !== null && b.getBoundingClientRect().height < 40)
                      .map((b) => b.id || b.textContent);""")
                self.assertEqual(short, [])
                self.page.click("cmd-about")
                dialog = self.page.element("about").rect
                self.assertGreaterEqual(dialog["x"], 8)
                self.assertLessEqual(dialog["x"] + dialog["width"], width - 8)
                self.page.element("about").find_element(By.TAG_NAME, "button").click()


class Newcomer(PageTest):
    def test_syntax_error_far_down_is_scrolled_into_view_and_placed_in_the_status_line(self):
        text = "".join(f"N{letters(i % 676)}{letters(i // 676)} ::= a\r\n" for i in range(999)) + "B ::= | b\r\n"
        self.page.open_file(self.grammar_file("long.qel", text.encode()))
        self.assertEqual(self.page.check(), MESSAGES["syntax"])
        self.assert_caret_line_visible(1000)
        self.assertEqual(self.page.element("status").text,
                         "Sprawdzanie zatrzymało się w wierszu 1000, kolumnie 7.")

    def assert_caret_line_visible(self, line):
        top, height, scroll, line_height, selected = self.page.driver.execute_script("""
            const p = document.getElementById('pane-input');
            return [p.value.slice(0, p.selectionStart).split('\\n').length, p.clientHeight,
                    p.scrollTop, parseFloat(getComputedStyle(p).lineHeight),
                    p.value.slice(p.selectionStart, p.selectionEnd)];""")
        self.assertEqual((top, selected), (line, "|"))
        self.assertLessEqual(scroll, (line - 1) * line_height)
        self.assertLessEqual(line * line_height, scroll + height)

    def test_second_link_in_the_same_tab_loads_its_grammar(self):
        self.page.element("pane-input").send_keys("S ::= a")
        self.page.click("cmd-link")
        first = self.page.element("link-text").get_attribute("value")
        self.page.element("link").find_element(By.XPATH, ".//button[text()='OK']").click()
        self.page.element("pane-input").send_keys(Keys.CONTROL, Keys.END, Keys.NULL, " | b")
        self.page.click("cmd-link")
        second = self.page.element("link-text").get_attribute("value")
        self.page.element("link").find_element(By.XPATH, ".//button[text()='OK']").click()
        self.page.element("pane-input").send_keys(Keys.CONTROL, Keys.END, Keys.NULL, " | c")
        self.page.driver.execute_script("window.marker = 1")  # gone if the page loads again
        # Typing not saved: the link asks first; kept when the answer is no.
        self.page.driver.get(first)
        self.assertIn("nie został zapisany", self.page.confirm("Anuluj"))
        self.assertEqual(self.page.pane("pane-input"), "S ::= a | b | c")
        self.page.driver.get(second)
        self.page.confirm("Zastąp")
        self.assertEqual(self.page.pane_after_answer("pane-input", "S ::= a | b"), "S ::= a | b")
        self.page.driver.get(first)  # an opened grammar, not typed: no question
        self.page.wait(lambda d: self.page.pane("pane-input") == "S ::= a")
        self.assertEqual(self.page.driver.execute_script("return window.marker"), 1)

    def test_example_asks_before_replacing_typing(self):
        self.page.element("pane-input").send_keys("S ::= a")
        self.page.choose_example("expression.qel")
        self.assertIn("przykładem expression.qel", self.page.confirm("Anuluj"))
        self.assertEqual(self.page.pane("pane-input"), "S ::= a")
        self.page.save("Untitled.txt")  # saved: replaced without a question
        self.page.choose_example("expression.qel")
        self.assertTrue(self.page.pane("pane-input").startswith("E ::= E + T"))

    def test_reload_restores_the_input_pane(self):
        self.page.element("pane-input").send_keys("S ::= a ą", Keys.ENTER, "T ::= b")
        self.page.load()
        self.assertEqual(self.page.pane("pane-input"), "S ::= a ą\nT ::= b")
        self.assertTrue(self.page.element("storage-note").text.startswith("Przywrócono gramatykę wejściową"))
        self.assertIn(b"\r\n\r\n\r\nS ::= a \xb9\r\nT ::= b---", self.page.save("Untitled.txt"))
        self.page.choose_example("expression.qel")  # saved, so no question
        self.page.load()
        with open(os.path.join(EXAMPLES, "expression.qel"), "rb") as f:
            example = f.read()
        heading = b"-" * 24 + b" Gramatyka wejsciowa " + b"-" * 24 + b"\r\n\r\n\r\n"
        self.assertTrue(self.page.save("expression.txt").startswith(heading + example + b"---"))

    def test_link_dialog_copies_and_says_where_it_opens(self):
        self.page.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.page.element("pane-input").send_keys("S ::= a")
        self.page.click("cmd-link")
        self.assertIn("w każdej kopii tej strony", self.page.element("link-note").text)
        self.page.click("link-copy")
        self.page.wait(lambda d: self.page.element("link-copied").text)
        self.assertEqual(self.page.element("link-copied").text, "Skopiowano odnośnik do schowka.")

    def test_help_on_the_notation_from_the_toolbar_and_the_no_input_box(self):
        self.page.click("cmd-help")
        help = self.page.element("help")
        self.assertIn("Słowo puste (ε)", help.text)
        help.find_element(By.TAG_NAME, "button").click()
        self.page.click("cmd-check")
        self.page.wait(lambda d: d.find_element(By.CSS_SELECTOR, "#message[open]"))
        self.assertEqual(self.page.element("message-text").text, MESSAGES["no input"][1])
        self.page.click("message-help")
        self.page.wait(lambda d: d.find_element(By.CSS_SELECTOR, "#help[open]"))
        self.assertFalse(self.page.driver.find_elements(By.CSS_SELECTOR, "#message[open]"))

    def test_toolbar_images_carry_their_prompts_as_titles(self):
        for id, prompt in PROMPTS.items():
            self.assertEqual(self.page.element(id).get_attribute("title"), prompt)
        self.assertEqual(len(self.page.driver.find_elements(By.TAG_NAME, "h1")), 1)
        self.assertEqual(self.page.element("message").get_attribute("aria-describedby"), "message-text")


class Audit(PageTest):
    def test_axe_finds_nothing_serious_or_moderate_with_each_area_open(self):
        if not os.path.isfile(AXE):
            self.skipTest(f"axe-core is not installed ({AXE}); scripts/web.sh installs it")
        with open(AXE, encoding="utf-8") as f:
            axe = f.read()
        self.page.choose_example("expression.qel")
        self.assertEqual(self.page.check(), MESSAGES["ok"])
        for area in [None, "readable", "textbook", "sentence", "lr", "transform"]:
            with self.subTest(area=area):
                if area:
                    self.page.toggle(area)
                if area == "sentence":
                    self.page.element("sentence-text").send_keys("a + a")
                    self.page.click("sentence-check")
                    self.page.wait(lambda d: d.find_elements(By.ID, "sentence-tree"))
                if area == "textbook":
                    self.page.textbook("input", "h2")
                if area == "lr":
                    self.page.wait(lambda d: d.find_elements(By.CSS_SELECTOR, "#lr-automaton svg"))
                if area == "transform":
                    self.page.click("transform-run")
                    self.page.wait(lambda d: d.find_elements(By.ID, "transform-result"))
                self.page.driver.execute_script(axe)
                violations = self.page.driver.execute_async_script(
                    "axe.run().then((r) => arguments[0](r.violations.map((v) =>"
                    " [v.id, v.impact, v.nodes.slice(0, 3).map((n) => n.target.join(' '))])))")
                self.assertEqual([v for v in violations if v[1] in ("critical", "serious", "moderate")], [])


class Corpus(PageTest):
    CASES = 300

    def test_generated_texts_give_what_qel_cli_gives(self):
        subprocess.run([TEXTS, "corpus", str(self.CASES), self.folder], check=True)
        for seed in range(self.CASES):
            path = os.path.join(self.folder, f"{seed}.qel")
            with open(path, "rb") as f:
                data = f.read()
            status, output, place = qel_cli(path)
            answer = self.page.analyse(path, data)
            with self.subTest(seed=seed):
                self.assertEqual(status, {0: 0, 3: 1, 4: 1}.get(answer["result"], 2))
                if status == 0:
                    self.assertEqual(answer["results"], output)
                elif status == 1:
                    self.assertEqual((answer["line"], answer["column"]), place)

    def test_large_grammar_time_against_qel_cli(self):
        family, rules = "lang", 20000
        path = os.path.join(self.folder, f"{family}-{rules}.qel")
        subprocess.run([TEXTS, "bench", family, str(rules), path], check=True)
        self.page.open_file(path)
        # The longest pause of a 10 ms timer on the page's thread while the checks run.
        self.page.driver.execute_script("""
            window.longestPause = 0;
            let last = performance.now();
            setInterval(() => {
              const now = performance.now();
              longestPause = Math.max(longestPause, now - last);
              last = now;
            }, 10);""")
        cli, page = [], []
        for _ in range(3):
            started = time.perf_counter()
            status, output, _ = qel_cli(path)
            cli.append(time.perf_counter() - started)
            self.assertEqual(self.page.check(), MESSAGES["ok"])
            page.append(self.page.driver.execute_script("return view.checkMilliseconds") / 1000)
        pause = self.page.driver.execute_script("return longestPause") / 1000
        self.assertEqual(status, 0)
        self.page.click("cmd-corrected")
        self.assertEqual(self.page.save(os.path.basename(path)[:-4] + ".txt"), output)
        with open(path, "rb") as f:
            engine = self.page.analyse(path, f.read())["ms"] / 1000
        print(f"\n{family} {rules} rules, {os.path.getsize(path)} bytes in, {len(output)} bytes "
              f"out: qel-cli {min(cli):.3f} s; the page's Check {min(page):.3f} s from the command "
              f"to the panes filled, {min(page) / min(cli):.1f} times qel-cli; the worker's run "
              f"alone {engine:.3f} s; the page's thread paused at most {pause:.3f} s",
              file=sys.stderr)


if __name__ == "__main__":
    suites = {"page": [Commands, TextbookArea, SentenceArea, EmptyWord, ReadableGrammar, LrArea,
                       TransformArea, Layout, Newcomer, Audit],
              "corpus": [Corpus]}
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(case)
                               for case in suites[sys.argv[1]])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
