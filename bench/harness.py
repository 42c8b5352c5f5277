#!/usr/bin/env python3
"""The benchmark harness behind bench/run-all: runs every benchmark program of a build pinned to
one core, several processes of each in turn, every process repeating each benchmark with the
repetitions of all its benchmarks in random order (ours and its peer interleaved); the programs
that need an X server twice, on an Xvfb of their own pinned to a second core and then to the
same core; then whole programs to a saved screenshot for wall time and peak memory, ours and the
peer in turn. Prints the machine, the date and the table: for each comparison the median over
the processes of ours : peer (each process's medians), its spread (lowest and highest of those
ratios), and the same ratio of the process cpu times (every thread of the process).

Usage: python3 bench/harness.py BUILD_DIR [benchmark options, passed to every program]
Environment:
  QV_BENCH_PROCESSES   processes per program and placement (default 5)
  QV_BENCH_REPETITIONS repetitions of every benchmark in each process (default 15)
  QV_BENCH_MIN_TIME    Google Benchmark's minimum time of one repetition, in seconds (default 0.1)
  QV_BENCH_CORES       the cores to time on (default 12-14): benchmarks on the first, the X
                       server of the two-core placement on the second
  QV_STARTUP_RUNS      runs of each whole program (default 15)
  QV_BENCH_PROGRAMS    only these programs (space-separated names, e.g. "filters_bench")
  QV_BENCH_REPORT      1: run nothing, print the table of the results the last run left in
                       BUILD_DIR/bench-results
"""
import datetime
import glob
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else None
if not build:
    sys.exit("usage: bench/harness.py BUILD_DIR [benchmark options]")
extra = sys.argv[2:]
processes = int(os.environ.get("QV_BENCH_PROCESSES", "5"))
reps = int(os.environ.get("QV_BENCH_REPETITIONS", "15"))
min_time = os.environ.get("QV_BENCH_MIN_TIME", "0.1")
startup_runs = int(os.environ.get("QV_STARTUP_RUNS", "15"))
only = os.environ.get("QV_BENCH_PROGRAMS", "").split()
report_only = os.environ.get("QV_BENCH_REPORT", "") == "1"


def parse_cores(listing):
    # "12-14" or "3,5,7-9": the cores named, as taskset takes them.
    cores = []
    for item in listing.split(","):
        a, _, b = item.partition("-")
        cores += list(range(int(a), int(b or a) + 1))
    return cores


cores = parse_cores(os.environ.get("QV_BENCH_CORES", "12-14"))
available = os.sched_getaffinity(0)
cores = [c for c in cores if c in available] or sorted(available)[-2:]
client_core = cores[0]
server_core = cores[1] if len(cores) > 1 else cores[0]
bench_dir = os.path.join(build, "bench")
results = os.path.join(build, "bench-results")
os.makedirs(results, exist_ok=True)
if not report_only:
    for old in glob.glob(os.path.join(results, "*.json")):
        os.remove(old)
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
status = 0


def pinned(core, cmd):
    return ["taskset", "-c", str(core)] + cmd


def load():
    return " ".join("%.2f" % v for v in os.getloadavg())


def machine():
    model = platform.processor()
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    qt = subprocess.run(["pkg-config", "--modversion", "Qt6Core"], capture_output=True, text=True).stdout.strip()
    return "%s, %d cores; %s; Qt %s" % (model, os.cpu_count(), platform.platform(), qt or "?")


# ---------------------------------------------------------------------------------------------
# Benchmark programs

def clean_name(name):
    # Google Benchmark appends the timing choices to a name; the rows below name benchmarks without.
    return re.sub(r"/(process_time|real_time|manual_time|iterations:\d+)", "", name)


UNIT = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
# samples[placement][name] = list over processes of (real us list, cpu us list)
samples = {}


def record(placement, path):
    try:
        data = json.load(open(path))
    except (OSError, ValueError):
        return
    per = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        scale = UNIT[b.get("time_unit", "ns")]
        real, cpu = per.setdefault(clean_name(b["name"]), ([], []))
        real.append(b["real_time"] * scale)
        cpu.append(b["cpu_time"] * scale)
    for name, rc in per.items():
        samples.setdefault(placement, {}).setdefault(name, []).append(rc)


