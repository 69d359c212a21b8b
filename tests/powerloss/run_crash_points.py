#!/usr/bin/env python3
"""Cuts the power during kelvo-cli commands and checks that the data set survives whole.

For each command: prepare a data set, record its state before (old) and after an uncut run
(new), then run the command again on the power-loss file system once per crash point, cut the
power after that file-system call, mount again and describe the data set with kelvo-cli. Each
outcome must be exactly the old or the new state; a cut after the command's last call must give
the new one. See README.md beside this file.
"""
import argparse
import difflib
import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TODAY = "2024-03-10"
PERSONS = 40
# Calls after which the surviving state can differ from the call before: a name change or a
# sync. A cut after a write, truncate, chmod or utimens leaves what the previous call left.
STATE_CALLS = {"create", "mknod", "mkdir", "symlink", "link", "unlink", "rmdir", "rename", "fsync", "fsyncdir"}


class Skip(Exception):
    pass


class Harness:
    def __init__(self, args):
        self.fs = os.path.abspath(args.fs)
        self.cli_bin = os.path.abspath(args.cli)
        self.seed = args.seed
        self.variants = args.variants
        self.split = ",split_renames" if args.split_renames else ""
        self.keep = args.keep
        self.verbose = args.verbose
        self.work = tempfile.mkdtemp(prefix="kelvo-powerloss-", dir=args.work)
        self.mnt = os.path.join(self.work, "mnt")
        self.backing = os.path.join(self.work, "backing")
        self.log = os.path.join(self.work, "calls.log")
        for d in (self.mnt, self.backing):
            os.makedirs(d)
        self.proc = None
        self.mutation = None
        self.today = TODAY

    # ---- mounting ----

    def mount(self, options=""):
        argv = [self.fs, self.backing, self.mnt]
        if self.mutation and options:  # the runs of the command, not the mounts that check
            options += ",ignore_fsync=" + self.mutation
        if options:
            argv += ["-o", options]
        self.proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        parent = os.stat(self.work).st_dev
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                err = self.proc.stderr.read().decode(errors="replace").strip()
                self.proc = None
                raise Skip(err.splitlines()[-1] if err else "the file system exited at once")
            try:
                if os.stat(self.mnt).st_dev != parent:
                    return
            except OSError:
                pass
            time.sleep(0.01)
        self.unmount()
        raise Skip("the file system did not appear at its mount point within 30 s")

    def unmount(self):
        if not self.proc:
            return
        subprocess.run(["fusermount3", "-u", "-z", self.mnt], stderr=subprocess.DEVNULL)
        try:
            self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.proc = None

    def control(self):
        with open(os.path.join(self.mnt, ".powerloss")) as f:
            return dict(line.split("=", 1) for line in f.read().split())

    # ---- kelvo-cli ----

    def cli(self, data, *args, timeout=120):
        argv = [self.cli_bin, "--today", self.today]
        if data:
            argv += ["--data", data]
        argv += list(args)
        try:
            p = subprocess.run(argv, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return -999, "", "timed out"
        return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")

    def must(self, data, *args):
        rc, out, err = self.cli(data, *args)
        if rc != 0:
            raise RuntimeError("kelvo-cli %s failed (%d): %s%s" % (" ".join(args), rc, out, err))
        return out

    def normalise(self, text):
        text = text.replace(self.mnt, "<MNT>").replace(self.work, "<WORK>")
        # a backup's folder name and label carry the clock time of the run
        text = re.sub(r"Kv9_\d{4}_", "Kv9_hhmm_", text)
        text = re.sub(r"\b\d{1,2}[:.]\d{2}\b", "hh:mm", text)
        return text

    def describe(self, data, label="data"):
        parts = []
        for what in ("info", "dump"):
            rc, out, err = self.cli(data, what)
            parts.append("== %s %s (exit %d)\n%s%s" % (label, what, rc, out, err))
        return self.normalise("".join(parts))

    def files(self, folder, label):
        """Names and fingerprints of every file below folder (for sets kelvo-cli does not open)."""
        lines = ["== %s files" % label]
        if not os.path.isdir(folder):
            return lines[0] + ": none\n"
        for root, dirs, names in os.walk(folder):
            dirs.sort()
            for n in sorted(names):
                p = os.path.join(root, n)
                with open(p, "rb") as f:
                    h = hashlib.sha1(f.read()).hexdigest()[:12]
                lines.append("%s %d %s" % (os.path.relpath(p, folder), os.path.getsize(p), h))
        return self.normalise("\n".join(lines) + "\n")

    def reset(self, src):
        shutil.rmtree(self.backing)
        shutil.copytree(src, self.backing, symlinks=True)

    # ---- one command ----

    def run_command(self, cmd, budget, variants, report):
        name = cmd.name
        self.today = TODAY
        src = tempfile.mkdtemp(prefix="src-%s-" % name, dir=self.work)
        self.inputs = tempfile.mkdtemp(prefix="inputs-%s-" % name, dir=self.work)
        cmd.prepare(self, src)
        self.today = cmd.today

        self.reset(src)
        self.mount()
        old = cmd.state(self)
        self.unmount()

        self.reset(src)
        self.mount("log=" + self.log)
        rc, out, err = self.cli(None, *cmd.argv(self))
        calls = int(self.control()["calls"])
        self.unmount()
        if rc != 0:
            raise RuntimeError("%s: the uncut run failed (%d): %s%s" % (name, rc, out, err))
        self.mount()
        new = cmd.state(self)
        self.unmount()
        if old == new and not cmd.same_state:
            raise RuntimeError("%s: the command changed nothing that the check sees" % name)
        ops = {}
        with open(self.log) as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                if fields[0].isdigit():
                    ops[int(fields[0])] = fields[1:]

        distinct = [n for n in range(1, calls + 1) if ops.get(n, [""])[0] in STATE_CALLS]
        if calls not in distinct:
            distinct.append(calls)
        rng = random.Random("%s/%s" % (self.seed, name))
        points = distinct
        if len(points) > budget:
            # every sync and the last call, then random others up to the budget
            must = [n for n in points if ops.get(n, [""])[0] in ("fsync", "fsyncdir") or n == calls]
            if len(must) > budget:
                must = sorted(rng.sample(must[:-1], budget - 1)) + [calls]
            rest = [n for n in points if n not in must]
            points = sorted(must + rng.sample(rest, min(len(rest), budget - len(must))))
        # and a few random calls of any kind (the equivalence above is the file system's model)
        extra = rng.sample(range(1, calls + 1), min(2, calls))
        points = sorted(set(points) | set(extra))

        counts = {"old": 0, "new": 0, "other": 0}
        others = []
        for n in points:
            for v in range(variants):
                self.reset(src)
                self.mount("cut_after=%d,variant=%d,seed=%d%s" % (n, v, self.seed, self.split))
                self.cli(None, *cmd.argv(self))
                self.unmount()
                self.mount()
                # The next opening as the program makes it: it finishes (or rolls back) a commit
                # the cut left, which info and dump, being readers, only read through.
                self.cli(None, "--data", cmd.data(self), "backup", "history")
                got = cmd.state(self)
                self.unmount()
                outcome = "new" if got == new else "old" if got == old or got in cmd.also_old(old, new) else "other"
                if n == calls and outcome != "new":
                    outcome = "other"
                counts[outcome] += 1
                if self.verbose:
                    print("  %s N=%d variant=%d: %s" % (name, n, v, outcome), flush=True)
                if outcome == "other":
                    def diff_from(base, label):
                        return list(difflib.unified_diff(base.splitlines(), got.splitlines(), label, "after cut", n=0, lineterm=""))
                    # against the nearer state, so that the lines shown are what went wrong
                    diff = diff_from(new, "new") if n == calls else min(diff_from(old, "old"), diff_from(new, "new"), key=len)
                    op = "\t".join(ops.get(n, ["?"]))
                    what = "the last call (the command had done its work)" if n == calls else "call %d of %d" % (n, calls)
                    others.append((n, v, op, what, diff))
                    if self.keep:
                        shutil.copytree(self.backing, os.path.join(self.work, "kept", "%s-N%d-v%d" % (name, n, v)), symlinks=True)
        report(name, calls, len(distinct), len(points), counts, others)
        return counts["other"]


# ---- the commands ----

class Command:
    name = ""
    same_state = False  # the command rewrites the data set as it was
    today = TODAY

    @staticmethod
    def active_ids(h, data, count):
        import json
        persons = json.loads(h.must(data, "dump"))["persons"]
        return [p["id"] for p in persons if p["list"] == 0][:count]

    def data(self, h):
        return os.path.join(h.mnt, "data")

    def prepare(self, h, src):
        h.must(None, "demo", os.path.join(src, "data"), "--persons", str(PERSONS), "--seed", "7")

    def argv(self, h):
        raise NotImplementedError

    def also_old(self, old, new):
        """States besides the old one that a cut may leave and that lose nothing."""
        return []

    def state(self, h):
        return h.describe(self.data(h))


class Resave(Command):
    name = "resave"
    same_state = True

    def argv(self, h):
        return ["--data", self.data(h), "resave"]


class Enter(Command):
    name = "enter"

    def prepare(self, h, src):
        super().prepare(h, src)
        self.id = self.active_ids(h, os.path.join(src, "data"), 1)[0]

    def argv(self, h):
        return ["--data", self.data(h), "enter", "--id", str(self.id), "--studies", "2", "--shared", "1"]


class MonthInit(Command):
    """A month later: the new report month's initialisation archives the month before."""
    name = "month-init"
    today = "2024-04-10"

    def also_old(self, old, new):
        # The archive is a commit of its own, made before the initialisation's: cut between the
        # two, the old data set stands with the archive of itself already in place, which the
        # next initialisation finds current and keeps. Nothing of either state is lost.
        marker = "== archive files"
        if marker not in old or marker not in new:
            return []
        return [old.split(marker)[0] + marker + new.split(marker, 1)[1]]

    def argv(self, h):
        return ["--data", self.data(h), "month", "init"]

    def state(self, h):
        return h.describe(self.data(h)) + h.files(os.path.join(self.data(h), "Roll"), "archive")


class ImportXml(Command):
    name = "import-xml"

    def prepare(self, h, src):
        super().prepare(h, src)
        other = os.path.join(h.inputs, "xml-source")
        h.must(None, "demo", other, "--persons", "12", "--seed", "99")
        h.must(other, "export", "xml")
        self.file = os.path.join(other, "Exports", "Active.xml")

    def argv(self, h):
        return ["--data", self.data(h), "import", "xml", self.file, "--create"]


class ImportCsv(Command):
    name = "import-csv"

    def prepare(self, h, src):
        super().prepare(h, src)
        other = os.path.join(h.inputs, "csv-source")
        shutil.copytree(os.path.join(src, "data"), other)
        for pid in self.active_ids(h, other, 3):
            h.must(other, "enter", "--id", str(pid), "--studies", "1", "--shared", "1")
        h.must(other, "export", "report", "--header")
        exports = os.path.join(other, "Exports")
        self.file = os.path.join(exports, [n for n in os.listdir(exports) if n.endswith(".csv")][0])

    def argv(self, h):
        # full name, participated, studies, hours, remark: columns of the report export
        return ["--data", self.data(h), "import", "csv", self.file, "--map", "6=0,2=3,3=4,4=6,5=7", "--select", "all"]


class ImportCollection(Command):
    name = "import-collection"

    def prepare(self, h, src):
        super().prepare(h, src)
        data = os.path.join(src, "data")
        h.must(data, "collect", "build", "--group", "1")
        t09 = [n for n in os.listdir(data) if n.lower().endswith(".t09")][0]
        shutil.move(os.path.join(data, t09), os.path.join(h.inputs, t09))
        t09 = os.path.join(h.inputs, t09)
        show = h.must(None, "overseer", "show", t09)
        ids = [int(i) for i in re.findall(r'"id":\s*(\d+)', show)][:3]
        for pid in ids:
            h.must(None, "overseer", "enter", t09, "--id", str(pid), "--studies", "1", "--shared", "1")
        self.file = [os.path.join(h.inputs, n) for n in os.listdir(h.inputs) if n.lower().endswith(".t19")][0]

    def argv(self, h):
        return ["--data", self.data(h), "collect", "import", self.file, "--select", "all"]


class Backup(Command):
    name = "backup"

    def prepare(self, h, src):
        super().prepare(h, src)
        os.makedirs(os.path.join(src, "backups"))
        self.dump = h.must(os.path.join(src, "data"), "dump")

    def argv(self, h):
        return ["--data", self.data(h), "backup", "--to", os.path.join(h.mnt, "backups")]

    def restorable(self, h, source):
        """What restoring SOURCE into an empty folder gives: refused, or the whole data set or not."""
        scratch = tempfile.mkdtemp(dir=h.work)
        target = os.path.join(scratch, "d")
        rc, out, err = h.cli(target, "restore", "--from", source)
        if rc != 0:
            result = "refused"
        else:
            # the records as backed up; info would also name the folder and the backup itself
            got = h.cli(target, "dump")[1]
            result = "restored whole" if got == self.dump else "restored NOT WHOLE"
        shutil.rmtree(scratch)
        return result

    def also_old(self, old, new):
        # Cut after the whole backup folder took its name but before its history entry: the
        # backup is finished and restores whole, the history does not list it yet. Nothing is
        # lost and nothing unfinished is offered.
        return [old.replace("== newest in the folder: refused\n", "== newest in the folder: restored whole\n")]

    def state(self, h):
        text = h.describe(self.data(h))
        rc, out, err = h.cli(self.data(h), "backup", "history")
        text += h.normalise("== history (exit %d)\n%s%s" % (rc, out, err))
        for path in re.findall(r'"path":\s*"([^"]+)"', out):
            text += "== listed %s: %s\n" % (h.normalise(path), self.restorable(h, path))
        text += "== newest in the folder: %s\n" % self.restorable(h, os.path.join(h.mnt, "backups"))
        return text


class BackupEncrypted(Backup):
    """One encrypted file Kv9_….tar.age on the power-loss mount."""
    name = "backup-encrypted"

    def argv(self, h):
        return super().argv(h) + ["--encrypt"]

    def also_old(self, old, new):
        # As for the folder backup: the whole file took its name before its history entry.
        files = "".join(l + "\n" for l in new.splitlines() if l.startswith("== file "))
        return [old + files]

    def state(self, h):
        text = h.describe(self.data(h))
        rc, out, err = h.cli(self.data(h), "backup", "history")
        text += h.normalise("== history (exit %d)\n%s%s" % (rc, out, err))
        for path in re.findall(r'"path":\s*"([^"]+)"', out):
            text += "== listed %s: %s\n" % (h.normalise(path), self.restorable(h, path))
        folder = os.path.join(h.mnt, "backups")
        for n in sorted(os.listdir(folder)):
            got = self.restorable(h, os.path.join(folder, n))
            # An unfinished file keeps a hidden name nobody is offered; it must still never
            # restore as a different data set.
            if not n.startswith(".") or got == "restored NOT WHOLE":
                text += "== file %s: %s\n" % (h.normalise(n), got)
        return text


class Restore(Command):
    """Restore over a data set that has changed since its backup."""
    name = "restore"

    def prepare(self, h, src):
        super().prepare(h, src)
        data = os.path.join(src, "data")
        os.makedirs(os.path.join(src, "backups"))
        h.must(data, "backup", "--to", os.path.join(src, "backups"))
        h.must(data, "enter", "--id", str(self.active_ids(h, data, 1)[0]), "--studies", "1", "--shared", "1")
        self.backup = [n for n in os.listdir(os.path.join(src, "backups")) if n.startswith("Kv9_")][0]
        # the history names the backup by the path it was made at; restore names it here
        h.must(data, "resave")

    def argv(self, h):
        return ["--data", self.data(h), "restore", "--from", os.path.join(h.mnt, "backups", self.backup)]

    def state(self, h):
        return h.describe(self.data(h)) + h.files(os.path.join(self.data(h), "unrestore"), "undo set")


class RestoreFresh(Restore):
    """Restore into an empty data folder."""
    name = "restore-fresh"

    def prepare(self, h, src):
        Command.prepare(self, h, src)
        data = os.path.join(src, "data")
        os.makedirs(os.path.join(src, "backups"))
        h.must(data, "backup", "--to", os.path.join(src, "backups"))
        self.backup = [n for n in os.listdir(os.path.join(src, "backups")) if n.startswith("Kv9_")][0]
        shutil.rmtree(data)
        os.makedirs(data, mode=0o700)


class Undo(Restore):
    name = "undo"

    def prepare(self, h, src):
        super().prepare(h, src)
        data = os.path.join(src, "data")
        h.must(data, "restore", "--from", os.path.join(src, "backups", self.backup))

    def argv(self, h):
        return ["--data", self.data(h), "restore", "--undo"]


class RestoreEncrypted(Restore):
    """Restore from an encrypted file over a data set that has changed since its backup."""
    name = "restore-encrypted"

    def prepare(self, h, src):
        Command.prepare(self, h, src)
        data = os.path.join(src, "data")
        os.makedirs(os.path.join(src, "backups"))
        h.must(data, "backup", "--to", os.path.join(src, "backups"), "--encrypt")
        h.must(data, "enter", "--id", str(self.active_ids(h, data, 1)[0]), "--studies", "1", "--shared", "1")
        self.backup = [n for n in os.listdir(os.path.join(src, "backups")) if n.endswith(".tar.age")][0]
        h.must(data, "resave")


COMMANDS = [Resave(), Enter(), MonthInit(), ImportXml(), ImportCsv(), ImportCollection(), Backup(), BackupEncrypted(),
            Restore(), RestoreEncrypted(), RestoreFresh(), Undo()]


def main():
    # the passphrase of the encrypted backups, as a script would give it
    os.environ.setdefault("KELVO_BACKUP_PASSPHRASE", "virta-kallio-sade")
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--fs", required=True, help="the powerloss_fs program")
    ap.add_argument("--cli", required=True, help="the kelvo-cli program")
    ap.add_argument("--commands", default=",".join(c.name for c in COMMANDS),
                    help="comma-separated, of: " + ", ".join(c.name for c in COMMANDS))
    ap.add_argument("--variants", type=int, default=3,
                    help="per crash point: 1 drops every unsynced name change, 2 also keeps them all, 3+ random prefixes per folder")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--split-renames", action="store_true",
                    help="a cut may keep one half of a rename between folders (a file system without a journal)")
    ap.add_argument("--budget", type=int, default=6, help="most crash points per command (sampled beyond it)")
    ap.add_argument("--keep", action="store_true", help="keep the work folder and the data of every 'other' outcome")
    ap.add_argument("--mutation", metavar="WHAT", nargs="?", const="dir",
                    help="then run the mutation check: the file system ignores one kind of fsync (dir, file, all or "
                         "name:TEXT; default dir) and the crash points must find 'other' outcomes")
    ap.add_argument("--mutation-commands", default="enter,import-xml", help="the commands of the mutation check")
    ap.add_argument("--only-mutation", action="store_true", help="run only the mutation check")
    ap.add_argument("--findings", help="append the 'other' outcomes to this file (markdown)")
    ap.add_argument("--work", default=None, help="where to make the work folder (default: the system's temporary folder)")
    ap.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()

    wanted = args.commands.split(",")
    unknown = [w for w in wanted if w not in {c.name for c in COMMANDS}]
    if unknown:
        ap.error("unknown command(s): " + ", ".join(unknown))

    why = None
    if not os.path.exists("/dev/fuse"):
        why = "/dev/fuse is missing"
    elif not os.access("/dev/fuse", os.R_OK | os.W_OK):
        why = "/dev/fuse is not usable by this user"
    elif not shutil.which("fusermount3"):
        why = "fusermount3 is not installed (package fuse3)"
    elif not os.path.exists(args.fs):
        why = "the power-loss file system was not built (libfuse3-dev missing?)"
    if why:
        print("powerloss: skipped: " + why)
        return 0

    h = Harness(args)
    try:
        h.mount()
        h.unmount()
    except Skip as e:
        print("powerloss: skipped: mounting a FUSE file system is not possible here (%s)" % e)
        shutil.rmtree(h.work, ignore_errors=True)
        return 0

    started = time.monotonic()
    status = 0 if args.only_mutation else run_suite(h, args, wanted, None)
    if args.mutation:
        # the instrument under test: a file system that ignores one kind of fsync must make the
        # crash points fail
        mutated = run_suite(h, args, args.mutation_commands.split(","), args.mutation)
        status = status or mutated
    print("powerloss: %.0f s" % (time.monotonic() - started))
    if not args.keep:
        shutil.rmtree(h.work, ignore_errors=True)
    else:
        print("powerloss: work folder kept in %s" % h.work)
    return status


