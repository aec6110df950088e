#!/usr/bin/env python3
"""Measures what each case of the unit test programs costs and writes the tables the test command
deals them out by: tests/shards/costs/<program>.tsv, read by tests/shards/run_shard.sh (which deals
a program's cases over its CTest entries) and by velmora_add_test_shards in
cmake/VelmoraTargets.cmake (which gives a program as many entries as its cases need).

Run it after tests were added or made faster or slower, from a build of the test command
(scripts/run_tests.sh builds build/check):

    scripts/measure_test_costs.py [--build build/check] [program...]

The programs are every one behind a sharded unit test entry (never the GUI tests'), or the ones
named (e.g. velmora_core_tests). Each runs whole, one at a time, as CTest runs it (its working
folder, its environment, the sanitizers' options of the test command), pinned to two cores
(--cpus picks others; --jobs 3 measures three programs side by side on cores 0-1, 2-3 and 4-5,
which on a machine of 6 cores or more ends in about the time of the longest program). A case's cost is its time in GoogleTest's JSON report scaled by the
program's processor time (its child processes' included) over its time on the clock, never up: on
a machine busy with other work the clock runs on while the program waits for a core, and the
tables would otherwise deal out more entries the busier the machine was. A program that fails keeps
its table as it was and the script ends with a failure. At the end the build is configured again
(its entries follow the tables) and the processor seconds dealt to each entry are listed."""
import argparse
import concurrent.futures
import json
import os
import queue
import re
import shlex
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUNNER = os.path.join(SOURCE_DIR, "tests", "shards", "run_shard.sh")


def sharded_entries(build):
    """The unit test entries that run_shard.sh runs: name, command, working folder, environment."""
    listing = subprocess.run(["ctest", "--test-dir", build, "-N", "-V", "-L", "unit"],
                             capture_output=True, text=True, check=True).stdout
    entries, current = [], {}
    for line in listing.splitlines():
        match = re.match(r"^(\d+): (Test command|Working Directory): (.*)$", line)
        if match:
            key = "command" if match[2] == "Test command" else "folder"
            current[key] = shlex.split(match[3]) if key == "command" else match[3]
            current.setdefault("environment", {})
            continue
        match = re.match(r"^\d+:  ([A-Za-z_][A-Za-z0-9_]*)=(.*)$", line)
        if match and current:
            current["environment"][match[1]] = match[2]
            continue
        match = re.match(r"^\s*Test\s+#\d+: (.*)$", line)
        if match:
            command = current.get("command", [])
            if command and os.path.basename(command[0]) == "run_shard.sh":
                entries.append(dict(current, name=match[1]))
            current = {}
    return entries


def measure(entry, cpus, work):
    """Runs the entry's program whole; its JSON report and the clock, user and system seconds."""
    table, _, _, program, *arguments = entry["command"][1:]
    name = os.path.basename(program)
    report = os.path.join(work, name + ".json")
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY") and not key.startswith("GTEST_")}
    environment["ASAN_OPTIONS"] = "quarantine_size_mb=64" + (
        ":" + os.environ["ASAN_OPTIONS"] if os.environ.get("ASAN_OPTIONS") else "")
    environment.update(entry["environment"])
    pin = (lambda: os.sched_setaffinity(0, cpus)) if cpus else None
    output = os.path.join(work, name + ".log")
    start = time.monotonic()
    with open(output, "w") as log:
        child = subprocess.Popen([program, *arguments, "--gtest_output=json:" + report],
                                 cwd=entry["folder"], env=environment, preexec_fn=pin, stdout=log,
                                 stderr=subprocess.STDOUT)
        # This child's own processor time, its child processes' included (others may run beside it).
        _, wait_status, usage = os.wait4(child.pid, 0)
    clock = time.monotonic() - start
    child.returncode = os.waitstatus_to_exitcode(wait_status)
    processor = usage.ru_utime + usage.ru_stime
    if child.returncode != 0 or not os.path.exists(report):
        with open(output, errors="replace") as log:
            tail = log.read().splitlines()[-40:]
        print(f"error: {name} failed (exit {child.returncode}); its table stays as it was. "
              "The end of its output:\n" + "\n".join(tail), file=sys.stderr)
        return None
    return table, report, clock, processor


