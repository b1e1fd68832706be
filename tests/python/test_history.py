"""Database.states and Database.history: state directories in numeric order, and one array
equal to reading every state in turn."""

import threading

import numpy as np
import pytest

import mirb

# Written in this order; d01000000 is state 1,000,000 ("d%8.8d"), which the library lists
# before d999999.
STATE_NAMES = ["d000010", "d000002", "d999999", "d01000000", "d000001"]
NUMERIC_ORDER = ["d000001", "d000002", "d000010", "d999999", "d01000000"]


@pytest.fixture
def run(tmp_path):
    path = tmp_path / "run.mirb"
    rng = np.random.default_rng(7)
    values = {}
    with mirb.create(path) as w:
        w.write("/nodout/metadata/ids", np.arange(1, 51, dtype=np.int32))
        w.write("/nodout/d12a/x", np.zeros(50, np.float32))  # not a state directory
        w.write("/nodout/dx", np.zeros(50, np.float32))  # a variable, not a directory
        for name in STATE_NAMES:
            values[name] = rng.standard_normal(50).astype(np.float32)
            w.write(f"/nodout/{name}/x_displacement", values[name])
            w.write(f"/nodout/{name}/time", np.float32([len(values)]))
            w.flush()
        w.write("/short/d000001/v", np.int32([1, 2]))
        w.write("/short/d000002/v", np.int32([1, 2, 3]))
        w.write("/gap/d000001/v", np.int32([1]))
        w.write("/gap/d000002/other", np.int32([1]))
    with mirb.open(path) as db:
        yield db, values


def test_states_in_numeric_order(run):
    db, _ = run
    assert db.states("nodout") == [f"/nodout/{name}" for name in NUMERIC_ORDER]
    assert db.states("/nodout/metadata") == []


@pytest.mark.parametrize(
    "start, count, dtype",
    [(0, None, None), (10, 1, None), (45, 20, np.float64), (50, None, None)],
)
def test_history_equals_reads_state_by_state(run, start, count, dtype):
    db, values = run
    got = db.history("nodout", "x_displacement", start, count, dtype)
    rows = [db.read(f"{state}/x_displacement", start, count, dtype) for state in db.states("nodout")]
    np.testing.assert_array_equal(got, np.stack(rows))
    np.testing.assert_array_equal(got[:, 0] if got.shape[1] else [],
                                  [values[n][start] for n in NUMERIC_ORDER] if start < 50 else [])


def test_history_into_out_and_mismatches(run):
    db, values = run
    out = np.empty((5, 50), np.float32)
    assert db.history("nodout", "x_displacement", out=out) is out
    np.testing.assert_array_equal(out[-1], values["d01000000"])
    with pytest.raises(ValueError):
        db.history("nodout", "x_displacement", out=np.empty((4, 50), np.float32))
    with pytest.raises(ValueError, match="/short/d000002/v holds 3 elements"):
        db.history("short", "v")
    with pytest.raises(KeyError, match="/gap/d000002/v"):
        db.history("gap", "v")
    with pytest.raises(mirb.Error):
        db.history("nodout", "x_displacement", dtype=np.int32)


def test_threads_share_one_database(run):
    db, _ = run
    expected = db.history("nodout", "x_displacement")
    results, errors = [], []

    def work():
        try:
            for _ in range(50):
                results.append(np.array_equal(db.history("nodout", "x_displacement"), expected))
                results.append(db.listdir("/nodout")[0] == "d000001")
        except Exception as error:  # reported below, in the main thread
            errors.append(error)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == [] and all(results) and len(results) == 400
