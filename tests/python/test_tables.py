"""Database.frame (pandas), Database.dataset (xarray) and db[path]: the same values as reads of
each state, labelled by the states' time and the kind's metadata ids; without pandas or xarray,
ImportError naming the package to install."""

import os
import subprocess
import sys

import numpy as np
import pytest

import mirb

IDS = np.int32([11, 12, 13])
TITLE = "three nodes"
LEGEND = "node 11 node 12 node 13"


@pytest.fixture
def db(tmp_path):
    """/nodout: ids, texts and states written out of order with per-node, single, other-length,
    partial and varying variables; /single: one id; /noids: no metadata; /notime: no time."""
    path = tmp_path / "tables.mirb"
    rng = np.random.default_rng(3)
    with mirb.create(path) as w:
        w.write("/nodout/metadata/ids", IDS)
        w.write("/nodout/metadata/title", TITLE)
        w.write("/nodout/metadata/legend", LEGEND)
        w.write("/nodout/metadata/legend_ids", np.int32([1, 2, 3]))
        for number in (10, 2, 1):  # d000010 is the last state
            state = f"/nodout/d{number:06d}"
            w.write(f"{state}/time", np.float32([0.25 * number]))
            w.write(f"{state}/x", rng.standard_normal(3).astype(np.float32))
            w.write(f"{state}/cycle", np.int32([100 * number]))
            w.write(f"{state}/pair", rng.standard_normal(2))
            w.write(f"{state}/varying", np.zeros(number, np.float32))
            w.write(f"{state}/sub/deep", np.zeros(3, np.float32))  # below a subdirectory
            if number == 1:
                w.write(f"{state}/partial", np.zeros(3, np.float32))  # in the first state only
        w.write("/single/metadata/ids", np.int32([5]))
        for number in (1, 2):
            w.write(f"/single/d{number:06d}/time", np.float32([number]))
            w.write(f"/single/d{number:06d}/v", np.float32([number * 1.5]))
            w.write(f"/noids/d{number:06d}/time", np.float32([number]))
            w.write(f"/noids/d{number:06d}/v", np.int16([number, -number, 7]))
            w.write(f"/notime/d{number:06d}/v", np.int16([number]))
    with mirb.open(path) as opened:
        yield opened


def reads(db, kind, name):
    """name of every state of kind, read one state at a time."""
    return np.stack([db.read(f"{state}/{name}") for state in db.states(kind)])


@pytest.mark.parametrize(
    "kind, name, columns, entity",
    [
        ("nodout", "x", list(IDS), "entity"),  # one column per id
        ("nodout", "cycle", ["cycle"], None),  # one element per state: one column
        ("nodout", "pair", [0, 1], "entity"),  # not as many as the ids: by position
        ("nodout", "sub/deep", list(IDS), "entity"),
        ("single", "v", [5], "entity"),  # a single id labels the single element
        ("noids", "v", [0, 1, 2], "entity"),
    ],
)
def test_frame_equals_reads_by_state(db, kind, name, columns, entity):
    pd = pytest.importorskip("pandas")
    frame = db.frame(kind, name)
    assert isinstance(frame, pd.DataFrame)
    expected = reads(db, kind, name)
    np.testing.assert_array_equal(frame.to_numpy(), expected)
    assert list(frame.dtypes) == [expected.dtype] * expected.shape[1]
    assert list(frame.columns) == columns
    assert frame.columns.name == entity
    assert frame.index.name == "time"
    np.testing.assert_array_equal(frame.index.to_numpy(), reads(db, kind, "time")[:, 0])


def test_frame_rows_follow_the_states_in_numeric_order(db):
    pytest.importorskip("pandas")
    frame = db.frame("nodout", "cycle")
    assert list(frame.index) == [0.25, 0.5, 2.5]
    assert list(frame["cycle"]) == [100, 200, 1000]


@pytest.mark.parametrize(
    "kind, name, error",
    [
        ("nodout", "partial", KeyError),  # not in every state
        ("nodout", "varying", ValueError),  # lengths differ between states
        ("notime", "v", KeyError),  # states without time
        ("absent", "v", KeyError),
    ],
)
def test_frame_refuses_what_is_no_table(db, kind, name, error):
    pytest.importorskip("pandas")
    with pytest.raises(error):
        db.frame(kind, name)


def test_dataset_of_a_kind(db):
    xr = pytest.importorskip("xarray")
    ds = db.dataset("nodout")
    assert isinstance(ds, xr.Dataset)
    assert dict(ds.sizes) == {"time": 3, "entity": 3, "pair_dim": 2}
    np.testing.assert_array_equal(ds["time"], reads(db, "nodout", "time")[:, 0])
    np.testing.assert_array_equal(ds["entity"], IDS)
    # Variables straight in the states; partial and varying make no table and are left out,
    # so is the subdirectory.
    assert sorted(ds.data_vars) == ["cycle", "pair", "x"]
    assert ds["x"].dims == ("time", "entity")
    assert ds["cycle"].dims == ("time",)
    assert ds["pair"].dims == ("time", "pair_dim")
    for name in ("x", "pair"):
        np.testing.assert_array_equal(ds[name], reads(db, "nodout", name))
        assert ds[name].dtype == reads(db, "nodout", name).dtype
    np.testing.assert_array_equal(ds["cycle"], reads(db, "nodout", "cycle")[:, 0])
    # The metadata's texts are the attributes; its numbers are not.
    assert ds.attrs == {"title": TITLE, "legend": LEGEND}


def test_dataset_without_metadata_has_no_entity(db):
    pytest.importorskip("xarray")
    ds = db.dataset("noids")
    assert dict(ds.sizes) == {"time": 2, "v_dim": 3}
    np.testing.assert_array_equal(ds["v"], reads(db, "noids", "v"))
    assert ds.attrs == {}


def test_item_is_a_whole_read(db):
    assert db["/nodout/metadata/title"] == TITLE
    np.testing.assert_array_equal(db["nodout/metadata/ids"], IDS)
    with pytest.raises(KeyError):
        db["/nodout/metadata/none"]
    with pytest.raises(ValueError):
        db["/nodout"]


@pytest.mark.parametrize(
    "module, package, call",
    [
        ("pandas", "python3-pandas", lambda db: db.frame("nodout", "x")),
        ("xarray", "python3-xarray", lambda db: db.dataset("nodout")),
    ],
)
def test_without_the_module_the_package_is_named(db, monkeypatch, module, package, call):
    monkeypatch.setitem(sys.modules, module, None)  # import fails as for a missing module
    with pytest.raises(ImportError, match=f"apt-get install {package}"):
        call(db)


def test_energy_example_plots_the_demo_glstat(tmp_path, demo_db_program):
    pytest.importorskip("pandas")
    pytest.importorskip("matplotlib")
    path = tmp_path / "demo.mirb"
    subprocess.run([demo_db_program, str(path)], check=True)
    with mirb.open(path) as db:
        energy = db.frame("glstat", "kinetic_energy")
        np.testing.assert_array_equal(energy["kinetic_energy"],
                                      reads(db, "glstat", "kinetic_energy")[:, 0])
    script = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "plot_energy.py")
    png = tmp_path / "energy.png"
    done = subprocess.run([sys.executable, script, str(path), str(png)], capture_output=True,
                          text=True, check=True)
    assert done.stdout == (f"{png}: kinetic_energy, internal_energy, total_energy "
                           "over 3 states\n")
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
