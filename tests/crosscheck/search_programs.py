"""Random variable-free programs for cross-checking the answer-set search
against clingo: unstratified negation, odd and even loops, positive loops,
constraints, strong negation, head-cycle-free disjunction, and programs
without answer sets. Each generator returns (text in Kelto syntax, text in
clingo syntax)."""

import random


def _atom(rng, n, strong):
    name = "p%d" % rng.randrange(n)
    if strong and rng.random() < 0.25:
        return "-" + name
    return name


def _rule(rng, n, max_head, max_body, neg_ratio, strong):
    head = sorted({_atom(rng, n, strong) for _ in range(rng.randint(1, max_head))})
    body = []
    for _ in range(rng.randint(0, max_body)):
        a = _atom(rng, n, strong)
        body.append(("not " if rng.random() < neg_ratio else "") + a)
    return head, body


def _constraint(rng, n, strong):
    body = []
    for _ in range(rng.randint(2, 3)):
        a = _atom(rng, n, strong)
        body.append(("not " if rng.random() < 0.3 else "") + a)
    return body


def _positive_graph(rules):
    graph = {}
    for head, body in rules:
        for b in body:
            if b.startswith("not "):
                continue
            for h in head:
                graph.setdefault(b, set()).add(h)
    return graph


def _components(graph, nodes):
    index, low, comp, stack, onstack = {}, {}, {}, [], set()
    counter = [0]

    def visit(v):
        work = [(v, iter(sorted(graph.get(v, ()))))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        onstack.add(v)
        while work:
            u, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    onstack.add(w)
                    work.append((w, iter(sorted(graph.get(w, ())))))
                    advanced = True
                    break
                if w in onstack:
                    low[u] = min(low[u], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[u])
            if low[u] == index[u]:
                while True:
                    w = stack.pop()
                    onstack.discard(w)
                    comp[w] = u
                    if w == u:
                        break

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return comp


def is_hcf(rules):
    graph = _positive_graph(rules)
    nodes = set()
    for head, body in rules:
        nodes.update(head)
        nodes.update(b[4:] if b.startswith("not ") else b for b in body)
    comp = _components(graph, nodes)
    for head, _ in rules:
        for i in range(len(head)):
            for j in range(i + 1, len(head)):
                if comp[head[i]] == comp[head[j]]:
                    return False
    return True


def render(rules, constraints, strong_atoms, disjunction):
    lines = []
    for head, body in rules:
        text = disjunction.join(head)
        if body:
            text += " :- " + ", ".join(body)
        lines.append(text + ".")
    for body in constraints:
        lines.append(":- " + ", ".join(body) + ".")
    for a in sorted(strong_atoms):
        lines.append(":- %s, -%s." % (a, a))
    return "\n".join(lines) + "\n"


def random_program(rng, kind):
    """kind: normal, constraints, strong, disjunctive (head-cycle-free),
    loops, dense, large, headcycle (disjunction with positive loops)."""
    n = rng.randint(3, 10) if kind != "large" else rng.randint(15, 40)
    strong = kind == "strong"
    max_head = 3 if kind in ("disjunctive", "headcycle") else 1
    neg = {"loops": 0.3, "dense": 0.5}.get(kind, 0.4)
    count = {"dense": rng.randint(10, 24), "large": rng.randint(20, 70)}.get(kind, rng.randint(2, 12))
    while True:
        rules = []
        # Choices: even loops, or disjunctive facts for disjunctive programs.
        for _ in range(rng.randint(1, 4 if kind != "large" else 10)):
            a, b = _atom(rng, n, strong), _atom(rng, n, strong)
            if a == b:
                continue
            if kind in ("disjunctive", "headcycle") and rng.random() < 0.5:
                rules.append((sorted({a, b}), []))
            else:
                rules.append(([a], ["not " + b]))
                rules.append(([b], ["not " + a]))
        for _ in range(count):
            head, body = _rule(rng, n, max_head, 3, neg, strong)
            if not body and rng.random() < 0.8:
                body = [("not " if rng.random() < neg else "") + _atom(rng, n, strong)]
            rules.append((head, body))
        if kind in ("loops", "headcycle"):
            # Positive cycles with exits through negation, and odd loops.
            for _ in range(rng.randint(1, 3)):
                a, b = "p%d" % rng.randrange(n), "p%d" % rng.randrange(n)
                rules.append(([a], [b]))
                rules.append(([b], [a]))
            if rng.random() < 0.3:
                a, b = "p%d" % rng.randrange(n), "p%d" % rng.randrange(n)
                rules.append(([a], ["not " + a, b]))
        if kind == "disjunctive" and not is_hcf(rules):
            continue
        break
    constraints = []
    if kind in ("constraints", "strong", "dense", "disjunctive", "large", "headcycle"):
        constraints = [_constraint(rng, n, strong) for _ in range(rng.randint(0, 2))]
    strong_atoms = set()
    if strong:
        for head, body in rules:
            for a in head + [b[4:] if b.startswith("not ") else b for b in body]:
                if a.startswith("-"):
                    strong_atoms.add(a[1:])
    return render(rules, constraints, strong_atoms, " v "), render(rules, constraints, strong_atoms, " ; ")


KINDS = ["normal", "constraints", "strong", "disjunctive", "loops", "dense", "large", "headcycle"]


def random_weak_program(rng):
    """A program with weak constraints: (Kelto text, clingo text, weak
    constraints as (body, weight, level) triples).
    Every clingo weak constraint gets its own tuple term, since clingo
    would otherwise count equal tuples once."""
    kind = rng.choice(["normal", "disjunctive", "constraints", "loops"])
    kelto, clingo = random_program(rng, kind)
    n = 10
    weak_k, weak_c, weak = [], [], []
    for i in range(rng.randint(1, 5)):
        body = []
        for _ in range(rng.randint(1, 2)):
            body.append(("not " if rng.random() < 0.3 else "") + "p%d" % rng.randrange(n))
        weight, level = rng.randint(1, 4), rng.randint(1, 2)
        weak.append((body, weight, level))
        weak_k.append(":~ %s. [%d:%d]" % (", ".join(body), weight, level))
        weak_c.append(":~ %s. [%d@%d, %d]" % (", ".join(body), weight, level, i))
    return kelto + "\n".join(weak_k) + "\n", clingo + "\n".join(weak_c) + "\n", weak


def random_nonground_program(rng):
    """A small program with variables over dom(1..3): choices through even
    loops and disjunction, positive recursion, comparisons and constraints.
    Every rule binds its variables through dom/1, so it is safe."""
    preds = {"p": 1, "q": 1, "s": 1, "r": 2, "t": 2}
    names = sorted(preds)

    def atom(name, vars_):
        args = [rng.choice(vars_) for _ in range(preds[name])]
        return "%s(%s)" % (name, ",".join(args))

    lines = ["dom(1). dom(2). dom(3)."]
    kelto, clingo = [], []
    a, b = rng.sample(["p", "q", "s"], 2)
    lines.append("%s(X) :- dom(X), not %s(X)." % (a, b))
    lines.append("%s(X) :- dom(X), not %s(X)." % (b, a))
    for _ in range(rng.randint(2, 7)):
        vars_ = ["X", "Y"][: rng.randint(1, 2)]
        binders = ", ".join("dom(%s)" % v for v in vars_)
        heads = [atom(rng.choice(names), vars_) for _ in range(rng.choice([1, 1, 1, 2]))]
        body = []
        for _ in range(rng.randint(0, 2)):
            body.append(("not " if rng.random() < 0.4 else "") + atom(rng.choice(names), vars_))
        if len(vars_) == 2 and rng.random() < 0.4:
            body.append(rng.choice(["X < Y", "X != Y", "X = Y"]))
        lines.append("%s :- %s." % (" V ".join(sorted(set(heads))), ", ".join([binders] + body)))
    for _ in range(rng.randint(0, 2)):
        vars_ = ["X", "Y"][: rng.randint(1, 2)]
        binders = ", ".join("dom(%s)" % v for v in vars_)
        body = [("not " if rng.random() < 0.3 else "") + atom(rng.choice(names), vars_) for _ in range(2)]
        lines.append(":- %s." % ", ".join([binders] + body))
    text = "\n".join(lines) + "\n"
    return text.replace(" V ", " v "), text.replace(" V ", " ; ")