def write_table(table, report_path, clock, processor):
    scale = min(1.0, processor / clock) if clock > 0 else 1.0
    with open(report_path) as f:
        report = json.load(f)
    rows = []
    for suite in report["testsuites"]:
        for case in suite["testsuite"]:
            if case.get("status", "RUN") != "RUN":
                continue  # a disabled case
            seconds = float(case["time"].rstrip("s"))
            rows.append((f'{suite["name"]}.{case["name"]}', round(seconds * scale * 1000)))
    rows.sort()
    name = os.path.basename(table).removesuffix(".tsv")
    with open(table, "w") as f:
        f.write(f"# Milliseconds of processor time each case of {name} took under the sanitizers.\n"
                "# Written by scripts/measure_test_costs.py; tests/shards/run_shard.sh deals by it.\n")
        for full_name, ms in rows:
            f.write(f"{ms}\t{full_name}\n")
    print(f"{name}: {len(rows)} cases, {sum(ms for _, ms in rows) / 1000:.0f} s of processor time "
          f"({clock:.0f} s on the clock, {processor:.0f} s of processor time in all)", file=sys.stderr)


def dealt_seconds(entry):
    dry_run = dict(os.environ, VELMORA_SHARD_DRY_RUN="1")
    units = subprocess.run(entry["command"], cwd=entry["folder"], env=dry_run, capture_output=True,
                           text=True, check=True).stdout
    return sum(int(line.split("\t")[0]) for line in units.splitlines() if line) / 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(SOURCE_DIR, "build", "check"))
    parser.add_argument("--cpus", default="0,1",
                        help="the cores each program is pinned to (empty: not pinned)")
    parser.add_argument("--jobs", type=int, default=1,
                        help="programs measured side by side, each on cores of its own (the next "
                             "job's are the cores of --cpus shifted by their number)")
    parser.add_argument("programs", nargs="*", help="only these programs (file names)")
    options = parser.parse_args()
    first = [int(cpu) for cpu in options.cpus.split(",") if cpu]
    slots = queue.Queue()
    for job in range(max(1, options.jobs)):
        slots.put({cpu + job * len(first) for cpu in first} & os.sched_getaffinity(0))
    subprocess.run(["cmake", options.build], check=True, stdout=subprocess.DEVNULL)

    programs = {}
    for entry in sharded_entries(options.build):
        programs.setdefault(entry["command"][4], entry)
    wanted = [path for path in programs
              if not options.programs or os.path.basename(path) in options.programs]
    unknown = set(options.programs) - {os.path.basename(path) for path in wanted}
    status = 0
    if unknown:
        print(f"error: no sharded unit test program named {', '.join(sorted(unknown))}",
              file=sys.stderr)
        status = 1

    def measure_on_free_cores(path):
        cpus = slots.get()
        try:
            return measure(programs[path], cpus, work)
        finally:
            slots.put(cpus)

    with tempfile.TemporaryDirectory() as work, \
            concurrent.futures.ThreadPoolExecutor(max(1, options.jobs)) as pool:
        for measured in pool.map(measure_on_free_cores, wanted):
            if measured:
                write_table(*measured)
            else:
                status = 1

    subprocess.run(["cmake", options.build], check=True, stdout=subprocess.DEVNULL)
    print("Processor seconds dealt to each entry:")
    for seconds, name in sorted(((dealt_seconds(entry), entry["name"])
                                 for entry in sharded_entries(options.build)), reverse=True):
        print(f"{seconds:8.1f} s  {name}")
    return status


if __name__ == "__main__":
    sys.exit(main())
