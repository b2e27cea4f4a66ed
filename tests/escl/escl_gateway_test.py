#!/usr/bin/python3
"""The eSCL gateway end to end: quarto-escl in front of the device
simulator, both on a random loopback address; Debian's scanimage through
the sane-airscan backend, and plain HTTP requests, well formed and not.
Pages are compared with the simulator's test pattern (the simulator and the
pattern's check come from tests/sane/scanimage_test.py).

    escl_gateway_test.py MFPSIM GATEWAY [TEST_NAME]
"""
import http.client
import os
import re
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sane"))
import scanimage_test  # noqa: E402  the simulator and the test pattern
from scanimage_test import Simulator, check_pattern, default_scenario  # noqa: E402

GATEWAY = None
SCANIMAGE = shutil.which("scanimage") or "/usr/bin/scanimage"
PDFIMAGES = shutil.which("pdfimages")
AIRSCAN = "/usr/lib/x86_64-linux-gnu/sane/libsane-airscan.so.1"
ESCL = "http://schemas.hp.com/imaging/escl/2011/05/03"
PWG = "http://www.pwg.org/schemas/2010/12/sm"


def settings_document(source="Platen", mode="RGB24", resolution=75, width=480, height=360,
                      document_format="image/png"):
    """A ScanSettings document as a client posts it; the region in 300ths
    of an inch (480 x 360: 1.6 x 1.2 inches, 120 x 90 pixels at 75 dpi)."""
    return ("<?xml version='1.0' encoding='UTF-8'?>"
            "<scan:ScanSettings xmlns:scan='%s' xmlns:pwg='%s'>"
            "<pwg:Version>2.63</pwg:Version>"
            "<pwg:ScanRegions><pwg:ScanRegion>"
            "<pwg:ContentRegionUnits>escl:ThreeHundredthsOfInches</pwg:ContentRegionUnits>"
            "<pwg:XOffset>0</pwg:XOffset><pwg:YOffset>0</pwg:YOffset>"
            "<pwg:Width>%d</pwg:Width><pwg:Height>%d</pwg:Height>"
            "</pwg:ScanRegion></pwg:ScanRegions>"
            "<pwg:InputSource>%s</pwg:InputSource><scan:ColorMode>%s</scan:ColorMode>"
            "<scan:XResolution>%d</scan:XResolution><scan:YResolution>%d</scan:YResolution>"
            "<pwg:DocumentFormat>%s</pwg:DocumentFormat></scan:ScanSettings>"
            % (ESCL, PWG, width, height, source, mode, resolution, resolution,
               document_format)).encode()


class Gateway:
    """quarto-escl on the simulator's address, on a port of its choice."""

    def __init__(self, folder, device, *extra, listen=None, env=None, password="demo",
                 name="gateway"):
        self.log_path = os.path.join(folder, name + ".log")
        env = dict(env or os.environ, TMPDIR=folder,
                   QUARTO_REGISTRY_FILE=os.path.join(folder, "registry"))
        env.pop("TOLVEX_PASSWORD", None)
        if password is not None:
            env["TOLVEX_PASSWORD"] = password
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(
            [GATEWAY, "--device", device, "--user", "demo", "--address", listen or device,
             "--port", "0"] + list(extra),
            stdout=subprocess.PIPE, stderr=self.log, env=env, text=True)
        line = self.process.stdout.readline()
        found = re.search(r"(https?)://([0-9.]+):(\d+)/eSCL", line)
        if not found:
            self.stop()
            raise RuntimeError("the gateway did not start: %r %s" % (line, self.text()))
        self.scheme, self.host, self.port = found.group(1), found.group(2), int(found.group(3))
        self.url = "%s://%s:%d/eSCL" % (self.scheme, self.host, self.port)
        self.tls_context = None  # for HTTPS: the context that trusts the gateway

    def text(self):
        with open(self.log_path) as log:
            return log.read()

    def wait_for_log(self, text, seconds=20):
        """Whether text comes into the gateway's log within seconds."""
        deadline = time.monotonic() + seconds
        while text not in self.text():
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True

    def request(self, method, path, body=None, headers=None, timeout=60):
        """One request on a connection of its own: (status, headers, body)."""
        if self.scheme == "https":
            connection = http.client.HTTPSConnection(self.host, self.port, timeout=timeout,
                                                     context=self.tls_context)
        else:
            connection = http.client.HTTPConnection(self.host, self.port, timeout=timeout)
        try:
            connection.request(method, "/eSCL" + path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def post_job(self, document):
        status, headers, body = self.request("POST", "/ScanJobs", document,
                                             {"Content-Type": "text/xml"})
        location = headers.get("Location", "")
        return status, location[location.find("/eSCL/ScanJobs/") + len("/eSCL"):], body

    def worker_pids(self):
        """The gateway's child processes (their parent is the process, whichever
        of its threads started them)."""
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/status" % entry) as status:
                    fields = dict(line.split(":\t", 1) for line in status if ":\t" in line)
            except OSError:
                continue  # a process that has just ended
            # An ended worker that is not reaped counts too.
            if int(fields.get("PPid", "0")) == self.process.pid:
                pids.append(int(entry))
        return pids

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)
        self.process.stdout.close()
        self.log.close()


