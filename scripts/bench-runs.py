#!/usr/bin/env python3
"""The runs of scripts/bench (which builds the programs and starts the
servers first): runs the benchmark programs of a plan one after the other,
each program's output into a log of its own, and prints the summary of the
RATIO and GOAL lines. Its lines are those bench/support prints:

    RATIO <case> ours=<v> peer=<v> ratio=<v|n/a> goal<=<goal> PASS|FAIL [...]
    GOAL <case> value=<v><unit> goal<=<goal><unit> PASS|FAIL
    SPEEDS ... <processor>:<its speed against the quickest's> ...
"""
import argparse
import os
import re
import subprocess
import sys
import time

ANSI = re.compile(r"\x1b\[[0-9;]*m")
LINE = re.compile(r"^(RATIO|GOAL) (\S+) (.*)$")
FIELD = re.compile(r"(\w+)(<=|=)(\S+)")


def parse_log(path):
    """The RATIO and GOAL lines of a log: (suite, case, value, goal, verdict)."""
    lines = []
    suite = ""
    with open(path, encoding="utf-8", errors="replace") as f:
        for text in f:
            # Google Benchmark colours its table, and a line may start with
            # the colour's end.
            text = ANSI.sub("", text).rstrip("\n")
            if text.startswith("== "):
                suite = text[3:].strip()
                continue
            m = LINE.match(text)
            if not m:
                continue
            kind, case, rest = m.groups()
            fields = {k: v for k, _, v in FIELD.findall(rest)}
            value = fields.get("ratio" if kind == "RATIO" else "value", "n/a")
            goal = fields.get("goal", "")
            words = rest.split()
            # A figure that could not be measured: n/a, or a GOAL's -1.
            if "ratio=n/a" in words or value == "n/a" or value.startswith("-"):
                verdict = "n/a"
            elif "PASS" in words:
                verdict = "PASS"
            elif "FAIL" in words:
                verdict = "FAIL"
            else:
                verdict = "n/a"
            lines.append((suite, case, value, goal, verdict))
    return lines


SPEED = re.compile(r"(\d+):(\d+(?:\.\d+)?)")


def slow_processors(path):
    """How many processors ran at under three quarters of the quickest one's
    speed when the program started (its SPEEDS line; a slow one runs at a
    third to three fifths of it, the others within a tenth), and how many
    were measured; None when the log has no such line."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for text in f:
            if text.startswith("SPEEDS "):
                speeds = [float(v) for _, v in SPEED.findall(text.split(":", 1)[1])]
                return sum(1 for v in speeds if v < 0.75), len(speeds)
    return None


def slow_text(path):
    slow = slow_processors(path) if os.path.isfile(path) else None
    return f"{slow[0]} of {slow[1]} processors slow" if slow else "processor speeds not printed"


def load_now():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def minutes(seconds):
    seconds = int(round(seconds))
    return f"{seconds // 60} min {seconds % 60:02d} s" if seconds >= 60 else f"{seconds} s"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--plan")
    ap.add_argument("--logs", required=True)
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--regex", default="")
    ap.add_argument("--summarize", action="store_true", help="the summary of the runs in --logs, run nothing")
    ap.add_argument("--markdown", action="store_true", help="with --summarize: the table of every line in Markdown")
    args = ap.parse_args()
    if args.summarize:
        results = read_runs(args.logs)
        if not results:
            print(f"bench: no run in {args.logs}", file=sys.stderr)
            return 1
        if args.markdown:
            markdown(results)
        else:
            summarize(args.logs, results, os.cpu_count() or 1, sum(p[2] for r in results for p in r))
        return 0

    plan = []  # (name, exe, arguments)
    with open(args.plan) as f:
        for text in f:
            words = text.split()
            if not words:
                continue
            exe, suites = words[0], words[1:]
            name = os.path.basename(exe)
            if not args.regex or re.search(args.regex, name):
                plan.append((name, exe, []))
                continue
            chosen = [s for s in suites if re.search(args.regex, s)]
            if chosen:
                plan.append((name, exe, ["--suite=" + ",".join(chosen)]))
    if not plan:
        print(f"bench: no program or suite matches {args.regex!r}", file=sys.stderr)
        return 1

    processors = os.cpu_count() or 1
    env = dict(os.environ)
    env.pop("QUORVEL_BENCH_SMOKE", None)
    results = []  # per run: list of (name, load, seconds, status, lines)
    started = time.monotonic()
    for run in range(1, args.runs + 1):
        folder = os.path.join(args.logs, f"run{run}")
        os.makedirs(folder, exist_ok=True)
        programs = []
        for name, exe, extra in plan:
            log = os.path.join(folder, name + ".log")
            load = load_now()
            print(f"bench: run {run}/{args.runs} {' '.join([name] + extra)} (load {load:.1f}/{processors})",
                  flush=True)
            t0 = time.monotonic()
            with open(log, "w") as out:
                status = subprocess.call([exe] + extra, stdout=out, stderr=subprocess.STDOUT,
                                         stdin=subprocess.DEVNULL, env=env)
            seconds = time.monotonic() - t0
            lines = parse_log(log)
            failed = sum(1 for l in lines if l[4] != "PASS")
            print(f"bench:   {minutes(seconds)}, {len(lines)} lines, {failed} failed or n/a"
                  + (f", exit status {status}" if status else "") + f"; at its start {slow_text(log)}", flush=True)
            with open(os.path.join(folder, "programs.tsv"), "a") as tsv:
                tsv.write(f"{name}\t{load:.2f}\t{seconds:.1f}\t{status}\n")
            programs.append((name, load, seconds, status, lines))
        results.append(programs)
    summarize(args.logs, results, processors, time.monotonic() - started)
    return 1 if any(p[3] != 0 for programs in results for p in programs) else 0


def read_runs(logs):
    """The runs a log folder holds, from each run's programs.tsv and logs."""
    results = []
    run = 1
    while os.path.isfile(os.path.join(logs, f"run{run}", "programs.tsv")):
        folder = os.path.join(logs, f"run{run}")
        programs = []
        with open(os.path.join(folder, "programs.tsv")) as tsv:
            for text in tsv:
                name, load, seconds, status = text.rstrip("\n").split("\t")
                lines = parse_log(os.path.join(folder, name + ".log"))
                programs.append((name, float(load), float(seconds), int(status), lines))
        results.append(programs)
        run += 1
    return results


