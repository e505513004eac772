#!/usr/bin/python3
"""Prints local HTML pages to PDF files with one headless Chromium, driven through its DevTools pipe.

    print_pages.py PROFILE PAGE PDF [PAGE PDF ...]

PROFILE is a folder of the caller's own for the browser's profile. The pages are loaded one after another in one
tab and each is printed once loaded, on Letter paper with the browser's default margins and no header or
footer, into its PDF (written whole or not at all). One browser prints every page: starting one costs seconds
of processor time, a page a fraction of one. A page that cannot be loaded or printed is named, the others
are still printed, and the exit code is 1.
"""
import base64
import json
import os
import signal
import subprocess
import sys

# Seconds a page may take to load and print, on a machine whose every core is busy.
PAGE_SECONDS = 60
# What a page that cannot be printed raises: the pipe or the file failing, the browser's error or an answer
# without what was asked.
FAILURES = (OSError, RuntimeError, KeyError, ValueError)


class Browser:
    """Headless Chromium with its DevTools protocol on a pair of pipes: commands go to its descriptor 3,
    answers and events come from its descriptor 4, each message JSON ended by a NUL."""

    def __init__(self, profile):
        to_browser, self._commands = os.pipe()
        self._answers, from_browser = os.pipe()
        command = ('exec chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run '
                   '--disable-background-networking --disable-component-update --disable-sync '
                   '--user-data-dir="$0" --remote-debugging-pipe about:blank 3<&%d 4>&%d'
                   % (to_browser, from_browser))
        self._process = subprocess.Popen(['sh', '-c', command, profile], pass_fds=(to_browser, from_browser),
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_browser)
        self._pending = b''
        self._last_id = 0
        self._events = []

    def _message(self):
        while b'\0' not in self._pending:
            chunk = os.read(self._answers, 1 << 16)
            if not chunk:
                raise RuntimeError('the browser ended')
            self._pending += chunk
        message, self._pending = self._pending.split(b'\0', 1)
        return json.loads(message)

    def call(self, method, params=None, session=None):
        """Sends a command and answers its result; the events that come before the answer are kept."""
        self._last_id += 1
        message = {'id': self._last_id, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        os.write(self._commands, json.dumps(message).encode() + b'\0')
        while True:
            answer = self._message()
            if answer.get('id') == self._last_id:
                if 'error' in answer:
                    raise RuntimeError('%s: %s' % (method, answer['error'].get('message')))
                return answer.get('result', {})
            if 'method' in answer:
                self._events.append(answer)

    def wait_for(self, matches):
        """Waits for an event that `matches`, kept or still to come; the events before it are dropped."""
        while self._events:
            if matches(self._events.pop(0)):
                return
        while not matches(self._message()):
            pass

    def alive(self):
        return self._process.poll() is None

    def kill(self):
        self._process.kill()

    def close(self):
        try:
            self.call('Browser.close')
        except (OSError, RuntimeError):
            pass
        os.close(self._commands)
        os.close(self._answers)
        try:
            self._process.wait(timeout=PAGE_SECONDS)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()


class Tab:
    """A tab of the browser whose page loads are followed: each load is told from the others by the loader
    that the navigation started."""

    def __init__(self, browser):
        self._browser = browser
        target = browser.call('Target.createTarget', {'url': 'about:blank'})['targetId']
        self._session = browser.call('Target.attachToTarget', {'targetId': target, 'flatten': True})['sessionId']
        browser.call('Page.enable', session=self._session)
        browser.call('Page.setLifecycleEventsEnabled', {'enabled': True}, session=self._session)

    def print(self, page, pdf):
        navigated = self._browser.call('Page.navigate', {'url': 'file://' + os.path.abspath(page)},
                                       session=self._session)
        if navigated.get('errorText'):
            raise RuntimeError(navigated['errorText'])
        loader = navigated.get('loaderId')
        self._browser.wait_for(lambda event: event.get('sessionId') == self._session
                               and event.get('method') == 'Page.lifecycleEvent'
                               and event['params'].get('name') == 'load'
                               and event['params'].get('loaderId') == loader)
        printed = self._browser.call('Page.printToPDF',
                                     {'paperWidth': 8.5, 'paperHeight': 11, 'displayHeaderFooter': False},
                                     session=self._session)
        with open(pdf + '.part', 'wb') as out:
            out.write(base64.b64decode(printed['data']))
        os.replace(pdf + '.part', pdf)


def main(arguments):
    if len(arguments) < 3 or len(arguments) % 2 != 1:
        raise SystemExit(__doc__)
    profile, pairs = arguments[0], arguments[1:]
    browser = Browser(profile)
    # A page that never loads: the browser is ended, and the read waiting on it fails.
    signal.signal(signal.SIGALRM, lambda *_: browser.kill())
    status = 0
    try:
        signal.alarm(PAGE_SECONDS)
        tab = Tab(browser)
        for at in range(0, len(pairs), 2):
            signal.alarm(PAGE_SECONDS)
            try:
                tab.print(pairs[at], pairs[at + 1])
            except FAILURES as error:
                print('print_pages: %s: %s' % (pairs[at], error), file=sys.stderr)
                status = 1
                if not browser.alive():
                    break
    except FAILURES as error:
        print('print_pages: %s' % error, file=sys.stderr)
        status = 1
    finally:
        signal.alarm(0)
        browser.close()
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
