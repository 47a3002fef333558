#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks JSON documents against a JSON Schema with python3-jsonschema.

Usage: validate_documents.py SCHEMA DOCUMENT...

Each DOCUMENT must hold exactly one JSON document that the schema accepts. Then the schema must
refuse what a program that drifted from it would write: each change of the table below, made to
every document it applies to, must make the document invalid; a schema that lets one pass is
too loose to notice the drift. Exit status 0 when all holds, 1 otherwise.
"""

import copy
import json
import sys

import jsonschema


def rename(member, to):
    def change(document):
        if member not in document:
            return False
        document[to] = document.pop(member)
        return True

    return change


def drop(member):
    def change(document):
        if member not in document:
            return False
        del document[member]
        return True

    return change


def put(member, value):
    def change(document):
        document[member] = value
        return True

    return change


def inside(path, change):
    """The change applied to the object at path (members, or "*" for each row of an object)."""

    def apply(document):
        targets = [document]
        for step in path:
            found = []
            for target in targets:
                if step == "*" and isinstance(target, dict):
                    found.extend(row for row in target.values() if isinstance(row, dict))
                elif step == "*" and isinstance(target, list):
                    found.extend(row for row in target if isinstance(row, dict))
                elif isinstance(target, dict) and isinstance(target.get(step), (dict, list)):
                    found.append(target[step])
            targets = found
        changed = False
        for target in targets:
            changed = change(target) or changed
        return changed

    return apply


# What a drift looks like: a member renamed or dropped, a type changed, a member added where
# the shape is fixed. Each row applies to the documents that have the member it changes.
DRIFTS = [
    ("formatVersion renamed", rename("formatVersion", "format")),
    ("formatVersion raised", lambda d: "formatVersion" in d and put("formatVersion", 2)(d)),
    ("program dropped", drop("program")),
    ("an unknown member added", put("unknownMember", 1)),
    ("result dropped", drop("result")),
    ("exitStatus as a string", inside(["result"], lambda r: put("exitStatus", str(r["exitStatus"]))(r))),
    ("a setting's value renamed", inside(["settings", "*"], rename("value", "text"))),
    ("a setting's letter changed", inside(["settings", "*"], lambda s: put("letter", "Z")(s))),
    ("a setting with an unknown member", inside(["settings", "*"], put("unknownMember", "x"))),
    ("a setting under another name", inside(["settings"], rename("Baudrate", "Baud rate"))),
    ("a setting's bytes not hexadecimal", inside(["settings", "*"], lambda s: "bytes" in s and put("bytes", "caf\u00e9")(s))),
    ("a read-back row's sentBytes as a number", inside(["verify", "settings", "*"], lambda r: "sentBytes" in r and put("sentBytes", 12)(r))),
    ("verified as a string", inside(["verify"], lambda v: put("verified", "true")(v))),
    ("a read-back row without same", inside(["verify", "settings", "*"], drop("same"))),
    ("a port's inUse renamed", inside(["ports", "*"], rename("inUse", "holder"))),
    ("a port's stale dropped", inside(["ports", "*"], drop("stale"))),
    ("a port's mayOpen as text", inside(["ports", "*"], lambda p: put("mayOpen", "yes")(p))),
    ("a port of an unknown kind", inside(["ports", "*"], lambda p: put("kind", "modem")(p))),
    ("a port's pathBytes in capitals", inside(["ports", "*"], lambda p: "pathBytes" in p and put("pathBytes", p["pathBytes"].upper())(p))),
]


def main(arguments):
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(arguments[0], encoding="utf-8") as file:
        schema = json.load(file)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    failures = 0
    drifts_applied = set()
    for path in arguments[1:]:
        with open(path, encoding="utf-8") as file:
            text = file.read()
        try:
            document = json.loads(text)
        except json.JSONDecodeError as error:
            print(f"FAILED: {path}: not one JSON document: {error}", file=sys.stderr)
            failures += 1
            continue
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
        for error in errors:
            # A member that may be null or an object: why the object did not fit, rather than
            # that it is not null.
            reasons = [e for e in error.context if e.validator != "type" or e.relative_path]
            for reason in reasons or [error]:
                where = "/".join(str(step) for step in reason.absolute_path) or "(the document)"
                print(f"FAILED: {path}: {where}: {reason.message}", file=sys.stderr)
        if errors:
            failures += 1
            continue
        print(f"ok: {path}")
        for name, change in DRIFTS:
            drifted = copy.deepcopy(document)
            if not change(drifted):
                continue
            drifts_applied.add(name)
            if validator.is_valid(drifted):
                print(f"FAILED: {path}: the schema accepts it with {name}", file=sys.stderr)
                failures += 1
    print(f"drifts refused: {', '.join(sorted(drifts_applied)) or 'none applied'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