def every_line(results):
    """Every line of the runs in the order first met: (program, case) -> goal
    and each run's value, "FAIL" or "n/a" added where it did not pass."""
    order = []
    values = {}
    for run, programs in enumerate(results):
        for name, _, _, _, lines in programs:
            seen = {}
            for _, case, value, goal, verdict in lines:
                key = (name, case)
                seen[key] = seen.get(key, 0) + 1
                if seen[key] > 1:
                    key = (name, f"{case} #{seen[key]}")
                if key not in values:
                    order.append(key)
                    values[key] = {"goal": goal}
                values[key][run] = value if verdict == "PASS" or value == verdict else f"{value} {verdict}"
    return order, values


def markdown(results):
    """The table of every line in each run, and each program's load at its
    start, as Markdown."""
    order, values = every_line(results)
    runs = range(len(results))
    print("| program | line | goal | " + " | ".join(f"run {r + 1}" for r in runs) + " |")
    print("| --- | --- | ---: | " + " | ".join("---:" for _ in runs) + " |")
    for key in order:
        row = values[key]
        print(f"| {key[0]} | `{key[1]}` | {row['goal']} | " + " | ".join(row.get(r, "") for r in runs) + " |")
    print()
    print("| program | " + " | ".join(f"load, time of run {r + 1}" for r in runs) + " |")
    print("| --- | " + " | ".join("---:" for _ in runs) + " |")
    names = [p[0] for p in results[0]]
    for name in names:
        cells = []
        for programs in results:
            p = next((p for p in programs if p[0] == name), None)
            cells.append(f"{p[1]:.1f}, {minutes(p[2])}" if p else "")
        print(f"| {name} | " + " | ".join(cells) + " |")


def summarize(logs, results, processors, seconds):
    out = []
    say = out.append
    say("")
    say("bench: summary")
    for run, programs in enumerate(results, 1):
        total = sum(p[2] for p in programs)
        say(f"run {run} of {len(results)}: {minutes(total)}")
        say(f"  {'program':<24} {'load':>10} {'time':>14}  lines  failed  slow processors")
        counted = passed = unmeasured = 0
        for name, load, took, status, lines in programs:
            bad = [l for l in lines if l[4] != "PASS"]
            counted += len(lines)
            passed += len(lines) - len(bad)
            unmeasured += sum(1 for l in bad if l[4] == "n/a")
            note = f"  exit status {status}" if status else ""
            slow = slow_processors(os.path.join(logs, f"run{run}", name + ".log"))
            slow = f"{slow[0]}/{slow[1]}" if slow else "-"
            say(f"  {name:<24} {'%.1f/%d' % (load, processors):>10} {minutes(took):>14}  {len(lines):>5}  {len(bad):>6}"
                f"  {slow:>15}{note}")
            for suite, case, value, goal, verdict in bad:
                say(f"      {verdict:<4} {case} {value} (goal <= {goal}){'  [' + suite + ']' if suite else ''}")
        broken = sum(1 for p in programs if p[3] != 0)
        say(f"  totals: {counted} lines, {passed} passed, {counted - passed - unmeasured} failed, "
            f"{unmeasured} n/a; "
            f"{len(programs)} programs, {broken} exited non-zero")
    if len(results) > 1 and any(p[4] for r in results for p in r):
        say("")
        say("every line in each run (FAIL and n/a marked):")
        order, values = every_line(results)
        width = max(len(f"{n} {c}") for n, c in order)
        say(f"  {'line':<{width}} {'goal':>8} " + " ".join(f"{'run ' + str(r + 1):>14}" for r in range(len(results))))
        for key in order:
            row = values[key]
            cells = " ".join(f"{row.get(r, '-'):>14}" for r in range(len(results)))
            say(f"  {key[0] + ' ' + key[1]:<{width}} {row['goal']:>8} {cells}")
    say(f"bench: {len(results)} run(s) in {minutes(seconds)}; logs in {logs}")
    text = "\n".join(out) + "\n"
    sys.stdout.write(text)
    with open(os.path.join(logs, "summary.txt"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
