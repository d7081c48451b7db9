"""The preview page in a real browser: headless Chromium driven by selenium.

Run as: preview_test.py TOOL. Makes its archives, has the built tool write
their pages into a temporary directory, opens them from disk and checks what
a user meets: no console error, players that play the format chosen,
pictures that show the sound, names shown as text, and WAV files made in the
page byte for byte as the tool writes them. Exits 77 (skipped, with the
reason) when Chromium, its driver or selenium is not installed, except in CI.
"""

import base64
import math
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from html.parser import HTMLParser

SKIPPED = 77


def skip(reason):
    """Skips the test for want of a tool; in CI, which installs them all, fails."""
    if os.environ.get("CI"):
        sys.exit(f"failed: {reason}, which CI installs")
    print(f"skipped: {reason}")
    sys.exit(SKIPPED)


try:
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    skip(f"no selenium for {sys.executable} (Debian: python3-selenium)")

TOOL = None
CHROMIUM = os.environ.get("VELMEXT_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
CHROMEDRIVER = os.environ.get("VELMEXT_CHROMEDRIVER") or shutil.which("chromedriver")
# A state the page reaches, never a fixed time: this bounds only how long
# a broken page is waited for.
PATIENCE = 60


# Archives, built here independently of the tool: a 32-byte header whose
# byte 20 is the entry count plus one, then a 32-byte record per entry (name
# in bytes 0-15, offset in 16-18, length in 20-22), then the entries.
def archive(entries):
    """entries: (name, bytes) pairs."""
    count = len(entries)
    out = bytearray(32 * (count + 1))
    out[20] = count + 1
    for k, (name, data) in enumerate(entries, start=1):
        record = 32 * k
        out[record : record + len(name)] = name.encode("ascii")
        out[record + 16 : record + 19] = len(out).to_bytes(3, "little")
        out[record + 20 : record + 23] = len(data).to_bytes(3, "little")
        out += data
    return bytes(out)


def tone(frequency, rate, seconds, amplitude=100):
    """8-bit unsigned mono samples."""
    return bytes(
        128 + round(amplitude * math.sin(2 * math.pi * frequency * n / rate)) for n in range(round(rate * seconds))
    )


def creative_voice(samples, rate):
    """A Creative Voice File of one 8-bit PCM sound block."""
    version = 0x010A
    head = b"Creative Voice File\x1a" + struct.pack("<HHH", 26, version, (~version + 0x1234) & 0xFFFF)
    size = len(samples) + 2
    block = bytes([1]) + size.to_bytes(3, "little") + bytes([256 - round(1_000_000 / rate), 0]) + samples
    return head + block + b"\x00"


def tool(*args, cwd):
    return subprocess.run([TOOL, *args], cwd=cwd, capture_output=True, check=False)


class ReferencesOnlyItself(HTMLParser):
    """Collects every src and href that is not the page's own data: URL."""

    def __init__(self):
        super().__init__()
        self.outside = []
        self.policy = None

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        for name in ("src", "href"):
            value = attributes.get(name)
            if value is not None and not value.startswith("data:"):
                self.outside.append(f"<{tag} {name}={value}>")
        if tag == "meta" and (attributes.get("http-equiv") or "").lower() == "content-security-policy":
            self.policy = attributes.get("content")


class Browser:
    """One headless Chromium with a fresh profile, for one test class."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="velmext-chromium-")
        options = Options()
        options.binary_location = CHROMIUM
        for argument in (
            "--headless",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            f"--user-data-dir={self.profile}",
            "--window-size=1000,900",
            # Sound goes to Chromium's fake output, which plays in real time
            # to no device, whatever the machine has.
            "--disable-audio-output",
        ):
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, page):
        self.driver.get(pathlib.Path(page).resolve().as_uri())
        self.wait_until("a format drawn", lambda d: d.execute_script("return document.documentElement.dataset.drawn"))

    def wait_until(self, what, condition):
        try:
            return WebDriverWait(self.driver, PATIENCE).until(condition)
        except TimeoutException:
            raise AssertionError(f"the page never showed {what}") from None

    def choose(self, code):
        self.driver.find_element(By.CSS_SELECTOR, f'input[name="format"][value="{code}"]').click()
        self.wait_drawn(code)

    def wait_drawn(self, code):
        self.wait_until(
            f"/{code} drawn",
            lambda d: d.execute_script("return document.documentElement.dataset.drawn") == str(code),
        )

    def state_of(self, number):
        return self.script(f'return document.getElementById("entry-{number}").dataset.state')

    def play_to_the_end(self, number):
        self.driver.find_element(By.CSS_SELECTOR, f"#entry-{number} button.play").click()
        self.wait_until(f"entry {number} played to its end", lambda d: self.state_of(number) == "ended")

    def console_errors(self):
        return [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def script(self, text, *args):
        return self.driver.execute_script(text, *args)


class PreviewTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="velmext-preview-"))
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.browser.console_errors()  # what earlier pages logged

    def page_of(self, name, data, *args, directory=None):
        directory = directory or self.dir
        directory.mkdir(parents=True, exist_ok=True)
        (directory / name).write_bytes(data)
        run = tool("--preview", *args, name, cwd=directory)
        self.assertEqual(run.returncode, 0, run.stderr)
        page = directory / run.stdout.decode().strip()
        self.assertTrue(page.is_file(), page)
        return page

    def assert_no_console_error(self):
        self.assertEqual(self.browser.console_errors(), [])


class DemoPage(PreviewTest):
    DEMO = pathlib.Path(__file__).resolve().parents[2] / "examples" / "demo.velm"

    def setUp(self):
        super().setUp()
        self.page = self.page_of("demo.velm", self.DEMO.read_bytes())

    def test_opens_from_disk_with_no_console_error_and_nothing_from_outside(self):
        parser = ReferencesOnlyItself()
        parser.feed(self.page.read_text(encoding="utf-8"))
        self.assertEqual(parser.outside, [])
        self.assertIn("default-src 'none'", parser.policy)
        self.browser.open(self.page)
        self.assertEqual(self.browser.script("return document.documentElement.dataset.drawn"), "4")
        self.assertEqual(
            self.browser.script('return document.querySelector("input[name=format]:checked").value'), "4"
        )
        self.assertIn("runner-up", self.browser.driver.find_element(By.XPATH, '//input[@value="1"]/..').text)
        self.assertIn("suggested", self.browser.driver.find_element(By.XPATH, '//input[@value="4"]/..').text)
        self.assert_no_console_error()

    def test_choosing_4_then_1_plays_entry_2_at_11025_hz_to_its_end(self):
        self.browser.open(self.page)
        self.browser.choose(4)
        self.browser.choose(1)
        self.assertEqual(
            self.browser.driver.find_element(By.ID, "command").text, "velmext --decode demo.velm /1"
        )
        audio = 'document.querySelector("#entry-2 audio")'
        duration = self.browser.wait_until(
            "entry 2's duration",
            lambda d: d.execute_script(f"const a = {audio}; return a.readyState >= 1 ? a.duration : null"),
        )
        self.assertAlmostEqual(duration, 15434 / 11025, places=3)
        self.browser.play_to_the_end(2)
        self.assert_no_console_error()

    def test_keys_choose_the_format_and_tab_and_space_play(self):
        self.browser.open(self.page)
        body = self.browser.driver.find_element(By.TAG_NAME, "body")
        body.send_keys("7")
        self.browser.wait_drawn(7)
        self.assertEqual(
            self.browser.script('return document.querySelector("input[name=format]:checked").value'), "7"
        )
        # Tab reaches entry 1's player; Space plays it.
        for _ in range(40):
            self.browser.driver.switch_to.active_element.send_keys(Keys.TAB)
            if self.browser.script('return document.activeElement.matches("#entry-1 button.play")'):
                break
        else:
            self.fail("Tab never reached entry 1's player")
        self.browser.driver.switch_to.active_element.send_keys(Keys.SPACE)
        self.browser.wait_until("entry 1 playing", lambda d: self.browser.state_of(1) in ("playing", "ended"))
        self.assert_no_console_error()


class Screens(PreviewTest):
    def test_readable_at_320_px_and_in_dark_mode_with_every_control_named(self):
        page = self.page_of("demo.velm", DemoPage.DEMO.read_bytes())
        driver = self.browser.driver
        try:
            driver.set_window_size(320, 800)
            driver.execute_cdp_cmd(
                "Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": "dark"}]}
            )
            self.browser.open(page)
            width, scrolled = self.browser.script(
                "return [window.innerWidth, document.documentElement.scrollWidth]"
            )
            self.assertLessEqual(width, 320)
            self.assertLessEqual(scrolled, width, "the page is wider than the window")
            background = self.browser.script(
                "return getComputedStyle(document.body).backgroundColor.match(/\\d+/g).slice(0, 3).map(Number)"
            )
            self.assertLess(sum(background), 3 * 64, f"not dark: {background}")
            picture = self.browser.script(
                "const c = document.querySelector('canvas.waveform');"
                "return Array.from(c.getContext('2d').getImageData(1, 1, 1, 1).data.slice(0, 3))"
            )
            self.assertLess(sum(picture), 3 * 64, f"the waveform's background is not dark: {picture}")
            unnamed = self.browser.script(
                """
                const named = (e) => (e.getAttribute('aria-label') || '').trim() !== '' ||
                  (e.closest('label') && e.closest('label').textContent.trim() !== '');
                return Array.from(document.querySelectorAll('button, input, canvas'))
                  .filter((e) => !named(e)).map((e) => e.outerHTML);
                """
            )
            self.assertEqual(unnamed, [])
            self.assert_no_console_error()
        finally:
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
            driver.set_window_size(1000, 900)


class Pictures(PreviewTest):
    # 2756.25 Hz is an eighth of 22050 Hz: under /1 (11025 Hz) the same
    # bytes are a tone of half that.
    def test_a_tone_shows_its_frequency_in_the_format_chosen(self):
        page = self.page_of("tone.velm", archive([("TONE", tone(2756.25, 22050, 0.5))]), "/4")
        self.browser.open(page)
        for code, rate in ((4, 22050), (1, 11025)):
            self.browser.choose(code)
            waveform_colours, brightest_row, height = self.browser.script(
                """
                const entry = document.getElementById('entry-1');
                const colours = (canvas) => {
                  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
                  const seen = new Set();
                  for (let i = 0; i < data.length; i += 4) seen.add(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
                  return seen.size;
                };
                const canvas = entry.querySelector('canvas.spectrogram');
                const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
                let best = 0, bestSum = -1;
                for (let y = 0; y < canvas.height; y++) {
                  let sum = 0;
                  for (let x = 0; x < canvas.width; x++) {
                    const i = (y * canvas.width + x) * 4;
                    sum += data[i] + data[i + 1] + data[i + 2];
                  }
                  if (sum > bestSum) { bestSum = sum; best = y; }
                }
                return [colours(entry.querySelector('canvas.waveform')), best, canvas.height];
                """
            )
            self.assertGreater(waveform_colours, 1, "the waveform is blank")
            shown = (height - brightest_row - 0.5) / height * rate / 2
            expected = 2756.25 * rate / 22050
            self.assertLess(abs(shown - expected), rate / 2 / 32, f"/{code}: the tone shows at {shown:.0f} Hz")
        self.assert_no_console_error()


class Names(PreviewTest):
    def test_markup_in_names_is_shown_as_text(self):
        names = ["<script>x()</b>", "<b>&amp;</b>"]
        entries = [(name, tone(440, 11025, 0.1)) for name in names]
        page = self.page_of("<i>a&b.velm", archive(entries))
        self.browser.open(page)
        shown = self.browser.script(
            "return Array.from(document.querySelectorAll('li.entry .name')).map((n) => n.textContent)"
        )
        self.assertEqual(shown, names)
        self.assertEqual(self.browser.script("return document.querySelector('.archive-name').textContent"),
                         "<I>A&B.VELM")
        self.assertEqual(self.browser.script("return document.querySelectorAll('main b, main i, header i').length"), 0)
        self.assertEqual(self.browser.script("return document.querySelectorAll('script').length"), 1)
        self.assert_no_console_error()

    def test_the_page_works_from_a_directory_with_blanks_and_letters_beyond_ascii(self):
        directory = self.dir / "Spiele und Stimmen" / "Grüße, naïve ünïcode"
        page = self.page_of("talk.velm", archive([("HELLO", tone(440, 11025, 0.2))]), "-o", "Wävs out",
                            directory=directory)
        self.assertEqual(page, directory / "Wävs out" / "TALK.VELM.html")
        self.browser.open(page)
        self.assertTrue(
            self.browser.driver.find_element(By.ID, "command").text.startswith("velmext -o 'Wävs out' talk.velm /")
        )
        self.assertEqual(self.browser.script("return document.querySelector('li.entry .name').textContent"), "HELLO")
        self.browser.play_to_the_end(1)
        self.assert_no_console_error()


class Edges(PreviewTest):
    def test_an_archive_without_entries_and_one_that_warns(self):
        cases = [
            ("none.velm", archive([]), 0),
            # 31 entries announced in a file of 29 bytes: the listing warns.
            ("notes.txt", b"not an archive, 29 bytes long"[:20] + bytes([32]) + b"12345678", 1),
        ]
        for name, data, warnings in cases:
            with self.subTest(name):
                page = self.page_of(name, data)
                self.browser.open(page)
                self.assertEqual(self.browser.script("return document.querySelectorAll('.warnings li').length"),
                                 warnings)
                self.assert_no_console_error()


class WavesAsTheToolWritesThem(PreviewTest):
    def test_every_format_gives_the_tools_header_and_bytes(self):
        entries = [
            ("ODD", tone(700, 11025, 0.3)[:3001]),
            ("EVEN", tone(300, 11025, 0.2)[:2000]),
            ("VOC", creative_voice(tone(500, 11111, 0.2), 11111)),
            ("NOT A VOC", b"Creative Voice File" + bytes(range(200))),
            ("EMPTY", b""),
        ]
        data = archive(entries)
        page = self.page_of("mixed.velm", data)
        self.browser.open(page)
        out = self.dir / "out"
        for code in range(1, 8):
            run = tool("-q", "--decode", "-o", "out", "mixed.velm", f"/{code}", cwd=self.dir)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.browser.choose(code)
            for k in range(1, len(entries) + 1):
                written = (out / f"MIXED.VELM_{k}.wav").read_bytes()
                made = base64.b64decode(self.browser.script("return velmextPreview.wave(arguments[0])", k))
                self.assertEqual(made[:44].hex(), written[:44].hex(), f"/{code}, entry {k}: the header")
                self.assertEqual(made, written, f"/{code}, entry {k}")
        self.assert_no_console_error()


def main():
    global TOOL
    if len(sys.argv) < 2:
        sys.exit("usage: preview_test.py TOOL [unittest arguments]")
    TOOL = os.path.abspath(sys.argv.pop(1))
    if not CHROMIUM:
        skip("no chromium on PATH (Debian: chromium; or set VELMEXT_CHROMIUM)")
    if not CHROMEDRIVER:
        skip("no chromedriver on PATH (Debian: chromium-driver; or set VELMEXT_CHROMEDRIVER)")
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
