"""Databases cross between the C library's writers and the Python module: the demo database read
from Python, and a database written from Python dumped by mirbdump."""

import subprocess

import numpy as np

import mirb


def test_demo_database_written_in_cpp(tmp_path, demo_db_program):
    path = tmp_path / "demo.mirb"
    subprocess.run([demo_db_program, str(path)], check=True)
    with mirb.open(path) as db:
        assert "nodout" in db.listdir()
        assert db.read("/nodout/metadata/title") == "m2t demo: a swinging beam"
        np.testing.assert_array_equal(db.read("/nodout/metadata/ids"), [101, 102, 103, 104])
        assert db.states("nodout") == ["/nodout/d000001", "/nodout/d000002", "/nodout/d000003"]
        # Node i of the beam lies at x = i and moves by 0.5 * i * t, t = 0.01 * (state - 1).
        t = np.float32(0.01) * np.arange(3, dtype=np.float32)
        i = np.arange(4, dtype=np.float32)
        expected = np.float32(0.5) * i[np.newaxis, :] * t[:, np.newaxis]
        y = db.history("nodout", "y_displacement")
        assert y.dtype == np.float32 and y.shape == (3, 4)
        np.testing.assert_allclose(y, expected, rtol=1e-6)
        np.testing.assert_array_equal(db.history("nodout", "x_coordinate"), np.tile(i, (3, 1)))
        np.testing.assert_array_equal(db.history("nodout", "cycle")[:, 0], [1, 101, 201])


def test_python_database_dumped_by_mirbdump(tmp_path, mirbdump):
    path = tmp_path / "py.mirb"
    with mirb.create(path) as w:
        w.write("/a/ints", np.int32([1, -2, 3]))
        w.write("/a/reals", np.float32([1.5, 0.1]))
        w.write("/a/text", "hi there")
        w.write("/big", np.uint64([2**64 - 1]))
    dumped = subprocess.run([mirbdump, str(path), "/a", "/big"], check=True, capture_output=True,
                            text=True).stdout
    assert dumped == (
        "I*4\t3\t/a/ints\n\t1\n\t-2\n\t3\n"
        "R*4\t2\t/a/reals\n\t1.5\n\t0.1\n"
        "I*1\t8\t/a/text\n\thi there\n"
        "U*8\t1\t/big\n\t18446744073709551615\n"
    )
