"""The calendar files of `tolvenry-cli solve --format ics`, read by a real iCalendar library
(Debian's python3-icalendar): one calendar per person, one event per worked shift, at the
times of that day's shift table, in Taipei time (+08:00)."""
import datetime as dt
import json
import os
import subprocess
import sys

import icalendar

cli, seed_file, work = sys.argv[1:4]
os.makedirs(work, exist_ok=True)
effort = ["--seeds", "1", "--iters", "2000"]


def run(*args):
    return subprocess.run([cli, "solve", *effort, *args], check=True, capture_output=True).stdout


seed = json.load(open(seed_file, encoding="utf-8"))
result = json.loads(run("--format", "json"))
persons, grid = result["model"]["P"], result["grid"]

# Every label of the seed month's tables with its time; the special early shift is named by
# its hours.
times = {"10-16": "10:00-16:00"}
for table in ("shifts", "shiftsW", "shiftsH"):
    for d in seed[table].values():
        for entry in (d, d.get("sat")):
            if entry:
                assert times.setdefault(entry["label"], entry["time"]) == entry["time"], entry
taipei = dt.timedelta(hours=8)


def clock(day, text):
    h, m = map(int, text.split(":"))
    return dt.datetime.combine(day, dt.time(0)) + dt.timedelta(hours=h, minutes=m)


failures = []
listed = run("--format", "ics", "--out", work).decode().split("\n")
paths = [p for p in listed if p]
if len(paths) != len(persons):
    failures.append(f"{len(paths)} files for {len(persons)} persons")
uids = set()
for p, name in enumerate(persons):
    path = next((x for x in paths if x.endswith("_" + name + ".ics")), None)
    if not path:
        failures.append(f"no file for {name}")
        continue
    cal = icalendar.Calendar.from_ical(open(path, "rb").read())
    events = list(cal.walk("VEVENT"))
    worked = [d for d, label in enumerate(grid[p]) if label]
    if len(events) != len(worked):
        failures.append(f"{name}: {len(events)} events for {len(worked)} shifts")
    for ev in events:
        start, end = ev.decoded("DTSTART"), ev.decoded("DTEND")
        title = str(ev.get("SUMMARY"))
        uids.add(str(ev.get("UID")))
        if start.utcoffset() != taipei or end.utcoffset() != taipei:
            failures.append(f"{name} {start}: not in Taipei time")
        day = start.date()
        if (day.year, day.month) != (2027, 1) or grid[p][day.day - 1] != title:
            failures.append(f"{name} {day}: {title} is not the rota's {grid[p][day.day - 1]!r}")
            continue
        a, b = times[title].split("-")
        want = (clock(day, a), clock(day, b))
        got = (start.replace(tzinfo=None), end.replace(tzinfo=None))
        if got != want:
            failures.append(f"{name} {day} {title}: {got} instead of {want}")
        if title == "支援六" and day.weekday() != 5:
            failures.append(f"{name} {day}: the Saturday support shift on another day")
        if str(ev.get("LOCATION")) != seed["shop"]:
            failures.append(f"{name} {day}: location {ev.get('LOCATION')}")

if len(uids) != sum(1 for row in grid for label in row if label):
    failures.append("event UIDs are not one per shift")

# Without --out: every calendar on standard output, one after the other; --person: one.
stream = icalendar.Calendar.from_ical(run("--format", "ics"), multiple=True)
if len(stream) != len(persons):
    failures.append(f"{len(stream)} calendars in the stream")
one = icalendar.Calendar.from_ical(run("--format", "ics", "--person", persons[0]))
if str(one.get("X-WR-CALNAME")) != f"{seed['shop']} {seed['month']} 班表 {persons[0]}":
    failures.append(f"calendar name {one.get('X-WR-CALNAME')}")

print("\n".join(failures) or f"{len(uids)} events in {len(persons)} calendars read back")
sys.exit(1 if failures else 0)
