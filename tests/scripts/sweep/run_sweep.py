#!/usr/bin/env python3
"""The hostile-call sweep of the script bindings, for a developer to run (it takes minutes, and
is no CI test: the faults it found are script tests of their own).

usage: tests/scripts/sweep/run_sweep.py [--build DIR] [--jobs N] [--chunk N] [--only PATTERN]
                                        [--from N] [--to N] [--timeout SECONDS] [--report FILE]

  --build    the build folder whose rook-client runs the calls: build (the default) or
             build-asan (the sanitizer build, whose reports name the fault)
  --jobs     clients at once (4)        --chunk   calls per client (20000)
  --only     a Lua pattern: only the rows whose name ("rk.Sprite.setTextureRect",
             "rk.Ray.get.origin") matches it
  --from/--to  the range of calls (all)
  --timeout  seconds a client may spend on one call or frame before it counts as hung (180)
  --per-row  the calls of a row that may take a client down before the sweep leaves the rest of
             the row (3)

Example, the whole sweep in the sanitizer build:
    ROOK_JOBS=4 scripts/build.sh asan rook-client
    tests/scripts/sweep/run_sweep.py --build build-asan --jobs 4

tests/scripts/sweep/hostile_calls.lua makes the calls inside rook-client, one range each in a
child process, in a bundle of the sample game's resources made for the run. Each child writes
every call to a progress file before making it; a child that dies (a signal, an abort, a
sanitizer's report) is thus named by the call it was in, and the next one goes on after that
call. A child that dies in a frame (what the calls of the batch before it made is drawn, run
and stepped there) has its batch made again one call a frame, which names the call. The report
lists each call that took a client down, grouped by row, with the lines of the client's error
output that say what happened; the sweep's exit status is 1 when there is one.
"""
import argparse
import collections
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))

TELLING = re.compile(r"ERROR: AddressSanitizer|runtime error:|Aborting due to|Assertion|assert|"
                     r"terminate called|SUMMARY:|Chipmunk|stack-overflow|Segmentation|bullet|Bullet|"
                     r"LeakSanitizer|what\(\)|abort")
FRAME = re.compile(r"^\s+#\d+ 0x[0-9a-f]+ in (\S+)")


