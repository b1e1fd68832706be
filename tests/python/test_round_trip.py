"""Values written with mirb.create come back from mirb.open: every stored type, characters,
slices and the library's conversions on read."""

import numpy as np
import pytest

import mirb

EVERY_TYPE = [
    (np.int8, "I*1", [-128, -1, 0, 127]),
    (np.int16, "I*2", [-32768, -2, 0, 32767]),
    (np.int32, "I*4", [-(2**31), -5, 0, 2**31 - 1]),
    (np.int64, "I*8", [-(2**63), -(2**40), 0, 2**63 - 1]),
    (np.uint8, "U*1", [0, 1, 254, 255]),
    (np.uint16, "U*2", [0, 1, 65534, 65535]),
    (np.uint32, "U*4", [0, 1, 300, 2**32 - 1]),
    (np.uint64, "U*8", [0, 1, 2**40, 2**64 - 1]),
    (np.float32, "R*4", [-1.5, 0.0, 0.1, np.inf]),
    (np.float64, "R*8", [-1.5, 0.1, 1e300, -np.inf]),
]


def test_every_type_round_trips(tmp_path):
    path = tmp_path / "types.mirb"
    with mirb.create(path) as w:
        for dtype, name, values in EVERY_TYPE:
            w.write(f"/types/{name}", np.array(values, dtype=dtype))
        w.write("/text/title", "swinging beam \u00e9")
        w.write("/text/raw", b"a\x00\xff")
        w.write("/shape/matrix", np.arange(6, dtype=np.int32).reshape(2, 3))
        w.write("/shape/empty", np.zeros(0, dtype=np.float64))
        w.write("/shape/scalar", 7)
    with mirb.open(path) as db:
        for dtype, name, values in EVERY_TYPE:
            info = db.info(f"/types/{name}")
            assert (info.type, info.count) == (name, 4)
            asked = np.int8 if dtype is np.int8 else None  # I*1 alone reads as text by default
            got = db.read(f"/types/{name}", dtype=asked)
            assert got.dtype == dtype
            np.testing.assert_array_equal(got, np.array(values, dtype=dtype))
        assert db.read("text/title") == "swinging beam \u00e9"
        assert db.read("/text/raw") == b"a\x00\xff".decode("utf-8", "surrogateescape")
        np.testing.assert_array_equal(db.read("/shape/matrix"), [0, 1, 2, 3, 4, 5])
        assert db.read("/shape/empty").shape == (0,)
        assert db.read("/shape/scalar").tolist() == [7]


@pytest.fixture
def hundred(tmp_path):
    path = tmp_path / "hundred.mirb"
    with mirb.create(path) as w:
        w.write("/v", np.arange(100, dtype=np.int32))
    with mirb.open(path) as db:
        yield db


@pytest.mark.parametrize(
    "start, count, expected",
    [
        (95, 10, [95, 96, 97, 98, 99]),
        (100, 10, []),
        (150, None, []),
        (3, 0, []),
        (97, None, [97, 98, 99]),
        (0, 2, [0, 1]),
    ],
)
def test_slices(hundred, start, count, expected):
    assert hundred.read("/v", start, count).tolist() == expected


def test_read_into_out(hundred):
    out = np.full(4, -1, dtype=np.int64)
    assert hundred.read("/v", 10, 4, out=out) is out
    assert out.tolist() == [10, 11, 12, 13]
    with pytest.raises(ValueError):
        hundred.read("/v", 10, 5, out=out)  # five elements do not fit four
    with pytest.raises(ValueError):
        hundred.read("/v", 0, 2, out=np.zeros((2, 2), np.int32)[:, 0])  # not contiguous


@pytest.mark.parametrize(
    "stored, values, wanted, expected",
    [
        (np.int64, [2**40, -(2**40), -5], np.int32, [2147483647, -2147483648, -5]),
        (np.uint32, [300], np.uint8, [255]),
        (np.uint32, [300], np.int8, [-1]),  # mixed: the unsigned rules, then the bit pattern
        (np.int32, [-1], np.uint64, [4294967295]),
        (np.int64, [-1], np.uint32, [4294967295]),
        (np.uint64, [2**40], np.int32, [-1]),
        (np.int16, [-2], np.int64, [-2]),
        (np.float64, [1e300, 0.5], np.float32, [np.inf, 0.5]),
        (np.float32, [0.1], np.float64, [np.float64(np.float32(0.1))]),
    ],
)
def test_conversions_on_read(tmp_path, stored, values, wanted, expected):
    path = tmp_path / "c.mirb"
    with mirb.create(path) as w:
        w.write("/x", np.array(values, dtype=stored))
    with mirb.open(path) as db:
        got = db.read("/x", dtype=wanted)
    assert got.dtype == wanted
    np.testing.assert_array_equal(got, np.array(expected, dtype=wanted))


def test_real_integer_conversion_is_refused(tmp_path, capfd):
    path = tmp_path / "c.mirb"
    with mirb.create(path) as w:
        w.write("/r", np.float32([1.0]))
        w.write("/i", np.int32([1]))
    with mirb.open(path) as db:
        for name, dtype in (("/r", np.int32), ("/i", np.float64)):
            with pytest.raises(mirb.Error) as caught:
                db.read(name, dtype=dtype)
            assert (caught.value.errno, caught.value.text) == (4, "Read error")
    assert capfd.readouterr() == ("", "")  # nothing printed behind the caller's back


def test_rewritten_name_reads_the_last_value(tmp_path):
    path = tmp_path / "twice.mirb"
    with mirb.create(path) as w:
        w.write("/a/x", np.int32([1, 2]))
        w.write("/a/x", np.int32([3, 4, 5]))
    with mirb.open(path) as db:
        assert db.read("/a/x").tolist() == [3, 4, 5]


def test_listdir_walk_info_and_contains(tmp_path):
    path = tmp_path / "tree.mirb"
    with mirb.create(path) as w:
        for name in ("/b/y", "/a/z", "/a/sub/deep/v", "/top", "/B"):
            w.write(name, np.int32([1]))
    with mirb.open(path) as db:
        assert db.listdir() == ["B", "a", "b", "top"]  # ascending bytes
        assert db.listdir("a") == ["sub", "z"]
        assert list(db.walk()) == [
            ("/", ["a", "b"], ["B", "top"]),
            ("/a", ["sub"], ["z"]),
            ("/a/sub", ["deep"], []),
            ("/a/sub/deep", [], ["v"]),
            ("/b", [], ["y"]),
        ]
        pruned = []
        for dirpath, dirnames, _ in db.walk("/"):
            pruned.append(dirpath)
            if dirpath == "/a":
                dirnames.clear()
        assert pruned == ["/", "/a", "/b"]
        assert db.info("/a") == mirb.Info("dir", 2, -1, 0)
        assert db.info("/a/sub/deep/v") == mirb.Info("I*4", 1, 0, 3)
        assert "/a/sub" in db and "a/z" in db and "/a/q" not in db
        assert db.read("/a/sub/../z").tolist() == [1]  # the library resolves . and ..