def run_program(prog, placement, index, display=None, scale=None):
    # scale: run the program with QT_SCALE_FACTOR set (its benchmarks name the ratio), its
    # results kept beside the offscreen ones.
    global status
    name = os.path.basename(prog)
    out = os.path.join(results, "%s-%s-%d.json" % (name, "scaled" if scale else placement, index))
    cmd = pinned(client_core, [prog, "--benchmark_repetitions=%d" % reps,
                               "--benchmark_enable_random_interleaving=true",
                               "--benchmark_min_time=%s" % min_time,
                               "--benchmark_out=" + out, "--benchmark_out_format=json"] + extra)
    e = dict(env)
    if display:
        e.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
    if scale:
        e.update(QT_SCALE_FACTOR=scale)
    t0 = time.time()
    p = subprocess.run(cmd, env=e, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    print("  %-20s %-7s process %d: %5.1f s, load %s" % (name, placement, index + 1, time.time() - t0, load()),
          flush=True)
    if p.returncode != 0:
        print("run-all: %s failed (%d): %s" % (name, p.returncode, p.stderr.strip()[-600:]), file=sys.stderr)
        status = 1
    record(placement, out)


class Xvfb:
    """An Xvfb of our own, pinned to one core, on the first free display from :90."""

    def __init__(self, core):
        self.proc = None
        if not shutil.which("Xvfb"):
            return
        n = 90
        while os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
            n += 1
        self.display = ":%d" % n
        self.proc = subprocess.Popen(pinned(core, ["Xvfb", self.display, "-screen", "0", "1280x1024x24",
                                                   "-nolisten", "tcp"]),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % n):
                time.sleep(0.1)
                return
            time.sleep(0.05)

    def __enter__(self):
        return self

    def __exit__(self, *args):
        if self.proc:
            self.proc.terminate()
            self.proc.wait()


programs = sorted(p for p in glob.glob(os.path.join(bench_dir, "*_bench")) if os.access(p, os.X_OK))
if only:
    programs = [p for p in programs if os.path.basename(p) in only]
local = [p for p in programs if not p.endswith("_x11_bench")]
x11 = [p for p in programs if p.endswith("_x11_bench")]
placements = [("split", server_core), ("shared", client_core)]

started = datetime.datetime.now(datetime.timezone.utc)
if report_only:
    made = [os.path.getmtime(p) for p in glob.glob(os.path.join(results, "*.json"))]
    if made:  # the last run's end
        started = datetime.datetime.fromtimestamp(max(made), datetime.timezone.utc)
print("== %s" % machine())
print("== %s UTC%s; benchmarks on core %d, the X server on core %d (split) or %d (shared); load %s" % (
    started.strftime("%Y-%m-%d %H:%M"), " (the last run's end)" if report_only else "", client_core, server_core,
    client_core, load()))
if report_only:
    # The files of the last run: PROGRAM-PLACEMENT-INDEX.json, in the order they were made.
    def index_of(path):
        return int(re.search(r"-(\d+)\.json$", path).group(1))
    for path in sorted(glob.glob(os.path.join(results, "*_bench-*-*.json")), key=index_of):
        placement = re.search(r"_bench-([a-z]+)-\d+\.json$", path).group(1)
        record("offscreen" if placement == "scaled" else placement, path)
else:
    print("== %d processes per program, %d repetitions each, min time %s s" % (processes, reps, min_time), flush=True)
    for i in range(processes):
        for prog in local:
            run_program(prog, "offscreen", i)
            if os.path.basename(prog) == "widgets_bench":  # the Qt classes at a fractional ratio too
                run_program(prog, "offscreen", i, scale="1.5")
        for placement, core in placements:
            if not x11:
                break
            with Xvfb(core) as server:
                if not server.proc:
                    print("run-all: no Xvfb; the X server rows are not measured", file=sys.stderr)
                    break
                for prog in x11:
                    run_program(prog, placement, i, server.display)


# ---------------------------------------------------------------------------------------------
# Whole programs: start to a saved screenshot, wall time, cpu time and peak memory

def once(cmd, png):
    # The wall time measured here; the cpu time and the peak resident size from the process's
    # resource usage (what /usr/bin/time -v reports, to the microsecond).
    t0 = time.perf_counter()
    with open(os.devnull, "w") as null:
        p = subprocess.Popen(pinned(client_core, cmd + [png]), env=env, stdout=null, stderr=subprocess.PIPE)
        _, code, usage = os.wait4(p.pid, 0)
        wall = (time.perf_counter() - t0) * 1000
        err = p.stderr.read().decode(errors="replace")
        p.stderr.close()
        p.returncode = os.waitstatus_to_exitcode(code)
    if p.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(cmd), err.strip()[-400:]))
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss


qvdemo = os.path.join(build, "demo", "qvdemo")
stock_window = os.path.join(bench_dir, "stockqt_window")
forms_memory = os.path.join(bench_dir, "forms_memory")
widgets_memory = os.path.join(bench_dir, "widgets_memory")
# group: (ours, peer), each a command without its output file
groups = {
    "demo": ([qvdemo, "--screenshot"], [stock_window]),
    "wide2000": ([forms_memory, "glass", "wide", "2000"], [forms_memory, "stock", "wide", "2000"]),
    "wide30": ([forms_memory, "glass", "wide", "30"], [forms_memory, "stock", "wide", "30"]),
    "compact10000": ([forms_memory, "glass", "compact", "10000"], [forms_memory, "stock", "compact", "10000"]),
    "compact30": ([forms_memory, "glass", "compact", "30"], [forms_memory, "stock", "compact", "30"]),
    "widgets2000": ([widgets_memory, "glass", "2000"], [widgets_memory, "stock", "2000"]),
}
whole = {}  # group -> {"ours": [(wall, cpu, rss)], "peer": [...]}
if report_only:
    try:
        whole = json.load(open(os.path.join(results, "whole-programs.json")))
    except (OSError, ValueError):
        whole = {}
elif startup_runs > 0 and not only and all(os.path.exists(c[0][0]) and os.path.exists(c[1][0]) for c in groups.values()):
    print("== whole programs to a saved screenshot, %d runs of each, ours and the peer in turn" % startup_runs,
          flush=True)
    try:
        with tempfile.TemporaryDirectory() as tmp:
            for i in range(startup_runs):
                for group, (ours, peer) in groups.items():
                    rec = whole.setdefault(group, {"ours": [], "peer": []})
                    rec["ours"].append(once(ours, os.path.join(tmp, "ours.png")))
                    rec["peer"].append(once(peer, os.path.join(tmp, "peer.png")))
        json.dump(whole, open(os.path.join(results, "whole-programs.json"), "w"), indent=1)
    except RuntimeError as err:
        print("run-all: %s" % err, file=sys.stderr)
        status = 1
        whole = {}


# ---------------------------------------------------------------------------------------------
# The table

rows = []  # (what, ours, peer, ratios, cpu ratios, target, unit)


def med(values):
    return statistics.median(values) if values else None


def row(what, ours, peer, target=None, placement="offscreen", scale=1.0, peer_placement=None, cpu=True):
    """ours : peer (the peer's time times scale) from each process's medians; cpu False for a
    benchmark timed by hand over part of its iteration (its cpu time is the whole iteration's)."""
    s_ours = samples.get(placement, {}).get(ours, [])
    s_peer = samples.get(peer_placement or placement, {}).get(peer, [])
    n = min(len(s_ours), len(s_peer))
    ratios = [med(s_ours[i][0]) / (med(s_peer[i][0]) * scale) for i in range(n)]
    cpus = [med(s_ours[i][1]) / (med(s_peer[i][1]) * scale) for i in range(n)] if cpu else []
    a = med([med(r) for r, _ in s_ours]) if s_ours else None
    b = med([med(r) for r, _ in s_peer]) if s_peer else None
    rows.append((what, a, b, ratios, cpus, target, "us"))


def whole_row(what, group, index, target=None, unit="ms"):
    rec = whole.get(group)
    if not rec:
        rows.append((what, None, None, [], [], target, unit))
        return
    ours = [r[index] for r in rec["ours"]]
    peer = [r[index] for r in rec["peer"]]
    ratios = [a / b for a, b in zip(ours, peer)]
    cpus = [a[1] / b[1] for a, b in zip(rec["ours"], rec["peer"])] if index == 0 else []
    rows.append((what, med(ours), med(peer), ratios, cpus, target, unit))


size_names = {"1920/1080": "1920x1080", "89/26": "89x26"}
for size, name in size_names.items():
    big = size == "1920/1080"
    row("Blur grey %s : OpenCV one-channel sepFilter2D" % name, "BM_BlurGrey/" + size, "BM_OpenCVUserGrey/" + size,
        0.5 if big else None)
    row("Blur colour %s : OpenCV, the same output" % name, "BM_BlurColour/" + size, "BM_OpenCVUserColour/" + size,
        0.35 if big else None)