class GatewayTest(unittest.TestCase):
    scenario_changes = None
    gateway_flags = ()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quarto-escl-test-")
        scanimage_test.MFPSIM = MFPSIM
        scenario = default_scenario()
        if self.scenario_changes:
            type(self).scenario_changes(scenario)
        self.sim = Simulator(self.folder, scenario)
        try:
            self.gateway = Gateway(self.folder, self.sim.address, *self.flags())
        except Exception:
            self.sim.stop()
            raise
        conf = os.path.join(self.folder, "sane.d")
        os.mkdir(conf)
        with open(os.path.join(conf, "dll.conf"), "w") as out:
            out.write("airscan\n")
        # The gateway alone: no DNS-SD or WS-Discovery search on the network.
        with open(os.path.join(conf, "airscan.conf"), "w") as out:
            out.write("[options]\ndiscovery = disable\nws-discovery = off\n"
                      "[devices]\n\"Quarto\" = %s, eSCL\n" % self.gateway.url)
        self.env = dict(os.environ, SANE_CONFIG_DIR=conf, HOME=self.folder,
                        TMPDIR=self.folder)
        self.env.pop("LD_PRELOAD", None)

    def flags(self):
        """The gateway's flags, once the simulator's address is known."""
        return self.gateway_flags

    def tearDown(self):
        self.gateway.stop()
        self.sim.stop()
        log = self.gateway.text()
        self.assertNotIn("demo", log.replace("--user demo", ""),
                         "the password reached the gateway's log")
        self.assertNotIn("ERROR: AddressSanitizer", log)
        self.assertNotIn("ERROR: LeakSanitizer", log)
        self.assertNotIn("WARNING: ThreadSanitizer", log)
        self.assertNotIn("runtime error", log)
        shutil.rmtree(self.folder, ignore_errors=True)

    def scanimage(self, *arguments, timeout=120):
        return subprocess.run([SCANIMAGE] + list(arguments), env=self.env, cwd=self.folder,
                              capture_output=True, text=True, timeout=timeout,
                              stdin=subprocess.DEVNULL)

    def scan_png(self, name, *extra):
        result = self.scanimage("-d", "airscan:e0:Quarto", "--format=png", *extra, "-o", name)
        self.assertEqual(result.returncode, 0, result.stderr + self.gateway.text())
        return os.path.join(self.folder, name)

    def assert_still_serving(self):
        status, _, body = self.gateway.request("GET", "/ScannerCapabilities", timeout=30)
        self.assertEqual(status, 200)
        self.assertIn(b"ScannerCapabilities", body)
        status, location, _ = self.gateway.post_job(settings_document())
        self.assertEqual(status, 201, self.gateway.text())
        status, headers, page = self.gateway.request("GET", location + "/NextDocument")
        self.assertEqual(status, 200, self.gateway.text())
        self.assertEqual(headers.get("Content-Type"), "image/png")
        self.assertEqual(page[:8], b"\x89PNG\r\n\x1a\n")
        status, _, _ = self.gateway.request("GET", location + "/NextDocument")
        self.assertEqual(status, 404)


