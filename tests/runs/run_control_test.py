#!/usr/bin/env python3
"""Runs of kelto that the e2e tables cannot express: signals sent while the
search runs, the time limit, answer sets read from a pipe while the search
goes on, a reader that closes the pipe, a full disk, a memory limit, and
--json documents checked by parsing them.

usage: run_control_test.py KELTO"""

import json
import os
import resource
import signal
import subprocess
import sys
import tempfile
import time

KELTO = os.path.abspath(sys.argv[1])
failures = []


def check(name, condition, detail=""):
    if not condition:
        failures.append(f"{name}: {detail}")


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    return path


# 2^40 answer sets: enumeration never ends by itself.
ENDLESS = "".join(f"a{i} :- not b{i}. b{i} :- not a{i}.\n" for i in range(40))

# Eleven pigeons, ten holes, a pigeon left out costs 1: an answer set of
# cost 1 comes at once, proving that 0 is impossible takes very long.
PIGEONS = (
    "".join(f"pigeon({p}).\n" for p in range(1, 12))
    + "".join(f"hole({h}).\n" for h in range(1, 11))
    + "at(P,H) v away(P,H) :- pigeon(P), hole(H).\n"
    "placed(P) :- at(P,H).\n"
    ":- at(P,H), at(Q,H), P < Q.\n"
    ":- at(P,H), at(P,K), H < K.\n"
    ":~ pigeon(P), not placed(P). [1:1]\n"
)


# Answer sets come at once and give q(0) to q(39); q(40) would need eleven
# pigeons in ten holes, which takes very long to refute. So brave reasoning
# (is q(40) possible?) and cautious reasoning (is any q(I) false
# somewhere?) both stop at the time limit with these forty answers.
QUERIED = (
    "#maxint = 40.\nn(0..39).\n"
    + "".join(f"pigeon({p}).\n" for p in range(1, 12))
    + "".join(f"hole({h}).\n" for h in range(1, 11))
    + "at(P,H) v away(P,H) :- pigeon(P), hole(H).\n"
    "placed(P) :- at(P,H).\n"
    ":- at(P,H), at(Q,H), P < Q.\n"
    ":- at(P,H), at(P,K), H < K.\n"
    "allplaced :- " + ", ".join(f"placed({p})" for p in range(1, 12)) + ".\n"
    "q(I) :- n(I), not allplaced.\nq(40) :- allplaced.\nq(X)?\n"
)