for size, name in size_names.items():
    big = size == "1920/1080"
    row("Blur grey %s : one memcpy" % name, "BM_BlurGrey/" + size, "BM_Memcpy1/" + size, 5.0 if big else None)
    row("Blur colour %s : one memcpy" % name, "BM_BlurColour/" + size, "BM_Memcpy1/" + size, 10.0 if big else None)
    for kernel in ("TintRect", "FocusGlow", "BlendMask"):
        row("%s %s : one memcpy" % (kernel, name), "BM_%s/%s" % (kernel, size), "BM_Memcpy1/" + size)
for state in ("idle", "hot", "pressed", "focused"):
    row("Face 89x26 %s : stock QPushButton render" % state, "Face/glass/" + state, "Face/stock/" + state, 0.25)
for state in ("idle", "hot", "pressed", "focused"):
    # per pixel: 16 times the pixels
    row("Face per pixel %s, 356x104 : 89x26" % state, "Scale/glass/%s/356x104" % state,
        "Scale/glass/%s/89x26" % state, 1.3, scale=16.0)
row("Whole window (grab) : stock-Qt window", "Window/glass", "Window/stock", 0.3)
for n in ("250", "1000", "2000"):
    row("Form of %s buttons, start to first frame : stock" % n, "Forms/first/glass/" + n, "Forms/first/stock/" + n,
        0.5 if n == "2000" else None)
for n in ("250", "1000", "2000", "10000"):
    row("Form of %s buttons, full repaint : stock" % n, "Forms/repaint/glass/" + n, "Forms/repaint/stock/" + n,
        0.15 if n == "1000" else None)
row("Full repaint per button, 10000 : 250 buttons", "Forms/repaint/glass/10000", "Forms/repaint/glass/250", 1.3,
    scale=40.0)
row("Stock full repaint per button, 10000 : 250", "Forms/repaint/stock/10000", "Forms/repaint/stock/250", None,
    scale=40.0)
for state in ("idle", "hot", "pressed", "focused"):
    row("Real repaint offscreen %s : stock real repaint" % state, "Repaint/glass/" + state, "Repaint/stock/" + state,
        0.06)
row("Real repaint offscreen idle : floor (prepared image)", "Repaint/glass/idle", "Repaint/floor")
row("Floor with 1 us of work in its paint : floor", "Repaint/floor/work1us", "Repaint/floor")
for placement, label in (("split", "Xvfb 2 cores"), ("shared", "Xvfb 1 core")):
    for state in ("idle", "hot", "pressed", "focused"):
        row("[%s] real repaint %s : floor" % (label, state), "RepaintX11/glass/" + state, "RepaintX11/floor", 1.1,
            placement)
    row("[%s] hover, a move that made a frame : floor" % label, "Hover/glass/frames", "RepaintX11/floor", 1.1,
        placement, cpu=False)
    for state in ("idle", "hot", "pressed", "focused"):
        row("[%s] real repaint %s : stock real repaint" % (label, state), "RepaintX11/glass/" + state,
            "RepaintX11/stock/" + state, None, placement)
    row("[%s] stock real repaint idle : floor" % label, "RepaintX11/stock/idle", "RepaintX11/floor", None, placement)
    row("[%s] floor : one round trip" % label, "RepaintX11/floor", "RepaintX11/roundtrip", None, placement)
    row("[%s] floor with 1 us of work in its paint : floor" % label, "RepaintX11/floor/work1us", "RepaintX11/floor",
        None, placement)
    row("[%s] hover sweep, move to frame : stock window" % label, "Hover/glass", "Hover/stock", None, placement)
    row("[%s] hover, a move that made a frame : stock" % label, "Hover/glass/frames", "Hover/stock/frames", None,
        placement, cpu=False)
# The Qt classes (qv::GlassButton, qv::GlassPanel) against QPushButtons under one style sheet.
row("Qt classes: show 2000 in a grid : style-sheet QPushButtons", "Widgets/show/glass/2000",
    "Widgets/show/stock/2000", 0.5)
row("Qt classes: show 2000 : floor (widgets that paint nothing)", "Widgets/show/glass/2000",
    "Widgets/show/floor/2000")
row("Qt classes: cost per button, 2000 : 500", "Widgets/show/glass/2000", "Widgets/show/glass/500", 1.3, scale=4.0)
row("Qt classes: one repaint, plain parent : stock", "Widgets/repaint/glass/plain", "Widgets/repaint/stock/plain", 0.5)
row("Qt classes: one repaint, GlassPanel : stock", "Widgets/repaint/glass/panel", "Widgets/repaint/stock/panel", 0.5)
row("Qt classes: one repaint at ratio 1.5 : stock", "Widgets@1.5/repaint/glass/plain",
    "Widgets@1.5/repaint/stock/plain", 0.6)
