"""Failures surface as exceptions, never as crashes: missing names, damaged files, bad requests
and closed objects."""

import resource
import signal
import struct

import numpy as np
import pytest

import mirb


@pytest.fixture
def small(tmp_path):
    path = tmp_path / "small.mirb"
    with mirb.create(path) as w:
        w.write("/dir/v", np.arange(10, dtype=np.int32))
    return path


def test_missing_names_raise_key_error(small):
    with mirb.open(small) as db:
        for call in (
            lambda: db.read("/dir/missing"),
            lambda: db.listdir("/nowhere"),
            lambda: db.info("/dir/v/below"),
            lambda: db.history("nowhere", "v"),
            lambda: list(db.walk("/nowhere")),
        ):
            with pytest.raises(KeyError):
                call()


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda db: db.read("/dir"), ValueError),  # a directory
        (lambda db: db.listdir("/dir/v"), mirb.Error),  # a variable
        (lambda db: db.read("/dir/v", -1), ValueError),
        (lambda db: db.read("/dir/v", 0, -1), ValueError),
        (lambda db: db.read("/dir/v\0x"), ValueError),  # would read /dir/v
        (lambda db: db.read("/dir/v", dtype=np.float16), TypeError),
        (lambda db: db.read("/dir/v", dtype=">i4"), TypeError),
        (lambda db: db.read(42), TypeError),
    ],
)
def test_bad_requests(small, call, error):
    with mirb.open(small) as db:
        with pytest.raises(error):
            call(db)


def test_files_that_are_not_databases(tmp_path):
    text = tmp_path / "notes.txt"
    text.write_text("not a database\n" * 10)
    for name in (text, tmp_path / "absent"):
        with pytest.raises(mirb.Error) as caught:
            mirb.open(name)
        assert (caught.value.errno, caught.value.text) == (8, "Error opening file")


def test_index_claiming_more_elements_than_the_file_holds(small):
    # The last symbol table ends with the VARIABLE entry's element count (8 bytes) followed by
    # the ENDSYMBOLTABLE record (length 8, command 1, next 8): make the count claim more.
    data = bytearray(small.read_bytes())
    assert struct.unpack_from("<q", data, len(data) - 25) == (10,)
    for claimed in (1000, 2**40):
        struct.pack_into("<q", data, len(data) - 25, claimed)
        small.write_bytes(data)
        with mirb.open(small) as db:
            assert db.info("/dir/v").count == claimed
            assert db.read("/dir/v", 0, 10).tolist() == list(range(10))
            with pytest.raises(mirb.Error) as caught:
                db.read("/dir/v", 5, 100)
            assert caught.value.errno == 4
            # The elements start at byte 60 (header 8, SYMBOLTABLEOFFSET 17, CD "/" 10, CD "/dir"
            # 13, DATA head 12); the read goes on into the bytes after them to the end of the file.
            assert f"read {(len(data) - 60) // 4 - 5} of 100 elements" in str(caught.value)
    with mirb.open(small) as db:
        with pytest.raises((MemoryError, ValueError)):  # 2**40 elements do not fit memory
            db.read("/dir/v")


def test_writer_errors(tmp_path):
    with mirb.create(tmp_path / "w.mirb") as w:
        w.write("/a/x", np.int32([1]))
        with pytest.raises(mirb.Error) as caught:
            w.write("/a/x/y", np.int32([2]))  # x is a variable, not a directory
        assert caught.value.errno == 12
        for path in ("/a/", "/a/..", ""):
            with pytest.raises(ValueError):
                w.write(path, np.int32([1]))
        for value in (np.array([True]), np.array(["text"]), np.float16([1])):
            with pytest.raises(TypeError):
                w.write("/a/z", value)
    with pytest.raises(mirb.Error) as caught:
        mirb.create(tmp_path / "no" / "such" / "dir")
    assert caught.value.errno != 0
    with pytest.raises(ValueError):
        mirb.create(tmp_path / "m.mirb", max_size=0)


def test_closed_objects_raise(small, tmp_path):
    db = mirb.open(small)
    db.close()
    db.close()
    assert db.closed
    for call in (db.listdir, lambda: db.read("/dir/v"), lambda: "/dir" in db,
                 lambda: db.history("dir", "v"), lambda: next(iter(db.walk()))):
        with pytest.raises(ValueError, match="closed"):
            call()
    w = mirb.create(tmp_path / "c.mirb")
    w.close()
    for call in (lambda: w.write("/x", 1), w.flush):
        with pytest.raises(ValueError, match="closed"):
            call()


def test_collected_writer_finishes_its_database(tmp_path):
    path = tmp_path / "gc.mirb"
    w = mirb.create(path)
    w.write("/x", np.int16([4, 5]))
    del w
    with mirb.open(path) as db:
        assert db.read("/x").tolist() == [4, 5]


def test_writer_close_that_fails_can_be_called_again(tmp_path):
    path = tmp_path / "full.mirb"
    w = mirb.create(path)
    w.write("/a/x", np.arange(5, dtype=np.int32))
    w.flush()
    w.write("/b/y", np.float64([0.5, 1.5]))
    # The file can hardly grow any more, as on a full disk (SIGXFSZ ignored: the write fails).
    soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)
    handler = signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    try:
        resource.setrlimit(resource.RLIMIT_FSIZE, (path.stat().st_size + 10, hard))
        for _ in range(2):
            with pytest.raises(mirb.Error) as caught:
                w.close()
            assert caught.value.errno == 13
            assert not w.closed
    finally:
        resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))
        signal.signal(signal.SIGXFSZ, handler)
    w.close()
    assert w.closed
    with mirb.open(path) as db:
        assert db.read("/a/x").tolist() == [0, 1, 2, 3, 4]
        assert db.read("/b/y").tolist() == [0.5, 1.5]


def test_closed_objects_refuse_with(small, tmp_path):
    db = mirb.open(small)
    db.close()
    with pytest.raises(ValueError, match="closed"):
        with db:
            pass
    w = mirb.create(tmp_path / "c.mirb")
    w.close()
    with pytest.raises(ValueError, match="closed"):
        with w:
            pass


@pytest.mark.parametrize("kind, name", [("..", "v"), ("dir/..", "v"), ("/dir/../dir", "v"),
                                        ("dir", "../v"), ("dir", "d1/../../v")])
def test_paths_that_climb_out_of_kind_or_state_are_refused(small, kind, name):
    with mirb.open(small) as db:
        with pytest.raises(ValueError, match=r'must not hold ".."'):
            db.history(kind, name)
        if name == "v":
            with pytest.raises(ValueError, match=r'must not hold ".."'):
                db.states(kind)