def start(args, folder, **kw):
    return subprocess.Popen([KELTO] + args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def wait_or_kill(process, seconds=10):
    """The exit status, or None after killing a run that did not end in time."""
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


def read_lines_then(process, count):
    """Reads count lines of standard output while the process runs."""
    lines = []
    while len(lines) < count:
        line = process.stdout.readline()
        if not line:
            break
        lines.append(line.decode())
    return lines


def signalled_enumeration(folder, program, sig, status, message):
    name = f"signal {sig.name}"
    p = start(["-silent", program], folder)
    first = read_lines_then(p, 3)
    check(name, len(first) == 3, "answer sets did not arrive while the search ran")
    p.send_signal(sig)
    out = "".join(first) + p.stdout.read().decode()  # through the same buffer as the lines read
    err = p.stderr.read()
    p.wait(timeout=30)
    check(name, p.returncode == status, f"status {p.returncode}")
    lines = out.split("\n")
    check(name, lines[-1] == "", "output ends inside a line")
    whole = all(l.startswith("{") and l.endswith("}") and l.count(", ") == 39 for l in lines[:-1])
    check(name, whole, "a partial answer set")
    check(name, err.decode() == message + "\n", repr(err.decode()))


def time_limit_keeps_best(folder, program):
    name = "time limit under weak constraints"
    p = subprocess.run([KELTO, "-silent", "-stats", "--time-limit=1", "-filter=away", program], cwd=folder,
                       capture_output=True, timeout=60)
    out, err = p.stdout.decode(), p.stderr.decode()
    check(name, p.returncode == 124, f"status {p.returncode}")
    lines = out.splitlines()
    check(name, len(lines) == 2 and lines[0].startswith("Current model [maybe not optimal]: {away("),
          repr(out[:200]))
    check(name, len(lines) == 2 and lines[1].startswith("Cost ([Weight:Level]): <["), repr(out[-100:]))
    check(name, "Choices" in err or "Time" in err, "no statistics")
    check(name, err.endswith("Time limit reached: the search did not finish.\n"), repr(err[-200:]))


def interrupt_in_json(folder, program):
    name = "json of an interrupted optimisation"
    p = subprocess.run([KELTO, "--json", "--time-limit=1", program], cwd=folder, capture_output=True, timeout=60)
    check(name, p.returncode == 124, f"status {p.returncode}")
    doc = json.loads(p.stdout)
    check(name, doc["result"] == "satisfiable" and doc["complete"] is False, str(doc)[:200])
    check(name, doc["stopped_by"] == "time limit", str(doc.get("stopped_by")))
    best = doc["answer_sets"][-1]
    check(name, best["optimal"] is False and best["cost"][0]["level"] == 1, str(best)[:200])


def second_interrupt_ends_at_once(folder, program):
    """The first SIGINT waits for a safe point, which a run blocked writing
    to a full pipe does not reach; the second one ends the run at once."""
    name = "second SIGINT"
    p = start(["-silent", program], folder)
    time.sleep(1.0)  # nobody reads: the pipe fills and the run blocks in a write
    p.send_signal(signal.SIGINT)
    time.sleep(0.5)
    check(name, p.poll() is None, "the first SIGINT did not wait for a safe point")
    p.send_signal(signal.SIGINT)
    status = wait_or_kill(p)
    if status is None:
        check(name, False, "the second SIGINT did not end the run")
        return
    err = p.stderr.read().decode()
    p.stdout.close()
    check(name, status == 130, f"status {status}")
    check(name, err == "Interrupted: the search did not finish.\n", repr(err))


def partial_query_answers(folder):
    """An interrupted query keeps what it knows, marked as not final."""
    path = write(folder, "queried.lp", QUERIED)
    for mode, header in (
        ("-brave", "Partial answer [more answers may exist]:"),
        ("-cautious", "Partial answer [not all of these may be cautious]:"),
    ):
        name = f"interrupted {mode}"
        p = subprocess.run([KELTO, "-silent", mode, "--time-limit=1", path], cwd=folder, capture_output=True,
                           timeout=60)
        out = p.stdout.decode().splitlines()
        check(name, p.returncode == 124, f"status {p.returncode}")
        check(name, out and out[0] == header, repr(out[:2]))
        answers = out[1:]
        check(name, sorted(answers) == sorted(str(i) for i in range(40)), repr(answers[:5]))
        check(name, p.stderr.decode() == "Time limit reached: the search did not finish.\n", repr(p.stderr))
        p = subprocess.run([KELTO, "--json", mode, "--time-limit=1", path], cwd=folder, capture_output=True,
                           timeout=60)
        doc = json.loads(p.stdout)
        query = doc.get("query", {})
        bound = "lower" if mode == "-brave" else "upper"
        check(name + " json", doc["complete"] is False and query.get("bound") == bound, str(doc)[:300])
        found = query.get("answers", [])
        check(name + " json", sorted(found) == sorted([str(i)] for i in range(40)), str(query)[:300])


def front_ends_stop_safely(folder):
    """Diagnosis and secure planning (a nested search per plan) stop at a
    safe point like plain runs; an interactive prompt ends at once."""
    n = 30
    write(folder, "toggle.plan", "fluents: " + " ".join(f"f{i}." for i in range(n)) + "\nactions: "
          + " ".join(f"a{i}." for i in range(n)) + "\n\nalways:\n"
          + "".join(f"  executable a{i}.\n  caused f{i} after a{i}.\n" for i in range(n)) + "\ngoal: f0 ? (1)\n")
    write(folder, "t.lp", "".join(f"o :- h{i}.\n" for i in range(n)))
    write(folder, "t.hyp", "".join(f"h{i}.\n" for i in range(n)))
    write(folder, "t.obs", "o.\n")
    for args, prefix in ((["-FPsec", "toggle.plan"], "PLAN: "), (["-FD", "t.lp", "t.hyp", "t.obs"], "Diagnosis: ")):
        name = f"time limit with {args[0]}"
        p = subprocess.run([KELTO, "-silent", "--time-limit=1"] + args, cwd=folder, capture_output=True, timeout=60)
        out = p.stdout.decode()
        check(name, p.returncode == 124, f"status {p.returncode}")
        lines = out.split("\n")
        check(name, len(lines) > 2 and lines[-1] == "", "no results, or output ends inside a line")
        check(name, all(l.startswith(prefix) and not l.endswith(" ") for l in lines[:-1]), "a partial line")
        check(name, p.stderr.decode() == "Time limit reached: the search did not finish.\n", repr(p.stderr))
    name = "SIGINT at a planning prompt"
    p = subprocess.Popen([KELTO, "-silent", "-FP", "toggle.plan"], cwd=folder, stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    seen = b""
    while b"(y/n)? " not in seen:
        chunk = os.read(p.stdout.fileno(), 4096)
        if not chunk:
            break
        seen += chunk
    p.send_signal(signal.SIGINT)
    status = wait_or_kill(p)
    if status is None:
        check(name, False, "the prompt kept waiting")
        return
    check(name, status == 130, f"status {status}")
    check(name, p.stderr.read().decode() == "Interrupted: the search did not finish.\n", "stderr")
    p.stdin.close()
    p.stdout.close()


def closed_pipe_is_quiet(folder, program):
    name = "closed pipe"
    p = start(["-silent", program], folder)
    read_lines_then(p, 1)
    p.stdout.close()
    err = p.stderr.read()
    p.wait(timeout=30)
    check(name, err == b"", repr(err))
    check(name, p.returncode == -signal.SIGPIPE, f"status {p.returncode}")


def full_disk_is_an_error(folder, program):
    name = "full disk"
    if not os.path.exists("/dev/full"):
        return
    with open("/dev/full", "w") as full:
        p = subprocess.run([KELTO, "-silent", "-n=1000", program], cwd=folder, stdout=full,
                           stderr=subprocess.PIPE, timeout=60)
    check(name, p.returncode == 1, f"status {p.returncode}")
    check(name, p.stderr.decode() == "Error: could not write the output.\n", repr(p.stderr.decode()))


def out_of_memory(folder):
    name = "out of memory"
    # Grounding this needs far more than the 300 MB the run may use.
    program = write(folder, "big.lp", "#maxint = 3000.\nn(0..2999).\np(X,Y,Z) :- n(X), n(Y), n(Z).\n")
    limit = 300 * 1024 * 1024

    def cap():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    p = subprocess.run([KELTO, "-silent", program], cwd=folder, capture_output=True, timeout=120,
                       preexec_fn=cap)
    check(name, p.returncode == 1, f"status {p.returncode}")
    check(name, p.stderr.decode() == "Error: out of memory.\n", repr(p.stderr.decode()[-200:]))


# (name, program, options, what the document must hold)
JSON_CASES = [
    ("two answer sets", "a v b.\n", [], {"result": "satisfiable", "sets": [["a"], ["b"]]}),
    ("no answer set", "a.\n:- a.\n", [], {"result": "unsatisfiable", "sets": []}),
    ("empty answer set", "a :- b.\n", [], {"result": "satisfiable", "sets": [[]]}),
    ("filters apply", "p(1). -p(2). q(3).\n", ["-filter=p"], {"sets": [["p(1)", "-p(2)"]]}),
    ("strings are escaped", 'p("a, b").\n', [], {"sets": [['p("a, b")']]}),
    ("optimum", "a v b.\n:~ a. [2:1]\n:~ b. [1:1]\n", [],
     {"result": "optimum found", "sets": [["b"]], "costs": [[{"level": 1, "weight": 1}]]}),
    ("fractional weight", "a.\n:~ a. [1.5:2]\n", [],
     {"result": "optimum found", "costs": [[{"level": 2, "weight": 1.5}]]}),
    ("brave ground", "a v b.\na?\n", ["-brave"], {"result": "answered", "holds": True, "witness": ["a"]}),
    ("cautious ground", "a v b.\na?\n", ["-cautious"], {"result": "answered", "holds": False}),
    ("brave non-ground", "p(1) v p(2).\np(X)?\n", ["-brave"], {"answers": [["1"], ["2"]]}),
    ("cautious non-ground, none", "p(1) v p(2).\np(X)?\n", ["-cautious"], {"answers": []}),
    ("error ends as error", "p(X) :- q.\n", [], {"result": "error"}),
]


def json_documents(folder):
    for name, program, options, want in JSON_CASES:
        path = write(folder, "j.lp", program)
        p = subprocess.run([KELTO, "--json"] + options + [path], cwd=folder, capture_output=True, timeout=60)
        try:
            doc = json.loads(p.stdout)
        except ValueError as e:
            check(f"json {name}", False, f"not JSON ({e}): {p.stdout[:200]!r}")
            continue
        got = {"result": doc.get("result")}
        sets = doc.get("answer_sets", [])
        got["sets"] = sorted(sorted(s["atoms"]) for s in sets)
        got["costs"] = [s.get("cost") for s in sets]
        query = doc.get("query", {})
        for key in ("holds", "witness", "answers"):
            got[key] = query.get(key)
        if got["answers"] is not None:
            got["answers"] = sorted(got["answers"])
        for key, value in want.items():
            if key == "sets":
                value = sorted(sorted(s) for s in value)
            check(f"json {name}", got[key] == value, f"{key}: {got[key]!r}, wanted {value!r}")
        check(f"json {name}", isinstance(doc.get("time", {}).get("total"), float), "no time")


def main():
    with tempfile.TemporaryDirectory() as folder:
        endless = write(folder, "endless.lp", ENDLESS)
        pigeons = write(folder, "pigeons.lp", PIGEONS)
        signalled_enumeration(folder, endless, signal.SIGINT, 130, "Interrupted: the search did not finish.")
        signalled_enumeration(folder, endless, signal.SIGTERM, 143, "Terminated: the search did not finish.")
        second_interrupt_ends_at_once(folder, endless)
        partial_query_answers(folder)
        front_ends_stop_safely(folder)
        time_limit_keeps_best(folder, pigeons)
        interrupt_in_json(folder, pigeons)
        closed_pipe_is_quiet(folder, endless)
        full_disk_is_an_error(folder, endless)
        out_of_memory(folder)
        json_documents(folder)
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