row("Qt classes: repaint on a panel : core control's on a core panel", "Widgets/repaint/glass/panel",
    "Widgets/repaint/core", 1.2)
row("Qt classes: repaint, plain parent : core control's on a core panel", "Widgets/repaint/glass/plain",
    "Widgets/repaint/core")
row("Qt classes: repaint on a panel : non-opaque floor (a prepared image)", "Widgets/repaint/glass/panel",
    "Widgets/repaint/floor/panel")
row("Qt classes: half repaint, GlassPanel : stock", "Widgets/repaint/glass/half", "Widgets/repaint/stock/half")
whole_row("Qt classes: 2000 shown, peak memory : stock", "widgets2000", 2, 1.0, "kB")
whole_row("Demo start-up (to saved screenshot) : stock-Qt", "demo", 0, 1.1)
whole_row("Demo peak resident memory : stock-Qt program", "demo", 2, 1.1, "kB")
whole_row("2000 buttons 89x26 on panels, to screenshot : stock", "wide2000", 0, None)
whole_row("2000 buttons 89x26 on panels, peak memory : stock", "wide2000", 2, 0.8, "kB")
whole_row("10000 buttons 40x18 on panels, to screenshot : stock", "compact10000", 0, None)
whole_row("10000 buttons 40x18 on panels, peak memory : stock", "compact10000", 2, 0.7, "kB")


def fmt(v, unit):
    if v is None:
        return "n/a"
    if unit == "kB":
        return "%d kB" % v
    if unit == "ms":
        return "%.1f ms" % v
    if v >= 1000:
        return "%.3f ms" % (v / 1000)
    return "%.2f us" % v if v >= 1 else "%.1f ns" % (v * 1000)


print()
print("| %-62s | %10s | %10s | %5s | %11s | %6s | %-6s | %5s |" % (
    "comparison (ours : peer)", "ours", "peer", "ratio", "spread", "target", "result", "cpu"))
print("|%s|%s|%s|%s|%s|%s|%s|%s|" % ("-" * 64, "-" * 12, "-" * 12, "-" * 7, "-" * 13, "-" * 8, "-" * 8, "-" * 7))
missed = 0
for what, a, b, ratios, cpus, target, unit in rows:
    ratio = med(ratios)
    if ratio is None:
        result = "n/a"
    elif target is None:
        result = "info"
    elif ratio <= target:
        result = "met"
    else:
        result = "MISSED"
        missed += 1
    spread = "%.2f-%.2f" % (min(ratios), max(ratios)) if ratios else "-"
    print("| %-62s | %10s | %10s | %5s | %11s | %6s | %-6s | %5s |" % (
        what, fmt(a, unit), fmt(b, unit), "%.2f" % ratio if ratio is not None else "n/a", spread,
        "<= %.2g" % target if target is not None else "-", result, "%.2f" % med(cpus) if cpus else "-"))


def per_control(group_big, group_small, n_big, n_small):
    out = []
    for side in ("ours", "peer"):
        big = med([r[2] for r in whole[group_big][side]])
        small = med([r[2] for r in whole[group_small][side]])
        out.append((big - small) * 1024 / (n_big - n_small))
    return out


if whole:
    g, s = per_control("wide2000", "wide30", 2000, 30)
    print("\nPeak memory per button (from 30 to 2000 buttons 89x26): glass %.0f bytes, stock %.0f bytes" % (g, s))
    g, s = per_control("compact10000", "compact30", 10000, 30)
    print("Peak memory per button (from 30 to 10000 buttons 40x18): glass %.0f bytes, stock %.0f bytes" % (g, s))
print("\n[Xvfb 2 cores]: the X server on a core of its own; [Xvfb 1 core]: on the benchmarks' core.")
print("ratio: median over the processes (whole programs: over the runs) of ours : peer, each process's")
print("medians of its repetitions; spread: the lowest and highest of those ratios; cpu: the same ratio of the")
print("process cpu times (every thread; whole programs: user + system). Load at the end: %s." % load())
print("%d target(s) missed%s." % (missed, "" if report_only else "; %.1f minutes" % (
    (datetime.datetime.now(datetime.timezone.utc) - started).seconds / 60)))
sys.exit(status)