def run_suite(h, args, wanted, mutation):
    """Runs the crash points of the wanted commands; 0 when they pass (with a mutation: when it is found)."""
    h.mutation = mutation
    findings = []
    variants = 1 if mutation else args.variants
    if mutation:
        print("powerloss: mutation check: the file system ignores fsync of %s" % mutation, flush=True)

    def report(name, calls, distinct, tried, counts, others):
        print("%-18s calls %4d, distinct crash points %4d, tried %3d x %d variants: old %4d  new %4d  other %4d" %
              (name, calls, distinct, tried, variants, counts["old"], counts["new"], counts["other"]), flush=True)
        if mutation:
            return
        for n, v, op, what, diff in others:
            print("  OTHER %s N=%d variant=%d after %s [%s]" % (name, n, v, what, op))
            for line in diff[:12]:
                print("    " + line[:200])
            findings.append((name, n, v, op, what, diff))

    total_other = 0
    failed = False
    for cmd in COMMANDS:
        if cmd.name not in wanted:
            continue
        try:
            total_other += h.run_command(cmd, args.budget, variants, report)
        except RuntimeError as e:
            print("powerloss: %s" % e)
            failed = True
        finally:
            h.unmount()

    if args.findings and findings:
        with open(args.findings, "a") as f:
            f.write("\n### Run of %s (seed %d, %d variants)\n\n" % (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
                    args.seed, variants))
            for name, n, v, op, what, diff in findings:
                f.write("- **%s**, cut after %s, variant %d, call `%s`:\n" % (name, what, v, op.replace("\t", " ")))
                f.write("  ```\n" + "\n".join("  " + l[:200] for l in diff[:10]) + "\n  ```\n")

    if failed:
        return 1
    if mutation:
        if total_other:
            print("powerloss: mutation (ignore_fsync=%s) detected: %d 'other' outcomes" % (mutation, total_other))
            return 0
        print("powerloss: FAILED: mutation (ignore_fsync=%s) NOT detected: the crash points found nothing" % mutation)
        return 1
    if total_other:
        print("powerloss: FAILED: %d outcomes were neither the old nor the new data set" % total_other)
        return 1
    print("powerloss: every crash point left the old or the new data set")
    return 0


if __name__ == "__main__":
    sys.exit(main())
