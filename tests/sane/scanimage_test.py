#!/usr/bin/python3
"""The SANE backend end to end: Debian's scanimage, through the SANE
front-end library, against the device simulator on a loopback address.
Pages are read back with Pillow and compared with the simulator's test
pattern (red x mod 256, green y mod 256, blue (x + y) mod 256; gray
(x + y) mod 256; lineart white where x/16 + y/16 is even).

    scanimage_test.py MFPSIM BACKEND_DIR [TEST_NAME]

QUARTO_SANITIZER_PRELOAD: the sanitizer runtimes a sanitized backend needs
loaded first in a front end that is not itself sanitized.
"""
import json
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

MFPSIM = BACKEND_DIR = None
TOLVEX = os.environ.get("QUARTO_TOLVEX", "")
SCANIMAGE = shutil.which("scanimage") or "/usr/bin/scanimage"


def pattern_pixel(mode, x, y):
    if mode == "color":
        return (x % 256, y % 256, (x + y) % 256)
    if mode == "gray":
        return (x + y) % 256
    return 255 if (x // 16 + y // 16) % 2 == 0 else 0


def check_pattern(test, path, mode, size=None):
    with Image.open(path) as image:
        image.load()
        check_image(test, path, image, mode, size)


def check_image(test, path, image, mode, size):
    expected_mode = {"color": "RGB", "gray": "L", "lineart": "1"}[mode]
    test.assertEqual(image.mode, expected_mode)
    if size is not None:
        test.assertEqual(image.size, size)
    width, height = image.size
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            value = pixels[x, y]
            if mode == "lineart":
                value = 255 if value else 0
            if value != pattern_pixel(mode, x, y):
                test.fail("%s: pixel (%d, %d) is %r, not %r"
                          % (path, x, y, value, pattern_pixel(mode, x, y)))


class Simulator:
    """mfpsim on a free random loopback address, with a scenario."""

    def __init__(self, folder, scenario):
        path = os.path.join(folder, "scenario.json")
        with open(path, "w") as out:
            json.dump(scenario, out)
        for _ in range(8):
            self.address = "127.%d.%d.%d" % tuple(random.randint(1, 254) for _ in range(3))
            with open(os.path.join(folder, "mfpsim.log"), "w") as log:
                self.process = subprocess.Popen(
                    [MFPSIM, "--address", self.address, "--scenario", path],
                    stdout=log, stderr=subprocess.STDOUT)
            for _ in range(100):
                with open(os.path.join(folder, "mfpsim.log")) as text:
                    if "listening" in text.read():
                        return
                if self.process.poll() is not None:
                    break
                time.sleep(0.05)
            self.stop()
        raise RuntimeError("the simulator did not start")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


def default_scenario():
    text = subprocess.run([MFPSIM, "--print-default-scenario"], check=True,
                          capture_output=True, text=True).stdout
    return json.loads(text)


class ScanimageTest(unittest.TestCase):
    scenario_changes = None  # a function that changes the default scenario

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarto-sane-")
        scenario = default_scenario()
        if self.scenario_changes:
            type(self).scenario_changes(scenario)
        self.sim = Simulator(self.folder, scenario)
        self.device = "quarto:" + self.sim.address
        conf = os.path.join(self.folder, "sane.d")
        os.mkdir(conf)
        with open(os.path.join(conf, "dll.conf"), "w") as out:
            out.write("quarto\n")
        with open(os.path.join(conf, "quarto.conf"), "w") as out:
            out.write("# the simulated device\nuser demo\n%s\n" % self.sim.address)
        self.env = dict(os.environ)
        self.env.update({
            "SANE_CONFIG_DIR": conf,
            "LD_LIBRARY_PATH": BACKEND_DIR,
            "HOME": self.folder,
            # A registry of the test's own: the log switch stays off.
            "QUARTO_REGISTRY_FILE": os.path.join(self.folder, "registry"),
            "TMPDIR": self.folder,
        })
        preload = os.environ.get("QUARTO_SANITIZER_PRELOAD", "")
        if preload:
            self.env["LD_PRELOAD"] = preload
            # The front-end library unloads the backend at exit, and with it
            # the libraries' process-wide state, which is kept for the
            # process's life by design: leak checks are the unit tests'.
            self.env["ASAN_OPTIONS"] = "detect_leaks=0"

    def tearDown(self):
        self.sim.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def scanimage(self, *arguments, password="demo", timeout=120):
        """Runs scanimage; the password answers its prompt."""
        return subprocess.run(
            [SCANIMAGE] + list(arguments), env=self.env, cwd=self.folder,
            input="demo\n%s\n" % password, capture_output=True, text=True, timeout=timeout,
            start_new_session=True)  # no terminal: the prompt reads standard input


class ListAndOptions(ScanimageTest):
    def test_lists_the_configured_device(self):
        result = self.scanimage("-L")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("device `%s' is a" % self.device, result.stdout)

    def test_shows_the_options_with_the_device_ranges(self):
        result = self.scanimage("-d", self.device, "-A")
        self.assertEqual(result.returncode, 0, result.stderr)
        for line in ("--mode Color|Gray|Lineart [Color]",
                     "--resolution 75..600dpi",
                     "--source Flatbed|ADF|ADF Duplex [Flatbed]",
                     "--density 0..100 (in steps of 1) [50]",
                     "-l 0..215.9mm [0]", "-t 0..355.6mm [0]",
                     "-x 0..215.9mm [210]", "-y 0..355.6mm [297]",
                     "--device-status", "[read-only]"):
            self.assertIn(line, result.stdout)

    def test_a_wrong_password_is_access_denied(self):
        result = self.scanimage("-d", self.device, "-A", password="wrong")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Access to resource has been denied", result.stderr)


def with_an_error_on_the_stack(scenario):
    scenario["error_stack"] = [11003]


class Status(ScanimageTest):
    scenario_changes = with_an_error_on_the_stack

    def test_the_status_option_shows_the_error_with_its_meaning(self):
        result = self.scanimage("-d", self.device, "-A")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("--device-status <string> [error 11003: no such page in the document]",
                      result.stdout)


class Pages(ScanimageTest):
    def scan(self, mode, resolution, name, *extra):
        result = self.scanimage("-d", self.device, "--format=png", "--mode", mode.capitalize(),
                                "--resolution", str(resolution), "-o", name, *extra)
        self.assertEqual(result.returncode, 0, result.stderr)
        return os.path.join(self.folder, name)

    def test_a_colour_page_is_upright_in_true_colour(self):
        # A4 at 150 dpi: 210 mm and 297 mm are 2480 and 3508 in 1/300 inch.
        check_pattern(self, self.scan("color", 150, "page.png"), "color", (1240, 1754))

    def test_gray_and_lineart_pages(self):
        check_pattern(self, self.scan("gray", 100, "gray.png", "-x", "60", "-y", "40"), "gray")
        check_pattern(self, self.scan("lineart", 300, "lineart.png", "-x", "30", "-y", "20"),
                      "lineart")

    def test_a_density_within_the_range_scans_and_one_beyond_is_clamped(self):
        for density, shown in (("80", None), ("150", "100")):
            result = self.scanimage("-d", self.device, "--format=png", "--resolution", "75",
                                    "-x", "20", "-y", "10", "--density", density,
                                    "-o", "density.png")
            self.assertEqual(result.returncode, 0, result.stderr)
            check_pattern(self, os.path.join(self.folder, "density.png"), "color")
            if shown is not None:
                self.assertIn("rounded value of density from 150 to 100", result.stderr)

    def test_an_area_in_a_flatbed_batch_of_its_one_page(self):
        # The flatbed holds one page: the batch's next start finds no
        # documents, so a batch without a count ends (the time-out stops
        # scanimage should it not). A second scan on the same connection,
        # after the front end's cancel: tests/sane/sane_backend_test.cpp.
        result = self.scanimage("-d", self.device, "--format=png", "--resolution", "75",
                                "-l", "10", "-t", "10", "-x", "50", "-y", "30",
                                "--batch=area%d.png", timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("out of documents", result.stderr)
        pages = sorted(name for name in os.listdir(self.folder) if name.startswith("area"))
        self.assertEqual(pages, ["area1.png"])
        check_pattern(self, os.path.join(self.folder, "area1.png"), "color")


def feeder_of(sheets):
    def change(scenario):
        scenario["scanning"]["source"] = "feeder"
        scenario["scanning"]["sheets"] = sheets
    return change


class Feeder(ScanimageTest):
    scenario_changes = feeder_of(3)

    def test_a_batch_scans_every_sheet_then_ends(self):
        result = self.scanimage("-d", self.device, "--source", "ADF", "--format=png",
                                "--resolution", "75", "-x", "40", "-y", "30",
                                "--batch=sheet%d.png")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("out of documents", result.stderr)
        pages = sorted(name for name in os.listdir(self.folder) if name.startswith("sheet"))
        self.assertEqual(pages, ["sheet1.png", "sheet2.png", "sheet3.png"])
        for page in pages:
            check_pattern(self, os.path.join(self.folder, page), "color")

    def test_an_empty_feeder_is_no_documents(self):
        self.scanimage("-d", self.device, "--source", "ADF", "--format=png",
                       "--resolution", "75", "-x", "40", "-y", "30", "--batch=sheet%d.png")
        result = self.scanimage("-d", self.device, "--source", "ADF", "--format=png",
                                "--resolution", "75", "-o", "none.png")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Document feeder out of documents", result.stderr)


def stall_first_page(scenario):
    scenario["scanning"]["page_faults"] = [
        {"page": 1, "after_bytes": 200000, "action": "stall"}]


class Cancel(ScanimageTest):
    scenario_changes = stall_first_page

    def test_sigint_mid_page_ends_cleanly_and_the_next_scan_works(self):
        process = subprocess.Popen(
            [SCANIMAGE, "-d", self.device, "--format=png", "--resolution", "150",
             "-o", "cut.png"], env=self.env, cwd=self.folder, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            start_new_session=True)
        process.stdin.write("demo\ndemo\n")
        process.stdin.flush()
        # The page stalls after 200000 bytes; wait until the transfer is on.
        time.sleep(5)
        process.send_signal(signal.SIGINT)
        _, errors = process.communicate(timeout=60)
        self.assertIn("received signal", errors)
        self.assertIn("canceled", errors.lower())
        # The simulator's fault hit the first page only.
        check_pattern(self, Pages.scan(self, "color", 75, "after.png", "-x", "30", "-y", "20"),
                      "color")


def every_test_must_run():
    """In CI (CI=true) or a build with QUARTO_REQUIRE_ALL_TESTS, a test that
    the machine cannot run fails instead of skipping (docs/testing.md)."""
    return (os.environ.get("CI") in ("true", "1")
            or os.environ.get("QUARTO_REQUIRE_ALL_TESTS") == "1")


def skip_or_fail_for_machine(test, why):
    if every_test_must_run():
        test.fail(why + " (a skip is a failure here: CI=true or QUARTO_REQUIRE_ALL_TESTS)")
    test.skipTest(why)


def in_network_namespace(group):
    """Runs this file's test group in a network namespace of its own, whose
    loopback carries multicast: SSDP stays inside it."""
    setup = ("ip link set lo up && ip link set lo multicast on && "
             "ip route add 239.0.0.0/8 dev lo && exec \"$@\"")
    return subprocess.run(
        ["unshare", "-n", "sh", "-c", setup, "sh", sys.executable, os.path.abspath(__file__),
         MFPSIM, BACKEND_DIR, group], capture_output=True, text=True, timeout=300)


class Discovery(unittest.TestCase):
    def test_a_device_that_announces_itself_is_listed(self):
        if os.geteuid() != 0 or shutil.which("unshare") is None or shutil.which("ip") is None:
            skip_or_fail_for_machine(
                self, "needs root, unshare and ip to make a network namespace for SSDP")
        result = in_network_namespace("DiscoveryInNamespace")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class DiscoveryInNamespace(ScanimageTest):
    """Run by Discovery inside its namespace, never on the host's network."""

    def setUp(self):
        super().setUp()
        # The simulator again, now announcing itself; no device configured.
        # Its description document is served from the loopback's own address
        # (127.0.0.1, the interface the search runs on), while the device
        # listens on another: it is named by the address its description
        # gives (the presentation URL), where it can be opened.
        self.sim.stop()
        self.sim.address = "127.5.5.5"
        self.device = "quarto:127.5.5.5"
        with open(os.path.join(self.folder, "mfpsim.log"), "w") as log:
            self.sim.process = subprocess.Popen(
                [MFPSIM, "--address", self.sim.address, "--upnp",
                 "--friendly-name", "NORDVALE Quarto 4250"],
                stdout=log, stderr=subprocess.STDOUT)
        time.sleep(1)
        with open(os.path.join(self.env["SANE_CONFIG_DIR"], "quarto.conf"), "w") as out:
            out.write("user demo\ndiscover on\n")

    def test_lists_the_discovered_device(self):
        result = self.scanimage("-L")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("device `%s' is a NORDVALE Quarto 4250" % self.device, result.stdout)
        self.assertNotIn("quarto:127.0.0.1", result.stdout)

    def test_the_discovered_device_opens(self):
        listed = self.scanimage("-L")
        self.assertIn("device `%s'" % self.device, listed.stdout)
        result = self.scanimage("-d", self.device, "-A")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("--resolution 75..600dpi", result.stdout)


class StoredLogin(ScanimageTest):
    """The login stored with tolvex login (here in the file store: the
    session has no keyring) spares the front end's prompt."""

    def setUp(self):
        super().setUp()
        self.env.update({"DBUS_SESSION_BUS_ADDRESS": "", "XDG_RUNTIME_DIR": self.folder,
                         "XDG_CONFIG_HOME": os.path.join(self.folder, "config")})

    def tolvex(self, *arguments, password=None):
        env = dict(self.env)
        env.pop("LD_PRELOAD", None)
        env.pop("TOLVEX_PASSWORD", None)
        if password is not None:
            env["TOLVEX_PASSWORD"] = password
        return subprocess.run([TOLVEX] + list(arguments), env=env, cwd=self.folder,
                              capture_output=True, text=True, timeout=60,
                              stdin=subprocess.DEVNULL)

    def test_a_stored_login_is_used_without_asking(self):
        result = self.tolvex("login", "--host", self.sim.address, "--user", "demo",
                             password="demo")
        self.assertEqual(result.returncode, 0, result.stderr)
        # The front end's answer would be wrong: it is never asked.
        result = self.scanimage("-d", self.device, "-A", password="wrong")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("Authentication required", result.stderr)
        self.assertIn("--resolution 75..600dpi", result.stdout)

        self.assertEqual(self.tolvex("logout", "--host", self.sim.address).returncode, 0)
        result = self.scanimage("-d", self.device, "-A", password="wrong")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Access to resource has been denied", result.stderr)

    def test_a_credentials_file_others_may_read_is_not_used(self):
        result = self.tolvex("login", "--host", self.sim.address, "--user", "demo",
                             password="wrong")
        self.assertEqual(result.returncode, 0, result.stderr)
        os.chmod(os.path.join(self.folder, "config", "quarto", "credentials"), 0o644)
        # The front end is asked instead, and its answer is right.
        result = self.scanimage("-d", self.device, "-A")
        self.assertEqual(result.returncode, 0, result.stderr)


class Memory(ScanimageTest):
    def peak_kib(self, *arguments):
        process = subprocess.Popen(
            [SCANIMAGE, "-d", self.device, "--format=pnm"] + list(arguments),
            env=self.env, cwd=self.folder, stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
            start_new_session=True)
        process.stdin.write("demo\ndemo\n")
        process.stdin.close()
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        errors = process.stderr.read()
        process.stderr.close()
        self.assertEqual(process.returncode, 0, errors)
        return usage.ru_maxrss

    def test_a_600_dpi_page_needs_no_more_memory_than_a_small_one(self):
        small = self.peak_kib("--resolution", "600", "-x", "2", "-y", "2")
        large = self.peak_kib("--resolution", "600")  # A4: about 100 MB of rows
        self.assertLess(large - small, 16 * 1024,
                        "peak RSS %d KiB for A4 against %d KiB for 2 x 2 mm" % (large, small))


if __name__ == "__main__":
    MFPSIM, BACKEND_DIR = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2, exit=False).result
    # Skipped tests show as skipped in CTest (SKIP_RETURN_CODE), not as passed.
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(77 if result.skipped else 0)
