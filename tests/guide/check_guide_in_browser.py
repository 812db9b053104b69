#!/usr/bin/env python3
"""Opens the user guide in headless Chromium at two widths and checks what a reader sees.

    check_guide_in_browser.py GUIDE_FOLDER [SCREENSHOT_FOLDER]

At 1280 and 640 pixels wide: the page never scrolls sideways, no element of it scrolls
sideways on its own (a code block, a table), every picture has loaded, and the column a
table marks as its main one (a header cell of class "main") keeps at least half of the
table's width. A full-page screenshot of each width goes to SCREENSHOT_FOLDER, when given.

Prints each problem and exits 1 when there is one; exits 77 (skipped) only when Chromium
cannot be started. The browser is driven through the DevTools protocol on a pipe
(--remote-debugging-pipe), so no display and no network port are needed.
"""
import base64
import fcntl
import json
import os
import pathlib
import select
import shutil
import subprocess
import sys
import tempfile
import time

WIDTHS = (1280, 640)
HEIGHT = 900
SKIPPED = 77
START_TIMEOUT = 60  # seconds; Chromium's first start on a busy machine is slow
STEP_TIMEOUT = 60

# What the page shows, measured in the page itself.
MEASURE = r"""
(() => {
  const sideways = [];
  for (const element of document.querySelectorAll('body *')) {
    const overflow = getComputedStyle(element).overflowX;
    if ((overflow === 'auto' || overflow === 'scroll') &&
        element.scrollWidth > element.clientWidth + 1) {
      sideways.push(`<${element.tagName.toLowerCase()}> ${element.scrollWidth} px in ` +
                    `${element.clientWidth} px: ` + element.textContent.trim().slice(0, 40));
    }
  }
  const squeezed = [];
  for (const main of document.querySelectorAll('th.main')) {
    const table = main.closest('table');
    const share = main.getBoundingClientRect().width / table.getBoundingClientRect().width;
    if (share < 0.5) {
      squeezed.push(`column "${main.textContent.trim()}" has ${Math.round(share * 100)} % ` +
                    `of its table`);
    }
  }
  return {
    scrollWidth: document.documentElement.scrollWidth,
    innerWidth: window.innerWidth,
    height: document.documentElement.scrollHeight,
    images: Array.from(document.images, image => ({
      src: image.getAttribute('src'), complete: image.complete, width: image.naturalWidth})),
    sideways,
    squeezed,
  };
})()
"""


class BrowserGone(Exception):
    pass


def above_ten(descriptor):
    moved = fcntl.fcntl(descriptor, fcntl.F_DUPFD_CLOEXEC, 10)
    os.close(descriptor)
    return moved


class Browser:
    """Chromium on a DevTools pipe: messages are JSON, each ended by a zero byte."""

    def __init__(self, executable, profile):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()
        # Chromium reads the pipe on descriptor 3 and writes on 4; the child's ends are moved
        # above them first, so that putting one in place never closes the other.
        to_browser_read = above_ten(to_browser_read)
        from_browser_write = above_ten(from_browser_write)
        # As root, Chromium starts only without its sandbox.
        command = ["bash", "-c",
                   f'exec "$0" "$@" 3<&{to_browser_read} 4>&{from_browser_write} '
                   f"{to_browser_read}<&- {from_browser_write}>&-",
                   executable, "--headless", "--no-sandbox", "--disable-gpu",
                   "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
                   "--hide-scrollbars", "--force-device-scale-factor=1",
                   f"--user-data-dir={profile}", "about:blank"]
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(command, pass_fds=(to_browser_read, from_browser_write),
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=self.log)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def log_tail(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace").strip()[-2000:]

    def send(self, method, params=None, session=None, timeout=STEP_TIMEOUT):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        except OSError as error:
            raise BrowserGone(f"{method}: {error}")
        while True:
            reply = self.receive(time.monotonic() + timeout, method)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]
            self.events.append(reply)

    def wait_for(self, method, session, timeout=STEP_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events:
                if event.get("method") == method and event.get("sessionId") == session:
                    self.events.remove(event)
                    return event
            self.events.append(self.receive(deadline, method))

    def receive(self, deadline, waiting_for):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserGone(f"no answer to {waiting_for}")
            ready, _, _ = select.select([self.from_browser], [], [], left)
            if ready:
                chunk = os.read(self.from_browser, 1 << 20)
                if not chunk:
                    raise BrowserGone(f"the browser ended while waiting for {waiting_for}")
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def close(self):
        try:
            os.write(self.to_browser, json.dumps(
                {"id": 0, "method": "Browser.close"}).encode() + b"\0")
        except OSError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)


def look_at(browser, url, width, screenshot):
    """The problems of the page at `url` seen `width` pixels wide."""
    target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
    session = browser.send("Target.attachToTarget",
                           {"targetId": target, "flatten": True})["sessionId"]
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False},
                 session)
    browser.send("Page.enable", {}, session)
    browser.send("Page.navigate", {"url": url}, session)
    browser.wait_for("Page.loadEventFired", session)
    page = browser.send("Runtime.evaluate", {"expression": MEASURE, "returnByValue": True},
                        session)["result"]["value"]

    problems = []
    if page["scrollWidth"] > page["innerWidth"]:
        problems.append(f"{width} px: the page is {page['scrollWidth']} px wide and scrolls "
                        "sideways")
    problems += [f"{width} px: scrolls sideways: {item}" for item in page["sideways"]]
    problems += [f"{width} px: {item}" for item in page["squeezed"]]
    for image in page["images"]:
        if not image["complete"] or image["width"] == 0:
            problems.append(f"{width} px: picture {image['src']} not loaded")

    shot = browser.send("Page.captureScreenshot", {
        "format": "png", "captureBeyondViewport": True,
        "clip": {"x": 0, "y": 0, "width": width, "height": page["height"], "scale": 1}},
        session)
    if screenshot:
        screenshot.write_bytes(base64.b64decode(shot["data"]))
    browser.send("Target.closeTarget", {"targetId": target})
    return problems


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    index = pathlib.Path(sys.argv[1], "index.html").resolve()
    shots = pathlib.Path(sys.argv[2]) if len(sys.argv) == 3 else None
    if not index.is_file():
        print(f"{index}: missing")
        return 1
    if shots:
        shots.mkdir(parents=True, exist_ok=True)

    executable = os.environ.get("TUNLEX_CHROMIUM") or shutil.which("chromium")
    if not executable or not os.access(executable, os.X_OK):
        print("skipped: no Chromium (the Debian package chromium)")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="guide-browser-") as profile:
        browser = Browser(executable, profile)
        try:
            try:
                browser.send("Browser.getVersion", timeout=START_TIMEOUT)
            except BrowserGone as error:
                print(f"skipped: Chromium did not start ({error})\n{browser.log_tail()}")
                return SKIPPED
            problems = []
            for width in WIDTHS:
                problems += look_at(browser, index.as_uri(), width,
                                    shots / f"guide-{width}.png" if shots else None)
        except BrowserGone as error:
            print(f"the browser stopped answering: {error}\n{browser.log_tail()}")
            return 1
        finally:
            browser.close()
    for problem in problems:
        print(problem)
    print(f"{len(problems)} problem(s)" + (f"; screenshots in {shots}" if shots else ""))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