def needs_airscan(test):
    if not os.path.exists(AIRSCAN) or not os.path.exists(SCANIMAGE):
        scanimage_test.skip_or_fail_for_machine(
            test, "scanimage and Debian's sane-airscan are needed (sane-utils, sane-airscan)")


class Scanimage(GatewayTest):
    def test_lists_the_gateway_and_scans_a_colour_page(self):
        needs_airscan(self)
        result = self.scanimage("-L")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("device `airscan:e0:Quarto' is a eSCL Quarto", result.stdout)
        # Nobody else could reach a gateway on loopback: it is not advertised.
        self.assertTrue(self.gateway.wait_for_log(
            "not advertised over DNS-SD: it listens on loopback only"), self.gateway.text())
        path = self.scan_png("page.png", "--mode", "Color", "--resolution", "150",
                             "-x", "50", "-y", "40")
        # 50 x 40 mm at 150 dpi; the pattern pixel for pixel.
        check_pattern(self, path, "color", (295, 236))

    def test_gray_and_a_second_scan_on_the_same_gateway(self):
        needs_airscan(self)
        check_pattern(self, self.scan_png("gray.png", "--mode", "Gray", "--resolution", "100",
                                          "-x", "60", "-y", "40"), "gray")
        # Sizes of whole pixels: a client rounds a part pixel up, the device
        # down, and the client fills the difference with white.
        check_pattern(self, self.scan_png("again.png", "--resolution", "75",
                                          "-x", "30.48", "-y", "20.32"), "color", (90, 60))


def feeder_of(sheets):
    def change(scenario):
        scenario["scanning"]["source"] = "feeder"
        scenario["scanning"]["sheets"] = sheets
    return change


class Feeder(GatewayTest):
    scenario_changes = feeder_of(3)

    def test_a_batch_of_three_sheets_through_scanimage(self):
        needs_airscan(self)
        result = self.scanimage("-d", "airscan:e0:Quarto", "--source", "ADF", "--format=png",
                                "--resolution", "75", "-x", "40.64", "-y", "30.48",
                                "--batch=sheet%d.png")
        self.assertEqual(result.returncode, 0, result.stderr + self.gateway.text())
        pages = sorted(name for name in os.listdir(self.folder) if name.startswith("sheet"))
        self.assertEqual(pages, ["sheet1.png", "sheet2.png", "sheet3.png"])
        for page in pages:
            check_pattern(self, os.path.join(self.folder, page), "color", (120, 90))

    def test_three_sheets_as_pdf_documents_then_no_more(self):
        if PDFIMAGES is None:
            scanimage_test.skip_or_fail_for_machine(self, "pdfimages is needed (poppler-utils)")
        status, location, body = self.gateway.post_job(
            settings_document(source="Feeder", document_format="application/pdf"))
        self.assertEqual(status, 201, body)
        for sheet in (1, 2, 3):
            status, headers, document = self.gateway.request("GET", location + "/NextDocument")
            self.assertEqual(status, 200, self.gateway.text())
            self.assertEqual(headers.get("Content-Type"), "application/pdf")
            self.assertTrue(document.startswith(b"%PDF-"))
            path = os.path.join(self.folder, "sheet%d.pdf" % sheet)
            with open(path, "wb") as out:
                out.write(document)
            # The page's image, exactly as the gateway put it in.
            subprocess.run([PDFIMAGES, "-png", path, path], check=True, timeout=60)
            check_pattern(self, path + "-000.png", "color", (120, 90))
        status, _, _ = self.gateway.request("GET", location + "/NextDocument")
        self.assertEqual(status, 404)
        _, _, status_document = self.gateway.request("GET", "/ScannerStatus")
        self.assertIn(b"<pwg:JobState>Completed</pwg:JobState>", status_document)
        self.assertIn(b"<pwg:State>Idle</pwg:State>", status_document)

    def test_an_empty_feeder_is_a_conflict(self):
        status, location, _ = self.gateway.post_job(settings_document(source="Feeder"))
        self.assertEqual(status, 201)
        for _ in range(3):
            self.assertEqual(self.gateway.request("GET", location + "/NextDocument")[0], 200)
        self.assertEqual(self.gateway.request("GET", location + "/NextDocument")[0], 404)
        status, _, body = self.gateway.post_job(settings_document(source="Feeder"))
        self.assertEqual(status, 409, body)


