"""Databases over several files: a family split by max_size, several files opened as one, and
an encrypted database."""

import os

import numpy as np
import pytest

import mirb


def test_family_by_max_size(tmp_path):
    base = tmp_path / "fam"
    parts = [np.full(100_000, k, dtype=np.float32) for k in range(4)]  # 400,000 bytes each
    with mirb.create(base, max_size=1_000_000) as w:
        for k, part in enumerate(parts):
            w.write(f"/d/v{k}", part)
    # Three variables fit the base file (the size is tested before each write); the fourth
    # starts the next member.
    assert sorted(p.name for p in tmp_path.iterdir()) == ["fam", "fam%001"]
    with mirb.open(base) as db:
        for k, part in enumerate(parts):
            np.testing.assert_array_equal(db.read(f"/d/v{k}"), part)
            # The member that holds it: the base file is 0, fam%001 is 1.
            assert db.info(f"/d/v{k}").file_number == (1 if k == 3 else 0)
        assert db.info("/d").file_number == -1  # a directory is in no member of its own
        with pytest.raises(KeyError):
            db.info("/d/v4")
    with mirb.open(tmp_path / "fam%001") as db:  # a member alone holds what went into it
        assert db.listdir("/d") == ["v3"]


def test_several_files_as_one_database(tmp_path):
    with mirb.create(tmp_path / "one") as w:
        w.write("/glstat/time", np.float32([1.0]))
    with mirb.create(tmp_path / "two") as w:
        w.write("/nodout/time", np.float32([2.0]))
    with mirb.open([tmp_path / "one", str(tmp_path / "two")]) as db:
        assert db.listdir() == ["glstat", "nodout"]
        assert db.read("/nodout/time").tolist() == [2.0]


def test_encrypted_database(tmp_path):
    path = tmp_path / "secret.mirb"
    text = "a title that must not show in the file"
    values = np.arange(10, dtype=np.int32)  # 40 bytes: two blocks and a short one
    with mirb.create(path, passphrase="abc") as w:
        w.write("/m/title", text)
        w.write("/m/values", values)
    assert text.encode() not in path.read_bytes()
    with mirb.open(path, passphrase="abc" * 6) as db:  # the same 16-byte key
        assert db.read("/m/title") == text
        np.testing.assert_array_equal(db.read("/m/values"), values)
        assert db.read("/m/values", 8, 2).tolist() == [8, 9]
        assert db.read("/m/values", 0, 1).tolist() == [0]
    for wrong in ("abd", None):
        with pytest.raises(mirb.Error) as caught:
            mirb.open(path, passphrase=wrong)
        assert caught.value.errno == 8
        assert "abd" not in str(caught.value)  # a pass phrase is never shown


def test_one_writer_per_family(tmp_path):
    base = tmp_path / "run"
    other = tmp_path / "other"
    part = np.zeros(1000, dtype=np.int32)  # 4,000 bytes: the second one goes past max_size
    with mirb.create(base, max_size=2000) as w, mirb.create(other) as v:
        # A member of the family being written, though it does not exist yet.
        with pytest.raises(mirb.Error) as caught:
            mirb.create(tmp_path / "run%001")
        assert caught.value.errno == 8
        v.write("/o", np.int32([3]))
        v.flush()
        kept = other.read_bytes()
        w.write("/a", part)
        # The rollover would begin run%001 over a file that the other writer holds.
        os.link(other, tmp_path / "run%001")
        with pytest.raises(mirb.Error) as caught:
            w.write("/b", part)
        assert caught.value.errno == 8
        assert other.read_bytes() == kept
        os.remove(tmp_path / "run%001")
        w.write("/b", part)
    with mirb.open(base) as db:
        assert db.listdir() == ["a", "b"]
    with mirb.open(other) as db:
        assert db.read("/o").tolist() == [3]