class Sweep:
    def __init__(self, args):
        self.args = args
        self.client = os.path.join(ROOT, args.build, "app", "rook-client")
        self.manifest = os.path.join(ROOT, args.build, "rook", "scripting", "lua-bindings", "generated",
                                     "bindings_manifest.lua")
        self.work = tempfile.mkdtemp(prefix="rook-sweep-")
        # A copy of its own, so that a build during the sweep changes nothing of it.
        shutil.copy2(self.client, os.path.join(self.work, "rook-client"))
        self.client = os.path.join(self.work, "rook-client")
        self.bundle = os.path.join(self.work, "bundle")
        os.makedirs(os.path.join(self.bundle, "src"))
        shutil.copytree(os.path.join(ROOT, "samples", "demo", "res"), os.path.join(self.bundle, "res"))
        with open(os.path.join(self.bundle, "src", "main.lua"), "w") as f:
            f.write("dofile(%r)\n" % os.path.join(HERE, "hostile_calls.lua"))
        self.lock = threading.Lock()
        self.findings = []  # (index, call, how, lines)
        self.sequence = 0

    def env(self, first, last, progress, batch):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.update({
            "ROOK_SWEEP_FROM": str(first), "ROOK_SWEEP_TO": str(last), "ROOK_SWEEP_PROGRESS": progress,
            "ROOK_SWEEP_BATCH": str(batch), "ROOK_SWEEP_MANIFEST": self.manifest,
            "ALSOFT_DRIVERS": "null",
            "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=1:intercept_tls_get_addr=0:allocator_may_return_null=0",
            "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
        })
        if self.args.only:
            env["ROOK_SWEEP_ONLY"] = self.args.only
        return env

    def start(self, first, last, batch, extra=None):
        """Runs a client over [first, last): its status, the progress lines, its error output."""
        with self.lock:
            self.sequence += 1
            name = "child%d" % self.sequence
        place = os.path.join(self.work, name)
        os.makedirs(os.path.join(place, "writable"))
        progress = os.path.join(place, "progress")
        env = self.env(first, last, progress, batch)
        env.update(extra or {})
        errors = open(os.path.join(place, "stderr"), "wb")
        child = subprocess.Popen([self.client, "--bundle", self.bundle, "--writable", os.path.join(place, "writable")],
                                 cwd=place, env=env, stdout=subprocess.DEVNULL, stderr=errors,
                                 start_new_session=True)
        hung = False
        seen = (None, time.monotonic())
        while child.poll() is None:
            time.sleep(0.5)
            try:
                stamp = os.stat(progress)
                mark = (stamp.st_mtime_ns, stamp.st_size)
            except FileNotFoundError:
                mark = None
            if mark != seen[0]:
                seen = (mark, time.monotonic())
            elif time.monotonic() - seen[1] > self.args.timeout:
                hung = True
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
        errors.close()
        try:
            with open(progress, errors="replace") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            lines = []
        with open(os.path.join(place, "stderr"), "rb") as f:
            output = f.read().decode("utf-8", "replace").splitlines()
        status = "hung" if hung else child.returncode
        if status == 0 and lines and lines[-1].startswith("done"):
            shutil.rmtree(place, ignore_errors=True)
        return status, lines, output

    @staticmethod
    def telling(output):
        """The lines of a client's error output that say what happened, with the first frames."""
        kept, frames = [], 0
        for line in output:
            if TELLING.search(line) and len(kept) < 8:
                kept.append(line.strip()[:300])
            m = FRAME.match(line)
            if m and frames < 6 and "__sanitizer" not in m.group(1) and "__asan" not in m.group(1) \
                    and "__ubsan" not in m.group(1):
                kept.append("  at " + m.group(1))
                frames += 1
        return kept

    @staticmethod
    def how(status):
        if status == "hung":
            return "hung"
        if isinstance(status, int) and status < 0:
            return "signal " + signal.Signals(-status).name
        return "exit status %s" % status

    def record(self, index, call, status, output, note=""):
        with self.lock:
            self.findings.append((index, call, self.how(status) + note, self.telling(output)))
            print("  %d %s: %s%s" % (index, call, self.how(status), note), flush=True)

    def past_row(self, index):
        """The call after index, or the end of its row when that row took clients down often."""
        for start, end, name in self.rows:
            if start <= index < end:
                with self.lock:
                    found = self.per_row[name] = self.per_row.get(name, 0) + 1
                return end if found >= self.args.per_row else index + 1
        return index + 1

    def run_range(self, first, last):
        while first < last:
            status, lines, output = self.start(first, last, self.args.batch)
            if status == 0 and lines and lines[-1].startswith("done"):
                return
            calls = [l.split("\t") for l in lines if l[:1].isdigit()]
            if lines and lines[-1].startswith("frame"):
                # Down in the frame after a batch: the same calls again, with a frame after each
                # of the batch's.
                batch_first = int(calls[0][0]) if calls else first
                batch_last = int(lines[-1].split("\t")[1])
                self.isolate(first, batch_first, batch_last, status, output)
                first = batch_last + 1
            elif calls:
                index = int(calls[-1][0])
                self.record(index, " ".join(calls[-1][1:]), status, output)
                first = self.past_row(index)
            else:
                # Down before its first call: the stage itself.
                self.record(first, "(the sweep's stage, before call %d)" % first, status, output)
                return

    def isolate(self, start, first, last, status, output):
        status2, lines, output2 = self.start(start, last + 1, self.args.batch,
                                             {"ROOK_SWEEP_SINGLE": "%d:%d" % (first, last)})
        calls = [l.split("\t") for l in lines if l[:1].isdigit()]
        if not (status2 == 0 and lines and lines[-1].startswith("done")) and calls:
            index = int(calls[-1][0])
            where = " (in the frame after it)" if lines[-1].startswith("frame") else ""
            self.record(index, " ".join(calls[-1][1:]), status2, output2, where)
            self.past_row(index)
        else:
            self.record(first, "(a frame after calls %d to %d, no call alone)" % (first, last), status, output)

    def count(self):
        progress = os.path.join(self.work, "count")
        env = self.env(0, 0, progress, 1)
        env["ROOK_SWEEP_COUNT"] = "1"
        subprocess.run([self.client, "--bundle", self.bundle, "--writable", os.path.join(self.work, "w0")],
                       cwd=self.work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(progress) as f:
            head = f.readline().split("\t")
            self.rows, start = [], 0
            for line in f:
                _, name, calls = line.rstrip("\n").split("\t")
                self.rows.append((start, start + int(calls), name))
                start += int(calls)
        self.per_row = {}
        return int(head[1]), int(head[2])

    def run(self):
        total, rows = self.count()
        first = self.args.first
        last = min(total, self.args.last if self.args.last is not None else total)
        print("%d calls of %d rows; making %d to %d with %s" % (total, rows, first, last, self.client), flush=True)
        chunks = collections.deque((a, min(a + self.args.chunk, last)) for a in range(first, last, self.args.chunk))
        started = time.monotonic()

        def worker():
            while True:
                with self.lock:
                    if not chunks:
                        return
                    a, b = chunks.popleft()
                self.run_range(a, b)

        threads = [threading.Thread(target=worker) for _ in range(self.args.jobs)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.report(last - first, time.monotonic() - started)
        shutil.rmtree(self.work, ignore_errors=True)
        return 1 if self.findings else 0

    def report(self, calls, seconds):
        byRow = collections.OrderedDict()
        for index, call, how, lines in sorted(self.findings):
            byRow.setdefault(call.split(" ")[0], []).append((index, call, how, lines))
        out = ["%d calls in %.0f s: %d took a client down, in %d rows" % (calls, seconds, len(self.findings),
                                                                          len(byRow))]
        for row, found in byRow.items():
            out.append("")
            out.append("%s: %d call(s)" % (row, len(found)))
            for index, call, how, lines in found[:4]:
                out.append("  #%d %s: %s" % (index, call, how))
            shown = found[0][3]
            for line in shown:
                out.append("      " + line)
        text = "\n".join(out) + "\n"
        sys.stdout.write("\n" + text)
        if self.args.report:
            with open(self.args.report, "w") as f:
                f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--chunk", type=int, default=20000)
    parser.add_argument("--batch", type=int, default=100)
    parser.add_argument("--only")
    parser.add_argument("--from", dest="first", type=int, default=0)
    parser.add_argument("--to", dest="last", type=int)
    parser.add_argument("--timeout", type=float, default=180)
    parser.add_argument("--per-row", type=int, default=3)
    parser.add_argument("--report")
    return Sweep(parser.parse_args()).run()


if __name__ == "__main__":
    sys.exit(main())