def stall_first_page(scenario):
    scenario["scanning"]["page_faults"] = [
        {"page": 1, "after_bytes": 200000, "action": "stall"}]


class Cancel(GatewayTest):
    scenario_changes = stall_first_page

    def start_stalled_job(self):
        # A page larger than the fault's 200000 bytes: 150 dpi, 100 x 100 mm.
        status, location, body = self.gateway.post_job(
            settings_document(resolution=150, width=1181, height=1181))
        self.assertEqual(status, 201, body)
        fetched = {}

        def fetch():
            try:
                fetched["answer"] = self.gateway.request("GET", location + "/NextDocument",
                                                         timeout=120)
            except (ConnectionError, http.client.HTTPException) as error:
                fetched["answer"] = (None, {}, str(error).encode())
        fetcher = threading.Thread(target=fetch)
        fetcher.start()
        time.sleep(2)  # the transfer is under way and has stalled
        return location, fetcher, fetched

    def test_a_delete_mid_page_cancels_and_the_next_job_works(self):
        location, fetcher, fetched = self.start_stalled_job()
        started = time.monotonic()
        status, _, _ = self.gateway.request("DELETE", location)
        self.assertEqual(status, 200)
        fetcher.join(30)
        self.assertFalse(fetcher.is_alive())
        self.assertLess(time.monotonic() - started, 15)
        self.assertEqual(fetched["answer"][0], 404)
        _, _, status_document = self.gateway.request("GET", "/ScannerStatus")
        self.assertIn(b"<pwg:JobState>Canceled</pwg:JobState>", status_document)
        self.assertEqual(self.gateway.worker_pids(), [])
        self.assert_still_serving()

    def test_a_second_client_is_told_the_scanner_is_busy(self):
        location, fetcher, _ = self.start_stalled_job()
        status, headers, _ = self.gateway.request("POST", "/ScanJobs", settings_document())
        self.assertEqual(status, 503)
        self.assertIn("Retry-After", headers)
        _, _, status_document = self.gateway.request("GET", "/ScannerStatus")
        self.assertIn(b"<pwg:State>Processing</pwg:State>", status_document)
        # A second fetch of the same job while the first waits.
        self.assertEqual(self.gateway.request("GET", location + "/NextDocument")[0], 503)
        self.assertEqual(self.gateway.request("DELETE", location)[0], 200)
        fetcher.join(30)
        self.assert_still_serving()

    def test_a_worker_that_dies_fails_its_job_only(self):
        location, fetcher, fetched = self.start_stalled_job()
        workers = self.gateway.worker_pids()
        self.assertEqual(len(workers), 1)
        os.kill(workers[0], signal.SIGKILL)
        fetcher.join(30)
        self.assertEqual(fetched["answer"][0], 500)
        self.assertEqual(self.gateway.request("GET", location + "/NextDocument")[0], 404)
        _, _, status_document = self.gateway.request("GET", "/ScannerStatus")
        self.assertIn(b"<pwg:JobState>Aborted</pwg:JobState>", status_document)
        self.assert_still_serving()

    def test_the_gateway_stops_promptly_while_a_fetch_waits(self):
        _, fetcher, _ = self.start_stalled_job()
        workers = self.gateway.worker_pids()
        started = time.monotonic()
        self.gateway.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.gateway.process.wait(30), 0, self.gateway.text())
        self.assertLess(time.monotonic() - started, 15)
        fetcher.join(30)
        self.assertFalse(fetcher.is_alive())
        for pid in workers:
            self.assertFalse(os.path.exists("/proc/%d" % pid), "worker %d is left" % pid)

    def test_sigint_of_scanimage_mid_page_then_a_scan_works(self):
        needs_airscan(self)
        process = subprocess.Popen(
            [SCANIMAGE, "-d", "airscan:e0:Quarto", "--format=png", "--resolution", "150",
             "-o", "cut.png"], env=self.env, cwd=self.folder, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        time.sleep(4)
        process.send_signal(signal.SIGINT)
        _, errors = process.communicate(timeout=60)
        self.assertIn("received signal", errors)
        deadline = time.monotonic() + 20
        while self.gateway.worker_pids() and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(self.gateway.worker_pids(), [], self.gateway.text())
        check_pattern(self, self.scan_png("after.png", "--resolution", "75", "-x", "30.48",
                                          "-y", "20.32"), "color", (90, 60))


class Requests(GatewayTest):
    gateway_flags = ("--client-timeout", "2", "--job-timeout", "2")

    def raw(self, data, timeout=10):
        """Sends bytes as they are; the status line's code, or None when the
        gateway closed the connection without one."""
        with socket.create_connection((self.gateway.host, self.gateway.port), timeout) as s:
            s.sendall(data)
            answer = b""
            try:
                while b"\r\n" not in answer:
                    chunk = s.recv(4096)
                    if not chunk:
                        break
                    answer += chunk
            except ConnectionResetError:
                pass
        found = re.match(rb"HTTP/1\.[01] (\d{3})", answer)
        return int(found.group(1)) if found else None

    def test_malformed_and_oversized_requests(self):
        job = "/ScanJobs/00000000-0000-0000-0000-000000000000"
        cases = [
            ("POST", "/ScanJobs", b"this is not XML", 400),
            ("POST", "/ScanJobs", b"", 400),
            ("POST", "/ScanJobs", b"<ScanSettings><XResolution>x</XResolution></ScanSettings>",
             400),
            ("POST", "/ScanJobs", b"<ScannerStatus/>", 400),
            ("POST", "/ScanJobs", b"<scan:ScanSettings xmlns:scan='%s'>" % ESCL.encode(), 400),
            ("POST", "/ScanJobs", settings_document(mode="RGB48"), 409),
            ("POST", "/ScanJobs", settings_document(resolution=4800), 409),
            ("POST", "/ScanJobs", settings_document(document_format="image/tiff"), 409),
            ("POST", "/ScanJobs", settings_document(width=99999), 409),
            ("POST", "/ScanJobs", b"<ScanSettings>" + b" " * 70000 + b"</ScanSettings>", 413),
            ("GET", "/ScanJobs", None, 405),
            ("PUT", "/ScannerStatus", b"x", 405),
            ("POST", "/ScannerCapabilities", b"x", 405),
            ("GET", job, None, 405),
            ("GET", "/NoSuchThing", None, 404),
            ("GET", "/ScanJobs/../../etc/passwd/NextDocument", None, 404),
            ("GET", "/ScanJobs/x/NextDocument", None, 404),
            ("GET", job + "/NextDocument", None, 404),
            ("HEAD", job + "/NextDocument", None, 405),  # it would take a page unseen
            ("DELETE", job, None, 404),
        ]
        for method, path, body, expected in cases:
            with self.subTest(method=method, path=path, body=(body or b"")[:40]):
                status, _, answer = self.gateway.request(method, path, body)
                self.assertEqual(status, expected, answer)
        self.assert_still_serving()

    def test_announced_sizes_and_headers_out_of_bounds(self):
        address = self.gateway.host.encode()
        cases = [
            # A body announced far too large is refused before it is read.
            (b"POST /eSCL/ScanJobs HTTP/1.1\r\nHost: %s\r\nContent-Length: 10000000000\r\n\r\n"
             % address, 413),
            # A header block larger than a connection's memory.
            (b"GET /eSCL/ScannerStatus HTTP/1.1\r\nHost: %s\r\nX-Filler: %s\r\n\r\n"
             % (address, b"a" * 40000), 431),
            # A chunked body past the limit: the connection is dropped.
            (b"POST /eSCL/ScanJobs HTTP/1.1\r\nHost: %s\r\nTransfer-Encoding: chunked\r\n\r\n"
             b"11170\r\n%s\r\n0\r\n\r\n" % (address, b"<" * 70000), None),
            # Not HTTP: the connection is closed without an answer.
            (b"NONSENSE\r\n\r\n", None),
            (b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + b"\x00" * 200, None),
        ]
        for data, expected in cases:
            with self.subTest(request=data[:60]):
                self.assertEqual(self.raw(data), expected)
        self.assert_still_serving()

    def test_a_job_nobody_fetches_from_is_cancelled(self):
        status, location, _ = self.gateway.post_job(settings_document())
        self.assertEqual(status, 201)
        deadline = time.monotonic() + 20
        while self.gateway.worker_pids() and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(self.gateway.worker_pids(), [], self.gateway.text())
        _, _, status_document = self.gateway.request("GET", "/ScannerStatus")
        self.assertIn(b"<pwg:JobStateReason>JobTimedOut</pwg:JobStateReason>", status_document)
        self.assertEqual(self.gateway.request("GET", location + "/NextDocument")[0], 404)
        self.assert_still_serving()

    def test_a_refused_login_is_a_scanner_that_is_down(self):
        refused = Gateway(self.folder, self.sim.address, password="not-the-secret",
                          name="refused")
        try:
            status, _, _ = refused.request("GET", "/ScannerCapabilities")
            self.assertEqual(status, 503)
            _, _, status_document = refused.request("GET", "/ScannerStatus")
            self.assertIn(b"<pwg:State>Down</pwg:State>", status_document)
            self.assertEqual(refused.post_job(settings_document())[0], 503)
        finally:
            refused.stop()
        self.assertNotIn("not-the-secret", refused.text())
        self.assert_still_serving()

    def test_a_stored_login_needs_no_password_in_the_environment(self):
        # The file store of "tolvex login", where the session has no keyring.
        config = os.path.join(self.folder, "config")
        os.makedirs(os.path.join(config, "quarto"), mode=0o700)
        path = os.path.join(config, "quarto", "credentials")
        with open(os.open(path, os.O_WRONLY | os.O_CREAT, 0o600), "w") as out:
            out.write("%s\tdemo\t%s\n" % (self.sim.address, b"demo".hex()))
        env = dict(os.environ, XDG_CONFIG_HOME=config)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        stored = Gateway(self.folder, self.sim.address, password=None, env=env, name="stored")
        try:
            status, location, _ = stored.post_job(settings_document())
            self.assertEqual(status, 201, stored.text())
            self.assertEqual(stored.request("GET", location + "/NextDocument")[0], 200)
        finally:
            stored.stop()
        # And with neither, the gateway says so at once.
        os.remove(path)
        with self.assertRaises(RuntimeError) as refused:
            Gateway(self.folder, self.sim.address, password=None, env=env, name="none")
        self.assertIn("tolvex login", str(refused.exception))

    def test_a_slow_client_is_dropped_and_others_are_served_meanwhile(self):
        with socket.create_connection((self.gateway.host, self.gateway.port), 30) as slow:
            slow.sendall(b"GET /eSCL/ScannerStatus HTTP/1.1\r\nHost: x\r\n")  # and no more
            status, _, _ = self.gateway.request("GET", "/ScannerStatus")
            self.assertEqual(status, 200)
            started = time.monotonic()
            slow.settimeout(15)
            self.assertEqual(slow.recv(4096), b"")  # closed by the gateway
            self.assertLess(time.monotonic() - started, 10)
        self.assert_still_serving()


class Tls(GatewayTest):
    """HTTPS with a certificate of the test's own for the gateway's address."""

    def flags(self):
        self.certificate = os.path.join(self.folder, "gateway.pem")
        key = os.path.join(self.folder, "gateway.key")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                        "-keyout", key, "-out", self.certificate, "-days", "1",
                        "-subj", "/CN=" + self.sim.address,
                        "-addext", "subjectAltName=IP:" + self.sim.address],
                       check=True, capture_output=True, timeout=60)
        return ("--tls-certificate", self.certificate, "--tls-key", key)

    def test_scans_over_https_only(self):
        self.assertEqual(self.gateway.scheme, "https")
        self.gateway.tls_context = ssl.create_default_context(cafile=self.certificate)
        status, headers, _ = self.gateway.request("POST", "/ScanJobs", settings_document())
        self.assertEqual(status, 201, self.gateway.text())
        location = headers["Location"]
        self.assertTrue(location.startswith("https://"), location)
        job = location[location.find("/eSCL/ScanJobs/") + len("/eSCL"):]
        self.assertEqual(self.gateway.request("DELETE", job)[0], 200)
        self.assert_still_serving()
        # Plain HTTP on the same port gets no answer.
        with socket.create_connection((self.gateway.host, self.gateway.port), 10) as plain:
            plain.sendall(b"GET /eSCL/ScannerStatus HTTP/1.1\r\nHost: x\r\n\r\n")
            try:
                self.assertNotIn(b"ScannerStatus", plain.recv(4096))
            except ConnectionResetError:
                pass

    def test_scanimage_through_airscan_over_https(self):
        needs_airscan(self)
        check_pattern(self, self.scan_png("tls.png", "--resolution", "75", "-x", "30.48",
                                          "-y", "20.32"), "color", (90, 60))

    def test_a_certificate_without_its_key_is_refused_at_the_start(self):
        with self.assertRaises(RuntimeError) as refused:
            Gateway(self.folder, self.sim.address, "--tls-certificate", self.certificate,
                    name="half")
        self.assertIn("go together", str(refused.exception))
        with self.assertRaises(RuntimeError) as refused:
            Gateway(self.folder, self.sim.address, "--tls-certificate", self.certificate,
                    "--tls-key", self.certificate, name="wrong")
        self.assertIn("certificate and key", str(refused.exception))


def in_network_namespace(group):
    """Runs this file's test group in a network and mount namespace of its
    own: a veth pair with 192.0.2.1 (multicast stays inside), and a /run of
    its own for the Avahi daemon the test starts."""
    setup = ("ip link set lo up && ip link add escl0 type veth peer name escl1 && "
             "ip link set escl1 up && ip addr add 192.0.2.1/24 dev escl0 && "
             "ip link set escl0 up && mount -t tmpfs tmpfs /run && exec \"$@\"")
    return subprocess.run(
        ["unshare", "-n", "-m", "sh", "-c", setup, "sh", sys.executable,
         os.path.abspath(__file__), MFPSIM, GATEWAY, group],
        capture_output=True, text=True, timeout=280,
        env=dict(os.environ, QUARTO_ESCL_TEST_NAMESPACE="1"))


class Discovery(unittest.TestCase):
    def test_the_gateway_is_found_over_dns_sd_and_scans(self):
        tools = ("unshare", "ip", "dbus-daemon", "avahi-daemon")
        if os.geteuid() != 0 or any(shutil.which(tool) is None for tool in tools):
            scanimage_test.skip_or_fail_for_machine(
                self, "needs root, unshare, ip, dbus-daemon and avahi-daemon (avahi-daemon) "
                "for a network namespace with an Avahi daemon of its own")
        needs_airscan(self)
        result = in_network_namespace("DiscoveryInNamespace")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
"""

AVAHI_CONFIG = """[server]
host-name=quarto-escl-test
use-ipv4=yes
use-ipv6=no
allow-interfaces=escl0
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-workstation=no
publish-hinfo=no
"""


class DiscoveryInNamespace(unittest.TestCase):
    """Run by Discovery inside its namespace, never on the host's network:
    a D-Bus system bus and an Avahi daemon of the test's own, the
    simulator on 127.0.0.1, the gateway on 192.0.2.1 advertising itself,
    and sane-airscan with its discovery on."""

    def wait_for(self, path, text, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            with open(path) as log:
                if text in log.read():
                    return
            time.sleep(0.1)
        with open(path) as log:
            self.fail("%r never came in %s: %s" % (text, path, log.read()))

    def setUp(self):
        # Never on the host's network: an Avahi daemon there would speak
        # multicast on its interfaces.
        inside = subprocess.run(["ip", "-o", "addr", "show", "dev", "escl0"],
                                capture_output=True, text=True)
        if os.environ.get("QUARTO_ESCL_TEST_NAMESPACE") != "1" or "192.0.2.1" not in inside.stdout:
            self.skipTest("runs only inside the network namespace that Discovery makes")
        self.folder = tempfile.mkdtemp(prefix="quarto-escl-dnssd-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        bus = os.path.join(self.folder, "bus")
        with open(os.path.join(self.folder, "bus.conf"), "w") as out:
            out.write(BUS_CONFIG % bus)
        with open(os.path.join(self.folder, "avahi.conf"), "w") as out:
            out.write(AVAHI_CONFIG)
        self.env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS="unix:path=" + bus)
        self.start("dbus", ["dbus-daemon", "--config-file",
                            os.path.join(self.folder, "bus.conf"), "--nofork", "--nopidfile"])
        deadline = time.monotonic() + 10
        while not os.path.exists(bus) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.start("avahi", ["avahi-daemon", "-f", os.path.join(self.folder, "avahi.conf"),
                             "--no-drop-root", "--no-chroot", "--no-rlimits"])
        self.wait_for(os.path.join(self.folder, "avahi.log"), "Server startup complete")
        scanimage_test.MFPSIM = MFPSIM
        self.sim = Simulator(self.folder, default_scenario())
        self.addCleanup(self.sim.stop)
        self.gateway = Gateway(self.folder, self.sim.address, listen="192.0.2.1", env=self.env)
        self.addCleanup(self.gateway.stop)
        self.wait_for(self.gateway.log_path, "advertised as")

    def start(self, name, command):
        """Starts a daemon of the test's own; it ends with the test, even
        when the set-up fails later on (cleanups run in reverse order)."""
        with open(os.path.join(self.folder, name + ".log"), "w") as log:
            process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT,
                                       env=self.env)

        def stop():
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(10)
        self.addCleanup(stop)

    def test_airscan_finds_the_advert_and_scans_through_it(self):
        conf = os.path.join(self.folder, "sane.d")
        os.mkdir(conf)
        with open(os.path.join(conf, "dll.conf"), "w") as out:
            out.write("airscan\n")
        with open(os.path.join(conf, "airscan.conf"), "w") as out:
            out.write("[options]\nws-discovery = off\n")
        env = dict(self.env, SANE_CONFIG_DIR=conf, HOME=self.folder, TMPDIR=self.folder)
        listed = subprocess.run([SCANIMAGE, "-L"], env=env, capture_output=True, text=True,
                                timeout=60, stdin=subprocess.DEVNULL)
        self.assertIn("device `airscan:e0:NORDVALE Quarto 4250' is a eSCL NORDVALE Quarto 4250 "
                      "ip=192.0.2.1", listed.stdout, listed.stderr)
        page = os.path.join(self.folder, "found.png")
        scanned = subprocess.run(
            [SCANIMAGE, "-d", "airscan:e0:NORDVALE Quarto 4250", "--format=png",
             "--resolution", "75", "-x", "30.48", "-y", "20.32", "-o", page],
            env=env, capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL)
        self.assertEqual(scanned.returncode, 0, scanned.stderr + self.gateway.text())
        check_pattern(self, page, "color", (90, 60))


if __name__ == "__main__":
    MFPSIM, GATEWAY = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(77 if result.skipped else 0)
